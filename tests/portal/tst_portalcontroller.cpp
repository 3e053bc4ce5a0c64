// The controller against the emulator: connecting and identifying the
// peer, the poll task and its give-up, G-code runs (order, stop, a second
// run, a lost answer, an alarm, a vanished port), disconnecting a moving
// machine, the bytes of every operation and the bounded waits of the GUI
// thread.
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "EventLoopIdle.h"
#include "PortalTestSupport.h"
#include "modules/portal/GrblProtocol.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using vxtest::PortalLog;
using vxtest::PortalRig;

namespace {
QList<QByteArray> linesStartingWith(const QList<QByteArray> &lines, const QByteArray &prefix)
{
    QList<QByteArray> found;
    for (const QByteArray &line : lines)
        if (line.startsWith(prefix))
            found << line;
    return found;
}
} // namespace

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
        const QByteArray log = rig.emulator.byteLog();
        QVERIFY(!log.contains('\x18') && !log.contains("$SLP") && !log.contains('?'));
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
