/*
 * Keeps one process-wide error hook behind a mutex; reports go to it, or to a Qt warning when none
 * is set.
 */
#include "rx/Rx.h"

#include <QtGlobal>

namespace rx {
namespace {
std::mutex g_hookMutex;
ErrorHook &hook()
{
    static ErrorHook h;
    return h;
}
} // namespace

void setErrorHook(ErrorHook h)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook() = std::move(h);
}

void reportSubscriberError(const std::string &what)
{
    ErrorHook h;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied, so the hook runs unlocked and may itself call setErrorHook.
        h = hook();
    }
    if (h)
        h(what);
    else
        qWarning("Exception caught in a subscriber: %s", what.c_str());
}
} // namespace rx
