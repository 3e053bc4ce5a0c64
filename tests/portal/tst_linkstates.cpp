// Every command of the gantry in every state of its link, against the
// emulator (whose 128-byte receive buffer drops what does not fit): the state
// right after the command, whether the user is told of a refusal, and what
// reaches the wire. Then the three faults of a Stop and a Disconnect by
// their own roads. The test holds a Stop before its reset and a Disconnect
// before its sleep (the controller's step observer), and the machine moves
// only as the test lets it: nothing here depends on time.
#include <QAction>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <atomic>

#include "PortalTestSupport.h"
#include "QueuedInput.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "modules/portal/ViewAreaScanPortal.h"

using vxtest::CallWhen;
using State = LinkLifecycle::State;

namespace QTest {
template <> inline char *toString(const LinkLifecycle::State &state) { return qstrdup(LinkLifecycle::name(state)); }
} // namespace QTest

namespace {

const char kRunRefusedWhileStopping[] = "The gantry is being stopped: \"Run or Resume\" was not carried out.";

// Holds a Stop before its reset and a Disconnect before its sleep until released.
class HeldSteps {
public:
    ControllerAreaScanPortal::StepObserver observer()
    {
        return [this](const char *step) {
            if (qstrcmp(step, "stop: before reset") != 0 && qstrcmp(step, "disconnect: before sleep") != 0)
                return;
            ++m_reached;
            m_go.acquire();
            m_go.release();
        };
    }
    int reached() const { return m_reached.load(); }
    void release()
    {
        if (!m_released.exchange(true))
            m_go.release();
    }
    ~HeldSteps() { release(); }

private:
    std::atomic<int> m_reached{0};
    std::atomic<bool> m_released{false};
    QSemaphore m_go;
};

// The Link states as they are entered, in order.
class StateTrail {
public:
    explicit StateTrail(ControllerAreaScanPortal &controller)
        : m_subscription(controller.getObservableLinkState().subscribe(
              [this](const int &state) { m_states << State(state); }))
    {
        m_states.clear();
    }
    ~StateTrail() { m_subscription.unsubscribe(); }
    int count(State state) const { return m_states.count(state); }

private:
    QList<State> m_states;
    rx::Subscription m_subscription;
};

const QStringList kCommands{"connect", "disconnect", "run or resume", "hold", "stop", "home",
                            "unlock",  "jog",        "move to",       "zero", "set origin", "soft reset"};

void issue(ControllerAreaScanPortal &c, const QString &command)
{
    if (command == "connect")
        c.setStartSerialPortConnection(true);
    else if (command == "disconnect")
        c.setStartSerialPortConnection(false);
    else if (command == "run or resume")
        c.runOrResume();
    else if (command == "hold")
        c.hold();
    else if (command == "stop")
        c.stop();
    else if (command == "home")
        c.home();
    else if (command == "unlock")
        c.unlock();
    else if (command == "jog")
        c.moveToRelativeCordinates(2);
    else if (command == "move to")
        c.goToAbsolutePosition();
    else if (command == "zero")
        c.resetZeroToCurrentPosition();
    else if (command == "set origin")
        c.resetZeroToGivenPosition();
    else if (command == "soft reset")
        c.softReset();
}

// The line a command sends (empty: it sends bytes, checked as such).
QByteArray lineOf(const QString &command)
{
    static const QMap<QString, QByteArray> lines{{"home", "$H"},
                                                {"unlock", "$X"},
                                                {"jog", "G1 Y5"},
                                                {"move to", " G1 X9 Y9"},
                                                {"zero", "G10 L20 P1 X0 Y0 Z0"},
                                                {"set origin", "G10 P0 L20 X4 Y-1.5 Z0"},
                                                {"run or resume", "G1X7Y7"}};
    return lines.value(command);
}

bool isByteCommand(const QString &command)
{
    return command == "hold" || command == "stop" || command == "soft reset";
}

// Only the Stop's own bytes (and the status query) from its feed hold to its reset.
bool onlyStopBytesUntilReset(const QByteArray &log, int from)
{
    const int hold = log.indexOf('!', from);
    const int reset = log.indexOf('\x18', hold);
    if (hold < 0 || reset < 0)
        return false;
    for (const char c : log.mid(hold, reset - hold))
        if (c != '?' && c != '!' && c != vxtest::kFence)
            return false;
    return true;
}

} // namespace

