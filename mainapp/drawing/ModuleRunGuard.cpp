/*
 * Only a guard that found the flag false sets it, and only that guard clears it.
 */
#include "drawing/ModuleRunGuard.h"

ModuleRunGuard::ModuleRunGuard(bool &runningFlag) : m_flag(runningFlag), m_acquired(!runningFlag)
{
    if (m_acquired)
        m_flag = true;
}

ModuleRunGuard::~ModuleRunGuard()
{
    if (m_acquired)
        m_flag = false;
}

bool ModuleRunGuard::acquired() const { return m_acquired; }
