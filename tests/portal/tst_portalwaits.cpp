// What the user can do while the gantry waits on the window's thread: a
// manual line behind a full planner, homing behind queued moves, the check
// of a large G-code file. Clicks are queued as the window system queues
// them, and every wait is for a state of the emulator or the window.
#include <QAction>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>

#include "PortalTestSupport.h"
#include "QueuedInput.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "modules/portal/UserInputGate.h"
#include "modules/portal/ViewAreaScanPortal.h"

namespace {
QWidget *toolButton(ViewAreaScanPortal *window, const char *action)
{
    auto *toolBar = window->findChild<QToolBar *>("toolBarActions");
    return toolBar->widgetForAction(window->findChild<QAction *>(action));
}

// Every thread of Qt's global pool held, and one task more queued, so that
// a task started meanwhile waits behind them until released. Each waits at
// most 60 s: a window that never takes the event that releases them holds
// the task up that long, no longer.
class PoolHold {
public:
    PoolHold() : m_tasks(QThreadPool::globalInstance()->maxThreadCount() + 1)
    {
        for (int i = 0; i < m_tasks; ++i)
            QThreadPool::globalInstance()->start([gates = m_gates] {
                gates->release.tryAcquire(1, 60000);
                gates->ended.release();
            });
    }
    ~PoolHold()
    {
        release();
        m_gates->ended.tryAcquire(m_tasks, 120000);
    }
    void release()
    {
        if (!m_released)
            m_gates->release.release(m_tasks);
        m_released = true;
    }

private:
    // Shared with the tasks: the last one may still be leaving it.
    struct Gates {
        QSemaphore release;
        QSemaphore ended;
    };
    const std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
    const int m_tasks;
    bool m_released = false;
};

// Calls `seen` when `watched` receives an event of `type`, before it handles it.
class EventWatch : public QObject {
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    const QEvent::Type m_type;
    const std::function<void()> m_seen;
};
} // namespace