class TestLinkStates : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        QLoggingCategory::setFilterRules("velorix.portal.info=true");
    }

    // The table: each command in each state. `after` is the state right
    // after the command came back; `refused` whether the user was told it
    // was not carried out; `acts` whether it reached the machine (its line,
    // its bytes, a new connection or the end of one); `bytes` what it wrote
    // before anything was let go (hold, stop, soft reset); `waits` whether it
    // waits for what the setting holds (a jog behind a full planner, a Stop
    // or a Disconnect under way), and goes on once that is let go.
    void commandInEveryState_data();
    void commandInEveryState();

    // Stop during a jog that waits for a full planner, then Run or Resume
    // once Grbl reports the Stop's hold, before the reset: nothing but the
    // Stop's bytes reach Grbl, the window offers no Resume, the controller
    // refuses and says so; Grbl is reset at rest (no ALARM:3), the stopped
    // jogs never run, and the gantry is idle afterwards.
    void runOrResumeAfterStopIsRefused_data();
    void runOrResumeAfterStopIsRefused();

    // A run requested while a jog waits, a Stop, then a second run request
    // (as the scan and the marker window ask): the second is refused with a
    // message, and the Stop ends in its reset: no line of the file, no
    // stopped jog runs.
    void runRequestedDuringAStopIsRefused();

    // A file runs; Disconnect, and while the disconnect waits for the
    // machine to sleep, Connect: the port closes once, after every task that
    // read it has ended, and the new connection opens after it and works.
    void connectWhileADisconnectWaits();
};

