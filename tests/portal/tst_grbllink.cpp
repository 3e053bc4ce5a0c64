// The link over a real serial port object on the emulator's pty: how an
// exchange ends, what bounds it, and the check that the peer is Grbl.
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>
#include <atomic>

#include "BackgroundWork.h"
#include "GrblEmulator.h"
#include "TestMain.h"
#include "modules/portal/GrblLink.h"
#include "modules/portal/GrblSerial.h"
#include "modules/portal/ModelAreaScanPortal.h"

namespace {
SerialPortPtr openPort(const QString &name)
{
    return std::make_shared<serial::Serial>(name.toStdString(), 115200, serial::Timeout(serial::Timeout::max(), 25, 0, 25, 0));
}

// Ends an exchange a failed check left running: by the stop, and should the
// stop go unheeded, by the port going away.
void endExchange(ModelAreaScanPortal &model)
{
    model.setIsStopping(true);
    model.setSerial(nullptr);
}
} // namespace

class TestGrblLink : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init() { vxtest::clearSettingsStore(); }
    // The emulator answers each command with these lines, then one "ok"
    // more; the exchange ends on the first line that holds "ok" or "error".
    // The program end message and a report that cannot be read answer no
    // line. Whether the extra "ok" is still unread afterwards tells on which
    // line the exchange ended.
    void exchangeEndings_data()
    {
        QTest::addColumn<QByteArray>("replies");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("processEnded");
        QTest::addColumn<bool>("parsedOther");
        QTest::newRow("ok") << QByteArray("ok\r\n") << true << false << false;
        QTest::newRow("program end flags, does not end") << QByteArray("[MSG:Pgm End]\r\n") << false << true << true;
        QTest::newRow("program end, then its ok") << QByteArray("[MSG:Pgm End]\r\nok\r\n") << true << true << true;
        QTest::newRow("error ends") << QByteArray("error:20\r\n") << true << false << false;
        QTest::newRow("bare line does not end") << QByteArray("\r\n") << false << false << true;
        QTest::newRow("status report does not end") << QByteArray("<Idle|MPos:0,0,0|FS:0,0>\r\n") << false << false
                                                    << true;
        QTest::newRow("report then ok") << QByteArray("<Run|MPos:1,0,0|FS:9,0>\r\nok\r\n") << true << false << true;
        QTest::newRow("unreadable report does not end") << QByteArray("<Idle|MPos:abc,1,2|FS:0,0>\r\n") << false
                                                        << false << false;
        QTest::newRow("unreadable report, then ok") << QByteArray("<Idle|MPos:a#c,1,2|FS:0,0>\r\nok\r\n") << true
                                                    << false << false;
    }
    void exchangeEndings()
    {
        QFETCH(QByteArray, replies);
        QFETCH(bool, ends);
        QFETCH(bool, processEnded);
        QFETCH(bool, parsedOther);
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setWelcomeOnOpen(false);
        emulator.setSilent(true);
        ModelAreaScanPortal model;
        const SerialPortPtr port = openPort(emulator.portName());
        model.setSerial(port);
        GrblLink link(&model);
        QSignalSpy ended(&model, &ModelAreaScanPortal::on_setIsProcessEnded);
        QFuture<bool> exchange = QtConcurrent::run([&] { return link.sendCommand("G4P0", true); });
        const vxtest::FinishBeforeLeaving finish(exchange, [&] { endExchange(model); });
        QVERIFY(emulator.waitFor([&] { return emulator.lines().size() == 1; }, 30000));
        QCOMPARE(emulator.lines().first(), QByteArray("G4P0"));
        emulator.setSilent(false);
        // One write: the extra "ok" is on the port as soon as the replies are.
        emulator.sendRaw(replies + "ok\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(exchange.isFinished(), 30000);
        // Ended on the replies: the extra "ok" waits, unread.
        QCOMPARE(QByteArray::fromStdString(port->readline(1024, "\n")), ends ? QByteArray("ok\r\n") : QByteArray());
        QCOMPARE(exchange.result(), parsedOther);
        QCOMPARE(ended.count(), processEnded ? 1 : 0);
        model.setSerial(nullptr);
    }

    // A line written without reading its answer (as the board's version
    // question or a manual command leave them): the next exchange reads
    // that answer first and writes only then, so Grbl never holds two
    // unanswered lines and each answer goes to its own line.
    void answersOwedToEarlierLinesAreReadFirst_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<int>("owed");
        QTest::addColumn<int>("inFlight"); // the most unanswered lines Grbl held
        QTest::newRow("one line") << QByteArray("G1X1\n") << 1 << 1;
        QTest::newRow("three lines in one write") << QByteArray("G91\nG1X1\nG90\n") << 3 << 3;
        QTest::newRow("a reset cancels what was owed") << QByteArray("G1X1\n\x18") << 0 << 1;
    }
    void answersOwedToEarlierLinesAreReadFirst()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(int, owed);
        QFETCH(int, inFlight);
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setWelcomeOnOpen(false);
        emulator.setAnswerDelayMs(80);
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        QVERIFY(link.write(earlier));
        QCOMPARE(link.owedAnswers(), owed);
        link.sendCommand("G1X2", true);
        QCOMPARE(link.owedAnswers(), 0);
        QCOMPARE(emulator.lines().last(), QByteArray("G1X2"));
        QCOMPARE(emulator.maxLinesInFlight(), inFlight);
        // Its own answer was the last one sent: nothing is left to read.
        QVERIFY(link.tryLockRead());
        QVERIFY(!link.readAvailableLines());
        link.unlockRead();
        model.setSerial(nullptr);
    }

    void silentPeerEndsAtStopRequest()
    {
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setSilent(true);
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        // Whether the stop had been asked for when the exchange ended: with no
        // time limit, only the stop may end it.
        std::atomic<bool> endedByStop{false};
        QFuture<bool> exchange = QtConcurrent::run([&] {
            const bool answered = link.sendCommand("G1X1", true);
            endedByStop = model.getIsStopping();
            return answered;
        });
        const vxtest::FinishBeforeLeaving finish(exchange, [&] { endExchange(model); });
        QVERIFY(emulator.waitFor([&] { return emulator.lines().contains("G1X1"); }, 30000));
        model.setIsStopping(true);
        // The exchange reads in short slices and looks at the stop between them;
        // a wait that missed it would go on for ever.
        QTRY_VERIFY_WITH_TIMEOUT(exchange.isFinished(), 30000);
        QVERIFY(endedByStop.load());
        QVERIFY(!exchange.result());
        model.setIsStopping(false);
        model.setSerial(nullptr);
    }

    // The emulator takes the real-time bytes as Grbl 1.1h does, which the
    // Stop relies on: "!" holds a moving machine (Hold:1, then Hold:0 at
    // rest) and one standing still (Hold:0); "~" resumes only a hold at rest;
    // a reset empties the planner and raises ALARM:3 when it comes in motion,
    // a hold still slowing down included, but not at rest.
    void emulatorTakesRealTimeBytesAsGrbl_data()
    {
        QTest::addColumn<bool>("moving");
        QTest::addColumn<QList<QByteArray>>("writes"); // each written once the state before it is reached
        QTest::addColumn<QList<QByteArray>>("states"); // reached after each write
        QTest::addColumn<int>("planned");              // blocks left at the end
        QTest::addColumn<bool>("alarm3");
        using L = QList<QByteArray>;
        QTest::newRow("hold in motion, resume at rest") << true << L{"!", "~"} << L{"Hold:0", "Run"} << 1 << false;
        QTest::newRow("resume while slowing down is not taken") << true << L{"!~"} << L{"Hold:0"} << 1 << false;
        QTest::newRow("hold standing still, resume") << false << L{"!", "~"} << L{"Hold:0", "Idle"} << 0 << false;
        QTest::newRow("reset at rest") << true << L{"!", "\x18"} << L{"Hold:0", "Idle"} << 0 << false;
        QTest::newRow("reset while slowing down") << true << L{"!\x18"} << L{"Alarm"} << 0 << true;
        QTest::newRow("reset in motion") << true << L{"\x18"} << L{"Alarm"} << 0 << true;
    }
    void emulatorTakesRealTimeBytesAsGrbl()
    {
        QFETCH(bool, moving);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QList<QByteArray>, states);
        QFETCH(int, planned);
        QFETCH(bool, alarm3);
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setWelcomeOnOpen(false);
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        if (moving) {
            emulator.setMotionMs(600000);
            link.sendCommand("G1X10", true);
            QCOMPARE(emulator.state(), QByteArray("Run"));
        }
        for (int i = 0; i < writes.size(); ++i) {
            QVERIFY(link.write(writes.at(i)));
            QVERIFY2(emulator.waitFor([&] { return emulator.state() == states.at(i); }, 30000),
                     emulator.state().constData());
        }
        QCOMPARE(emulator.plannedBlocks(), planned);
        QCOMPARE(emulator.alarmsRaised().contains(3), alarm3);
        model.setSerial(nullptr);
    }

    // The rest of a Stop, its feed hold written: Grbl is reset only once it
    // rests held (Hold:0, feed 0), after a rest of 100 ms, and the Stop ends
    // once Grbl has greeted and reported Idle or Alarm. A report of a machine
    // not held (its hold was lost) brings the hold again; an alarm, where
    // nothing moves and a reset loses nothing, is reset at once; silence
    // ends it unanswered and unreset.
    void stopMachineEndings_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<bool>("holdFirst");
        QTest::addColumn<int>("ending");
        QTest::addColumn<int>("resets");
        QTest::newRow("idle, held") << "idle" << true << int(GrblLink::StopEnding::Reset) << 1;
        QTest::newRow("idle, the hold lost") << "idle" << false << int(GrblLink::StopEnding::Reset) << 1;
        QTest::newRow("moving, held") << "moving" << true << int(GrblLink::StopEnding::Reset) << 1;
        QTest::newRow("alarm") << "alarm" << true << int(GrblLink::StopEnding::Reset) << 1;
        QTest::newRow("silent") << "silent" << true << int(GrblLink::StopEnding::NoAnswer) << 0;
    }
    void stopMachineEndings()
    {
        QFETCH(QString, machine);
        QFETCH(bool, holdFirst);
        QFETCH(int, ending);
        QFETCH(int, resets);
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setWelcomeOnOpen(false);
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        QList<int> rests;
        int resetsAtRest = -1;
        link.setRest([&](int ms) {
            rests << ms;
            resetsAtRest = emulator.countOf('\x18');
        });
        if (machine == "moving") {
            emulator.setMotionMs(60000);
            link.sendCommand("G1X10", true);
            QVERIFY(emulator.waitFor([&] { return emulator.state() == "Run"; }, 30000));
        } else if (machine == "alarm") {
            emulator.raiseAlarm(9);
            QVERIFY(emulator.waitFor([&] { return emulator.state() == "Alarm"; }, 30000));
        } else if (machine == "silent") {
            emulator.setSilent(true);
        }
        if (holdFirst)
            QVERIFY(link.write("!"));
        // Only the silent machine reaches the bound on silence.
        const GrblLink::StopEnding ended = link.stopMachine(machine == "silent" ? 300 : 30000, 60000);
        QCOMPARE(int(ended), ending);
        QCOMPARE(emulator.countOf('\x18'), resets);
        // An alarm is reset at once: nothing moves there.
        QCOMPARE(rests, resets && machine != "alarm" ? QList<int>{100} : QList<int>());
        if (resets && machine != "alarm") {
            // The rest came before the reset, with the machine held at rest.
            QCOMPARE(resetsAtRest, 0);
            QVERIFY(emulator.countOf('!') >= 1);
            QCOMPARE(emulator.state(), QByteArray("Idle"));
            QVERIFY(!emulator.alarmsRaised().contains(3));
        }
        model.setSerial(nullptr);
    }

    void exchangeTimeLimit()
    {
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setSilent(true);
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        QElapsedTimer clock;
        clock.start();
        link.sendCommand("G10 L20 P1 X0 Y0 Z0", true, 300);
        QVERIFY(link.lastExchangeTimedOut());
        // Bounded by its limit (the device stays silent); the upper bound only
        // says the call came back, with room for any loaded computer.
        QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        // Busy port: the wait for the read lock is bounded too.
        std::atomic<bool> locked{false};
        std::atomic<bool> release{false};
        QFuture<void> holder = QtConcurrent::run([&] {
            link.tryLockRead();
            locked = true;
            // Held until the send has given up, or far longer than its bound.
            QDeadlineTimer deadline(60000);
            while (!release.load() && !deadline.hasExpired())
                QThread::msleep(2);
            link.unlockRead();
        });
        const vxtest::FinishBeforeLeaving finish(holder, [&] { release = true; });
        QTRY_VERIFY_WITH_TIMEOUT(locked.load(), 30000);
        clock.restart();
        link.sendCommand("G4P0", true, 200);
        release = true;
        QVERIFY(link.lastExchangeTimedOut());
        // Given up before the holder let go.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!emulator.lines().contains("G4P0"));
        holder.waitForFinished();
        model.setSerial(nullptr);
    }

    void noPortNothingWritten()
    {
        ModelAreaScanPortal model;
        GrblLink link(&model);
        QCOMPARE(link.sendCommand("G1X1", true, 100), false);
        QVERIFY(!link.lastExchangeTimedOut());
        QCOMPARE(link.readSerialLine(), false);
        QCOMPARE(link.write("?"), false);
    }

    // Replies cut into pieces by the wire still read as whole lines.
    void splitAndSlowReplies()
    {
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setWelcomeOnOpen(false);
        emulator.setSplitReplies(true);
        emulator.setAnswerDelayMs(60);
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        QSignalSpy machine(&model, &ModelAreaScanPortal::on_setMachinePosXY);
        link.sendCommand("G0X7Y-2", true);
        QVERIFY(link.write("?"));
        QVERIFY(link.tryLockRead());
        // A late "ok" of the motion line may come first on a loaded machine:
        // read lines until the status report has been parsed.
        bool read = false;
        for (int i = 0; i < 40 && machine.count() == 0; ++i)
            read = link.readSerialLine() || read;
        link.unlockRead();
        QVERIFY(read);
        QCOMPARE(machine.count(), 1);
        QCOMPARE(machine.at(0).at(0).toPointF(), QPointF(7, -2));
        model.setSerial(nullptr);
    }

    // A wait that an answer ends is long (a loaded computer may answer
    // late); one that must run out is short, its outcome the same however
    // slow the computer.
    void identification_data()
    {
        QTest::addColumn<bool>("welcome");
        QTest::addColumn<bool>("grbl");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("bootWaitMs");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("identity");
        QTest::addColumn<bool>("askedVersion");
        using Identity = GrblLink::Identity;
        QTest::newRow("welcome line") << true << true << QByteArray("Idle") << 600000 << 400 << int(Identity::Grbl)
                                      << false;
        QTest::newRow("version reply") << false << true << QByteArray("Idle") << 500 << 600000
                                       << int(Identity::Grbl) << true;
        QTest::newRow("other device") << true << false << QByteArray("Idle") << 500 << 400 << int(Identity::None)
                                      << true;
        QTest::newRow("silent device") << false << false << QByteArray("Idle") << 500 << 400
                                       << int(Identity::None) << true;
        // Suspended, Grbl reads no line ("$I" waits) but reports its state.
        // The report ends the wait: a limit that ran out would show "$I" unanswered.
        QTest::newRow("held") << false << true << QByteArray("Hold:0") << 500 << 30000
                              << int(Identity::Suspended) << true;
        QTest::newRow("at the door") << false << true << QByteArray("Door:1") << 500 << 30000
                                     << int(Identity::Suspended) << true;
    }
    void identification()
    {
        QFETCH(bool, welcome);
        QFETCH(bool, grbl);
        QFETCH(QByteArray, state);
        QFETCH(int, bootWaitMs);
        QFETCH(int, timeoutMs);
        QFETCH(int, identity);
        QFETCH(bool, askedVersion);
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        emulator.setWelcomeOnOpen(welcome);
        emulator.setIdentifiesAsGrbl(grbl);
        if (state == "Door:1")
            emulator.openDoor();
        else
            emulator.setState(state);
        if (!welcome && !grbl)
            emulator.setSilent(true);
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        grbl::MachineState suspendedIn = grbl::MachineState::Unknown;
        QCOMPARE(int(link.identify(bootWaitMs, timeoutMs, nullptr, &suspendedIn)), identity);
        if (GrblLink::Identity(identity) == GrblLink::Identity::Suspended)
            QCOMPARE(QByteArray(grbl::machineStateName(suspendedIn)), state);
        // The question written is read by the emulator's own thread.
        if (askedVersion)
            QVERIFY(emulator.waitFor([&] { return emulator.lines().contains("$I"); }, 30000));
        else
            QVERIFY(!emulator.lines().contains("$I"));
        model.setSerial(nullptr);
    }

    void vanishedPortIsNoticed()
    {
        GrblEmulator emulator;
        QVERIFY(emulator.start());
        ModelAreaScanPortal model;
        model.setSerial(openPort(emulator.portName()));
        GrblLink link(&model);
        emulator.disappear();
        QElapsedTimer clock;
        clock.start();
        link.sendCommand("G1X1", true);
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!link.write("?") || !link.readSerialLine());
        QVERIFY(link.isPortLost());
        model.setSerial(nullptr);
    }
};

VX_REGISTER_TEST(TestGrblLink)
#include "tst_grbllink.moc"
