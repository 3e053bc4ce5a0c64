// The automated area scan end to end: our Grbl emulator behind a pty, the
// camera plug-in of this build with a simulated industrial camera, and a
// marker board video as the camera's pictures; the timers tick every 50 ms.
// Also the helper program that the build ships, read by LinuxCNC's rs274.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <opencv2/aruco.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "BuildPaths.h"
#include "GrblEmulator.h"
#include "MarkerModuleRig.h"
#include "ScanFixture.h"
#include "TestMain.h"
#include "drawing/EventPump.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "settings/AppSettings.h"
#include "shell/App.h"
#include "shell/Startup.h"

using vxtest::MarkerModuleRig;

using namespace scanfixture;

class TestMarkerScan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void oneGeneratedPass();
    void noGeneratedPass();
    void machineWithoutAlarm();
    void twoScansInARow();
    void helperProgramMissing();
    void failedGenerationStopsTheScan();
    void cameraMissingStopsTheScan();
    void shippedHelperProgram();
    void twoPassesWithShippedHelper();
    void unlockWithoutHoming_data();
    void unlockWithoutHoming();
    void stopDuringSweepKeepsPosition();
    void signalDuringSweepEndsTheScan();
    void everyEndOfTheSweepEndsTheScan_data();
    void everyEndOfTheSweepEndsTheScan();
    void helperWithCommandBytesStartsNoSweep();

private:
    // Builds the module on the emulator; the scan starts with startImageStitching.
    ControllerArucoMarkerIS *createModule(int passes);
    QStringList received() const;
    // The gantry moves on by ms for each frame stitched, not with the clock:
    // what its sweep saw does not depend on how fast the computer stitches.
    // Ends when the returned subscription is ended.
    rx::Subscription moveWithStitchedFrames(ControllerArucoMarkerIS *c, int ms);
    // The gantry was put to sleep and reset when the scan stopped (the bytes
    // written just before the port closed may reach the emulator a little later).
    bool sleptAndReset() const;

    QTemporaryDir m_install;
    QString m_video;
    ModelArucoMarkerTemplate m_template;
    std::unique_ptr<GrblEmulator> m_emulator;
    std::unique_ptr<MarkerModuleRig> m_rig;
};

void TestMarkerScan::initTestCase()
{
    QVERIFY(m_install.isValid());
    QVERIFY(vxtest::writeScanInstallation(m_install, kHelperName, kHelperProgram, "SCAN1"));
    cv::Mat board;
    m_template = makeBoard(board);
    m_video = m_install.filePath("board.avi");
    QVERIFY(writeBoardVideo(m_video, board, 480));
}

void TestMarkerScan::cleanupTestCase()
{
    qunsetenv("FEROLIN_SIMULATED_CAMERAS");
    vxtest::clearModuleStores();
}

void TestMarkerScan::init()
{
    vxtest::clearSettingsStore();
    m_emulator = std::make_unique<GrblEmulator>();
    QVERIFY(m_emulator->start());
    m_emulator->setMotionMs(60);
    // A machine with homing switched on, just powered: it waits in alarm.
    m_emulator->setHomingEnabled(true);
    m_emulator->setState("Alarm");
}

void TestMarkerScan::cleanup()
{
    m_rig.reset();
    if (m_emulator)
        m_emulator->disappear();
    m_emulator.reset();
}

ControllerArucoMarkerIS *TestMarkerScan::createModule(int passes)
{
    m_rig = std::make_unique<MarkerModuleRig>();
    m_rig->templates = {m_template};
    ControllerArucoMarkerIS *c = m_rig->create(m_install.path());
    c->setAutomatedScanTimerInterval(50);
    c->applyTemplateDefaultSettings();
    c->setImageStitchingInputOption(3);
    c->setIsIndustrialCamera(true);
    c->setSelectedCameraName("Daheng Imaging MER2-503-36U3C");
    c->setIsCameraViewEnabled(false);
    c->setVideoCaptureSizePx(200);
    c->setAutomatedPortalIterationCount(passes);
    const QString video = m_video;
    c->getBusiness()->setCameraOpener(
        [video](cv::VideoCapture &capture, int) { capture.open(video.toStdString()); });
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    portal->setSerialPortNameList({m_emulator->portName()});
    portal->setSerialPortDescriptionList({"Emulated Grbl"});
    portal->setSelectedSerialPortIndex(0);
    portal->setBootWaitMs(300);
    return c;
}

bool TestMarkerScan::sleptAndReset() const
{
    return m_emulator->waitFor([this] { return m_emulator->byteLog().contains(QByteArray("$SLP\n\x18\n", 7)); },
                               30000);
}

