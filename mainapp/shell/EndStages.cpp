/*
 * Passes each named end stage to the one observer function, if one is set.
 */
#include "shell/EndStages.h"

namespace {
EndStages::Observer g_observer = nullptr;
} // namespace

void EndStages::setObserver(Observer observer) { g_observer = observer; }

void EndStages::reach(const char *stage)
{
    if (g_observer)
        g_observer(stage);
}