void TestLinkStates::commandInEveryState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("command");
    QTest::addColumn<State>("after");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("waits");
    const auto row = [](const char *state, const char *command, State after, bool refused, bool acts,
                        const QByteArray &bytes = QByteArray(), bool waits = false) {
        QTest::addRow("%s: %s", state, command)
            << QString(state) << QString(command) << after << refused << acts << bytes << waits;
    };
    const QStringList manual{"home", "unlock", "jog", "move to", "zero", "set origin"};

    // Not connected: only Connect acts; Home still shows homing.
    row("disconnected", "connect", State::Connecting, false, true);
    row("disconnected", "disconnect", State::Disconnected, false, false);
    row("disconnected", "run or resume", State::Disconnected, false, false);
    for (const char *command : {"hold", "stop", "soft reset"})
        row("disconnected", command, State::Disconnected, false, false);
    for (const QString &command : manual)
        row("disconnected", qPrintable(command), State::Disconnected, false, false);

    // Asking the device whether it is Grbl: Disconnect ends it; what moves is refused.
    row("connecting", "connect", State::Connecting, false, false);
    row("connecting", "disconnect", State::Disconnected, false, true);
    row("connecting", "run or resume", State::Connecting, true, false);
    for (const char *command : {"hold", "stop", "soft reset"})
        row("connecting", command, State::Connecting, false, false, "");
    for (const QString &command : manual)
        row("connecting", qPrintable(command), State::Connecting, true, false);

    // Idle: everything acts; Connect starts the connection over.
    row("idle", "connect", State::Connecting, false, true);
    row("idle", "disconnect", State::Disconnected, false, true);
    row("idle", "run or resume", State::Running, false, true);
    row("idle", "hold", State::Held, false, true, "!");
    row("idle", "stop", State::Stopping, false, true, "!");
    for (const QString &command : manual)
        row("idle", qPrintable(command), State::Idle, false, true);
    row("idle", "soft reset", State::Idle, false, true, "\x18");

    // Held by the user: Run or Resume resumes; Stop and the connection act; what moves is refused.
    row("held", "connect", State::Connecting, false, true);
    row("held", "disconnect", State::Disconnected, false, true);
    row("held", "run or resume", State::Idle, false, true);
    row("held", "hold", State::Held, false, false, "");
    row("held", "stop", State::Stopping, false, true, "!");
    for (const QString &command : manual)
        row("held", qPrintable(command), State::Held, true, false);
    row("held", "soft reset", State::Held, false, false, "");

    // A file runs: hold and stop act on it; a second run and manual commands do not.
    row("running", "connect", State::Connecting, false, true);
    row("running", "disconnect", State::Disconnected, false, true);
    row("running", "run or resume", State::Running, false, false);
    row("running", "hold", State::Held, false, true, "!");
    row("running", "stop", State::Stopping, false, true, "!");
    for (const QString &command : manual)
        row("running", qPrintable(command), State::Running, false, false);
    row("running", "soft reset", State::Running, false, false, "");

    // A jog waits for its answer: manual commands wait for it and then act;
    // a run claims its turn at once and runs after the jog.
    row("manual command", "connect", State::Connecting, false, true);
    row("manual command", "disconnect", State::Disconnected, false, true);
    row("manual command", "run or resume", State::Running, false, true, QByteArray(), true);
    row("manual command", "hold", State::Held, false, true, "!");
    row("manual command", "stop", State::Stopping, false, true, "!");
    for (const QString &command : manual)
        row("manual command", qPrintable(command), State::Idle, false, true, QByteArray(), true);
    row("manual command", "soft reset", State::ManualLine, false, false, "");

    // A run was asked for and waits: a second one is not run, nor a manual command.
    row("run requested", "connect", State::Connecting, false, true);
    row("run requested", "disconnect", State::Disconnected, false, true);
    row("run requested", "run or resume", State::RunRequested, false, false);
    row("run requested", "hold", State::Held, false, true, "!");
    row("run requested", "stop", State::Stopping, false, true, "!");
    for (const QString &command : manual)
        row("run requested", qPrintable(command), State::RunRequested, false, false);
    row("run requested", "soft reset", State::RunRequested, false, false, "");

    // Stopping: final. Nothing but the Stop's bytes; Disconnect goes on once Grbl has been reset.
    row("stopping", "connect", State::Stopping, true, false);
    row("stopping", "disconnect", State::Disconnected, false, true, QByteArray(), true);
    row("stopping", "run or resume", State::Stopping, true, false);
    for (const char *command : {"hold", "stop", "soft reset"})
        row("stopping", command, State::Stopping, false, false, "");
    for (const QString &command : manual)
        row("stopping", qPrintable(command), State::Stopping, true, false);

    // Disconnecting: Connect connects once the port has closed; what moves is refused.
    row("disconnecting", "connect", State::Reconnecting, false, true);
    row("disconnecting", "disconnect", State::Disconnected, false, true, QByteArray(), true);
    row("disconnecting", "run or resume", State::Disconnecting, true, false);
    for (const char *command : {"hold", "stop", "soft reset"})
        row("disconnecting", command, State::Disconnecting, false, false, "");
    for (const QString &command : manual)
        row("disconnecting", qPrintable(command), State::Disconnecting, true, false);

    // Disconnecting to connect again: Disconnect keeps the port closed.
    row("reconnecting", "connect", State::Reconnecting, false, true);
    row("reconnecting", "disconnect", State::Disconnected, false, true, QByteArray(), true);
    row("reconnecting", "run or resume", State::Reconnecting, true, false);
    for (const char *command : {"hold", "stop", "soft reset"})
        row("reconnecting", command, State::Reconnecting, false, false, "");
    for (const QString &command : manual)
        row("reconnecting", qPrintable(command), State::Reconnecting, true, false);
}

