// Commands asked for while the gantry waits on the window's thread for
// Grbl (here: a jog behind a full planner), by a second caller such as the
// automated scan's timers: one file runs once, the one chosen at the first
// request, and a command whose wait saw a stop or a disconnect does not act
// afterwards. The emulator moves only as the test lets it, and every step
// waits for a state, not a time.
#include <QTemporaryDir>
#include <QtTest>

#include "PortalTestSupport.h"
#include "TestMain.h"

using vxtest::CallWhen;

namespace {
const QList<QByteArray> kJog{"G91", "F600", "G1 X5", "G90"};
} // namespace

class TestOneRunAtATime : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }

    // The scan asks for a run while a jog waits for a full planner, and the
    // window asks again while the scan's request waits for that jog: the
    // file's lines reach Grbl once, in order, after the jog. The file is the
    // one selected at the first request, also when another is selected
    // before the second.
    void twoRunRequestsDuringOneWaitRunTheFileOnce_data()
    {
        QTest::addColumn<bool>("otherFileSecond");
        QTest::newRow("same file") << false;
        QTest::newRow("another file selected before the second request") << true;
    }
    void twoRunRequestsDuringOneWaitRunTheFileOnce()
    {
        QFETCH(bool, otherFileSecond);
        QTemporaryDir dir;
        vxtest::PortalRig rig;
        QVERIFY(vxtest::connectHeld(rig));
        QVERIFY(vxtest::fillPlanner(rig));
        vxtest::FeedbackMessages messages(*rig.controller);
        const QString first =
            vxtest::writeFile(dir, "job.gcode", "G21 G90\nG1 X0.2 Y0 F3000\nG1 X0.4 Y0\nG1 X0.6 Y0\nM2\n");
        const QString second = vxtest::writeFile(dir, "other.gcode", "G1 X9 Y9\nM2\n");
        rig.controller->setSelectedGCodeFileNameNPath(first);
        const int before = rig.emulator.lines().size();
        CallWhen scan([&] { return rig.emulator.lines().mid(before) == kJog.mid(0, 3); },
                      [&] { rig.controller->runOrResume(); });
        CallWhen window([&] { return scan.inside(); },
                        [&] {
                            if (otherFileSecond)
                                rig.controller->setSelectedGCodeFileNameNPath(second);
                            rig.controller->runOrResume();
                        });
        // Whether the second request waits too or was refused, the machine then moves on.
        CallWhen machine([&] { return window.inside() || window.done(); },
                         [&] { vxtest::releaseMachine(rig.emulator); });
        rig.controller->moveToRelativeCordinates(3);
        QVERIFY(scan.done());
        QVERIFY(window.done());
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller->getIsProcessEnded(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsRunActive() && !rig.controller->getIsFileRunning(), 30000);
        const QList<QByteArray> file{"G21G90", "G1X0.2Y0F3000", "G1X0.4Y0", "G1X0.6Y0", "M2"};
        QCOMPARE(rig.emulator.lines().mid(before), kJog + file);
        QCOMPARE(rig.emulator.machineX(), 0.6);
        QCOMPARE(messages.all(), QStringList());
    }

    // A command asked for while a jog waits (the scan's homing or run, the
    // window's commands) waits for that jog in turn; a stop, or a
    // disconnect and a new connection, comes meanwhile. Afterwards the
    // command does not act: none of its lines reaches Grbl, on either
    // connection, and no run starts.
    void commandWaitingThroughAStopOrDisconnectIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QByteArray>("line"); // what the command would send
        const QList<QPair<QString, QByteArray>> commands{{"home", "$H"},
                                                         {"unlock", "$X"},
                                                         {"run", "G1X7Y7"},
                                                         {"move to", " G1 X9 Y9"},
                                                         {"jog", "G1 Y5"},
                                                         {"zero", "G10 L20 P1 X0 Y0 Z0"}};
        for (const char *meanwhile : {"stop", "reconnect"})
            for (const auto &command : commands)
                QTest::addRow("%s, %s", qPrintable(command.first), meanwhile)
                    << command.first << QString(meanwhile) << command.second;
    }
    void commandWaitingThroughAStopOrDisconnectIsRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, meanwhile);
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        vxtest::PortalRig rig;
        QVERIFY(vxtest::connectHeld(rig));
        QVERIFY(vxtest::fillPlanner(rig));
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "job.gcode", "G1 X7 Y7\nM2\n"));
        rig.controller->setAbsolutePositionX(9.0f);
        rig.controller->setAbsolutePositionY(9.0f);
        const auto ask = [&] {
            ControllerAreaScanPortal *c = rig.controller.get();
            if (command == "home")
                c->home();
            else if (command == "unlock")
                c->unlock();
            else if (command == "run")
                c->runOrResume();
            else if (command == "move to")
                c->goToAbsolutePosition();
            else if (command == "jog")
                c->moveToRelativeCordinates(2);
            else
                c->resetZeroToCurrentPosition();
        };
        const int before = rig.emulator.lines().size();
        CallWhen asks([&] { return rig.emulator.lines().mid(before) == kJog.mid(0, 3); }, ask);
        CallWhen interrupts([&] { return asks.inside(); },
                            [&] {
                                if (meanwhile == "stop") {
                                    rig.controller->stop();
                                } else {
                                    rig.controller->setStartSerialPortConnection(false);
                                    rig.controller->setStartSerialPortConnection(true);
                                }
                            });
        rig.controller->moveToRelativeCordinates(3);
        QVERIFY(asks.done());
        QVERIFY(interrupts.done());
        if (meanwhile == "stop") {
            QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsStopping(), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(rig.emulator.state(), QByteArray("Idle"), 30000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(rig.controller->getIsDeviceIdentified(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(rig.controller->getStatusIndex() != 0, 30000);
            // The new connection reports the machine as it is, not homing.
            QVERIFY(rig.controller->getStatusIndex() != 4);
        }
        QVERIFY(!rig.controller->getIsRunActive());
        QVERIFY(!rig.controller->isSenderRunning());
        const QList<QByteArray> received = rig.emulator.lines().mid(before);
        QVERIFY2(!received.contains(line), received.join(" | ").constData());
    }
};

VX_REGISTER_TEST(TestOneRunAtATime)
#include "tst_onerun.moc"
