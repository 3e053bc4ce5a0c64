// Ending the machine's work in every state Grbl reports, silence included:
// Stop, Disconnect, the close of the module that owns the gantry (a
// disconnect, then the controller goes) and the program's end (the
// controller goes). For each pair, the bytes that reach the emulator after
// the action, the state Grbl and the link are left in, and that the action
// ends: each is waited for far beyond its stated limit, so a wait without a
// bound fails the row while the machine's speed decides nothing.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "PortalTestSupport.h"
#include "TestMain.h"
#include "modules/portal/GantryControls.h"
#include "modules/portal/GrblMachineState.h"

using vxtest::PortalRig;
using State = LinkLifecycle::State;

namespace {

// Short, so that the rows whose limits are reached end soon; long against
// the emulator's answers (milliseconds), also on a busy computer.
constexpr int kExchangeMs = 2000;

enum class Action { Stop, Disconnect, WindowClose, ProgramEnd };

// What the machine rests in once the action has ended.
struct Expected {
    int resets;        // soft resets that reached Grbl
    QByteArray state;  // Grbl's state afterwards
    bool unknown;      // not reset: the port closed, the user told the state is unknown
};

// The link has read a report of the state.
bool reported(PortalRig &rig, grbl::MachineState state)
{
    return QTest::qWaitFor([&] { return rig.controller->getMachineState() == state; }, 30000);
}

// Brings the emulator (and the link) into a state; false when it did not come.
bool enter(PortalRig &rig, const QTemporaryDir &dir, const QByteArray &state)
{
    GrblEmulator &e = rig.emulator;
    const auto run = [&] {
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "moves.gcode", "M3S1000\nG1X10F100\nG1X20\n"));
        rig.controller->runOrResume();
        // Both lines arrived (the planner takes them at once): nothing of the run comes later.
        return e.waitFor([&] { return e.state() == "Run" && e.lines().contains("G1X20"); }, 30000);
    };
    if (state == "Home") {
        if (!rig.connectUnhomed(3600000))
            return false;
        rig.controller->home();
        return e.waitFor([&] { return e.state() == "Home"; }, 30000);
    }
    e.setMotionMs(3600000);
    // The door's restore resumes only as the test steps the machine's clock.
    if (state == "Door:3")
        e.setSteppedMotion(true);
    if (!rig.connect())
        return false;
    if (state == "Idle")
        return true;
    if (state == "Run")
        return run();
    if (state == "Hold:0" || state == "Hold:0 at a block's end") {
        // At a block's end the hold reports the next block's speed for good.
        e.setHoldRestsAtBlockBoundary(state != "Hold:0");
        if (!run())
            return false;
        rig.controller->hold();
        return e.waitFor([&] { return e.state() == "Hold:0"; }, 30000) &&
               rig.controller->getLinkState() == State::Held;
    }
    if (state == "Door:2") {
        // Opened during a run: the machine slows down, then rests (Door:1).
        if (!run())
            return false;
        e.openDoor();
        return true;
    }
    if (state == "Door:3") {
        // Opened during a run with the spindle on, closed, and resumed by the
        // board's cycle start: Grbl restores the spindle, then runs on by itself.
        if (!run())
            return false;
        e.openDoor();
        if (!e.waitFor([&] { return e.state() == "Door:1"; }, 30000))
            return false;
        e.closeDoor();
        e.pressCycleStart();
        return e.state() == "Door:3" && reported(rig, grbl::MachineState::Door3);
    }
    if (state == "Door:1, open") {
        e.openDoor();
        return e.state() == "Door:1" && reported(rig, grbl::MachineState::Door1);
    }
    if (state == "Check" || state == "Sleep") {
        rig.controller->sendCommand(state == "Check" ? "$C" : "$SLP", true);
        return e.waitFor([&] { return e.state() == state; }, 30000);
    }
    if (state == "Alarm") {
        e.raiseAlarm(9);
        return rig.statusBecomes(2);
    }
    if (state == "Silent") {
        // Moving, then nothing more is heard.
        if (!run())
            return false;
        e.setSilent(true);
        return true;
    }
    // Set as reported: Hold:1 comes to rest.
    e.setState(state);
    if (state == "Hold:1")
        e.restAfter(300);
    return vxtest::fence(e);
}

} // namespace