void TestLinkStates::commandInEveryState()
{
    QFETCH(QString, state);
    QFETCH(QString, command);
    QFETCH(State, after);
    QFETCH(bool, refused);
    QFETCH(bool, acts);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, waits);
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes;
    HeldSteps held;
    vxtest::PortalRig rig;
    const QString setupFile = vxtest::writeFile(dir, "setup.gcode", "G1X1\nG4P0.1\nG1X3Y3\nM2\n");
    const QString commandFile = vxtest::writeFile(dir, "command.gcode", "G1X7Y7\nM2\n");

    if (state == "disconnected") {
        QVERIFY(rig.create());
    } else if (state == "connecting") {
        // A device that never greets: the attempt lasts until it is ended.
        rig.emulator.setWelcomeOnOpen(false);
        QVERIFY(rig.create());
        rig.controller->setBootWaitMs(600000);
    } else {
        QVERIFY(vxtest::connectHeld(rig));
    }
    ControllerAreaScanPortal &c = *rig.controller;
    c.setStepObserver(held.observer());
    c.setManualMovementFeedRate(600);
    c.setRelativeDistance(5.0f);
    c.setAbsolutePositionX(9.0f);
    c.setAbsolutePositionY(9.0f);
    c.setResetZeroPositionX(4.0f);
    c.setResetZeroPositionY(-1.5f);

    // The command, in the state the setting below keeps.
    vxtest::FeedbackMessages messages(c);
    StateTrail trail(c);
    int logBefore = 0;
    int linesBefore = 0;
    int resumesBefore = 0;
    int connectingBefore = 0;
    int disconnectedBefore = 0;
    int reachedBefore = 0;
    bool inside = false;
    bool letGo = false;
    QByteArray written;
    State stateAfter = State::Disconnected;
    const auto letGoNow = [&] {
        if (letGo)
            return;
        letGo = true;
        if (rig.controller->getSerial() && vxtest::fence(rig.emulator))
            written = vxtest::withoutQueries(rig.emulator.byteLog().mid(logBefore));
        held.release();
        vxtest::releaseMachine(rig.emulator);
        // A machine the command held goes on, once its hold has come to rest
        // (Grbl resumes no hold that is still slowing down).
        if (rig.controller->getLinkState() == State::Held) {
            QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() != "Hold:1"; }, 30000));
            rig.controller->runOrResume();
        }
    };
    CallWhen letGoWhileWaiting([&] { return inside && (waits || held.reached() > reachedBefore); }, letGoNow);
    const auto act = [&] {
        c.setSelectedGCodeFileNameNPath(commandFile);
        logBefore = rig.emulator.byteLog().size();
        linesBefore = rig.emulator.lines().size();
        resumesBefore = rig.emulator.countOf('~');
        connectingBefore = trail.count(State::Connecting);
        disconnectedBefore = trail.count(State::Disconnected);
        reachedBefore = held.reached();
        inside = true;
        issue(c, command);
        inside = false;
        stateAfter = c.getLinkState();
        letGoNow();
    };

    if (state == "disconnected" || state == "connecting" || state == "idle") {
        if (state == "connecting")
            c.setStartSerialPortConnection(true);
        act();
    } else if (state == "held") {
        c.hold();
        QCOMPARE(c.getLinkState(), State::Held);
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Hold:0"; }, 30000));
        act();
    } else if (state == "running") {
        // Stays on its dwell: the move before it never ends until the machine is let go.
        c.setSelectedGCodeFileNameNPath(setupFile);
        c.runOrResume();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.lines().contains("G4P0.1"); }, 30000));
        QCOMPARE(c.getLinkState(), State::Running);
        act();
    } else if (state == "manual command" || state == "run requested") {
        QVERIFY(vxtest::fillPlanner(rig));
        c.setSelectedGCodeFileNameNPath(setupFile);
        const int before = rig.emulator.lines().size();
        const auto jogWaits = [&] {
            return rig.emulator.lines().mid(before) == QList<QByteArray>{"G91", "F600", "G1 X5"} &&
                   c.getLinkState() == State::ManualLine;
        };
        CallWhen request([&] { return state == "run requested" && jogWaits(); }, [&] { c.runOrResume(); });
        CallWhen command_([&] {
            return state == "manual command" ? jogWaits() : request.inside() && c.getLinkState() == State::RunRequested;
        },
                          act);
        c.moveToRelativeCordinates(3);
        QVERIFY(command_.done());
    } else if (state == "stopping") {
        // A jog under way; the Stop is held before its reset.
        c.moveToRelativeCordinates(3);
        QCOMPARE(rig.emulator.state(), QByteArray("Run"));
        const int stopLog = rig.emulator.byteLog().size();
        c.stop();
        QTRY_COMPARE_WITH_TIMEOUT(held.reached(), 1, 30000);
        QCOMPARE(rig.emulator.state(), QByteArray("Hold:0"));
        act();
        QTRY_VERIFY_WITH_TIMEOUT(rig.emulator.byteLog().indexOf('\x18', stopLog) >= 0, 30000);
        QVERIFY2(onlyStopBytesUntilReset(rig.emulator.byteLog(), stopLog),
                 rig.emulator.byteLog().mid(stopLog).toPercentEncoding().constData());
    } else if (state == "disconnecting" || state == "reconnecting") {
        // A jog under way; the disconnect is held before it puts Grbl to sleep.
        c.moveToRelativeCordinates(3);
        CallWhen command_([&] { return held.reached() == 1; },
                          [&] {
                              if (state == "reconnecting")
                                  c.setStartSerialPortConnection(true);
                              QCOMPARE(c.getLinkState(),
                                       state == "reconnecting" ? State::Reconnecting : State::Disconnecting);
                              act();
                          });
        c.setStartSerialPortConnection(false);
        QVERIFY(command_.done());
    }
    // A connection that starts over may have been answered at once (a
    // welcome of the reset before it can still be on its way).
    if (command == "connect" && after == State::Connecting && stateAfter == State::Idle)
        stateAfter = State::Connecting;
    QCOMPARE(stateAfter, after);

    // Everything let go: the link comes to rest (a device that never greets stays connecting).
    if (state != "connecting")
        QTRY_VERIFY_WITH_TIMEOUT((c.getLinkState() == State::Idle || c.getLinkState() == State::Disconnected) &&
                                     !c.isSenderRunning(),
                                 30000);
    if (refused)
        QVERIFY2(messages.all().join('\n').contains("was not carried out"), qPrintable(messages.all().join('\n')));
    else
        QVERIFY2(!messages.all().join('\n').contains("was not carried out"), qPrintable(messages.all().join('\n')));
    if (isByteCommand(command) && rig.controller->getSerial() && !bytes.isNull()) {
        // A Stop writes its feed hold again when a report older than it, read
        // late on a busy computer, still shows the machine not held: the same
        // byte, nothing else.
        if (command == "stop")
            while (written.contains("!!"))
                written.replace("!!", "!");
        QCOMPARE(written.toPercentEncoding(), bytes.toPercentEncoding());
    }
    // A line written without waiting for its answer ("$H", "$X") may still be on its way.
    if (rig.controller->getSerial())
        QVERIFY(vxtest::fence(rig.emulator));
    const QList<QByteArray> received = rig.emulator.lines().mid(linesBefore);
    if (command == "connect") {
        QCOMPARE(trail.count(State::Connecting) > connectingBefore, acts);
    } else if (command == "disconnect") {
        QCOMPARE(trail.count(State::Disconnected) > disconnectedBefore, acts);
    } else if (command == "run or resume") {
        const bool reached = received.contains(lineOf(command)) || rig.emulator.countOf('~') > resumesBefore;
        QVERIFY2(reached == acts, received.join(" | ").constData());
        QVERIFY(received.count(lineOf(command)) <= 1);
    } else if (!isByteCommand(command)) {
        QVERIFY2(received.contains(lineOf(command)) == acts, received.join(" | ").constData());
    }
}