rx::Subscription TestMarkerScan::moveWithStitchedFrames(ControllerArucoMarkerIS *c, int ms)
{
    m_emulator->setSteppedMotion(true);
    GrblEmulator *emulator = m_emulator.get();
    return c->getBusiness()->getObservableStitchedImage().subscribe([emulator, ms](const cv::Mat &image) {
        if (!image.empty())
            emulator->stepMotion(ms);
    });
}

QStringList TestMarkerScan::received() const
{
    QStringList lines;
    for (const QByteArray &line : m_emulator->lines())
        lines << QString::fromLatin1(line);
    return lines;
}

void TestMarkerScan::oneGeneratedPass()
{
    ControllerArucoMarkerIS *c = createModule(1);
    QList<int> captureSizes;
    auto sizes = c->getModel()->getObservableVideoCaptureSizePx().subscribe(
        [&captureSizes](const int &px) { captureSizes << px; });
    // Three frames a move: the helper's sweep sees the board, however slow the computer.
    auto moves = moveWithStitchedFrames(c, 20);
    c->startImageStitching();
    moves.unsubscribe();
    sizes.unsubscribe();
    QVERIFY2(m_rig->dialogs.calls.isEmpty(), qPrintable(m_rig->dialogs.calls.isEmpty()
                                                           ? QString()
                                                           : m_rig->dialogs.calls.first().text));

    const QStringList lines = received();
    const int home = lines.indexOf("$H");
    const int helperEnd = lines.indexOf("M2");
    QVERIFY2(home >= 0, qPrintable(lines.join('|')));
    QVERIFY(helperEnd > home);
    QVERIFY(lines.indexOf("G0X10Y10") > home);
    // The generated program followed the helper's end and ended the same way.
    const QString work = m_rig->work.path();
    QFile generated(work + "/Temp_Gcode.gcode");
    QVERIFY(generated.open(QIODevice::ReadOnly));
    QStringList program;
    for (const QByteArray &line : generated.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            program << QString::fromLatin1(line.trimmed());
    QVERIFY(program.size() > 2);
    QCOMPARE(program.last(), QString("M02"));
    QVERIFY(lines.lastIndexOf("M02") > helperEnd);
    for (const char *name : {"/Temp_Gcode.dxf", "/PreviousIterationStitchedImage.jpg",
                             "/PreviousIterationRealTimeWeightsImage.jpg", "/PreviousIterationMaskResult.jpg",
                             "/RemoveTemplateDetailsMaskResult.jpg"})
        QVERIFY2(QFile::exists(work + name), name);
    // Nothing was generated beside the program.
    QVERIFY(!QFile::exists(m_install.filePath("helpers/ASP/Temp_Gcode.gcode")));
    // Stopped: the machine put to sleep and reset, the run ended.
    QVERIFY(sleptAndReset());
    QVERIFY(m_emulator->countOf(0x18) >= 1);
    QVERIFY(!c->getIsImageStitchingProcessRunning());
    QVERIFY(!c->getStitchedImage().empty());
    // 100 px during the generated pass, the user's value afterwards.
    QVERIFY(captureSizes.contains(100));
    QCOMPARE(c->getVideoCaptureSizePx(), 200);
}

void TestMarkerScan::noGeneratedPass()
{
    ControllerArucoMarkerIS *c = createModule(0);
    c->startImageStitching();
    const QStringList lines = received();
    QVERIFY(lines.contains("$H"));
    QVERIFY(lines.contains("M2"));
    QVERIFY(!lines.contains("M02"));
    QVERIFY(!QFile::exists(m_rig->work.filePath("Temp_Gcode.gcode")));
    QVERIFY(sleptAndReset());
    QCOMPARE(c->getVideoCaptureSizePx(), 200);
}

// Homing disabled (Grbl's default): Grbl starts Idle and never reports
// Alarm. The scan goes on without homing, asks before sweeping from a
// position nothing referenced, and says where the origin must be.
void TestMarkerScan::machineWithoutAlarm()
{
    m_emulator->setHomingEnabled(false);
    m_emulator->setState("Idle");
    ControllerArucoMarkerIS *c = createModule(0);
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    m_rig->dialogs.buttons << QMessageBox::Yes;
    QStringList messages;
    auto shown = c->getModel()->getObservableProgressMessage().subscribe(
        [&messages](const QString &message) { messages << message; });
    // A scan that stays waiting on an Idle gantry is stopped here, so that
    // the test ends: once the window's thread has seen Idle, the scan gets
    // this many status polls and this many turns of the event loop (its own
    // stage timer ticks every 50 ms, this one every 20 ms) to go on.
    constexpr int kPollsToGoOn = 40;
    constexpr int kTicksToGoOn = 25;
    int pollsAtIdle = -1;
    int ticksAtIdle = 0;
    bool stalled = false;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (stalled || m_rig->dialogs.count("question") > 0 || !m_emulator->lines().isEmpty())
            return;
        if (portal->getStatusIndex() != 1)
            return;
        const int polls = m_emulator->countOf('?');
        if (pollsAtIdle < 0) {
            pollsAtIdle = polls;
        } else if (++ticksAtIdle >= kTicksToGoOn && polls - pollsAtIdle >= kPollsToGoOn) {
            stalled = true;
            c->stopAutomatedAreaScan();
        }
    });
    watchdog.start(20);
    c->startImageStitching();
    watchdog.stop();
    shown.unsubscribe();
    QVERIFY2(!stalled, "the scan went on neither to a question nor to a line while the gantry was Idle");
    QCOMPARE(m_rig->dialogs.count("question"), 1);
    QVERIFY(m_rig->dialogs.calls.first().text.contains(
        "from the work origin, which must be the board's lower left corner."));
    const QStringList lines = received();
    QVERIFY(!lines.contains("$H"));
    QVERIFY2(lines.contains("G0X10Y10") && lines.contains("M2"), qPrintable(lines.join('|')));
    QVERIFY(messages.contains("Automated scan: the gantry sweeps the board from the work origin, which must be the "
                              "board's lower left corner."));
    QVERIFY(sleptAndReset());
    QVERIFY(!c->getIsImageStitchingProcessRunning());
}

