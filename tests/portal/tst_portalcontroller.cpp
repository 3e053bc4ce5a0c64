// The controller against the emulator: connecting and identifying the
// peer, the poll task and its give-up, the bytes of every operation, manual
// moves while the machine runs and the bounded waits of the GUI thread.
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "EventLoopIdle.h"
#include "PortalTestSupport.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"

using vxtest::PortalRig;

class TestPortalController : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init()
    {
        vxtest::clearSettingsStore();
        QLoggingCategory::setFilterRules("velorix.portal.info=true");
    }

    void constructionWritesNothing()
    {
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        ControllerAreaScanPortal controller;
        controller.setSerialPortNameList({emulator.portName()});
        // No port opened, no attempt under way: nothing can be written later.
        QVERIFY(!controller.getSerial());
        QVERIFY(!controller.getIsConnecting());
        QCOMPARE(controller.getStatusIndex(), 0);
        QVERIFY(!controller.getIsSerialPortOpen());
        QVERIFY(emulator.byteLog().isEmpty());
    }

    void connectsAndPolls()
    {
        PortalRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('?') > 5; }, 30000));
        // Identified by the welcome line: nothing else was written.
        QCOMPARE(rig.emulator.lines().size(), 0);
        rig.controller->setStartSerialPortConnection(false);
        QVERIFY(!rig.controller->getIsSerialPortOpen());
        QVERIFY(rig.controller->getSerial() == nullptr);
        QCOMPARE(rig.controller->getStatusIndex(), 0);
        const QByteArray farewell("$SLP\n\x18\n", 7);
        QVERIFY2(rig.emulator.waitFor([&] { return rig.emulator.byteLog().endsWith(farewell); }, 30000),
                 rig.emulator.byteLog().right(20).toHex().constData());
        // Once the board sees the port closed it has read all there was: the
        // farewell came last, no poll after it.
        QVERIFY(rig.emulator.waitFor([&] { return !rig.emulator.isPortOpen(); }, 30000));
        QVERIFY2(rig.emulator.byteLog().endsWith(farewell), rig.emulator.byteLog().right(20).toHex().constData());
    }

    void connectAsksVersionWithoutWelcome()
    {
        PortalRig rig;
        rig.emulator.setWelcomeOnOpen(false);
        QVERIFY(rig.create());
        rig.controller->setBootWaitMs(200);
        QVERIFY(rig.open());
        QCOMPARE(rig.emulator.lines(), QList<QByteArray>{"$I"});
    }

    // Another device on the port receives no motion, no sleep, no reset.
    void otherDeviceGetsNoMotion()
    {
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        rig.emulator.setIdentifiesAsGrbl(false);
        QVERIFY(rig.create());
        rig.controller->setBootWaitMs(200);
        rig.controller->setExchangeTimeoutMs(300);
        rig.controller->setStartSerialPortConnection(true);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsConnecting(), 30000);
        QVERIFY(!rig.controller->getIsDeviceIdentified());
        QVERIFY(!rig.controller->getIsSerialPortOpen());
        rig.controller->home();
        rig.controller->goToAbsolutePosition();
        rig.controller->moveToRelativeCordinates(1);
        rig.controller->setStartSerialPortConnection(false);
        QVERIFY(rig.emulator.waitFor([&] { return !rig.emulator.isPortOpen(); }, 30000));
        QCOMPARE(rig.emulator.lines(), QList<QByteArray>{"$I"});
        // The version question and status queries (a held Grbl answers only
        // those) are all it got: no reset, no sleep.
        QCOMPARE(vxtest::withoutQueries(rig.emulator.byteLog()), QByteArray("$I\n"));
    }

    void connectFailures_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("no ports") << QStringList() << 0
                                  << "Cannot find any serial ports, please check for the serial connection and start "
                                     "the module again.";
        QTest::newRow("port cannot be opened") << QStringList{"/nonexistent/ttyGRBL"} << 0
                                               << "Cannot open serial port";
        QTest::newRow("index past the list") << QStringList{"/nonexistent/ttyGRBL"} << 1 << QString();
        QTest::newRow("negative index") << QStringList{"/nonexistent/ttyGRBL"} << -1 << QString();
    }
    void connectFailures()
    {
        QFETCH(QStringList, names);
        QFETCH(int, index);
        QFETCH(QString, message);
        ControllerAreaScanPortal controller;
        controller.setSerialPortNameList(names);
        controller.setSelectedSerialPortIndex(index);
        controller.setFeedBackMessage(QString());
        controller.setStartSerialPortConnection(true);
        QVERIFY(!controller.getIsSerialPortOpen());
        QString shown;
        const auto subscription =
            controller.getObservableFeedBackMessage().subscribe([&](const QString &text) { shown = text; });
        QCOMPARE(shown, message);
        subscription.unsubscribe();
        controller.setStartSerialPortConnection(false);
    }

    // A second connect after a failed one delivers each value once.
    void reconnectDoesNotDuplicateSignals()
    {
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        QVERIFY(rig.create());
        rig.controller->setSerialPortNameList({"/nonexistent/ttyGRBL", rig.emulator.portName()});
        rig.controller->setSelectedSerialPortIndex(0);
        rig.controller->setStartSerialPortConnection(true);
        QVERIFY(!rig.controller->getIsSerialPortOpen());
        rig.controller->setSelectedSerialPortIndex(1);
        rig.controller->setStartSerialPortConnection(true);
        rig.controller->setStartSerialPortConnection(true); // repeated request: starts over, no second port
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller->getIsSerialPortOpen(), 30000);
        QTRY_COMPARE(rig.controller->getStatusIndex(), 1);
        const auto messages = rig.controller->getObservableFeedBackMessage();
        const auto before = messages.publicationCount();
        rig.emulator.raiseAlarm(9);
        QTRY_COMPARE(rig.controller->getStatusIndex(), 2);
        QTRY_COMPARE(messages.publicationCount() - before, 1u);
        // A second delivery would be queued beside the first.
        QVERIFY(vxtest::runUntilIdle());
        QCOMPARE(messages.publicationCount() - before, 1u);
    }

    void portDescriptions_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("listed");
        QTest::newRow("gantry board") << "Arduino Uno (COM3)" << "Area Scan Portal (COM3)";
        QTest::newRow("case-sensitive") << "arduino uno" << "arduino uno";
        QTest::newRow("other device") << "USB Serial" << "USB Serial";
    }
    void portDescriptions()
    {
        QFETCH(QString, description);
        QFETCH(QString, listed);
        QCOMPARE(ControllerAreaScanPortal::portDescription(description), listed);
    }

    void portRememberedByName()
    {
        {
            ControllerAreaScanPortal controller;
            controller.setSerialPortNameList({"/dev/ttyA", "/dev/ttyB"});
            controller.setSelectedSerialPortIndex(1);
        }
        ControllerAreaScanPortal controller;
        controller.setSerialPortNameList({"/dev/ttyB", "/dev/ttyC", "/dev/ttyA"});
        QCOMPARE(controller.getSelectedSerialPortIndex(), 0);
    }

    void givesUpOnSilenceOnlyWhenUnknown_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("givesUp");
        QTest::newRow("unknown") << 0 << true;
        QTest::newRow("home") << 4 << false;
        QTest::newRow("idle") << 1 << false;
    }
    void givesUpOnSilenceOnlyWhenUnknown()
    {
        QFETCH(int, status);
        QFETCH(bool, givesUp);
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.emulator.setSilent(true);
        // Two polls after the silence began: every reply from before it has
        // been read, and none can change the state set next.
        const int before = rig.emulator.countOf('?');
        QTRY_VERIFY_WITH_TIMEOUT(rig.emulator.countOf('?') >= before + 2, 30000);
        vxtest::FeedbackMessages messages(*rig.controller);
        rig.controller->setStatusIndex(status);
        QElapsedTimer clock;
        clock.start();
        if (givesUp) {
            QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsSerialPortOpen(), 60000);
            // Only after its unanswered polls, not at the first silence.
            QVERIFY2(clock.elapsed() > 700, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(!rig.controller->getStartSerialPortConnection());
            // Then the disconnect, which found Grbl silent too: held, not reset.
            QTRY_COMPARE(messages.all().size(), 2);
            QCOMPARE(messages.all().first(), QString("Cannot get connection feedback,\nPlease check if the correct "
                                                     "serial port is selected or the automated portal is turned on."));
            QVERIFY2(messages.all().last().contains("it was held, not reset"), qPrintable(messages.all().last()));
            QCOMPARE(rig.emulator.countOf('\x18'), 0);
        } else {
            // Twice the unanswered polls after which an unknown machine is given up.
            const int polls = rig.emulator.countOf('?');
            QTRY_VERIFY_WITH_TIMEOUT(rig.emulator.countOf('?') > polls + 40, 60000);
            QCoreApplication::processEvents();
            QVERIFY(rig.controller->getIsSerialPortOpen());
        }
    }

    // What each operation writes to the board, after the connection's own bytes.
    void operationBytes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("absolute move") << "absolute" << QByteArray("G90\nF1500\n G1 X12.5 Y-3\n");
        QTest::newRow("jog left") << "jog1" << QByteArray("G91\nF1500\nG1 X-2.25\nG90\n");
        QTest::newRow("jog up") << "jog2" << QByteArray("G91\nF1500\nG1 Y2.25\nG90\n");
        QTest::newRow("jog right") << "jog3" << QByteArray("G91\nF1500\nG1 X2.25\nG90\n");
        QTest::newRow("jog down") << "jog4" << QByteArray("G91\nF1500\nG1 Y-2.25\nG90\n");
        QTest::newRow("jog other direction") << "jog5" << QByteArray("G91\nF1500\nG90\n");
        QTest::newRow("zero here") << "zero" << QByteArray("G10 L20 P1 X0 Y0 Z0\n");
        QTest::newRow("set origin, yes") << "originYes" << QByteArray("G10 P0 L20 X4 Y-1.5 Z0\n");
        QTest::newRow("set origin, no") << "originNo" << QByteArray();
        QTest::newRow("unlock") << "unlock" << QByteArray("$X\n");
        QTest::newRow("home") << "home" << QByteArray("$H\n");
        QTest::newRow("hold") << "hold" << QByteArray("!");
        QTest::newRow("soft reset") << "reset" << QByteArray("\x18");
    }
    void operationBytes()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, bytes);
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.controller->setManualMovementFeedRate(1500);
        rig.controller->setAbsolutePositionX(12.5f);
        rig.controller->setAbsolutePositionY(-3.0f);
        rig.controller->setRelativeDistance(2.25f);
        rig.controller->setResetZeroPositionX(4.0f);
        rig.controller->setResetZeroPositionY(-1.5f);
        // The connection's own bytes have arrived once a fence has.
        QVERIFY(vxtest::fence(rig.emulator));
        const int start = vxtest::withoutQueries(rig.emulator.byteLog()).size();
        if (operation == "absolute")
            rig.controller->goToAbsolutePosition();
        else if (operation.startsWith("jog"))
            rig.controller->moveToRelativeCordinates(operation.mid(3).toInt());
        else if (operation == "zero")
            rig.controller->resetZeroToCurrentPosition();
        else if (operation == "originYes" || operation == "originNo") {
            dialogs.buttons << (operation == "originYes" ? QMessageBox::Yes : QMessageBox::No);
            rig.controller->resetZeroToGivenPosition();
            QCOMPARE(dialogs.calls.size(), 1);
            QCOMPARE(dialogs.calls.first().title, QString("Set origin"));
        } else if (operation == "unlock")
            rig.controller->unlock();
        else if (operation == "home")
            rig.controller->home();
        else if (operation == "hold")
            rig.controller->hold();
        else if (operation == "reset")
            rig.controller->softReset();
        // Whatever the operation wrote has arrived once the fence has.
        QVERIFY(vxtest::fence(rig.emulator));
        QCOMPARE(vxtest::withoutQueries(rig.emulator.byteLog()).mid(start), bytes);
    }

    void operationsMoveTheBoard()
    {
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        rig.emulator.setHomingEnabled(true);
        QVERIFY(rig.connect());
        rig.controller->setAbsolutePositionX(12.7f);
        rig.controller->setAbsolutePositionY(-3.0f);
        rig.controller->goToAbsolutePosition();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.machineX() > 12.6; }, 30000));
        rig.controller->resetZeroToCurrentPosition();
        QVERIFY(rig.emulator.waitFor([&] { return qAbs(rig.emulator.workX()) < 1e-9; }, 30000));
        rig.controller->setRelativeDistance(1.5f);
        rig.controller->moveToRelativeCordinates(3);
        QVERIFY(rig.emulator.waitFor([&] { return qAbs(rig.emulator.workX() - 1.5) < 1e-6; }, 30000));
        // The jog leaves the machine absolute: a file's coordinates stay the file's.
        QVERIFY(rig.emulator.waitFor([&] { return !rig.emulator.isRelative(); }, 30000));
        QTemporaryDir dir;
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "to10.gcode", "G1X10\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QVERIFY2(qAbs(rig.emulator.workX() - 10.0) < 1e-6, qPrintable(QString::number(rig.emulator.workX())));
        rig.emulator.setState("Alarm");
        rig.controller->unlock();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Idle"; }, 30000));
        rig.controller->home();
        QCOMPARE(rig.controller->getStatusIndex(), 4);
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.machineX() == 0.0; }, 30000));
    }

    void exchangeOnGuiThreadIsBounded()
    {
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.controller->setExchangeTimeoutMs(300);
        rig.emulator.setSilent(true);
        QElapsedTimer clock;
        clock.start();
        rig.controller->resetZeroToCurrentPosition();
        // The device stays silent: only the limit ends the wait (the message
        // below names it); the upper bound only says the call came back.
        QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(rig.controller->getStatusIndex(), 0);
        QString shown;
        const auto subscription =
            rig.controller->getObservableFeedBackMessage().subscribe([&](const QString &text) { shown = text; });
        QCOMPARE(shown, QString("The gantry did not answer within 0.3 seconds."));
        subscription.unsubscribe();
    }

    void withoutConnection()
    {
        ScriptedUserDialogs dialogs;
        ControllerAreaScanPortal controller;
        controller.home();
        QCOMPARE(controller.getStatusIndex(), 4);
        controller.setStatusIndex(1);
        controller.setSelectedGCodeFileNameNPath(QString());
        controller.runOrResume();
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.first().kind, QString("warning"));
        QCOMPARE(dialogs.calls.first().title, QString("No Gcode File Selected"));
        QCOMPARE(dialogs.calls.first().text, QString("Please select a gcode file to continue!"));
        dialogs.buttons << QMessageBox::Yes;
        controller.resetZeroToGivenPosition(); // asked, but nothing to write to
        QCOMPARE(dialogs.calls.size(), 2);
    }

    void resumeInHoldNeedsNoFile()
    {
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.emulator.setState("Hold:1");
        QTRY_COMPARE(rig.controller->getStatusIndex(), 6);
        rig.controller->runOrResume();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('~') == 1; }, 30000));
        QVERIFY(dialogs.calls.isEmpty());
    }

    void selectGCodeFileRemembersFolder()
    {
        ScriptedUserDialogs dialogs;
        ControllerAreaScanPortal controller;
        dialogs.fileNames << "/data/jobs/board.gcode";
        QVERIFY(controller.selectGCodeFile());
        QCOMPARE(controller.getSelectedGCodeFileNameNPath(), QString("/data/jobs/board.gcode"));
        QCOMPARE(controller.getLastGcodeFileLoadPath(), QString("/data/jobs"));
        QCOMPARE(dialogs.calls.first().text, QString("GCode(*.gcode)"));
        QVERIFY(!controller.selectGCodeFile()); // cancelled: nothing changes
        QCOMPARE(controller.getSelectedGCodeFileNameNPath(), QString("/data/jobs/board.gcode"));
    }

    // Jog, Move To and zeroing called while Grbl's planner is full: each
    // answer waits until a move has been worked off, longer than the time
    // limit of silence. Grbl reports Run meanwhile, so the wait goes on,
    // while the window's timers run; every line reaches the board in order
    // and nothing says the gantry fell silent.
    void manualMovesWaitWhileTheMachineRuns_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("jog") << "jog";
        QTest::newRow("move to") << "move";
        QTest::newRow("zero after the moves") << "zero";
    }
    void manualMovesWaitWhileTheMachineRuns()
    {
        QFETCH(QString, operation);
        PortalRig rig;
        // The machine moves on only as the test steps it: each call after the
        // planner is full waits twice the time limit, with the machine
        // reporting Run all along, before the test lets one move (for the
        // zero, every move) end. The limit is one a loaded computer always
        // meets between two of those reports.
        constexpr int kLimitMs = 2500;
        rig.emulator.setMotionMs(100);
        rig.emulator.setSteppedMotion(true);
        QVERIFY(rig.connect());
        rig.controller->setExchangeTimeoutMs(kLimitMs);
        rig.controller->setRelativeDistance(1.0f);
        rig.controller->setManualMovementFeedRate(3000);
        rig.controller->setAbsolutePositionY(0.0f);
        QStringList messages;
        QList<int> states;
        const auto shown = rig.controller->getObservableFeedBackMessage().subscribe(
            [&](const QString &message) { messages << message; });
        const auto status =
            rig.controller->getObservableStatusIndex().subscribe([&](const int &index) { states << index; });
        messages.clear();
        const int before = rig.emulator.lines().size();
        QList<QByteArray> expected;
        int moves = 0;
        const auto move = [&] {
            ++moves;
            if (operation == "move") {
                rig.controller->setAbsolutePositionX(float(moves));
                rig.controller->goToAbsolutePosition();
                expected << "G90" << "F3000" << " G1 X" + QByteArray::number(moves) + " Y0";
            } else {
                rig.controller->moveToRelativeCordinates(3);
                expected << "G91" << "F3000" << "G1 X1" << "G90";
            }
        };
        // Until the planner is full; the calls after that each wait for a move.
        while (rig.emulator.plannedBlocks() < GrblEmulator::kPlannerBlocks && moves < 40)
            move();
        QVERIFY(rig.emulator.plannedBlocks() == GrblEmulator::kPlannerBlocks);
        for (int i = 0; i < 3; ++i) {
            const bool zero = operation == "zero" && i == 2;
            QTimer release;
            release.setInterval(10);
            QObject::connect(&release, &QTimer::timeout, [&] {
                // One step ends the running move: the planner has room for one block.
                rig.emulator.stepMotion(100);
                if (!zero)
                    release.stop();
            });
            QTimer::singleShot(2 * kLimitMs, &release, [&release] { release.start(); });
            bool inside = true;
            bool ranInside = false;
            QTimer::singleShot(0, [&] { ranInside = inside; });
            if (zero) {
                rig.controller->resetZeroToCurrentPosition();
                expected << "G10 L20 P1 X0 Y0 Z0";
            } else {
                move();
            }
            inside = false;
            QVERIFY2(ranInside, qPrintable(QString("call %1 after the planner was full").arg(i + 1)));
        }
        shown.unsubscribe();
        status.unsubscribe();
        QCOMPARE(messages, QStringList());
        QVERIFY(!states.contains(0));
        QCOMPARE(rig.emulator.lines().mid(before), expected);
        QCOMPARE(rig.emulator.maxLinesInFlight(), 1);
        // What is left planned runs at once.
        rig.emulator.setSteppedMotion(false);
        rig.emulator.setMotionMs(0);
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.machineX() == double(moves); }, 30000));
        if (operation == "zero")
            QCOMPARE(rig.emulator.workX(), 0.0);
    }

    // The controller's single command is held to the same rule: a byte that
    // Grbl acts on at once keeps it from being sent, and the user is told.
    void commandWithCommandBytesIsNotSent_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("shown");
        QTest::newRow("status query") << QByteArray("G10 L20 P1 X0 Y0 Z0 ?") << "?";
        QTest::newRow("umlaut in a comment") << QByteArray("G10 L20 P1 X0 Y0 Z0 (Ä)") << "Ä";
        QTest::newRow("soft reset") << QByteArray("G10 L20 P1 X0\x18 Y0 Z0") << "U+0018";
        QTest::newRow("line feed inside") << QByteArray("G10 L20 P1 X0\nY0 Z0") << "U+000A";
    }
    void commandWithCommandBytesIsNotSent()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, shown);
        PortalRig rig;
        QVERIFY(rig.connect());
        QStringList messages;
        const auto subscription = rig.controller->getObservableFeedBackMessage().subscribe(
            [&](const QString &message) { messages << message; });
        messages.clear();
        const int logStart = rig.emulator.byteLog().size();
        QVERIFY(!rig.controller->sendCommand(command, true));
        subscription.unsubscribe();
        QCOMPARE(messages, QStringList{QString("The command \"%1\" holds \"%2\", which Grbl would take as a "
                                               "command.\nIt was not sent.")
                                           .arg(QString::fromUtf8(command), shown)});
        QCOMPARE(rig.emulator.byteLog().mid(logStart).replace('?', QByteArray()), QByteArray());
        // A command without one goes out as before.
        QVERIFY(rig.controller->sendCommand("G10 L20 P1 X0 Y0 Z0", true));
    }
};

VX_REGISTER_TEST(TestPortalController)
#include "tst_portalcontroller.moc"