void TestLinkStates::runOrResumeAfterStopIsRefused_data()
{
    QTest::addColumn<bool>("throughTheWindow");
    QTest::newRow("through the controller") << false;
    QTest::newRow("through the window") << true;
}

void TestLinkStates::runOrResumeAfterStopIsRefused()
{
    QFETCH(bool, throughTheWindow);
    ScriptedUserDialogs dialogs;
    HeldSteps held;
    vxtest::PortalRig rig;
    QVERIFY(vxtest::connectHeld(rig));
    rig.controller->setStepObserver(held.observer());
    QVERIFY(vxtest::fillPlanner(rig));
    rig.controller->showViewASP();
    ViewAreaScanPortal *window = rig.controller->getView();
    auto *resumeAction = window->findChild<QAction *>("actionResume");
    vxtest::FeedbackMessages messages(*rig.controller);
    const double x = rig.emulator.machineX();
    const int stopLog = rig.emulator.byteLog().size();
    int resumesOffered = 0;
    CallWhen stops([&] { return rig.emulator.lines().endsWith("G1 X5"); }, [&] { rig.controller->stop(); });
    // Grbl reports the Stop's hold; the Stop waits before its reset.
    CallWhen resumes(
        [&] { return held.reached() == 1 && rig.controller->getStatusIndex() == 5; },
        [&] {
            resumesOffered += resumeAction->isEnabled();
            if (throughTheWindow)
                QVERIFY(vxtest::queueClick(
                    window->findChild<QToolBar *>("toolBarActions")->widgetForAction(resumeAction)));
            else
                rig.controller->runOrResume();
        });
    CallWhen lets([&] { return resumes.done(); }, [&] {
        // The click, if any, has been taken by now: it was queued before this.
        QCoreApplication::processEvents();
        held.release();
        vxtest::releaseMachine(rig.emulator);
    });
    rig.controller->moveToRelativeCordinates(3);
    QVERIFY(stops.done());
    QTRY_VERIFY_WITH_TIMEOUT(lets.done(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getLinkState(), State::Idle, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getStatusIndex(), 1, 30000);
    QCOMPARE(resumesOffered, 0);
    QCOMPARE(rig.emulator.countOf('~'), 0);
    const QByteArray log = rig.emulator.byteLog();
    QVERIFY2(onlyStopBytesUntilReset(log, stopLog), log.mid(stopLog).toPercentEncoding().constData());
    QVERIFY(!rig.emulator.alarmsRaised().contains(3));
    QCOMPARE(rig.emulator.state(), QByteArray("Idle"));
    QCOMPARE(rig.emulator.plannedBlocks(), 0);
    // The machine stands where the hold stopped it, short of the stopped jogs.
    QVERIFY2(rig.emulator.machineX() < x + 5.0, qPrintable(QString::number(rig.emulator.machineX())));
    if (!throughTheWindow)
        QVERIFY2(messages.all().join('\n').contains(kRunRefusedWhileStopping), qPrintable(messages.all().join('\n')));
}

void TestLinkStates::runRequestedDuringAStopIsRefused()
{
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    HeldSteps held;
    vxtest::PortalRig rig;
    QVERIFY(vxtest::connectHeld(rig));
    rig.controller->setStepObserver(held.observer());
    QVERIFY(vxtest::fillPlanner(rig));
    rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "job.gcode", "G1 X70 Y70\nM2\n"));
    vxtest::FeedbackMessages messages(*rig.controller);
    const int linesBefore = rig.emulator.lines().size();
    const int stopLog = rig.emulator.byteLog().size();
    const double x = rig.emulator.machineX();
    CallWhen first([&] { return rig.emulator.lines().endsWith("G1 X5"); }, [&] { rig.controller->runOrResume(); });
    CallWhen stops([&] { return first.inside() && rig.controller->getLinkState() == State::RunRequested; },
                   [&] { rig.controller->stop(); });
    CallWhen second([&] { return stops.done(); }, [&] { rig.controller->runOrResume(); });
    CallWhen lets([&] { return second.done() && held.reached() == 1; }, [&] {
        held.release();
        vxtest::releaseMachine(rig.emulator);
    });
    rig.controller->moveToRelativeCordinates(3);
    QVERIFY(first.done());
    QTRY_VERIFY_WITH_TIMEOUT(lets.done(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getLinkState(), State::Idle, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.emulator.state(), QByteArray("Idle"), 30000);
    QVERIFY(!rig.controller->getIsRunActive());
    QVERIFY(!rig.controller->isSenderRunning());
    const QList<QByteArray> received = rig.emulator.lines().mid(linesBefore);
    QVERIFY2(!received.contains("G1X70Y70"), received.join(" | ").constData());
    const QByteArray log = rig.emulator.byteLog();
    QVERIFY2(onlyStopBytesUntilReset(log, stopLog), log.mid(stopLog).toPercentEncoding().constData());
    QCOMPARE(rig.emulator.countOf('~'), 0);
    QCOMPARE(rig.emulator.plannedBlocks(), 0);
    QVERIFY(rig.emulator.machineX() < x + 5.0);
    QVERIFY2(messages.all().join('\n').contains(kRunRefusedWhileStopping), qPrintable(messages.all().join('\n')));
}