class TestEndingStates : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    // Every state has its row, and the rows say what the reset waits for.
    void everyStateHasARow()
    {
        for (int i = 0; i < grbl::kMachineStateCount; ++i) {
            const grbl::MachineStateRow &row = grbl::machineStateRow(grbl::MachineState(i));
            QCOMPARE(int(row.state), i);
            if (row.name[0] != '\0')
                QCOMPARE(grbl::machineStateFromName(row.name), row.state);
        }
        QCOMPARE(grbl::machineStateFromName("Door:7"), grbl::MachineState::Unknown);
        QCOMPARE(grbl::machineStateRow(grbl::MachineState::Silent).stop, grbl::StopStep::AwaitAnswer);
        QCOMPARE(grbl::machineStateRow(grbl::MachineState::Home).stop, grbl::StopStep::ResetNow);
        QCOMPARE(grbl::machineStateRow(grbl::MachineState::Door2).stop, grbl::StopStep::AwaitRest);
        // The windows' names: every named row's index names it in their list.
        ModelAreaScanPortal model;
        const QStringList names = model.getStatusNameList();
        for (int i = 0; i < grbl::kMachineStateCount; ++i) {
            const grbl::MachineStateRow &row = grbl::machineStateRow(grbl::MachineState(i));
            if (row.statusIndex != 0)
                QCOMPARE(names.value(row.statusIndex), QString::fromLatin1(row.name));
            else
                QVERIFY2(!names.contains(QString::fromLatin1(row.name)) || row.name[0] == '\0', row.name);
        }
    }

    // A Grbl left held, or at its door, reads no line ("$I" is never
    // answered) but reports its state: it is connected, the user is told
    // the state, and the Stop offered resets it once at rest.
    void connectsToASuspendedGrbl_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QByteArray>("afterStop");
        QTest::newRow("held") << QByteArray("Hold:0") << QByteArray("Idle");
        QTest::newRow("door closed") << QByteArray("Door:0") << QByteArray("Idle");
        QTest::newRow("door open") << QByteArray("Door:1") << QByteArray("Door:1");
    }
    void connectsToASuspendedGrbl()
    {
        QFETCH(QByteArray, state);
        QFETCH(QByteArray, afterStop);
        PortalRig rig;
        GrblEmulator &e = rig.emulator;
        // Not restarted by the port's opening, as a board without that reset.
        e.setWelcomeOnOpen(false);
        if (state == "Door:1")
            e.openDoor();
        else
            e.setState(state);
        QVERIFY(rig.create());
        QStringList messages;
        {
            vxtest::FeedbackMessages feedback(*rig.controller);
            QVERIFY(rig.open());
            QTRY_VERIFY_WITH_TIMEOUT(!feedback.all().isEmpty(), 30000);
            messages = feedback.all();
        }
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("\"" + state + "\""), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains("Click Stop"), qPrintable(messages.first()));
        QCOMPARE(rig.controller->getLinkState(), State::Idle);
        QTRY_COMPARE_WITH_TIMEOUT(QByteArray(grbl::machineStateName(rig.controller->getMachineState())), state, 30000);
        const vx::GantryControls offered = vx::gantryControls(
            rig.controller->getMachineStateShown(rig.controller->getStatusIndex()), rig.controller->getLinkState());
        QVERIFY(offered.stop);
        QCOMPARE(offered.resume, state == "Hold:0");
        rig.controller->stop();
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller->getLinkState() == State::Idle, 60000);
        QCOMPARE(rig.controller->getIsSerialPortOpen(), true);
        QCOMPARE(e.countOf('\x18'), 1);
        QVERIFY(e.waitFor([&] { return e.state() == afterStop; }, 30000));
        QCOMPARE(e.alarmsRaised(), QList<int>());
        // Out of the hold, Grbl reads lines again: a command is answered.
        if (afterStop == "Idle")
            QVERIFY(rig.controller->sendCommand("G10 L20 P1 X0 Y0 Z0", true));
    }

    void endInEveryState_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("stopResets");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<int>("alarm");
        QTest::addColumn<QByteArray>("firstBytes");
        // state, resets of the Stop's way, Grbl's state after a Stop, unknown, the alarm the reset raises
        struct Row {
            const char *state;
            int resets;
            const char *after;
            bool unknown;
            int alarm;
        };
        const Row rows[] = {
            {"Idle", 1, "Idle", false, 0},     {"Run", 1, "Idle", false, 0},
            {"Hold:0", 1, "Idle", false, 0},   {"Hold:0 at a block's end", 1, "Idle", false, 0},
            {"Hold:1", 1, "Idle", false, 0},   {"Jog", 1, "Idle", false, 0},
            {"Home", 1, "Alarm", false, 6},    {"Alarm", 1, "Alarm", false, 0},
            {"Door:0", 1, "Idle", false, 0},   {"Door:1", 1, "Idle", false, 0},
            // The door still open: Grbl boots into the door's state.
            {"Door:1, open", 1, "Door:1", false, 0},
            {"Door:2", 1, "Door:1", false, 0},
            // Restoring drops "!": the safety door command ends the restore.
            {"Door:3", 1, "Idle", false, 0},   {"Check", 1, "Idle", false, 0},
            {"Sleep", 1, "Alarm", false, 0},   {"Silent", 0, "Hold:0", true, 0},
        };
        const char *actions[] = {"stop", "disconnect", "window close", "program end"};
        for (const Row &row : rows)
            for (int a = 0; a < 4; ++a) {
                // The Disconnect's way goes on from the Stop's: asleep, then reset again.
                const bool farewell = a != int(Action::Stop) && !row.unknown;
                const int resets = row.resets + (farewell ? 1 : 0);
                // Asleep, then reset: Alarm, but the door's state while the door is open.
                const QByteArray rest = QByteArray(row.after) == "Door:1" ? "Door:1" : "Alarm";
                const QByteArray after = farewell ? rest : QByteArray(row.after);
                const QByteArray first = QByteArray(row.state) == "Door:3" ? "!\x84" : "!";
                QTest::addRow("%s, %s", row.state, actions[a])
                    << QByteArray(row.state) << a << resets << after << row.unknown << row.alarm << first;
            }
    }
    void endInEveryState()
    {
        QFETCH(QByteArray, state);
        QFETCH(int, action);
        QFETCH(int, stopResets);
        QFETCH(QByteArray, after);
        QFETCH(bool, unknown);
        QFETCH(int, alarm);
        QFETCH(QByteArray, firstBytes);
        QTemporaryDir dir;
        PortalRig rig;
        QVERIFY(enter(rig, dir, state));
        rig.controller->setExchangeTimeoutMs(kExchangeMs);
        GrblEmulator &e = rig.emulator;
        const int from = e.byteLog().size();
        const int resetsBefore = e.countOf('\x18');
        const QList<int> alarmsBefore = e.alarmsRaised();
        vxtest::PortalLog log;
        // Far beyond the limits: an action that had none would not end here.
        const int bound = rig.controller->disconnectLimitMs() + 60000;
        QStringList messages;
        {
            vxtest::FeedbackMessages feedback(*rig.controller);
            switch (Action(action)) {
            case Action::Stop:
                rig.controller->stop();
                QVERIFY(QTest::qWaitFor([&] { return rig.controller->getLinkState() != State::Stopping; }, bound));
                if (unknown)
                    QVERIFY(QTest::qWaitFor(
                        [&] { return rig.controller->getLinkState() == State::Disconnected; }, bound));
                break;
            case Action::Disconnect:
                rig.controller->setStartSerialPortConnection(false);
                QCOMPARE(rig.controller->getLinkState(), State::Disconnected);
                break;
            case Action::WindowClose:
                // As the module that owns the gantry closes: the connection, then the controller.
                rig.controller->stopConnection();
                QCOMPARE(rig.controller->getLinkState(), State::Disconnected);
                break;
            case Action::ProgramEnd:
                break;
            }
            messages = feedback.all();
        }
        if (Action(action) == Action::WindowClose || Action(action) == Action::ProgramEnd) {
            QElapsedTimer clock;
            clock.start();
            rig.controller.reset();
            QVERIFY(clock.elapsed() < bound);
        }
        if (state == "Silent")
            e.setSilent(false);
        // Everything written has arrived.
        QVERIFY(vxtest::fence(e));
        // Nothing moves on afterwards, however long the machine is left:
        // a restore that was not ended would now resume the cycle.
        const double x = e.machineX();
        e.stepMotion(3600000);
        QVERIFY(vxtest::fence(e));
        QVERIFY2(e.state() != "Run", e.state().constData());
        QCOMPARE(e.machineX(), x);
        const QByteArray written = vxtest::withoutQueries(e.byteLog().mid(from));
        // The feed hold first, always, before anything is known of Grbl (and
        // where Grbl drops it, the safety door command next).
        QVERIFY2(written.startsWith('!'), written.toPercentEncoding().constData());
        QByteArray beforeReset = written.left(written.indexOf('\x18'));
        QCOMPARE(beforeReset.contains('\x84'), firstBytes.contains('\x84'));
        QVERIFY2(beforeReset.replace('!', QByteArray()).replace('\x84', QByteArray()).isEmpty(),
                 written.toPercentEncoding().constData());
        QCOMPARE(e.countOf('\x18') - resetsBefore, stopResets);
        if (Action(action) != Action::Stop && !unknown) {
            QVERIFY2(written.indexOf("$SLP\n") > written.indexOf('\x18') &&
                         written.indexOf("$SLP\n") < written.lastIndexOf('\x18'),
                     written.toPercentEncoding().constData());
        } else {
            QVERIFY2(!written.contains("$SLP"), written.toPercentEncoding().constData());
        }
        QVERIFY(e.waitFor([&] { return e.state() == after; }, 30000));
        // No reset in motion: the position is kept.
        const QList<int> raised = e.alarmsRaised().mid(alarmsBefore.size());
        QCOMPARE(raised, alarm ? QList<int>{alarm} : QList<int>());
        if (Action(action) == Action::Stop || Action(action) == Action::Disconnect) {
            const bool told = !messages.filter("Its state is unknown").isEmpty();
            QVERIFY2(told == unknown, qPrintable(messages.join(" | ")));
            QVERIFY(!unknown || e.waitFor([&] { return !e.isPortOpen(); }, 30000));
        } else {
            const bool logged = !log.lines().filter("not reset before the port closed").isEmpty();
            QCOMPARE(logged, unknown);
        }
    }
};

VX_REGISTER_TEST(TestEndingStates)
#include "tst_endingstates.moc"
