// The helpers that module runs holding the GUI thread share: the event pump
// that replaces waitKey and the run-in-progress guard.
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "TestMain.h"
#include "drawing/EventPump.h"
#include "drawing/ModuleRunGuard.h"

class TestModuleRunHelpers : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void pumpRunsTimersForTheWholeTime();
    void pumpWithZeroRunsPendingEventsOnly();
    void installedPumpReplacesTheLoop();
    void guardRefusesASecondRun();
};

void TestModuleRunHelpers::pumpRunsTimersForTheWholeTime()
{
    // The fault it replaces: waitKey returned at once and no timer fired.
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    vx::pumpEvents(60);
    QVERIFY(fired);
    QVERIFY(clock.elapsed() >= 55);
}

void TestModuleRunHelpers::pumpWithZeroRunsPendingEventsOnly()
{
    // A queued call that queues itself again: a pump of pending events runs
    // it once, a pump that went on turning the loop would run it again and
    // again; and a timer that is not due does not fire.
    int runs = 0;
    bool chained = true;
    std::function<void()> queueNext;
    queueNext = [&] {
        QMetaObject::invokeMethod(this, [&] {
            ++runs;
            if (chained)
                queueNext();
        }, Qt::QueuedConnection);
    };
    queueNext();
    bool late = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, [&late] { late = true; });
    timer.start(60000);
    vx::pumpEvents(0);
    chained = false;
    QCOMPARE(runs, 1);
    QVERIFY(!late);
    vx::pumpEvents(0); // the call queued last
    QCOMPARE(runs, 2);
}

void TestModuleRunHelpers::installedPumpReplacesTheLoop()
{
    QList<int> asked;
    const vx::EventPumpFunction previous = vx::setEventPump([&asked](int ms) { asked << ms; });
    bool ran = false;
    QMetaObject::invokeMethod(this, [&ran] { ran = true; }, Qt::QueuedConnection);
    vx::pumpEvents(2);
    vx::pumpEvents(0);
    vx::setEventPump(previous);
    QCOMPARE(asked, QList<int>({2, 0}));
    QVERIFY(!ran); // the Qt loop did not run
    vx::pumpEvents(0);
    QVERIFY(ran);
}

void TestModuleRunHelpers::guardRefusesASecondRun()
{
    bool running = false;
    {
        ModuleRunGuard first(running);
        QVERIFY(first.acquired());
        QVERIFY(running);
        {
            ModuleRunGuard second(running);
            QVERIFY(!second.acquired());
        }
        QVERIFY(running); // the refused one does not end the first run
    }
    QVERIFY(!running);
    ModuleRunGuard again(running);
    QVERIFY(again.acquired());
}

VX_REGISTER_TEST(TestModuleRunHelpers)
#include "tst_modulerunhelpers.moc"