void TestMarkerScan::twoScansInARow()
{
    ControllerArucoMarkerIS *c = createModule(0);
    c->startImageStitching();
    QCOMPARE(received().count("$H"), 1);
    QCOMPARE(received().count("M2"), 1);
    m_emulator->setState("Alarm");
    c->startImageStitching();
    // Each stage ran once per scan: the timers were connected once per start.
    QCOMPARE(received().count("$H"), 2);
    QCOMPARE(received().count("M2"), 2);
    QCOMPARE(c->getAutomatedScanPass(), 1);
}

void TestMarkerScan::helperProgramMissing()
{
    m_rig = std::make_unique<MarkerModuleRig>();
    m_rig->templates = {m_template};
    ControllerArucoMarkerIS *c = m_rig->create(m_rig->work.path());
    c->setImageStitchingInputOption(3);
    c->setIsIndustrialCamera(true);
    m_rig->dialogs.calls.clear();
    c->startImageStitching();
    QCOMPARE(m_rig->dialogs.count("information"), 1);
    QCOMPARE(m_rig->dialogs.calls.last().title, QString("GCode File"));
    QCOMPARE(m_rig->dialogs.calls.last().text, QString("Helper GCode file was not found!"));
    QVERIFY(!c->getIsImageStitchingProcessRunning());
    QVERIFY(!c->getControllerAreaScanPortal()->getIsSerialPortOpen());
}

