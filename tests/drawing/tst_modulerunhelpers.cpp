// The helpers that module runs holding the GUI thread share: the event pump
// that replaces waitKey and the run-in-progress guard.
#include <QElapsedTimer>
#include <QTimer>

#include "TestMain.h"
#include "drawing/EventPump.h"
#include "drawing/ModuleRunGuard.h"

class TestModuleRunHelpers : public QObject {
    Q_OBJECT
private slots:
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
    bool ran = false;
    QMetaObject::invokeMethod(this, [&ran] { ran = true; }, Qt::QueuedConnection);
    bool late = false;
    QTimer::singleShot(200, [&late] { late = true; });
    QElapsedTimer clock;
    clock.start();
    vx::pumpEvents(0);
    QVERIFY(ran);
    QVERIFY(!late);
    QVERIFY(clock.elapsed() < 150);
    vx::pumpEvents(250); // let the timer go before the next test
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
