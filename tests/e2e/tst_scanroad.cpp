// The automated area scan as a user starts it from the marker stitching
// window: the gantry's automatic operation chosen, one generated pass asked
// for, the port of our Grbl emulator picked in the gantry dock, Generate
// pressed. The gantry is homed, sweeps the board with the installed helper
// program, then follows a program generated from what was stitched so far;
// the camera (the simulated industrial camera of the plug-in, its pictures
// a board video) is stitched all along. The road ends in a stitched board
// and a stopped, disconnected gantry.
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "GrblEmulator.h"
#include "MarkerBoardVideo.h"
#include "ModuleRoadControls.h"
#include "RoadProgram.h"
#include "RoadOutputs.h"
#include "TestMain.h"
#include "markers/MarkerModuleRig.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ViewArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "shell/App.h"

using roadtest::child;

namespace {
const char *const kHelperName = "helpers/ASP/ASP - A2 - 4 Rows in X - Rectangle size 300.gcode";
const QByteArray kHelperProgram = "G90\nG0 X100 Y0\nG0 X100 Y60\nG0 X0 Y60\nG0 X0 Y0\nM2\n";
const char *const kCameraName = "Daheng Imaging MER2-503-36U3C";
// The gantry moves on by this much of a block's 30 ms for each frame stitched,
// so that the helper program's four moves span more frames than one sweep of
// the board has views, on any computer.
constexpr int kMotionMsPerFrame = 10;
} // namespace

class TestScanRoad : public QObject {
    Q_OBJECT

    static constexpr int kVideoSweeps = 30;
    roadtest::MarkerBoard m_board;
    QTemporaryDir m_install;
    QString m_video;
    GrblEmulator m_emulator;
    std::unique_ptr<vxtest::MarkerModuleRig> m_rig;

    ControllerArucoMarkerIS *controller() const { return m_rig->controller; }
    ViewArucoMarkerIS *window() const { return m_rig->view(); }
    QStringList received() const
    {
        QStringList lines;
        for (const QByteArray &line : m_emulator.lines())
            lines << QString::fromLatin1(line);
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_install.isValid());
        vxtest::clearModuleStores();
        // The installation: the helper program and the camera plug-in.
        QVERIFY(vxtest::writeScanInstallation(m_install, kHelperName, kHelperProgram, "ROAD1"));
        // What the camera sees while the gantry moves: the board, over and
        // over, for longer than the scan takes (the scan ends the run).
        m_video = m_install.filePath("camera.mp4");
        QVERIFY(m_board.writeVideo(m_video, kVideoSweeps));