void TestMarkerScan::failedGenerationStopsTheScan()
{
    // The camera sees no board, so nothing is stitched; a program from an
    // earlier scan lies in the work folder and must never be streamed. The
    // run holds its first frame until the scan stops it, so a short video
    // lasts the whole scan.
    const QString blank = m_install.filePath("blank.avi");
    {
        cv::VideoWriter writer(blank.toStdString(), cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 10, kFrame);
        QVERIFY(writer.isOpened());
        for (int i = 0; i < 3; ++i)
            writer.write(cv::Mat(kFrame, CV_8UC3, cv::Scalar::all(255)));
    }
    ControllerArucoMarkerIS *c = createModule(1);
    c->getBusiness()->setCameraOpener(
        [blank](cv::VideoCapture &capture, int) { capture.open(blank.toStdString()); });
    QFile stale(m_rig->work.filePath("Temp_Gcode.gcode"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("G0 X999 Y999\nM2\n");
    stale.close();
    ModelArucoMarkerIS *model = c->getModel();
    bool stoppedInTime = true;
    const vx::EventPumpFunction previousPump = vx::setEventPump([model, &stoppedInTime](int) {
        QDeadlineTimer deadline(20000);
        while (!model->getStopStitching() && !deadline.hasExpired())
            QTest::qWait(5);
        stoppedInTime = stoppedInTime && model->getStopStitching();
    });
    c->startImageStitching();
    vx::setEventPump(previousPump);
    QVERIFY(stoppedInTime);
    QVERIFY(received().contains("M2")); // the helper program ran
    QVERIFY(!received().contains("G0X999Y999"));
    QCOMPARE(m_rig->dialogs.count("warning"), 1);
    QCOMPARE(m_rig->dialogs.calls.at(0).text, QString("Live stitched image not found!"));
    QCOMPARE(m_rig->dialogs.count("information"), 1);
    QCOMPARE(m_rig->dialogs.calls.at(1).title, QString("GCode Generator"));
    QCOMPARE(m_rig->dialogs.calls.at(1).text, QString("Failed to generate GCode file!"));
    QVERIFY(!QFile::exists(m_rig->work.filePath("Temp_Gcode.gcode")));
    QVERIFY(sleptAndReset());
    QVERIFY(!c->getIsImageStitchingProcessRunning());
}

// The run ends at once when the camera cannot be opened: the scan ends with
// it, so the gantry is never homed or swept with nothing being stitched.
void TestMarkerScan::cameraMissingStopsTheScan()
{
    ControllerArucoMarkerIS *c = createModule(1);
    c->getBusiness()->setCameraOpener([](cv::VideoCapture &, int) {});
    QStringList messages;
    auto shown = c->getModel()->getObservableProgressMessage().subscribe(
        [&messages](const QString &message) { messages << message; });
    c->startImageStitching();
    shown.unsubscribe();
    QVERIFY(!c->getIsImageStitchingProcessRunning());
    QVERIFY2(messages.contains("Cannot open camera"), qPrintable(messages.join('|')));
    // The scan ended with the run: the gantry's connection is closed, so
    // nothing can reach it later.
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    QVERIFY(!portal->getIsConnecting());
    QVERIFY(!portal->getSerial());
    const QStringList lines = received();
    QVERIFY2(!lines.contains("$H") && !lines.contains("G0X10Y10"), qPrintable(lines.join('|')));
    QVERIFY(!c->getIsImageStitchingProcessRunning());
}

// The build ships the helper program beside the executable; LinuxCNC's
// interpreter reads it in millimetres, and it sweeps an A2 board (594 x 420
// mm) in 4 rows along X at moderate feeds without leaving it.
void TestMarkerScan::shippedHelperProgram()
{
    const QString path = vxpaths::binDir() + "/" + kHelperName;
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QProcess rs274;
    rs274.start("rs274", {"-g", path});
    rs274.closeWriteChannel();
    QVERIFY(rs274.waitForFinished(30000));
    const QString output = QString::fromUtf8(rs274.readAllStandardOutput() + rs274.readAllStandardError());
    QVERIFY2(rs274.exitStatus() == QProcess::NormalExit && rs274.exitCode() == 0, qPrintable(output.right(2000)));
    QVERIFY(output.contains("USE_LENGTH_UNITS(CANON_UNITS_MM)"));
    QVERIFY(output.contains("PROGRAM_END()"));
    QVERIFY2(!output.contains("STRAIGHT_TRAVERSE") && !output.contains("ARC_FEED"), qPrintable(output));

    static const QRegularExpression feedPattern("SET_FEED_RATE\\(([-0-9.]+)\\)");
    for (auto it = feedPattern.globalMatch(output); it.hasNext();) {
        const double feed = it.next().captured(1).toDouble();
        QVERIFY2(feed == 0.0 || (feed >= 500.0 && feed <= 3000.0), qPrintable(QString::number(feed)));
    }
    static const QRegularExpression movePattern("STRAIGHT_FEED\\(([-0-9.]+), ([-0-9.]+),");
    QList<QPointF> moves;
    for (auto it = movePattern.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        moves << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    QVERIFY(moves.size() >= 8);
    for (const QPointF &p : moves)
        QVERIFY2(p.x() >= 0 && p.x() <= 594 && p.y() >= 0 && p.y() <= 420,
                 qPrintable(QString("%1 %2").arg(p.x()).arg(p.y())));
    // Rows: moves across the whole width at one height, one in each quarter.
    QList<double> rows;
    for (int i = 1; i < moves.size(); ++i)
        if (moves[i].y() == moves[i - 1].y() && qAbs(moves[i].x() - moves[i - 1].x()) >= 594)
            rows << moves[i].y();
    QCOMPARE(rows.size(), 4);
    for (int quarter = 0; quarter < 4; ++quarter)
        QVERIFY2(rows[quarter] > 105.0 * quarter && rows[quarter] < 105.0 * (quarter + 1),
                 qPrintable(QString::number(rows[quarter])));
}

// Alarm, homing, Idle, the shipped helper program, two generated passes,
// the stop: every program reaches the machine whole and in order, and the
// files of the last pass can be read back.
void TestMarkerScan::twoPassesWithShippedHelper()
{
    const QByteArray helper = readShippedHelper();
    QVERIFY(!helper.isEmpty());
    QTemporaryDir install;
    QVERIFY(vxtest::writeScanInstallation(install, kHelperName, helper, "SCAN2"));
    // The simulated camera of the shared installation, which outlives this one.
    qputenv("FEROLIN_SIMULATED_CAMERAS", m_install.filePath("cameras.json").toLocal8Bit());
    m_emulator->setMotionMs(20);
    m_rig = std::make_unique<MarkerModuleRig>();
    m_rig->templates = {m_template};
    ControllerArucoMarkerIS *c = m_rig->create(install.path());
    c->setAutomatedScanTimerInterval(50);
    c->applyTemplateDefaultSettings();
    c->setImageStitchingInputOption(3);
    c->setIsIndustrialCamera(true);
    c->setSelectedCameraName("Daheng Imaging MER2-503-36U3C");
    c->setIsCameraViewEnabled(false);
    c->setAutomatedPortalIterationCount(2);
    const QString video = m_video;
    c->getBusiness()->setCameraOpener([video](cv::VideoCapture &capture, int) { capture.open(video.toStdString()); });
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    portal->setSerialPortNameList({m_emulator->portName()});
    portal->setSelectedSerialPortIndex(0);
    portal->setBootWaitMs(300);
    QStringList programs; // each generated program, as it was written
    const QString generated = m_rig->work.filePath("Temp_Gcode.gcode");
    auto watch = portal->getObservableSelectedGCodeFileNameNPath().subscribe([&](const QString &path) {
        QFile file(path);
        if (path == generated && file.open(QIODevice::ReadOnly))
            programs << QString::fromLatin1(file.readAll());
    });
    // Each run's task, done, waits before the GUI thread learns of its end
    // until the scan's timer has ticked twice: the scan must not take the
    // run for ended (and ask for the next one, not taken during a run) then.
    std::atomic<int> ticks{0};
    QObject counting;
    for (QTimer *timer : c->findChildren<QTimer *>())
        connect(timer, &QTimer::timeout, &counting, [&ticks] { ++ticks; });
    std::atomic<int> heldEnds{0};
    portal->setStepObserver([&ticks, &heldEnds](const char *step) {
        if (qstrcmp(step, "run: ended") != 0)
            return;
        const int until = ticks.load() + 2;
        const QDeadlineTimer bound(30000);
        while (ticks.load() < until && !bound.hasExpired())
            QThread::msleep(2);
        heldEnds += ticks.load() >= until;
    });
    // Two frames a move, however slow the computer.
    auto moves = moveWithStitchedFrames(c, 10);
    c->startImageStitching();
    moves.unsubscribe();
    watch.unsubscribe();
    portal->setStepObserver({});
    QCOMPARE(c->getAutomatedScanPass(), 3);
    QCOMPARE(programs.size(), 2);
    QCOMPARE(heldEnds.load(), 3);

    // $H, then the helper and both passes, each whole and in order.
    const QStringList lines = received();
    const int home = lines.indexOf("$H");
    QVERIFY2(home >= 0, qPrintable(lines.join('|')));
    QStringList expected = sentLines(helper);
    for (const QString &program : programs)
        expected << sentLines(program.toLatin1());
    QCOMPARE(lines.mid(home + 1, expected.size()), expected);
    QVERIFY(sentLines(programs.last().toLatin1()).size() > 2);

    // The last pass's files.
    const QString work = m_rig->work.path();
    QFile dxf(work + "/Temp_Gcode.dxf");
    QVERIFY(dxf.open(QIODevice::ReadOnly));
    const QByteArray drawing = dxf.readAll();
    QVERIFY(drawing.contains("ENTITIES") && drawing.trimmed().endsWith("EOF"));
    const cv::Mat stitched = c->getStitchedImage();
    for (const char *name : {"/PreviousIterationStitchedImage.jpg", "/PreviousIterationRealTimeWeightsImage.jpg",
                             "/PreviousIterationMaskResult.jpg", "/RemoveTemplateDetailsMaskResult.jpg"}) {
        const cv::Mat image = cv::imread((work + name).toStdString(), cv::IMREAD_UNCHANGED);
        QVERIFY2(!image.empty(), name);
        QCOMPARE(image.cols, stitched.cols);
        QCOMPARE(image.rows, stitched.rows);
    }
    // Stopped at rest: put to sleep and reset without losing the position.
    QVERIFY(sleptAndReset());
    QVERIFY(!m_emulator->alarmsRaised().contains(3));
    QVERIFY(!c->getIsImageStitchingProcessRunning());
    QVERIFY(!portal->getIsSerialPortOpen());
}

// Homing fails: the scan says what it waits for. Unlocked without homing,
// it asks before sweeping from a position nothing referenced; declined, it
// sweeps once the machine has been homed.
void TestMarkerScan::unlockWithoutHoming_data()
{
    QTest::addColumn<bool>("sweepAnyway");
    QTest::newRow("sweep from here") << true;
    QTest::newRow("home first") << false;
}

void TestMarkerScan::unlockWithoutHoming()
{
    QFETCH(bool, sweepAnyway);
    m_emulator->setHomingFails(8);
    ControllerArucoMarkerIS *c = createModule(0);
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    // The homing alarm's message, then the question.
    m_rig->dialogs.buttons << QMessageBox::Ok << (sweepAnyway ? QMessageBox::Yes : QMessageBox::No);
    QStringList messages;
    auto shown = c->getModel()->getObservableProgressMessage().subscribe(
        [&messages](const QString &message) { messages << message; });
    const QString waiting("Automated scan waits for the gantry: please home or unlock the machine to go on.");
    // Each tick of the sweep stage selects the helper program again.
    int stageTicks = 0;
    auto ticks = portal->getObservableSelectedGCodeFileNameNPath().subscribe([&](const QString &) { ++stageTicks; });
    int step = 0;
    int ticksAtDecline = 0;
    int sweepLinesBeforeHoming = -1;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step == 0 && messages.contains(waiting) && m_emulator->state() == "Alarm") {
            step = 1;
            portal->unlock();
        } else if (step == 1 && m_rig->dialogs.count("question") == 1 && !sweepAnyway) {
            step = 2;
            ticksAtDecline = stageTicks;
        } else if (step == 2 && stageTicks >= ticksAtDecline + 3) {
            // Three ticks of the stage after the answer, and no sweep.
            step = 3;
            sweepLinesBeforeHoming = received().count("G0X10Y10");
            portal->home();
        }
    });
    driver.start(20);
    c->startImageStitching();
    driver.stop();
    shown.unsubscribe();
    ticks.unsubscribe();

    QVERIFY2(m_rig->dialogs.count("question") == 1, qPrintable(received().join('|') + " / " + messages.join('|')));
    const auto question = std::find_if(m_rig->dialogs.calls.begin(), m_rig->dialogs.calls.end(),
                                       [](const auto &call) { return call.kind == "question"; });
    QCOMPARE(question->title, QString("Automated Scan"));
    QCOMPARE(question->text,
             QString("The gantry has not been homed since it was connected, so its position is not referenced.\n"
                     "The helper program sweeps X 0 to 594 mm and Y 0 to 420 mm from the work origin, which must be "
                     "the board's lower left corner.\nSweep the board from this position anyway?"));
    const QStringList lines = received();
    const int unlock = lines.indexOf("$X");
    QVERIFY2(unlock > lines.indexOf("$H"), qPrintable(lines.join('|')));
    QVERIFY(lines.contains("M2")); // the helper program ran to its end
    if (sweepAnyway) {
        QCOMPARE(lines.count("$H"), 1);
        QVERIFY(lines.indexOf("G0X10Y10") > unlock);
    } else {
        QCOMPARE(step, 3);
        QCOMPARE(sweepLinesBeforeHoming, 0);
        QVERIFY(messages.contains("Automated scan waits for the gantry: please home the machine to go on."));
        QCOMPARE(lines.count("$H"), 2);
        QVERIFY(lines.indexOf("G0X10Y10") > lines.lastIndexOf("$H"));
    }
    QVERIFY(!c->getIsImageStitchingProcessRunning());
}