void TestLinkStates::connectWhileADisconnectWaits()
{
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    HeldSteps held;
    vxtest::PortalRig rig;
    QVERIFY(vxtest::connectHeld(rig));
    rig.controller->setStepObserver(held.observer());
    QByteArray program;
    for (int i = 1; i <= 30; ++i)
        program += "G1X" + QByteArray::number(i) + "\n";
    rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "long.gcode", program));
    rig.controller->runOrResume();
    QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Run"; }, 30000));
    StateTrail trail(*rig.controller);
    const int logBefore = rig.emulator.byteLog().size();
    // The disconnect waits for the machine to sleep: Connect comes then, and
    // the disconnect goes on only afterwards.
    CallWhen connects([&] { return held.reached() == 1; },
                      [&] {
                          rig.controller->setStartSerialPortConnection(true);
                          held.release();
                          vxtest::releaseMachine(rig.emulator);
                      });
    rig.controller->setStartSerialPortConnection(false);
    QVERIFY(connects.done());
    // Grbl was put to sleep and reset: it wakes in Alarm, on the new connection.
    QTRY_VERIFY_WITH_TIMEOUT(trail.count(State::Connecting) == 1 && rig.controller->getIsDeviceIdentified() &&
                                 rig.controller->getStatusIndex() == 2,
                             30000);
    QCOMPARE(trail.count(State::Disconnected), 1);
    QCOMPARE(trail.count(State::Connecting), 1);
    const QByteArray log = rig.emulator.byteLog().mid(logBefore);
    QVERIFY(log.indexOf("$SLP\n") >= 0 && log.indexOf("$SLP\n") < log.indexOf("\x18\n"));
    // The new connection works.
    rig.controller->unlock();
    QVERIFY(rig.statusBecomes(1));
    const int linesBefore = rig.emulator.lines().size();
    rig.controller->setRelativeDistance(1.0f);
    rig.controller->setManualMovementFeedRate(600);
    rig.controller->moveToRelativeCordinates(2);
    QCOMPARE(rig.emulator.lines().mid(linesBefore), (QList<QByteArray>{"G91", "F600", "G1 Y1", "G90"}));
}

VX_REGISTER_TEST(TestLinkStates)
#include "tst_linkstates.moc"
