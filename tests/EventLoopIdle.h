#pragma once
// Waits for the GUI thread's event loop to run dry: rounds of posted events
// and pending window-system events until a round delivers no event at all.
// What one event schedules (a queued call, a repaint, a second delivery) is
// delivered in a later round, so once a round is empty nothing scheduled is
// left; a loop that keeps scheduling work never goes dry. Timers fire only
// when due: a test that waits for one waits for it as such.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

namespace vxtest {

class EventCounter : public QObject {
public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
};

// True once a round delivered nothing; false when maxRounds all did.
inline bool runUntilIdle(int maxRounds = 10000)
{
    EventCounter events;
    for (int round = 0; round < maxRounds; ++round) {
        events.count = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (events.count == 0)
            return true;
    }
    return false;
}

} // namespace vxtest