// Stop Generation while the gantry sweeps: it is held and comes to rest
// before it is put to sleep and reset, so Grbl keeps its position.
void TestMarkerScan::stopDuringSweepKeepsPosition()
{
    m_emulator->setMotionMs(400);
    ControllerArucoMarkerIS *c = createModule(1);
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (received().contains("G0X10Y10") && m_emulator->state() == "Run") {
            driver.stop();
            c->stopAutomatedAreaScan();
        }
    });
    driver.start(20);
    c->startImageStitching();
    driver.stop();
    QVERIFY(sleptAndReset());
    const QByteArray log = m_emulator->byteLog();
    QVERIFY(log.lastIndexOf('!') >= 0 && log.lastIndexOf('!') < log.indexOf("$SLP"));
    QVERIFY(!m_emulator->alarmsRaised().contains(3));
    QVERIFY(!m_emulator->output().contains("Pgm End")); // the sweep did not run to its end
    QVERIFY(!c->getIsImageStitchingProcessRunning());
}

// The program ended by a signal while the gantry sweeps (a logout, a kill):
// its end stops the scan as the window's close does, without a question.
// The gantry is held, reset at rest and put to sleep, no later pass starts,
// and the program's loop returns within the gantry's own bounds.
void TestMarkerScan::signalDuringSweepEndsTheScan()
{
    m_emulator->setMotionMs(400);
    App::instance()->setUpdateChecker([](bool) {});
    QSettings(vx::kOrganisation, "Velorix-WhatsNew").setValue("lastSavedAppVersion", App::getVersion());
    QPointer<ControllerArucoMarkerIS> c = createModule(2);
    const int bound = c->getControllerAreaScanPortal()->disconnectLimitMs() + 60000;
    QElapsedTimer clock;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (received().contains("G0X10Y10") && m_emulator->state() == "Run") {
            driver.stop();
            clock.start();
            std::raise(SIGTERM);
        }
    });
    int status = -1;
    {
        Startup startup(0);
        startup.start();
        QTimer::singleShot(0, [&] {
            driver.start(20);
            c->startImageStitching();
        });
        status = startup.run();
    }
    App::instance()->setUpdateChecker(nullptr);
    QVERIFY(clock.isValid());
    QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(status, 0);
    QCOMPARE(m_rig->dialogs.count("question"), 0);
    QVERIFY(sleptAndReset());
    const QByteArray log = m_emulator->byteLog();
    const int hold = log.indexOf('!', log.indexOf("G0X10Y10"));
    const int reset = log.indexOf('\x18', hold);
    QVERIFY2(hold >= 0 && reset > hold && log.indexOf("$SLP", hold) > reset, log.toPercentEncoding().constData());
    QVERIFY(!m_emulator->alarmsRaised().contains(3));
    QVERIFY(!m_emulator->output().contains("Pgm End")); // the sweep did not run to its end
    // The generated pass's program ends with M02: none of it was sent.
    const QStringList lines = received();
    QVERIFY2(!lines.contains("M02"), qPrintable(lines.join('|')));
    QCOMPARE(lines.count("$H"), 1);
    // The module ended with the program, its settings stored.
    QVERIFY(c.isNull());
}

