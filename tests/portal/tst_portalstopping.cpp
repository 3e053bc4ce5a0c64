// Ending a run or the connection against the emulator: stop, a limit
// alarm, disconnecting a moving or homing machine, a vanished port, the
// controller going during a run, and the waits of the GUI thread meanwhile.
#include <QTimer>
#include <QtTest>

#include "LinesStartingWith.h"
#include "PortalTestSupport.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"

using vxtest::linesStartingWith;
using vxtest::PortalRig;

class TestPortalStopping : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init()
    {
        vxtest::clearSettingsStore();
        QLoggingCategory::setFilterRules("velorix.portal.info=true");
    }

    // Stop mid-file: "!", then at Hold:0 with feed 0 the soft reset about
    // 100 ms later; the run ends, and the machine stops where it was held.
    void stopMidFile()
    {
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(400);
        QVERIFY(rig.connect());
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "moves.gcode", "G1X10\nG1X20\nG1X30\nG1X40\nG1X50\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Run"; }, 30000));
        rig.controller->stop();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('!') == 1; }, 30000));
        QVERIFY2(rig.emulator.waitFor([&] { return rig.emulator.countOf('\x18') == 1; }, 30000),
                 qPrintable(QString("state %1, stopping %2, log %3")
                                .arg(QString(rig.emulator.state()))
                                .arg(rig.controller->getIsStopping())
                                .arg(QString(rig.emulator.byteLog().right(40).toHex()))));
        QVERIFY(rig.controller->waitForSender(30000));
        QVERIFY(!rig.controller->getIsFileRunning());
        // The Stop ends once Grbl, reset, reports its state.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsStopping(), 30000);
        // The lines went into Grbl's planner; the hold stopped the first move.
        QVERIFY2(rig.emulator.machineX() < 10.0, qPrintable(QString::number(rig.emulator.machineX())));
        QVERIFY(!rig.emulator.alarmsRaised().contains(3));
        const QByteArray log = rig.emulator.byteLog();
        QVERIFY(log.indexOf('!') < log.indexOf('\x18'));
    }

    // Grbl holds a machine that stands still too (Hold:0): the stop ends in
    // the soft reset even when a report written before the "!" still says
    // Idle, so that the next run starts the file instead of resuming.
    void stopWhileIdleEndsInReset()
    {
        QTemporaryDir dir;
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.emulator.setAnswerDelayMs(60); // reports still on their way when "!" arrives
        rig.controller->stop();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('\x18') == 1; }, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsStopping(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getStatusIndex(), 1, 30000);
        QCOMPARE(rig.emulator.state(), QByteArray("Idle"));
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "three.gcode", "G1X1\nG1X2\nG1X3\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(linesStartingWith(rig.emulator.lines(), "G1"), (QList<QByteArray>{"G1X1", "G1X2", "G1X3"}));
        QCOMPARE(rig.emulator.machineX(), 3.0);
    }

    // A limit alarm locks Grbl until a reset: the run ends with the alarm's
    // text and line, and Home or Unlock bring the machine back. After a soft
    // limit hit in motion the reset reports the position lost (ALARM:3): the
    // first Unlock then says so once and leaves the machine locked.
    void limitAlarmEndsTheRun_data()
    {
        QTest::addColumn<int>("alarm");
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<QString>("text");
        QTest::newRow("hard limit, home") << 1 << "home"
                                          << "Alarm Message : Hard limit triggered. Machine position is likely "
                                             "lost due to sudden and immediate halt. Re-homing is highly recommended.";
        QTest::newRow("soft limit, unlock") << 2 << "unlock"
                                            << "Alarm Message : G-code motion target exceeds machine travel. Machine "
                                               "position safely retained. Alarm may be unlocked.";
    }
    void limitAlarmEndsTheRun()
    {
        QFETCH(int, alarm);
        QFETCH(QString, recovery);
        QFETCH(QString, text);
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setHomingEnabled(true);
        rig.emulator.setMotionMs(100);
        QVERIFY(rig.connect());
        QByteArray program;
        for (int i = 1; i <= 30; ++i)
            program += "G1X" + QByteArray::number(i) + "\n";
        QStringList shown;
        const auto subscription = rig.controller->getObservableFeedBackMessage().subscribe([&](const QString &message) {
            if (!message.isEmpty())
                shown << message;
        });
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "long.gcode", program));
        // Planner full: the switch is hit as line 16 arrives.
        rig.emulator.alarmOnLine(rig.emulator.lines().size() + 16, alarm);
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QTRY_COMPARE(rig.controller->getStatusIndex(), 2);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first(), text + "\nThe G-code run was ended at line 16.");
        QVERIFY(rig.emulator.isLocked());
        if (recovery == "home") {
            rig.controller->home();
        } else {
            rig.controller->unlock();
            QCOMPARE(rig.emulator.alarmsRaised(), (QList<int>{2, 3}));
            QTRY_COMPARE(shown.size(), 2);
            QCOMPARE(shown.last(), QString("The gantry was reset to leave the limit alarm, and Grbl then reported:\n"
                                           "Alarm Message : Reset while in motion. Grbl cannot guarantee position. "
                                           "Lost steps are likely. Re-homing is highly recommended.\nIt was not "
                                           "unlocked: please home it, or click Unlock again to unlock it without "
                                           "homing."));
            QVERIFY(!rig.emulator.lines().contains("$X"));
            QCOMPARE(rig.emulator.state(), QByteArray("Alarm"));
            QCOMPARE(rig.controller->getStatusIndex(), 2);
            rig.controller->unlock(); // the user's choice: unlocked without homing
        }
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Idle"; }, 30000));
        QVERIFY(!rig.emulator.isLocked());
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getStatusIndex(), 1, 30000);
        QCOMPARE(rig.controller->getIsMachineReferenced(), recovery == "home");
        QCOMPARE(shown.size(), recovery == "home" ? 1 : 2);
        subscription.unsubscribe();
    }

    // Disconnecting a moving machine holds it first and resets it only at
    // rest, so Grbl keeps its position (no ALARM:3), also when its answers
    // stop for a while (a busy computer); a run reports its end only once
    // its planned moves are done.
    void disconnectHoldsAMovingMachine_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<int>("motionMs");
        QTest::newRow("during the run") << true << 0 << 300;
        QTest::newRow("during the run, answers stalled") << true << 1500 << 5000;
        QTest::newRow("right after the run") << false << 0 << 300;
    }
    void disconnectHoldsAMovingMachine()
    {
        QFETCH(bool, whileRunning);
        QFETCH(int, stallMs);
        QFETCH(int, motionMs);
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(motionMs);
        QVERIFY(rig.connect());
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "moves.gcode", "G1X10\nG1X20\nG1X30\nG1X40\n"));
        rig.controller->runOrResume();
        if (whileRunning) {
            QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.machineX() > 12.0; }, 30000));
        } else {
            QVERIFY(rig.controller->waitForSender(30000));
            QCOMPARE(rig.emulator.state(), QByteArray("Idle"));
            QCOMPARE(rig.emulator.machineX(), 40.0);
        }
        rig.emulator.stallFor(stallMs);
        rig.controller->setStartSerialPortConnection(false);
        QVERIFY(!rig.controller->getIsSerialPortOpen());
        QVERIFY(!rig.controller->isSenderRunning());
        // Reset at rest as a Stop does, then put to sleep and reset again.
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('\x18') >= 2; }, 30000));
        QVERIFY(!rig.emulator.alarmsRaised().contains(3));
        const QByteArray log = rig.emulator.byteLog();
        QVERIFY(log.indexOf("$SLP") >= 0 && log.indexOf("$SLP") < log.lastIndexOf('\x18'));
        QVERIFY(log.indexOf('!') < log.indexOf('\x18'));
        if (whileRunning) {
            QVERIFY(log.indexOf('!') < log.indexOf("$SLP"));
            QVERIFY(rig.emulator.machineX() < 40.0);
        }
    }

    // Grbl sends no status report while it homes; one asked for before "$H"
    // and still on its way when "$H" arrives says "Alarm" and must not count:
    // the state shows homing until its answer, then Idle, and the machine
    // counts as homed.
    void reportsFromBeforeHomingDoNotCount()
    {
        PortalRig rig;
        QVERIFY(rig.connectUnhomed(300));
        rig.emulator.holdNextReportUntilLine("$H");
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.isHoldingReport(); }, 30000));
        QList<int> states;
        const auto subscription =
            rig.controller->getObservableStatusIndex().subscribe([&](const int &status) { states << status; });
        states.clear();
        rig.controller->home();
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getStatusIndex(), 1, 30000);
        subscription.unsubscribe();
        // The report from before homing did reach the port, after "$H".
        QVERIFY(!rig.emulator.isHoldingReport());
        QCOMPARE(states.first(), 4);
        QCOMPARE(states.last(), 1);
        QStringList shown;
        for (int status : states)
            shown << QString::number(status);
        QVERIFY2(!states.contains(2), qPrintable("states shown: " + shown.join(',')));
        QVERIFY(rig.controller->getIsMachineReferenced());
    }

    // Disconnect holds Grbl ("!" puts an idle one in Hold:0, where Grbl
    // refuses "$SLP"), resets it at rest, puts it to sleep and resets it only
    // once it sleeps: a reset written right behind "$SLP" pre-empts it.
    void disconnectSleepsBeforeTheReset()
    {
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.controller->setStartSerialPortConnection(false);
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('\x18') == 2; }, 30000));
        QVERIFY(rig.emulator.output().contains("[MSG:Sleeping]"));
        // A reset wakes a sleeping Grbl into the alarm that asks for homing.
        QCOMPARE(rig.emulator.state(), QByteArray("Alarm"));
        const QByteArray log = rig.emulator.byteLog();
        QVERIFY(log.indexOf('!') < log.indexOf('\x18'));
        QVERIFY(log.indexOf("$SLP\n") > log.indexOf('\x18') && log.indexOf("$SLP\n") < log.lastIndexOf('\x18'));
    }

    // Disconnect while homing: Grbl ignores the hold while it homes, and the
    // reset, its own way to abort homing (ALARM:6), goes at once; nothing was
    // referenced yet. Then it sleeps before the last reset.
    void disconnectWhileHomingAbortsIt()
    {
        PortalRig rig;
        QVERIFY(rig.connectUnhomed(60000));
        rig.controller->home();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Home"; }, 30000));
        rig.controller->setStartSerialPortConnection(false);
        QVERIFY(!rig.controller->getIsSerialPortOpen());
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('\x18') == 2; }, 30000));
        QCOMPARE(rig.emulator.alarmsRaised(), QList<int>{6});
        const QByteArray log = rig.emulator.byteLog();
        QVERIFY(log.indexOf('!') < log.indexOf('\x18'));
        QVERIFY(log.indexOf("$SLP\n") > log.indexOf('\x18') && log.indexOf("$SLP\n") < log.lastIndexOf('\x18'));
        QVERIFY2(rig.emulator.output().contains("[MSG:Sleeping]"), rig.emulator.output().constData());
    }

    // The waits of a limit alarm's reset, of Disconnect and of closing the
    // module let the window's thread go on (painting, timers) meanwhile.
    void waitsKeepTheWindowResponsive_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("unlock after a limit alarm") << "unlock";
        QTest::newRow("disconnect") << "disconnect";
        QTest::newRow("close") << "close";
    }
    void waitsKeepTheWindowResponsive()
    {
        QFETCH(QString, operation);
        PortalRig rig;
        QVERIFY(rig.connect());
        if (operation == "unlock") {
            rig.emulator.raiseAlarm(1);
            QTRY_COMPARE(rig.controller->getStatusIndex(), 2);
        }
        // Slow answers: each wait lasts a while.
        rig.emulator.setAnswerDelayMs(150);
        bool inside = true;
        bool ranInside = false;
        QTimer::singleShot(0, [&] { ranInside = inside; });
        if (operation == "unlock")
            rig.controller->unlock();
        else if (operation == "disconnect")
            rig.controller->setStartSerialPortConnection(false);
        else
            rig.controller.reset();
        inside = false;
        QVERIFY(ranInside);
        if (operation == "unlock")
            QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Idle"; }, 30000));
        else
            QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.output().contains("[MSG:Sleeping]"); }, 30000));
    }

    // The port vanishes mid-stream: the run ends, the connection closes, the user is told.
    void vanishingPortEndsStream()
    {
        QLoggingCategory::setFilterRules("velorix.portal.info=false");
        QTemporaryDir dir;
        QByteArray content;
        for (int i = 0; i < 10000; ++i)
            content += "G1X" + QByteArray::number(i) + "\n";
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        rig.emulator.setAnswerDelayMs(1);
        QVERIFY(rig.connect());
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "long.gcode", content));
        rig.controller->runOrResume();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.lines().size() > 50; }, 30000));
        rig.emulator.disappear();
        QVERIFY(rig.controller->waitForSender(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsSerialPortOpen(), 30000);
        QVERIFY(!rig.controller->getIsFileRunning());
        QCOMPARE(rig.controller->getStatusIndex(), 0);
        QString shown;
        const auto subscription =
            rig.controller->getObservableFeedBackMessage().subscribe([&](const QString &text) { shown = text; });
        QTRY_VERIFY(shown.startsWith("The connection to the gantry was lost."));
        subscription.unsubscribe();
    }

    void destructionDuringRunWaitsForSender()
    {
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(200);
        // The machine stays on its first move: the run is surely under way
        // when the controller goes, however slow the computer.
        rig.emulator.setSteppedMotion(true);
        QVERIFY(rig.connect());
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "moves.gcode", "G1X1\nG1X2\nG1X3\nG1X4\nG1X5\nG1X6\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Run"; }, 30000));
        QElapsedTimer clock;
        clock.start();
        rig.controller.reset();
        // Not held up until the file's end, which never comes by itself here.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        // Held and reset at rest, short of the file's end.
        QVERIFY(rig.emulator.machineX() < 6.0);
        QVERIFY(!rig.emulator.alarmsRaised().contains(3));
    }
};

VX_REGISTER_TEST(TestPortalStopping)
#include "tst_portalstopping.moc"