class TestPortalWaits : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init() { vxtest::clearSettingsStore(); }
    // Jogs of 20 mm at F600 queued until Grbl's planner is full; the next
    // one waits for its answer. Meanwhile, through the window's widgets: a
    // click on Browse is refused and the window says so; Hold holds the
    // machine, Run or Resume sets it going again, and Stop ends it: the wait
    // ends, the reset empties the planner, and the machine rests far short
    // of where the jogs led. Disconnect instead ends the wait as well: the
    // machine is held, and reset once at rest, before the port closes.
    void stopEndsAJogWaitingForAFullPlanner_data()
    {
        QTest::addColumn<QString>("last");
        QTest::newRow("stop") << "actionStop";
        QTest::newRow("disconnect") << "actionDisconnect";
    }
    void stopEndsAJogWaitingForAFullPlanner()
    {
        QFETCH(QString, last);
        ScriptedUserDialogs dialogs;
        vxtest::PortalRig rig;
        // Each jog outlasts the test: only Stop ends them.
        rig.emulator.setMotionMs(20000);
        QVERIFY(rig.connect());
        rig.controller->setRelativeDistance(20.0f);
        rig.controller->setManualMovementFeedRate(600);
        rig.controller->showViewASP();
        ViewAreaScanPortal *window = rig.controller->getView();
        int jogs = 0;
        while (rig.emulator.plannedBlocks() < GrblEmulator::kPlannerBlocks && jogs < 40) {
            rig.controller->moveToRelativeCordinates(3);
            ++jogs;
        }
        QCOMPARE(rig.emulator.plannedBlocks(), GrblEmulator::kPlannerBlocks);
        QTRY_COMPARE(window->getProgressBar()->format(), QString("      Status: Run"));
        auto *browse = window->findChild<QPushButton *>("pushButton_gcode_browse");
        QVERIFY(browse->isEnabled());

        bool inside = false;
        int step = 0;
        QTimer clicker;
        clicker.setInterval(10);
        const auto clickWhen = [&](bool ready, QWidget *widget) {
            if (!ready || !widget->isEnabled())
                return;
            QVERIFY(vxtest::queueClick(widget));
            ++step;
        };
        connect(&clicker, &QTimer::timeout, [&] {
            if (!inside)
                return;
            const QByteArray state = rig.emulator.state();
            if (step == 0)
                clickWhen(rig.emulator.lines().endsWith("G1 X20"), browse);
            else if (step == 1)
                clickWhen(window->statusBar()->currentMessage() == UserInputGate::refusalText(),
                          toolButton(window, "actionHold"));
            else if (step == 2)
                clickWhen(state == "Hold:0", toolButton(window, "actionResume"));
            else if (step == 3)
                clickWhen(state == "Run", toolButton(window, qPrintable(last)));
        });
        clicker.start();
        const int linesBefore = rig.emulator.lines().size();
        inside = true;
        rig.controller->moveToRelativeCordinates(3);
        inside = false;
        clicker.stop();
        // Back from the jog: every click was taken inside its wait (no event
        // is processed between here and the feed hold's arrival).
        QCOMPARE(step, 4);
        QCOMPARE(UserInputGate::refusalText(),
                 QString("Not taken: the gantry is still waiting for Grbl's answer. Stop, Hold, Run or Resume and "
                         "Disconnect are taken at once."));
        QCOMPARE(rig.emulator.countOf('~'), 1);
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('!') == 2; }, 5000));
        QTRY_COMPARE_WITH_TIMEOUT(rig.emulator.plannedBlocks(), 0, 30000);
        // A Disconnect puts the machine to sleep after its reset at rest: the last reset wakes it in Alarm.
        QTRY_COMPARE_WITH_TIMEOUT(rig.emulator.state(), QByteArray(last == "actionStop" ? "Idle" : "Alarm"), 30000);
        if (last == "actionStop")
            QTRY_VERIFY(!rig.controller->getIsStopping());
        else
            QTRY_VERIFY(!rig.controller->getIsSerialPortOpen());
        QVERIFY(rig.emulator.machineX() < 20.0);
        // The jog that waited sent its move line once, and no later jog followed.
        const QList<QByteArray> after = rig.emulator.lines().mid(linesBefore);
        QCOMPARE(after.mid(0, 3), (QList<QByteArray>{"G91", "F600", "G1 X20"}));
        QCOMPARE(after.count("G1 X20"), 1);
        // Refused, not queued: no file dialog came after the wait either.
        QCOMPARE(dialogs.calls.size(), 0);
        QVERIFY(window->statusBar()->currentMessage().isEmpty());
    }

    // Home while queued moves still run: Grbl refuses it (error:8), and the
    // user is told in their language; the state display follows Grbl again.
    void homeBehindQueuedMovesSaysRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text"); // %1: Grbl's error text
        QTest::newRow("English") << "en" << "Grbl refused homing (error 8):\n%1\nThe gantry was not homed.";
        QTest::newRow("German") << "de"
                                << "Grbl hat die Referenzfahrt abgelehnt (Fehler 8):\n%1\nDas Portal wurde nicht "
                                   "referenziert.";
    }
    void homeBehindQueuedMovesSaysRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        vxtest::WindowLanguage texts(language);
        vxtest::PortalRig rig;
        rig.emulator.setMotionMs(60000);
        QVERIFY(rig.connect());
        rig.controller->setRelativeDistance(5.0f);
        for (int i = 0; i < 3; ++i)
            rig.controller->moveToRelativeCordinates(2);
        QCOMPARE(rig.emulator.state(), QByteArray("Run"));
        QStringList messages;
        const auto subscription = rig.controller->getObservableFeedBackMessage().subscribe(
            [&](const QString &message) { messages << message; });
        messages.clear();
        rig.controller->home();
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 30000);
        subscription.unsubscribe();
        QCOMPARE(messages.first(), text.arg(ModelAreaScanPortal::errorText(8)));
        QVERIFY(rig.emulator.lines().contains("$H"));
        QTRY_COMPARE(rig.controller->getStatusIndex(), 3);
        QVERIFY(!rig.controller->getIsMachineReferenced());
        QCOMPARE(rig.emulator.plannedBlocks(), 3);
    }

    // Run on a file of a million lines: the window takes the Stop click
    // while the check of the file is under way; no run starts and no line
    // of the file reaches the machine. The check cannot end before the
    // click has reached the button (every thread that could run it is held
    // until then), so the proof does not rest on how fast either thread is.
    void largeFileCheckLeavesTheWindowWorking()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("large.gcode");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray chunk;
            for (int i = 0; i < 1000000; ++i) {
                chunk += "G1 X" + QByteArray::number(i % 500) + " Y" + QByteArray::number(i % 300) + " (pass)\n";
                if (chunk.size() > (1 << 20)) {
                    file.write(chunk);
                    chunk.clear();
                }
            }
            file.write(chunk);
        }
        ScriptedUserDialogs dialogs;
        vxtest::PortalRig rig;
        QVERIFY(rig.connect());
        rig.controller->showViewASP();
        ViewAreaScanPortal *window = rig.controller->getView();
        QTRY_COMPARE(window->getProgressBar()->format(), QString("      Status: Idle"));
        QWidget *stop = toolButton(window, "actionStop");
        QVERIFY(stop->isEnabled());
        rig.controller->setSelectedGCodeFileNameNPath(path);
        const int linesBefore = rig.emulator.lines().size();
        bool inside = false;
        bool takenInside = false;
        PoolHold hold;
        // The check goes on once the button has the click, before Stop runs.
        EventWatch release(stop, QEvent::MouseButtonRelease, [&] {
            takenInside = inside;
            hold.release();
        });
        // Queued before the Run: only an event loop inside the Run can take it.
        QVERIFY(vxtest::queueClick(stop));
        inside = true;
        child(window, "actionResume")->trigger();
        inside = false;
        hold.release();
        QVERIFY(takenInside);
        QVERIFY(!rig.controller->isSenderRunning());
        QVERIFY(!rig.controller->getIsRunActive());
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('!') > 0; }, 5000));
        QCOMPARE(rig.emulator.lines().mid(linesBefore), QList<QByteArray>());
        QCOMPARE(dialogs.calls.size(), 0);
    }

private:
    static QAction *child(QWidget *window, const char *name) { return window->findChild<QAction *>(name); }
};

VX_REGISTER_TEST(TestPortalWaits)
#include "tst_portalwaits.moc"
