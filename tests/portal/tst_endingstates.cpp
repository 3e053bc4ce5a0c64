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

// Brings the emulator (and the link) into a state; false when it did not come.
bool enter(PortalRig &rig, const QTemporaryDir &dir, const QByteArray &state)
{
    GrblEmulator &e = rig.emulator;
    const auto run = [&] {
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "moves.gcode", "G1X10F100\nG1X20\n"));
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
    if (!rig.connect())
        return false;
    if (state == "Idle")
        return true;
    if (state == "Run")
        return run();
    if (state == "Hold:0") {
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
    // Set as reported: Hold:1 comes to rest, Door:3 never does (it restores for good).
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
    }

    void endInEveryState_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("stopResets");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<int>("alarm");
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
            {"Hold:0", 1, "Idle", false, 0},   {"Hold:1", 1, "Idle", false, 0},
            {"Jog", 1, "Idle", false, 0},      {"Home", 1, "Alarm", false, 6},
            {"Alarm", 1, "Alarm", false, 0},   {"Door:0", 1, "Idle", false, 0},
            {"Door:1", 1, "Idle", false, 0},   {"Door:2", 1, "Idle", false, 0},
            {"Door:3", 0, "Door:3", true, 0},  {"Check", 1, "Idle", false, 0},
            {"Sleep", 1, "Alarm", false, 0},   {"Silent", 0, "Hold:0", true, 0},
        };
        const char *actions[] = {"stop", "disconnect", "window close", "program end"};
        for (const Row &row : rows)
            for (int a = 0; a < 4; ++a) {
                // The Disconnect's way goes on from the Stop's: asleep, then reset again.
                const bool farewell = a != int(Action::Stop) && !row.unknown;
                const int resets = row.resets + (farewell ? 1 : 0);
                const QByteArray after = farewell ? QByteArray("Alarm") : QByteArray(row.after);
                QTest::addRow("%s, %s", row.state, actions[a])
                    << QByteArray(row.state) << a << resets << after << row.unknown << row.alarm;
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
        const QByteArray written = vxtest::withoutQueries(e.byteLog().mid(from));
        // The feed hold first, always, before anything is known of Grbl.
        QVERIFY2(written.startsWith('!'), written.toPercentEncoding().constData());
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