// Every way the sweep's run can end without reaching its own end (its M2
// answered) ends the scan: a message names the pass it reached and why, and
// no further pass starts. The machine moves only as the test lets it, so the
// fault lands in the sweep whatever the computer's speed.
void TestMarkerScan::everyEndOfTheSweepEndsTheScan_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("why");
    QTest::newRow("program end") << "program end" << QString();
    QTest::newRow("stop") << "stop" << "the gantry was stopped";
    QTest::newRow("error answer") << "error answer" << "Grbl refused a line of the program";
    QTest::newRow("alarm") << "alarm" << "Grbl raised an alarm";
    QTest::newRow("answer watchdog") << "answer watchdog" << "the gantry stopped answering";
    QTest::newRow("silent gantry") << "silent gantry" << "the gantry stopped answering";
    QTest::newRow("lost port") << "lost port" << "";
    QTest::newRow("disconnect") << "disconnect" << "the gantry was disconnected";
}

void TestMarkerScan::everyEndOfTheSweepEndsTheScan()
{
    QFETCH(QString, end);
    QFETCH(QString, why);
    m_emulator->setSteppedMotion(true);
    ControllerArucoMarkerIS *c = createModule(1);
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    // Short limits only where the row's own fault needs them to fire: elsewhere
    // a busy machine's slow answer would end the run for another reason.
    if (end == "answer watchdog" || end == "silent gantry") {
        portal->setExchangeTimeoutMs(2000);
        portal->setAnswerWatchdogMs(500);
    }
    bool triggered = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const QList<QByteArray> lines = m_emulator->lines();
        const int first = lines.indexOf("G0X10Y10");
        if (first < 0 || m_emulator->state() != "Run")
            return;
        driver.stop();
        triggered = true;
        // The helper's lines after it: G0X20Y0, G0X0Y0, M2 (numbered from 1).
        const int m2 = first + 1 + 3;
        if (end == "stop") {
            portal->stop();
        } else if (end == "error answer") {
            m_emulator->failLine(m2, 24);
        } else if (end == "alarm") {
            m_emulator->raiseAlarm(1);
        } else if (end == "answer watchdog") {
            m_emulator->dropAnswer(m2);
        } else if (end == "silent gantry") {
            m_emulator->setSilent(true);
        } else if (end == "lost port") {
            m_emulator->disappear();
        } else if (end == "disconnect") {
            portal->setStartSerialPortConnection(false);
        }
        // The machine goes on in real time from here.
        m_emulator->setSteppedMotion(false);
    });
    driver.start(20);
    // The run holds its first frame until the scan stops it: the video does
    // not run out, whatever the computer's speed, before the scan decides.
    // The program's end needs the frames for its next pass: its run goes on as it comes.
    ModelArucoMarkerIS *model = c->getModel();
    bool stoppedInTime = true;
    const bool hold = end != "program end";
    const vx::EventPumpFunction holdFirstFrame = [c, model, &stoppedInTime](int) {
        QDeadlineTimer deadline(120000);
        while (!model->getStopStitching() && !deadline.hasExpired())
            QTest::qWait(5);
        if (!model->getStopStitching()) {
            stoppedInTime = false;
            c->stopAutomatedAreaScan();
        }
    };
    const vx::EventPumpFunction previousPump = hold ? vx::setEventPump(holdFirstFrame) : vx::EventPumpFunction();
    c->startImageStitching();
    if (hold)
        vx::setEventPump(previousPump);
    driver.stop();
    QVERIFY(triggered);
    QVERIFY2(stoppedInTime, "the scan kept waiting for a run that had ended");
    QVERIFY(!c->getIsImageStitchingProcessRunning());
    const QStringList lines = received();
    QStringList told;
    for (const auto &call : m_rig->dialogs.calls)
        if (call.text.contains("The automated scan ended"))
            told << call.text;
    if (end == "program end") {
        // The sweep's end leads to the generated pass.
        QVERIFY2(told.isEmpty(), qPrintable(told.join('|')));
        QVERIFY2(lines.contains("M02"), qPrintable(lines.join('|')));
        return;
    }
    QCOMPARE(told.size(), 1);
    const QString expected = "The automated scan ended during the sweep of the board: " + why;
    QVERIFY2(told.first().contains(expected), qPrintable(told.first()));
    // No further pass, no second homing.
    QVERIFY2(!lines.contains("M02"), qPrintable(lines.join('|')));
    QCOMPARE(lines.count("$H"), 1);
    QVERIFY(!m_emulator->alarmsRaised().contains(3));
}

