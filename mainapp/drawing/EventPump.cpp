#include "drawing/EventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <mutex>

namespace vx {
namespace {
std::mutex &pumpMutex()
{
    static std::mutex mutex;
    return mutex;
}

EventPumpFunction &installedPump()
{
    static EventPumpFunction pump;
    return pump;
}

void qtPump(int ms)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Events belong to the thread that owns the application object.
    if (!app || QThread::currentThread() != app->thread())
        return;
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // A local loop ended by a timer waits the whole time, unlike
    // processEvents(maxtime), which returns as soon as nothing is pending.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}
} // namespace

void pumpEvents(int ms)
{
    EventPumpFunction pump;
    {
        std::lock_guard<std::mutex> lock(pumpMutex());
        pump = installedPump();
    }
    if (pump)
        pump(ms);
    else
        qtPump(ms);
}

EventPumpFunction setEventPump(EventPumpFunction pump)
{
    std::lock_guard<std::mutex> lock(pumpMutex());
    EventPumpFunction previous = std::move(installedPump());
    installedPump() = std::move(pump);
    return previous;
}

} // namespace vx
