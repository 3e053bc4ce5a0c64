// G-code runs against the emulator: the file's lines reach the board in
// order and as written, one unanswered line at a time; a run that cannot
// start says why; a lost answer or an error ends the run; manual commands
// and a second run wait while one runs.
#include <QTimer>
#include <QtTest>

#include "LinesStartingWith.h"
#include "PortalTestSupport.h"
#include "modules/portal/GrblProtocol.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using vxtest::linesStartingWith;
using vxtest::PortalLog;
using vxtest::PortalRig;

class TestPortalRuns : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init()
    {
        vxtest::clearSettingsStore();
        QLoggingCategory::setFilterRules("velorix.portal.info=true");
    }

    // 10,000 lines reach the board once each, in order.
    void streamsLongFileInOrder()
    {
        QLoggingCategory::setFilterRules("velorix.portal.info=false");
        QTemporaryDir dir;
        QByteArray content;
        QList<QByteArray> expected;
        for (int i = 0; i < 10000; ++i) {
            const QByteArray line = "G1X" + QByteArray::number(i % 200) + "Y" + QByteArray::number(i);
            content += (i % 3 ? line.toLower() : line) + (i % 7 ? "\n" : " ; step\r\n");
            expected << line;
        }
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "long.gcode", content));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->isSenderRunning());
        QVERIFY(rig.controller->waitForSender(120000));
        QVERIFY(!rig.controller->getIsFileRunning());
        QCOMPARE(linesStartingWith(rig.emulator.lines(), "G1"), expected);
        QCOMPARE(rig.emulator.machineY(), 9999.0);
    }

    void preparedLinesAndLog()
    {
        QTemporaryDir dir;
        PortalRig rig;
        QVERIFY(rig.connect());
        PortalLog log;
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(
            dir, "prep.gcode", "g1 x10 y5 ; to the corner\n;only a comment\n\n   ; note\ng0\tx1\n"));
        const int before = rig.emulator.lines().size();
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(rig.emulator.lines().mid(before), (QList<QByteArray>{"G1X10Y5", "G0X1"}));
        const QStringList lines = log.lines();
        QVERIFY(lines.contains("file Line (1):G1X10Y5"));
        QVERIFY(lines.contains("file Line (2):G0X1"));
        QVERIFY(lines.contains("Finish running runGCodeSender()"));
    }

    void programEndIsReported()
    {
        QTemporaryDir dir;
        PortalRig rig;
        QVERIFY(rig.connect());
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "end.gcode", "G1X1\nM2\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QTRY_VERIFY(rig.controller->getIsProcessEnded());
        rig.controller->setIsProcessEnded(false); // cleared only by whoever waits for it
        QVERIFY(!rig.controller->getIsProcessEnded());
    }

    // Run with a file that sends nothing starts no run and says why, in the
    // windows' message box; nothing reaches the board.
    void runSaysWhyNoRunStarted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // %1: the path
        QTest::newRow("empty file") << "empty" << "The G-code file \"%1\" holds no line to send.\nNo run was started.";
        QTest::newRow("only comments and blank lines")
            << "comments" << "The G-code file \"%1\" holds no line to send.\nNo run was started.";
        QTest::newRow("comments in parentheses, blanks, an indented comment")
            << "indented" << "The G-code file \"%1\" holds no line to send.\nNo run was started.";
        QTest::newRow("missing file") << "missing" << "The G-code file \"%1\" was not found.\nNo run was started.";
        QTest::newRow("folder") << "folder" << "\"%1\" is a folder, not a G-code file.\nNo run was started.";
        QTest::newRow("unreadable") << "unreadable" << "The G-code file \"%1\" cannot be read.\nNo run was started.";
    }
    void runSaysWhyNoRunStarted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QString path = dir.filePath("job.gcode");
        int socketFd = -1;
        if (kind == "empty")
            path = vxtest::writeFile(dir, "job.gcode", QByteArray());
        else if (kind == "comments")
            path = vxtest::writeFile(dir, "job.gcode", ";first\n\n; second\r\n\r");
        else if (kind == "indented")
            path = vxtest::writeFile(dir, "job.gcode", "(Kontur – Teil 1)\n\n   ; note\n\t \n(Ä; Außenkontur)\n");
        else if (kind == "folder")
            path = dir.path();
        else if (kind == "unreadable") {
            // A socket is there, but opening it fails, even for root.
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path);
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            std::copy(name.begin(), name.end(), address.sun_path);
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        }
        PortalRig rig;
        QVERIFY(rig.connect());
        QStringList shown;
        const auto subscription = rig.controller->getObservableFeedBackMessage().subscribe(
            [&](const QString &message) { shown << message; });
        shown.clear();
        const int before = rig.emulator.lines().size();
        rig.controller->setSelectedGCodeFileNameNPath(path);
        rig.controller->runOrResume();
        QVERIFY(!rig.controller->isSenderRunning());
        QVERIFY(!rig.controller->getIsRunActive());
        QCOMPARE(shown, QStringList{text.arg(path)});
        // A file that goes away between the check and the run says so too.
        if (kind == "missing") {
            shown.clear();
            rig.controller->runGCodeSender();
            QCOMPARE(shown, QStringList{"The G-code file \"" + path + "\" cannot be read.\nNo run was started."});
        }
        subscription.unsubscribe();
        QCOMPARE(rig.emulator.lines().size(), before);
        if (socketFd >= 0)
            ::close(socketFd);
    }

    // The file reaches the board line by line as written: CR, LF and CR LF
    // each end a line, and a ';' inside a parenthesised comment is comment
    // text. One unanswered line at a time, nothing dropped from the board's
    // 128-byte receive buffer, and the machine ends where the file ends.
    void fileReachesGrblAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::addColumn<double>("endX");
        QTest::addColumn<double>("endY");
        QList<QByteArray> moves;
        for (int i = 1; i <= 40; ++i)
            moves << "G1X" + QByteArray::number(i) + ".250Y" + QByteArray::number(i % 7) + ".500F2400";
        const auto joined = [&](const QByteArray &ending) {
            QByteArray content;
            for (int i = 0; i < moves.size(); ++i)
                content += moves.at(i).toLower() + ending;
            return content;
        };
        QByteArray mixed;
        for (int i = 0; i < moves.size(); ++i)
            mixed += moves.at(i) + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\r\n" : "\n");
        QTest::newRow("LF") << joined("\n") << moves << 40.25 << 5.5;
        QTest::newRow("CR only") << joined("\r") << moves << 40.25 << 5.5;
        QTest::newRow("CR LF") << joined("\r\n") << moves << 40.25 << 5.5;
        QTest::newRow("mixed endings") << mixed << moves << 40.25 << 5.5;
        QTest::newRow("semicolon inside parentheses")
            << QByteArray("G1 X1 Y1\nG1 X5 (fast; note) Y7\nG1 X6\n")
            << QList<QByteArray>{"G1X1Y1", "G1X5Y7", "G1X6"} << 6.0 << 7.0;
        QTest::newRow("semicolon inside parentheses, CR only")
            << QByteArray("G1 X2 Y2\r(tool; 3 mm)\rG1 X4 (slow; here) Y8 ; end\r")
            << QList<QByteArray>{"G1X2Y2", "G1X4Y8"} << 4.0 << 8.0;
    }
    void fileReachesGrblAsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, sent);
        QFETCH(double, endX);
        QFETCH(double, endY);
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(15);
        QVERIFY(rig.connect());
        const int before = rig.emulator.lines().size();
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "job.gcode", content));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(rig.emulator.lines().mid(before), sent);
        QCOMPARE(rig.emulator.maxLinesInFlight(), 1);
        QCOMPARE(rig.emulator.droppedBytes(), 0);
        QCOMPARE(rig.emulator.machineX(), endX);
        QCOMPARE(rig.emulator.machineY(), endY);
    }

    // Twenty jogs of 0.2 mm at four clicks a second, then Run as soon as the
    // window shows Idle: every jog line was answered before the next went
    // out, the run starts on a link that owes nothing, so the file's lines
    // reach the board one at a time, none lost, doubled or out of order.
    // When the last jog's answer comes after its time limit, and after the
    // board has reported Idle, the run starts with answers still owed: its
    // first line waits for them.
    void quickJogsThenRun_data()
    {
        QTest::addColumn<int>("lateMs"); // the last jog line's answer; 0: in time
        QTest::addColumn<int>("linesBefore");
        QTest::newRow("answers in time") << 0 << 20 * 4;
        // Its G90 is written once more after the time limit.
        QTest::newRow("last answer later than Idle") << 1500 << 20 * 4 + 1;
    }
    void quickJogsThenRun()
    {
        QFETCH(int, lateMs);
        QFETCH(int, linesBefore);
        QTemporaryDir dir;
        ScriptedUserDialogs dialogs;
        PortalRig rig;
        rig.emulator.setMotionMs(25);
        QVERIFY(rig.connect());
        if (lateMs > 0)
            rig.emulator.delayAnswer(20 * 4, lateMs);
        rig.controller->setRelativeDistance(0.2f);
        int jogs = 0;
        QTimer clicks;
        clicks.setInterval(250);
        QObject::connect(&clicks, &QTimer::timeout, [&] {
            if (jogs < 20) {
                // Only the last jog, whose answer the emulator holds back
                // three times as long, has the short limit: the others keep
                // the default, which a loaded computer always meets.
                if (lateMs > 0 && jogs == 19)
                    rig.controller->setExchangeTimeoutMs(lateMs / 3);
                ++jogs;
                rig.controller->moveToRelativeCordinates(3);
            }
        });
        clicks.start();
        QTRY_COMPARE_WITH_TIMEOUT(jogs, 20, 30000);
        clicks.stop();
        QList<QByteArray> program;
        QByteArray content;
        for (int i = 1; i <= 40; ++i) {
            program << "G1X" + QByteArray::number(i) + ".000Y" + QByteArray::number(i % 5) + ".000F3000";
            content += program.last() + "\n";
        }
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "forty.gcode", content));
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getStatusIndex(), 1, 30000);
        const int before = rig.emulator.lines().size();
        QCOMPARE(before, linesBefore);
        // A jog that ran out of time wrote its G90 once more behind it: only the run counts here.
        rig.emulator.resetMaxLinesInFlight();
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        const QList<QByteArray> received = rig.emulator.lines().mid(before);
        QCOMPARE(received, program);
        QCOMPARE(rig.emulator.maxLinesInFlight(), 1);
        QCOMPARE(rig.emulator.droppedBytes(), 0);
        QCOMPARE(rig.emulator.machineX(), 40.0);
        QCOMPARE(rig.emulator.machineY(), 0.0);
    }

    // Connect during a run ends the run first, as Stop does: nothing of the
    // file goes out over the new connection.
    void connectDuringRunEndsTheRun()
    {
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(150);
        QVERIFY(rig.connect());
        QByteArray content;
        for (int i = 1; i <= 30; ++i)
            content += "G1X" + QByteArray::number(i) + "\n";
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "long.gcode", content));
        rig.controller->runOrResume();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Run"; }, 30000));
        const int holds = rig.emulator.countOf('!');
        rig.controller->setStartSerialPortConnection(true);
        QVERIFY(!rig.controller->isSenderRunning());
        QVERIFY(!rig.controller->getIsRunActive());
        QCOMPARE(rig.emulator.countOf('!'), holds + 1);
        const int sent = linesStartingWith(rig.emulator.lines(), "G1X").size();
        QVERIFY(sent < 30);
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller->getIsSerialPortOpen() && rig.controller->getIsDeviceIdentified(),
                                 30000);
        // Put to sleep and reset on the way: Grbl wakes in Alarm.
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->getStatusIndex(), 2, 30000);
        rig.controller->unlock();
        QVERIFY(rig.statusBecomes(1));
        // The new connection works, and the jog is all it carried.
        const int before = rig.emulator.lines().size();
        rig.controller->setRelativeDistance(1.0f);
        rig.controller->setManualMovementFeedRate(2000);
        rig.controller->moveToRelativeCordinates(2);
        QCOMPARE(rig.emulator.lines().mid(before), (QList<QByteArray>{"G91", "F2000", "G1 Y1", "G90"}));
        QCOMPARE(linesStartingWith(rig.emulator.lines(), "G1X").size(), sent);
    }

    // The poll reads every reply that has arrived, not one per query: a burst
    // of reports is shown after a query or two, not forty.
    void pollReadsEveryReplyThatArrived()
    {
        PortalRig rig;
        QVERIFY(rig.connect());
        int asked = -1;
        const auto subscription = rig.controller->getObservableMachinePosXY().subscribe([&](const QPointF &position) {
            if (position.x() == 40 && asked < 0)
                asked = rig.emulator.countOf('?');
        });
        QByteArray burst;
        for (int i = 1; i <= 40; ++i)
            burst += "<Idle|MPos:" + QByteArray::number(i) + ".000,0.000,0.000|FS:0,0>\r\n";
        const int before = rig.emulator.countOf('?');
        rig.emulator.sendRaw(burst);
        QTRY_VERIFY_WITH_TIMEOUT(asked >= 0, 30000);
        subscription.unsubscribe();
        QVERIFY2(asked - before <= 3, qPrintable(QString::number(asked - before)));
    }

    // A run whose answer is lost, with the machine at rest, ends with a
    // message naming the line; a dwell longer than the watchdog does not.
    void answerWatchdog_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("lostAnswer"); // 0: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("endX");
        QTest::newRow("lost ok") << QByteArray("G1X1\nG1X2\n; note\nG1X3\nG1X4\n") << 2
                                 << "The gantry stopped answering at line 2 of the G-code file.\nThe run was ended."
                                 << 2.0;
        QTest::newRow("lost ok after a comment") << QByteArray("G1X1\n; note\nG1X3\nG1X4\n") << 2
                                                 << "The gantry stopped answering at line 3 of the G-code file.\n"
                                                    "The run was ended."
                                                 << 3.0;
        QTest::newRow("dwell longer than the watchdog") << QByteArray("G1X1\nG4P3.5\nG1X2\n") << 0 << QString()
                                                        << 2.0;
    }
    void answerWatchdog()
    {
        QFETCH(QByteArray, program);
        QFETCH(int, lostAnswer);
        QFETCH(QString, message);
        QFETCH(double, endX);
        QTemporaryDir dir;
        PortalRig rig;
        QVERIFY(rig.connect());
        // The program's own watchdog (3 s): an answer a loaded computer
        // delivers late is no lost answer.
        if (lostAnswer > 0)
            rig.emulator.dropAnswer(lostAnswer);
        QStringList shown;
        const auto subscription = rig.controller->getObservableFeedBackMessage().subscribe([&](const QString &text) {
            if (!text.isEmpty())
                shown << text;
        });
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "run.gcode", program));
        rig.controller->runOrResume();
        // Ended as the link's state says, not only its task: a run asked for
        // before the state has left Running is one asked for during the run.
        QVERIFY(rig.controller->waitForSender(30000));
        QTRY_COMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(rig.emulator.machineX(), endX);
        QVERIFY(!rig.controller->getIsFileRunning());
        // Nothing is left under way: the next run is taken.
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "next.gcode", "G1X9\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(rig.emulator.machineX(), 9.0);
        subscription.unsubscribe();
    }

    void secondRunIsRefusedWhileOneRuns()
    {
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(150);
        QVERIFY(rig.connect());
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "three.gcode", "G1X1\nG1X2\nG1X3\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Run"; }, 30000));
        rig.controller->runOrResume();
        rig.controller->runInSeperateThread();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(linesStartingWith(rig.emulator.lines(), "G1"), (QList<QByteArray>{"G1X1", "G1X2", "G1X3"}));
        QCOMPARE(rig.emulator.machineX(), 3.0);
    }

    // Grbl skips a line it answers with error:N: the run ends there, held
    // first and reset at rest as a stop, and says which line of the file
    // failed and what the code means.
    void errorEndsTheRun_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("unsupported command") << 20 << "The line holds a G-code command that Grbl does not support.";
        QTest::newRow("bad number") << 2 << "A number in the line is missing or cannot be read.";
        QTest::newRow("code Grbl does not define") << 99 << "Grbl gives no meaning for this code.";
    }
    void errorEndsTheRun()
    {
        QFETCH(int, code);
        QFETCH(QString, meaning);
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(100);
        QVERIFY(rig.connect());
        QStringList shown;
        const auto subscription = rig.controller->getObservableFeedBackMessage().subscribe([&](const QString &text) {
            if (!text.isEmpty())
                shown << text;
        });
        // The third line sent is the file's fourth.
        rig.emulator.failLine(rig.emulator.lines().size() + 3, code);
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "err.gcode", "G1X1\nG1X2\n; then\nM7\nG1X3\nG1X4\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QTRY_COMPARE(shown, QStringList{QString("Grbl refused line 4 of the G-code file (error %1):\n%2\nThe run "
                                                "was ended.")
                                            .arg(code)
                                            .arg(meaning)});
        QCOMPARE(linesStartingWith(rig.emulator.lines(), "G1"), (QList<QByteArray>{"G1X1", "G1X2"}));
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('\x18') == 1; }, 30000));
        const QByteArray log = rig.emulator.byteLog();
        QVERIFY(log.indexOf("M7") < log.indexOf('!'));
        QVERIFY(log.indexOf('!') < log.indexOf('\x18'));
        QVERIFY(!rig.emulator.alarmsRaised().contains(3));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsStopping(), 30000);
        // The run's end reaches the window's thread after the sender has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsRunActive(), 30000);
        subscription.unsubscribe();
    }

    // A reply that cannot be read and the program end message answer no
    // line: each line waits for its own "ok", so Grbl never holds more than
    // one unanswered line and its 128-byte buffer never overflows.
    void eachLineGetsItsOwnAnswer_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("damageEvery"); // 0: no damaged report
        QTest::addColumn<int>("answerDelayMs");
        QByteArray moves;
        for (int i = 1; i <= 60; ++i)
            moves += "G1X" + QByteArray::number(i) + "Y" + QByteArray::number(1000 + i) + "\n";
        QTest::newRow("damaged status reports") << moves << 3 << 0;
        QTest::newRow("program end before the last line") << QByteArray("G1X1\nM2\nG1X2\nG1X3\nG1X4\nG1X5\n") << 0
                                                           << 30;
    }
    void eachLineGetsItsOwnAnswer()
    {
        QFETCH(QByteArray, program);
        QFETCH(int, damageEvery);
        QFETCH(int, answerDelayMs);
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(20);
        QVERIFY(rig.connect());
        rig.emulator.damageEveryNthReport(damageEvery);
        rig.emulator.setAnswerDelayMs(answerDelayMs);
        const int before = rig.emulator.lines().size();
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "run.gcode", program));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(rig.emulator.lines().mid(before), program.trimmed().split('\n'));
        QCOMPARE(rig.emulator.maxLinesInFlight(), 1);
        QCOMPARE(rig.emulator.droppedBytes(), 0);
        if (damageEvery > 0)
            QVERIFY(rig.emulator.damagedReports() > 0);
        else
            QTRY_VERIFY(rig.controller->getIsProcessEnded());
    }

    // While a file runs, Grbl reports Idle in a dwell: no manual command
    // may reach the machine then, only hold and stop.
    void manualCommandsDuringRunAreRefused()
    {
        QTemporaryDir dir;
        ScriptedUserDialogs dialogs;
        dialogs.buttons << QMessageBox::Yes;
        PortalRig rig;
        // The dwell lasts until the test steps it: the run is surely in it
        // while the manual commands come, however slow the computer.
        rig.emulator.setSteppedMotion(true);
        QVERIFY(rig.connect());
        rig.controller->setRelativeDistance(3);
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "dwell.gcode", "G1X1\nG4P0.6\nG1X2\n"));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->getIsRunActive());
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.lines().contains("G4P0.6"); }, 30000));
        QTRY_COMPARE(rig.controller->getStatusIndex(), 1); // Idle, in the dwell
        const int before = rig.emulator.lines().size();
        rig.controller->moveToRelativeCordinates(3);
        rig.controller->goToAbsolutePosition();
        rig.controller->resetZeroToCurrentPosition();
        rig.controller->resetZeroToGivenPosition();
        rig.controller->home();
        rig.controller->unlock();
        // Refused at once: it neither waits for the port nor reports a silent gantry.
        QStringList shown;
        const auto messages = rig.controller->getObservableFeedBackMessage().subscribe(
            [&](const QString &message) { shown << message; });
        shown.clear();
        QVERIFY(!rig.controller->sendCommand("G10 L20 P1 X7 Y0 Z0", true));
        messages.unsubscribe();
        QCOMPARE(shown, QStringList());
        QVERIFY(rig.controller->getIsRunActive());
        rig.emulator.stepMotion(600);
        QVERIFY(rig.controller->waitForSender(30000));
        QTRY_VERIFY(!rig.controller->getIsRunActive());
        QCOMPARE(rig.emulator.lines().mid(before), (QList<QByteArray>{"G1X2"}));
        QCOMPARE(rig.emulator.machineX(), 2.0);
        QCOMPARE(dialogs.calls.size(), 0);
        // After the run the same commands act again.
        rig.controller->moveToRelativeCordinates(3);
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.machineX() == 5.0; }, 30000));
    }

    // Comments never reach the board: a '!' in one would hold the machine,
    // an 'Ä' (C3 84) open its safety door, an en dash (E2 80 93) raise the
    // feed override by 1 %. Each file runs to its end position at its own
    // feed, no byte that Grbl acts on at once goes out (the status queries
    // aside), the overrides stay at 100 %.
    void commentsNeverReachGrbl_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::addColumn<double>("endX");
        QTest::addColumn<double>("endY");
        QTest::addColumn<int>("feed");
        QTest::newRow("feed hold in a comment")
            << QByteArray("G1 X10 Y0 F3000\nG1 X20 Y0 (careful!)\nG1 X20 Y10\nG1 X0 Y10\nM2\n")
            << QList<QByteArray>{"G1X10Y0F3000", "G1X20Y0", "G1X20Y10", "G1X0Y10", "M2"} << 0.0 << 10.0 << 3000;
        QTest::newRow("German comment") << QByteArray("(Ä Außenkontur)\nG1 X10 Y0 F2000\nG1 X10 Y5\nM2\n")
                                        << QList<QByteArray>{"G1X10Y0F2000", "G1X10Y5", "M2"} << 10.0 << 5.0 << 2000;
        QByteArray dashes;
        for (int i = 1; i <= 10; ++i)
            dashes += "(Kontur – Teil " + QByteArray::number(i) + ")\n";
        QTest::newRow("ten en dashes") << dashes + "G1 X30 Y0 F3000\nG1 X30 Y4\nM2\n"
                                       << QList<QByteArray>{"G1X30Y0F3000", "G1X30Y4", "M2"} << 30.0 << 4.0 << 3000;
        QTest::newRow("quotes, dashes and signs")
            << QByteArray("G1 X5 Y5 F1500 („Öse“ — 2×3 mm, Kante ’a’)\nM2 ; Ende ~\n")
            << QList<QByteArray>{"G1X5Y5F1500", "M2"} << 5.0 << 5.0 << 1500;
    }
    void commentsNeverReachGrbl()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, sent);
        QFETCH(double, endX);
        QFETCH(double, endY);
        QFETCH(int, feed);
        QTemporaryDir dir;
        PortalRig rig;
        rig.emulator.setMotionMs(20);
        QVERIFY(rig.connect());
        const int before = rig.emulator.lines().size();
        const int logStart = rig.emulator.byteLog().size();
        rig.controller->setSelectedGCodeFileNameNPath(vxtest::writeFile(dir, "job.gcode", content));
        rig.controller->runOrResume();
        QVERIFY(rig.controller->waitForSender(30000));
        QCOMPARE(rig.emulator.lines().mid(before), sent);
        QCOMPARE(rig.emulator.machineX(), endX);
        QCOMPARE(rig.emulator.machineY(), endY);
        QCOMPARE(rig.emulator.state(), QByteArray("Idle"));
        for (const char c : rig.emulator.byteLog().mid(logStart))
            QVERIFY2(c == '?' || !grbl::isCommandByte(c) || c == '\n', qPrintable(QString::number(uchar(c), 16)));
        QCOMPARE(rig.emulator.overrides(), (QList<int>{100, 100, 100}));
        QVERIFY(!rig.emulator.feedMoves().isEmpty());
        for (int planned : rig.emulator.feedMoves())
            QCOMPARE(planned, feed);
        QTRY_VERIFY(rig.controller->getIsProcessEnded());
    }

    // A file holding, outside its comments, a byte that Grbl would act on
    // at once starts no run: the whole file is read first, and the message
    // names the line and the character. Nothing of it reaches the board.
    void fileWithCommandBytesStartsNoRun_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("linesBefore"); // lines with code before it; -1: the run is not tried
        QByteArray eleven;
        for (int i = 1; i <= 11; ++i)
            eleven += "G1 X" + QByteArray::number(i) + " (Teil " + QByteArray::number(i) + ")\n";
        QByteArray long_;
        for (int i = 1; i <= 5000; ++i)
            long_ += "G1 X" + QByteArray::number(i % 300) + "\n";
        QTest::newRow("umlaut in line 12") << eleven + "G1 X12 Ä\nM2\n" << 12 << "Ä" << 11;
        QTest::newRow("feed hold") << QByteArray("G1 X20 Y0 !\n") << 1 << "!" << 0;
        QTest::newRow("status query after comment lines, CR endings")
            << QByteArray("(a)\r(b)\rG1 X1 ? Y2\r") << 3 << "?" << 0;
        QTest::newRow("resume") << QByteArray("G1 X1\n~\n") << 2 << "~" << 1;
        QTest::newRow("soft reset") << QByteArray("G1 X1\x18\n") << 1 << "U+0018" << 0;
        QTest::newRow("en dash") << QByteArray("G1 X1 – Y2\n") << 1 << "–" << 0;
        QTest::newRow("Latin-1 umlaut") << QByteArray("G1 X1 Y2 \xC4\n") << 1 << "0xC4" << 0;
        QTest::newRow("bell") << QByteArray("G1 X1\nG1\x07X2\n") << 2 << "U+0007" << 1;
        QTest::newRow("the last line of a long file") << long_ + "M2 ~\n" << 5001 << "~" << -1;
    }
    void fileWithCommandBytesStartsNoRun()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        QFETCH(QString, shown);
        QFETCH(int, linesBefore);
        QTemporaryDir dir;
        PortalRig rig;
        QVERIFY(rig.connect());
        QStringList messages;
        const auto subscription = rig.controller->getObservableFeedBackMessage().subscribe(
            [&](const QString &message) { messages << message; });
        messages.clear();
        const int logStart = rig.emulator.byteLog().size();
        const QString path = vxtest::writeFile(dir, "job.gcode", content);
        rig.controller->setSelectedGCodeFileNameNPath(path);
        rig.controller->runOrResume();
        QVERIFY(!rig.controller->isSenderRunning());
        QVERIFY(!rig.controller->getIsRunActive());
        const QString text = QString("Line %1 of the G-code file \"%2\" holds \"%3\", which Grbl would take as a "
                                     "command.\n")
                                 .arg(line)
                                 .arg(path, shown);
        QCOMPARE(messages, QStringList{text + "No run was started."});
        QCOMPARE(rig.emulator.byteLog().mid(logStart).replace('?', QByteArray()), QByteArray());
        // Changed after the check: the run sends the lines before it, then ends there.
        if (linesBefore >= 0) {
            const int before = rig.emulator.lines().size();
            messages.clear();
            rig.controller->runGCodeSender();
            QTRY_COMPARE(messages, QStringList{text + "The run was ended."});
            QCOMPARE(rig.emulator.lines().size() - before, linesBefore);
            for (const char c : rig.emulator.byteLog().mid(logStart))
                QVERIFY2(uchar(c) < 0x80 && c != '\a' && c != '~', qPrintable(QString::number(uchar(c), 16)));
        }
        subscription.unsubscribe();
    }
};

VX_REGISTER_TEST(TestPortalRuns)
#include "tst_portalruns.moc"