// A helper program holding, outside its comments, a character that Grbl
// would act on at once: the sweep does not start, the marker window says
// which line and character, and the scan stops instead of waiting for an
// end that never comes.
void TestMarkerScan::helperWithCommandBytesStartsNoSweep()
{
    const QString helperPath = m_install.filePath(kHelperName);
    QVERIFY(writeHelper(helperPath, "G90\nG0 X10 Y10 (Außenkante)\nG0 X20 Y0 Ä\nM2\n"));
    ControllerArucoMarkerIS *c = createModule(0);
    // The run holds its first frame until the scan stops it: it does not end by itself.
    ModelArucoMarkerIS *model = c->getModel();
    bool stoppedInTime = true;
    const vx::EventPumpFunction previousPump = vx::setEventPump([c, model, &stoppedInTime](int) {
        QDeadlineTimer deadline(20000);
        while (!model->getStopStitching() && !deadline.hasExpired())
            QTest::qWait(5);
        if (!model->getStopStitching()) {
            stoppedInTime = false;
            c->stopAutomatedAreaScan();
        }
    });
    c->startImageStitching();
    vx::setEventPump(previousPump);
    QVERIFY(writeHelper(helperPath, kHelperProgram));
    QVERIFY2(stoppedInTime, "the scan kept waiting for a program that never started");
    const QStringList lines = received();
    QVERIFY2(lines.contains("$H"), qPrintable(lines.join('|')));
    QVERIFY2(!lines.contains("G90") && !lines.contains("G0X10Y10"), qPrintable(lines.join('|')));
    QCOMPARE(m_rig->dialogs.count("information"), 1);
    // The window shows the gantry's texts as plain text.
    QCOMPARE(m_rig->dialogs.calls.last().text,
             Qt::convertFromPlainText(QString("Line 3 of the G-code file \"%1\" holds \"Ä\", which Grbl would take "
                                              "as a command.\nNo run was started.")
                                          .arg(helperPath)));
    QVERIFY(sleptAndReset());
    QVERIFY(!c->getIsImageStitchingProcessRunning());
}

VX_REGISTER_TEST(TestMarkerScan)
#include "tst_markerscan.moc"