        QVERIFY(m_emulator.start());
        // With homing enabled Grbl starts in its alarm, so the scan homes first.
        m_emulator.setHomingEnabled(true);
        m_emulator.setState("Alarm");
        m_emulator.setMotionMs(30);
        // The gantry and the camera go together: the machine moves only as
        // frames are stitched (see scan), not with the computer's clock.
        m_emulator.setSteppedMotion(true);
        m_rig = std::make_unique<vxtest::MarkerModuleRig>();
        m_rig->templates = {m_board.record()};
        const QString install = m_install.path();
        App::instance()->setModuleLauncher(App::Module::ArucoMarkerImageStitching,
                                           [this, install] { m_rig->create(install); });
        const QString board = m_emulator.portName();
        ControllerAreaScanPortal::setPortLister(
            [board] { return QList<ControllerAreaScanPortal::PortInfo>{{board, "Arduino Uno"}}; });
    }

    void cleanup()
    {
        roadtest::verifyNoUnexpectedDialogs(m_rig->dialogs);
    }

    void cleanupTestCase()
    {
        m_rig.reset();
        ControllerAreaScanPortal::setPortLister({});
        roadtest::restoreMarkerModuleLauncher();
        m_emulator.disappear();
        qunsetenv("FEROLIN_SIMULATED_CAMERAS");
        vxtest::clearModuleStores();
    }

    void prepareTheScan()
    {
        App::instance()->openArucoMarkerImageStitching();
        QVERIFY(controller());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The test build's seams: the camera and its pictures, and scan stages ticking every 100 ms instead of every second.
        controller()->setIsIndustrialCamera(true);
        controller()->setSelectedCameraName(kCameraName);
        const QString video = m_video;
        controller()->getBusiness()->setCameraOpener(
            [video](cv::VideoCapture &capture, int) { capture.open(video.toStdString()); });
        controller()->setAutomatedScanTimerInterval(100);

        QVERIFY(roadtest::clickButton(child<QPushButton>(window(), "pushButton_set_template_default_settings")));
        QVERIFY(roadtest::pick(window()->getInputSelectionComboBox(), "Area Scan Portal \u2013 Automatic Operation"));
        QCOMPARE(controller()->getImageStitchingInputOption(), 3);
        auto *gantryDock = child<QDockWidget>(window(), "dockWidget_controller_asp_ao");
        QVERIFY(gantryDock && !gantryDock->isHidden());
        QVERIFY(roadtest::typeInto(child<QAbstractSpinBox>(window(), "spinBox_video_capture_size_in_px"), "320"));

        auto *passes = child<QCheckBox>(window(), "checkBox_run_advance_image_stitching");
        roadtest::bringForward(passes);
        QVERIFY(passes && passes->isVisible());
        if (!passes->isChecked())
            QTest::mouseClick(passes, Qt::LeftButton, Qt::NoModifier, QPoint(5, passes->height() / 2));
        QVERIFY(roadtest::typeInto(
            child<QAbstractSpinBox>(window(), "spinBox_no_of_advance_iterations_for_automated_portal"), "1"));
        QCOMPARE(controller()->getAutomatedPortalIterationCount(), 1);
        QVERIFY(roadtest::pick(child<QComboBox>(window(), "comboBox_serial_port_names"), "Area Scan Portal"));
        QCOMPARE(child<QLabel>(window(), "label_serial_port_connection")->text(), QString("No"));
    }

    void scan()
    {
        auto *generate = child<QPushButton>(window(), "pushButton_generate");
        auto *state = child<QLabel>(window(), "label_asp_status");
        QVERIFY(generate && state);
        // Every state the gantry dock showed, in order.
        QStringList shown;
        const roadtest::Watch states{
            controller()->getControllerAreaScanPortal()->getObservableStatusIndex().subscribe([&](const int &) {
                const QString name = state->text().trimmed();
                if (shown.isEmpty() || shown.last() != name)
                    shown << name;
            })};
        // Each frame stitched moves the gantry on: a loaded computer stitches
        // fewer frames a second, and the gantry moves as much slower.
        int stitchedFrames = 0;
        const roadtest::Watch frames{controller()->getBusiness()->getObservableStitchedImage().subscribe(
            [&](const cv::Mat &image) {
                if (image.empty())
                    return;
                ++stitchedFrames;
                m_emulator.stepMotion(kMotionMsPerFrame);
            })};
        // The generated pass takes the 100 px window once its program is written.
        QList<int> captureSizes;
        int framesBeforePass = -1;
        const roadtest::Watch sizes{
            controller()->getObservableVideoCaptureSizePx().subscribe([&](const int &px) {
                captureSizes << px;
                if (px == 100 && framesBeforePass < 0)
                    framesBeforePass = stitchedFrames;
            })};
        QList<bool> running;
        const roadtest::Watch runs{controller()->getObservableIsImageStitchingProcessRunning().subscribe(
            [&running](const bool &on) { running << on; })};

        QTimer::singleShot(0, generate, [generate] { QTest::mouseClick(generate, Qt::LeftButton); });
        QTRY_VERIFY_WITH_TIMEOUT(received().contains("M02"), 300000);
        QTRY_COMPARE_WITH_TIMEOUT(running, (QList<bool>{false, true, false}), 60000);
        qInfo("%d frames stitched, %d of them before the generated pass", stitchedFrames, framesBeforePass);

        // Homed, swept with the helper program, then the generated pass.
        const QStringList lines = received();
        const int home = lines.indexOf("$H");
        const int sweep = lines.indexOf("G0X100Y0");
        const int helperEnd = lines.indexOf("M2");
        QVERIFY2(home >= 0 && sweep > home && helperEnd > sweep, qPrintable(lines.join('|')));
        QFile generated(controller()->getTempGCodeFilePath());
        QVERIFY(generated.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString program = QString::fromUtf8(generated.readAll());
        QStringList sent;
        for (const QString &line : program.split('\n')) {
            const QString code = line.section(';', 0, 0).trimmed().remove(' ').toUpper();
            if (!code.isEmpty())
                sent << code;
        }
        QCOMPARE(lines.mid(helperEnd + 1, sent.size()), sent);
        // It follows the two parts on the board, inside the board.
        const roadtest::GCode parsed = roadtest::parseGCode(program);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.polygons.size(), 2);
        for (const QList<QPointF> &polygon : parsed.polygons)
            for (const QPointF &p : polygon)
                QVERIFY2(p.x() >= 0 && p.x() <= 600 && p.y() >= 0 && p.y() <= 400,
                         qPrintable(QString("%1 %2").arg(p.x()).arg(p.y())));

        // The helper program's four moves took at least three frames each: every
        // view of the board was stitched before the pass was generated from it.
        QVERIFY2(framesBeforePass >= 12, qPrintable(QString::number(framesBeforePass)));
        // The dock followed the machine through its states.
        for (const QString &name : QStringList{"Alarm", "Home", "Idle", "Run"})
            QVERIFY2(shown.contains(name), qPrintable(shown.join(", ")));
        // The generated pass stitched with a 100 px window, the user's size came back.
        QVERIFY(captureSizes.contains(100));
        QCOMPARE(controller()->getVideoCaptureSizePx(), 320);
        QCOMPARE(child<QSpinBox>(window(), "spinBox_video_capture_size_in_px")->value(), 320);
        // Stopped: the gantry disconnected, the window ready for the next run.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(window(), "label_serial_port_connection")->text(), QString("No"),
                                  30000);
        QVERIFY(generate->isEnabled());
        QVERIFY(m_rig->dialogs.calls.isEmpty());

        // The stitched board.
        const cv::Mat stitched = controller()->getStitchedImage();
        QCOMPARE(stitched.cols, m_board.size.width);
        QCOMPARE(stitched.rows, m_board.size.height);
        const int inPlace = m_board.markersInPlace(stitched);
        QVERIFY2(inPlace >= 22, qPrintable(QString::number(inPlace)));
    }
};

VX_REGISTER_TEST(TestScanRoad)
#include "tst_scanroad.moc"
