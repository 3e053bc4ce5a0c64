// The gantry road as a user walks it: the marker stitching module opened by
// its launcher, the gantry window opened from it, the port of our Grbl
// emulator chosen and connected, the machine homed, jogged, given a new
// origin and fed a small G-code file, then disconnected and closed. The
// emulator must see every command in order, and the window must show the
// machine's state and position as they change.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "GrblEmulator.h"
#include "ModuleRoadControls.h"
#include "RoadProgram.h"
#include "TestMain.h"
#include "markers/MarkerModuleRig.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "modules/portal/ViewAreaScanPortal.h"
#include "shell/App.h"

using roadtest::child;

namespace {
// How long the road waits for what the window shows: a loaded computer may
// take seconds where a quiet one takes milliseconds.
constexpr int kWaitMs = 30000;
const QByteArray kProgram = "; a square, then back to the origin\nG90\nG1 X10 Y0 F600\nG1 X10 Y10\nG1 X0 Y10\n"
                            "G1 X0 Y0\nM2\n";

QString text(QObject *window, const char *label)
{
    auto *l = child<QLabel>(window, label);
    return l ? l->text() : QStringLiteral("<no %1>").arg(label);
}
} // namespace

class TestGantryRoad : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    GrblEmulator m_emulator;
    std::unique_ptr<vxtest::MarkerModuleRig> m_rig;
    ControllerAreaScanPortal *m_portal = nullptr;
    ViewAreaScanPortal *m_window = nullptr;

    QString status() const { return m_window ? m_window->getProgressBar()->format().trimmed() : QString(); }
    QStringList received() const
    {
        QStringList lines;
        for (const QByteArray &line : m_emulator.lines())
            lines << QString::fromLatin1(line);
        return lines;
    }
    QAction *action(const char *name) const { return child<QAction>(m_window, name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        vxtest::clearModuleStores();
        QVERIFY(m_emulator.start());
        // A machine that was switched off: with homing on, it wants homing first.
        m_emulator.setHomingEnabled(true);
        m_emulator.setState("Alarm");
        m_rig = std::make_unique<vxtest::MarkerModuleRig>();
        m_rig->templates = {vxtest::boardTemplate("Board", "idBoard")};
        App::instance()->setModuleLauncher(App::Module::ArucoMarkerImageStitching, [this] { m_rig->create(); });
        // The system's ports: a serial line (by a name that is no device: no test opens one of the
        // machine's) and the gantry's board (our emulator).
        const QString board = m_emulator.portName();
        ControllerAreaScanPortal::setPortLister([board] {
            return QList<ControllerAreaScanPortal::PortInfo>{{"/nonexistent/ttyS9", "ttyS9"}, {board, "Arduino Uno"}};
        });
    }

    void cleanup()
    {
        if (m_rig)
            roadtest::verifyNoUnexpectedDialogs(m_rig->dialogs);
    }

    void cleanupTestCase()
    {
        m_rig.reset();
        ControllerAreaScanPortal::setPortLister({});
        roadtest::restoreMarkerModuleLauncher();
        m_emulator.disappear();
        vxtest::clearModuleStores();
    }

    void openGantryWindow()
    {
        App::instance()->openArucoMarkerImageStitching();
        QVERIFY(m_rig->controller);
        QVERIFY(QTest::qWaitForWindowExposed(m_rig->view()));
        m_portal = m_rig->controller->getControllerAreaScanPortal();

        // The marker window's switch for the gantry window (kept out of its menus).
        auto *show = child<QAction>(m_rig->view(), "actionShow_Automatic_Area_Scan_Portal_Window");
        QVERIFY(show && show->isCheckable());
        show->trigger();
        m_window = m_portal->getView();
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(m_window->windowTitle(), QString("Velorix - Controller - DUV-UZ"));
        QCOMPARE(text(m_window, "label_serial_port_connection"), QString("No"));
        QVERIFY(!action("actionHome")->isEnabled());
    }

    void connectToThePort()
    {
        auto *ports = child<QComboBox>(m_window, "comboBox_serial_port_names");
        QVERIFY(ports);
        QCOMPARE(ports->count(), 2);
        QVERIFY(roadtest::pick(ports, "Area Scan Portal"));
        QCOMPARE(m_portal->getSelectedSerialPortIndex(), 1);
        QVERIFY(roadtest::clickAction(m_window, action("actionConnect")));
        QTRY_COMPARE_WITH_TIMEOUT(text(m_window, "label_serial_port_connection"), QString("Yes"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Status: Alarm"), kWaitMs);
        QVERIFY(!ports->isEnabled());
        QVERIFY(!action("actionConnect")->isEnabled());
        QVERIFY(action("actionDisconnect")->isEnabled());
        // In alarm only homing (and the soft reset) are offered; no move.
        QVERIFY(action("actionHome")->isEnabled());
        QVERIFY(!action("actionResume")->isEnabled());
        QVERIFY(!child<QPushButton>(m_window, "pushButton_move_right")->isEnabled());
    }

    void home()
    {
        QVERIFY(roadtest::clickAction(m_window, action("actionHome")));
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Status: Idle"), kWaitMs);
        QVERIFY(received().contains("$H"));
        QCOMPARE(text(m_window, "label_machine_pos_x"), QString("0"));
        QVERIFY(action("actionResume")->isEnabled());
    }

    void jog()
    {
        auto *tabs = child<QTabWidget>(m_window, "tabWidget");
        QVERIFY(tabs);
        tabs->setCurrentWidget(child<QWidget>(m_window, "tab_setup"));
        QVERIFY(roadtest::typeInto(child<QAbstractSpinBox>(m_window, "spinBox_manual_movement_feedrate"), "1500"));
        QCOMPARE(m_portal->getManualMovementFeedRate(), 1500);
        QVERIFY(roadtest::typeInto(child<QAbstractSpinBox>(m_window, "doubleSpinBox_relative_distance_value"), "12.5"));
        QCOMPARE(m_portal->getRelativeDistance(), 12.5f);
        const int before = received().size();
        // Machine positions are shown in whole millimetres, work positions exactly.
        QVERIFY(roadtest::clickButton(child<QPushButton>(m_window, "pushButton_move_right")));
        QTRY_COMPARE_WITH_TIMEOUT(text(m_window, "label_work_pos_x"), QString("12.5"), kWaitMs);
        QCOMPARE(text(m_window, "label_machine_pos_x"), QString("12"));
        QVERIFY(roadtest::clickButton(child<QPushButton>(m_window, "pushButton_move_top")));
        QTRY_COMPARE_WITH_TIMEOUT(text(m_window, "label_work_pos_y"), QString("12.5"), kWaitMs);
        QCOMPARE(text(m_window, "label_machine_pos_y"), QString("12"));
        // Each jog leaves the machine absolute again.
        QCOMPARE(received().mid(before),
                 (QStringList{"G91", "F1500", "G1 X12.5", "G90", "G91", "F1500", "G1 Y12.5", "G90"}));
    }

    void setOrigin()
    {
        QVERIFY(roadtest::typeInto(child<QAbstractSpinBox>(m_window, "spinBox_reset_zero_position_x"), "5"));
        QVERIFY(roadtest::typeInto(child<QAbstractSpinBox>(m_window, "spinBox_reset_zero_position_y"), "-3"));
        m_rig->dialogs.buttons << QMessageBox::Yes;
        const int before = received().size();
        QVERIFY(roadtest::clickButton(child<QPushButton>(m_window, "pushButton_reset_zero_to_given_pos")));
        QCOMPARE(m_rig->dialogs.calls.last().title, QString("Set origin"));
        QTRY_COMPARE_WITH_TIMEOUT(text(m_window, "label_work_pos_x"), QString("5"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(text(m_window, "label_work_pos_y"), QString("-3"), kWaitMs);
        QCOMPARE(text(m_window, "label_machine_pos_x"), QString("12"));
        QCOMPARE(received().mid(before), QStringList{"G10 P0 L20 X5 Y-3 Z0"});
    }

    void streamAFile()
    {
        const QString path = m_dir.filePath("square.gcode");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kProgram);
        file.close();
        child<QTabWidget>(m_window, "tabWidget")->setCurrentWidget(child<QWidget>(m_window, "tab_control"));
        m_rig->dialogs.fileNames << path;
        QVERIFY(roadtest::clickButton(child<QPushButton>(m_window, "pushButton_gcode_browse")));
        QCOMPARE(m_rig->dialogs.calls.last().text, QString("GCode(*.gcode)"));
        QCOMPARE(text(m_window, "label_gcode_file_name"), QString("square.gcode"));

        // The machine stays on its first move until the window has been
        // seen running, however long the computer takes to show it.
        m_emulator.setMotionMs(150);
        m_emulator.setSteppedMotion(true);
        const int before = received().size();
        QVERIFY(roadtest::clickAction(m_window, action("actionResume")));
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Status: Run"), kWaitMs);
        QVERIFY(action("actionHold")->isEnabled());
        QVERIFY(!action("actionDisconnect")->isEnabled());
        QVERIFY(!child<QPushButton>(m_window, "pushButton_move_right")->isEnabled());
        m_emulator.setSteppedMotion(false);
        QTRY_VERIFY_WITH_TIMEOUT(received().contains("M2"), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_portal->getIsProcessEnded(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString("Status: Idle"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(text(m_window, "label_work_pos_y"), QString("0"), kWaitMs);
        QCOMPARE(text(m_window, "label_work_pos_x"), QString("0"));
        QCOMPARE(text(m_window, "label_machine_pos_x"), QString("7"));
        QCOMPARE(text(m_window, "label_machine_pos_y"), QString("15"));
        QCOMPARE(m_emulator.machineX(), 7.5);
        QCOMPARE(m_emulator.machineY(), 15.5);
        // Every line of the file once, in order, comment left out.
        QCOMPARE(received().mid(before),
                 (QStringList{"G90", "G1X10Y0F600", "G1X10Y10", "G1X0Y10", "G1X0Y0", "M2"}));
        // The run ends once the machine has been seen at rest: the window
        // offers again what it held back during the run.
        QTRY_VERIFY_WITH_TIMEOUT(action("actionHome")->isEnabled(), kWaitMs);
    }

    void disconnectAndClose()
    {
        // Offered once the run's end has reached the window, which is what a
        // user waits for before clicking it.
        QTRY_VERIFY_WITH_TIMEOUT(action("actionDisconnect")->isEnabled(), kWaitMs);
        QVERIFY(roadtest::clickAction(m_window, action("actionDisconnect")));
        QTRY_COMPARE_WITH_TIMEOUT(text(m_window, "label_serial_port_connection"), QString("No"), kWaitMs);
        QCOMPARE(status(), QString("Status: Unknown"));
        QCOMPARE(text(m_window, "label_machine_pos_x"), QString("0"));
        QVERIFY(action("actionConnect")->isEnabled());

        m_rig->dialogs.buttons << QMessageBox::Yes;
        QVERIFY(m_window->close());
        QCOMPARE(m_rig->dialogs.calls.last().text, QString("Are you sure you want to close the module?"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_portal->getView(), kWaitMs);
        m_window = nullptr;
        QVERIFY(!child<QAction>(m_rig->view(), "actionShow_Automatic_Area_Scan_Portal_Window")->isChecked());
        QVERIFY(!m_rig->controller->getOnOffAutomatedPortalWindow());
    }
};

VX_REGISTER_TEST(TestGantryRoad)
#include "tst_gantryroad.moc"
