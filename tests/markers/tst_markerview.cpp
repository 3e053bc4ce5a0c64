// The marker module's window through its real widgets: the input option
// and gantry status rules, the alpha round trip, the serial port index
// correction, size coupling, the precise-scan switch, the camera view
// action's checks, the run rule and a refused close.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QGuiApplication>
#include <QScreen>
#include <QRegularExpression>
#include <QtTest>

#include "AllocationFaults.h"
#include "GrblEmulator.h"
#include "MarkerModuleRig.h"
#include "StoredLayouts.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "ui_ViewArucoMarkerIS.h"

using vxtest::MarkerModuleRig;

// Qt Test runs these private slots in the order they are declared. Every test builds at least one
// MarkerModuleRig of its own, so its controller and window exist only for that test.
class TestMarkerView : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function. Tests that need stored values, such as the
    // canvas size, the screen count or a window state, write them inside the test after this has
    // run.
    void init() { vxtest::clearSettingsStore(); }
    // Runs once, after the last test function.
    void cleanupTestCase() { vxtest::clearModuleStores(); }

    // Each name_data slot fills the table that its namesake reads with QFETCH, and the test runs
    // once for every row of that table.
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
    void inputOption_data();
    void inputOption();
    void statusDisplay_data();
    void statusDisplay();
    void connectionControls();
    void alphaRoundTrip();
    void serialPortIndexCorrected();
    void sizeCoupling();
    void sizesBoundedToACanvas_data();
    void sizesBoundedToACanvas();
    void canvasBeyondMemoryRefusedAtGenerate();
    void canvasRatioNote_data();
    void canvasRatioNote();
    void templateNamesOnOneLine_data();
    void templateNamesOnOneLine();
    void heatMapThatCouldNotBeMade();
    void preciseScanSwitch_data();
    void preciseScanSwitch();
    void cameraViewChecks_data();
    void cameraViewChecks();
    void deleteImageOnEmptyScene();
    void runRule_data();
    void runRule();
    void refusedCloseKeepsSubscriptions();
    void messageShownAtOnce();
    void layoutCentredOnFewerScreens();
    void damagedStoredLayoutIsDropped_data();
    void damagedStoredLayoutIsDropped();
};

// Six rows: English and German, each with the video option (0), the automatic portal option (3),
// and option 3 again after "Restore View Layout".
void TestMarkerView::everyControlShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("restoreViewLayout");
    for (const QString &language : QStringList{"en", "de"}) {
        QTest::addRow("%s, video", qPrintable(language)) << language << 0 << false;
        QTest::addRow("%s, automatic portal", qPrintable(language)) << language << 3 << false;
        QTest::addRow("%s, automatic portal, layout restored", qPrintable(language)) << language << 3 << true;
    }
}

// Opens the window in the row's language, expects the 1000 x 650 starting size and fails on
// anything layoutFaults reports. The faults are joined into the failure message so every clipped
// control is named.
void TestMarkerView::everyControlShowsWhole()
{
    QFETCH(QString, language);
    QFETCH(int, option);
    QFETCH(bool, restoreViewLayout);
    vxtest::WindowLanguage texts(language);
    MarkerModuleRig rig;
    rig.create();
    ViewArucoMarkerIS *window = rig.view();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), QSize(1000, 650));
    // A different index is set first so that the next call is a real change. QComboBox emits its
    // change signal only when the index moves. For option 0 the box goes to 1 and then back to 0.
    rig.view()->getInputSelectionComboBox()->setCurrentIndex(option == 0 ? 1 : 0);
    rig.view()->getInputSelectionComboBox()->setCurrentIndex(option);
    // Triggered after the option is chosen, so the layout that gets checked is the one the action
    // restores with the portal option showing.
    if (restoreViewLayout)
        window->findChild<QAction *>("actionRestore_View_Layout")->trigger();
    const QStringList faults = vxtest::layoutFaults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

// Only option 3 shows the portal dock, tool bar and Actions menu. Only option 0 enables "Open
// video" and shows the video group, while the camera group shows in all other cases. Options 1 to
// 3 enable camera detection.
void TestMarkerView::inputOption_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("portal");
    QTest::addColumn<bool>("openVideo");
    QTest::addColumn<bool>("detectCameras");
    QTest::addColumn<bool>("videoGroup");
    QTest::newRow("video") << 0 << false << true << false << true;
    QTest::newRow("camera") << 1 << false << false << true << false;
    QTest::newRow("portal, manual") << 2 << false << false << true << false;
    QTest::newRow("portal, automatic") << 3 << true << false << true << false;
}

// The row's option is chosen in the tool bar's combo box. The test then checks that the
// controller, the form's own combo box and every dependent control follow it.
void TestMarkerView::inputOption()
{
    QFETCH(int, option);
    QFETCH(bool, portal);
    QFETCH(bool, openVideo);
    QFETCH(bool, detectCameras);
    QFETCH(bool, videoGroup);
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    // Chosen in the tool bar's copy of the box, like a user would.
    rig.view()->getInputSelectionComboBox()->setCurrentIndex(option == 0 ? 1 : 0);
    rig.view()->getInputSelectionComboBox()->setCurrentIndex(option);
    QCOMPARE(c->getImageStitchingInputOption(), option);
    QCOMPARE(ui->comboBox_input_option->currentIndex(), option);
    // isHidden is used because it reflects an explicit show or hide even when the window itself is
    // not exposed. The menu's QAction has its own visibility flag, so isVisible is used there.
    QCOMPARE(!ui->dockWidget_controller_asp_ao->isHidden(), portal);
    QCOMPARE(!ui->toolBar_controller_asp_ao_actions->isHidden(), portal);
    QCOMPARE(ui->menuActions->menuAction()->isVisible(), portal);
    QCOMPARE(ui->actionOpen_video->isEnabled(), openVideo);
    QCOMPARE(ui->actionDetect_Cameras->isEnabled(), detectCameras);
    QCOMPARE(!ui->groupBox_video_input->isHidden(), videoGroup);
    QCOMPARE(!ui->groupBox_camera_input->isHidden(), !videoGroup);
}

// The status column is the portal's status index, named in each row: 0 Unknown, 1 Idle, 2 Alarm, 3
// Run, 4 Home, 5 Hold:0, 6 Hold:1, 10 Jog. The enabled list names the controls that must be on,
// and every other checked control must be off.
void TestMarkerView::statusDisplay_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("run"); // a G-code file runs
    // all is the set of actions and buttons that are on at Idle with no file running. The move
    // buttons in moves are added only for that row.
    const QStringList all{"actionHold", "actionRun_or_Resume", "actionStop", "actionHome", "actionSoft_Reset",
                          "actionReset_Zero", "pushButton_reset_zero_to_given_pos", "pushButton_asp_ao_home",
                          "pushButton_asp_ao_run_or_resume", "pushButton_asp_ao_stop", "pushButton_asp_ao_hold"};
    const QStringList moves{"pushButton_move_to_absolute_position", "pushButton_move_left", "pushButton_move_top",
                            "pushButton_move_right", "pushButton_move_bottom"};
    // Unknown enables nothing and shares Alarm's red style.
    QTest::newRow("Unknown") << 0 << QStringList() << "background-color: red; color: white;" << false;
    QTest::newRow("Idle") << 1 << all + moves << "background-color: palette(button); color: palette(text);" << false;
    QTest::newRow("Alarm") << 2 << QStringList{"actionSoft_Reset", "actionHome", "pushButton_asp_ao_home"}
                           << "background-color: red; color: white;" << false;
    QTest::newRow("Run") << 3
                         << QStringList{"actionHold", "actionStop", "pushButton_asp_ao_hold", "pushButton_asp_ao_stop"}
                         << "background-color: lime; color: black;" << false;
    QTest::newRow("Hold:0") << 5
                            << QStringList{"actionRun_or_Resume", "actionStop", "pushButton_asp_ao_run_or_resume",
                                           "pushButton_asp_ao_stop"}
                            << "background-color: yellow; color: black;" << false;
    // Stop is offered whenever the machine can move: also slowing down, homing and jogging.
    QTest::newRow("Hold:1") << 6
                            << QStringList{"actionRun_or_Resume", "pushButton_asp_ao_run_or_resume", "actionStop",
                                           "pushButton_asp_ao_stop"}
                            << "background-color: yellow; color: black;" << false;
    QTest::newRow("Home") << 4 << QStringList{"actionStop", "pushButton_asp_ao_stop"}
                          << "background-color: lime; color: black;" << false;
    QTest::newRow("Jog") << 10 << QStringList{"actionStop", "pushButton_asp_ao_stop"}
                         << "background-color: lime; color: black;" << false;
    // A dwell or a gap between moves shows Idle: only hold and stop act on a running file.
    QTest::newRow("Idle, file runs") << 1
                                     << QStringList{"actionHold", "actionStop", "pushButton_asp_ao_hold",
                                                    "pushButton_asp_ao_stop"}
                                     << "background-color: palette(button); color: palette(text);" << true;
    QTest::newRow("Hold:0, file runs") << 5
                                       << QStringList{"actionRun_or_Resume", "actionStop",
                                                      "pushButton_asp_ao_run_or_resume", "pushButton_asp_ao_stop"}
                                       << "background-color: yellow; color: black;" << true;
}

// Rows marked "run" drive a real file through the Grbl emulator. The other rows set the status
// index directly on the portal.
void TestMarkerView::statusDisplay()
{
    QFETCH(int, status);
    QFETCH(QStringList, enabled);
    QFETCH(QString, style);
    QFETCH(bool, run);
    // A file runs on the emulator and stays in its dwell (Idle), or is held there (Hold:0).
    GrblEmulator emulator;
    QTemporaryDir dir;
    if (run) {
        QVERIFY(emulator.start());
        emulator.setSteppedMotion(true);
        const QString port = emulator.portName();
        // Set before the rig is created, so the module lists only the emulator's port, which
        // becomes index 0.
        ControllerAreaScanPortal::setPortLister(
            [port] { return QList<ControllerAreaScanPortal::PortInfo>{{port, "Emulated Grbl"}}; });
    }
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    ViewArucoMarkerIS *view = rig.view();
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    if (run) {
        // Cleared once the rig has listed the emulator's port. The index 0 selected next is that
        // port.
        ControllerAreaScanPortal::setPortLister({});
        portal->setSelectedSerialPortIndex(0);
        portal->setBootWaitMs(1000);
        portal->setStartSerialPortConnection(true);
        // QTRY_COMPARE polls, for five seconds by default, until the connected portal reports Idle
        // (1). Only then does the file start.
        QTRY_COMPARE(portal->getStatusIndex(), 1);
        QFile file(dir.filePath("dwell.gcode"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Moves to X1, dwells with G4 P1, then moves to X2. Waiting until the emulator has
        // received G4P1 puts the check inside the dwell, where the status reads Idle while the
        // file is still active.
        file.write("G1X1\nG4P1\nG1X2\n");
        file.close();
        portal->setSelectedGCodeFileNameNPath(file.fileName());
        portal->runOrResume();
        QVERIFY(emulator.waitFor([&] { return emulator.lines().contains("G4P1"); }, 30000));
        // The Hold:0 row holds during the dwell. getIsRunActive then confirms that the file still
        // counts as running, which is what changes the enabled set in the "file runs" rows.
        if (status == 5)
            portal->hold();
        QTRY_COMPARE(portal->getStatusIndex(), status);
        QVERIFY(portal->getIsRunActive());
    } else {
        // Without a file, the status index is set directly, and the view must react to the setter
        // alone.
        portal->setStatusIndex(status);
    }
    // actionReset_Zero is hidden for good, and a hidden action is never enabled.
    const QStringList checked{"actionHold", "actionRun_or_Resume", "actionStop", "actionHome", "actionSoft_Reset",
                              "pushButton_reset_zero_to_given_pos", "pushButton_asp_ao_home",
                              "pushButton_asp_ao_run_or_resume", "pushButton_asp_ao_stop", "pushButton_asp_ao_hold",
                              "pushButton_move_to_absolute_position", "pushButton_move_left", "pushButton_move_top",
                              "pushButton_move_right", "pushButton_move_bottom"};
    // Each name is looked up first as an action and then as a push button. A name that matches
    // neither fails the test. Each control's enabled state must equal whether the row lists it. In
    // the Alarm row, for example, only Soft Reset, Home and the portal's home button are on.
    for (const QString &name : checked) {
        bool isEnabled = false;
        if (auto *action = view->findChild<QAction *>(name))
            isEnabled = action->isEnabled();
        else if (auto *button = view->findChild<QPushButton *>(name))
            isEnabled = button->isEnabled();
        else
            QFAIL(qPrintable("no control " + name));
        QVERIFY2(isEnabled == enabled.contains(name), qPrintable(name));
    }
    // The status text must start with exactly five spaces: it starts with five and does not start
    // with six.
    auto *label = view->findChild<QLabel *>("label_asp_status");
    QCOMPARE(label->styleSheet(), style);
    QVERIFY(label->text().startsWith("     "));
    QVERIFY(!label->text().startsWith("      "));
}

// Calls the view's display update directly. Connected means "Yes", both connect controls checked,
// the port box locked and Unlock available. Disconnected reverses the label, Unlock and the port
// box.
void TestMarkerView::connectionControls()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    rig.view()->updateConnectionControls(true);
    QCOMPARE(ui->label_serial_port_connection->text(), QString("Yes"));
    QVERIFY(ui->actionConnect->isChecked());
    QVERIFY(ui->pushButton_asp_ao_connect->isChecked());
    QVERIFY(!ui->comboBox_serial_port_names->isEnabled());
    QVERIFY(ui->actionUnlock->isEnabled());
    // Showing the state must not connect: the port stays as it was.
    QVERIFY(!c->getControllerAreaScanPortal()->getStartSerialPortConnection());
    rig.view()->updateConnectionControls(false);
    QCOMPARE(ui->label_serial_port_connection->text(), QString("No"));
    QVERIFY(!ui->actionUnlock->isEnabled());
    QVERIFY(ui->comboBox_serial_port_names->isEnabled());
}

// Each value set on the slider must reach the spin box, stay on the slider once the controller has
// stored it as value * 0.01, and come back as the same whole percentage.
void TestMarkerView::alphaRoundTrip()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    for (int value : {29, 58, 57, 1, 100}) {
        ui->horizontalSlider_alpha_value->setValue(value);
        QCOMPARE(ui->spinBox_alpha_value->value(), value);
        QCOMPARE(ui->horizontalSlider_alpha_value->value(), value);
        // QCOMPARE on doubles uses a fuzzy comparison, so value * 0.01 is matched without
        // requiring exact bits.
        QCOMPARE(c->getAlphaValue(), value * 0.01);
    }
}

// An index beyond the listed ports is replaced by 0 in the setter itself. With no ports listed the
// index 3 is stored as 0.
void TestMarkerView::serialPortIndexCorrected()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    QComboBox *box = rig.view()->form()->comboBox_serial_port_names;
    // Beyond the listed ports (none, or those this machine has): written back as 0, once.
    portal->setSelectedSerialPortIndex(box->count() + 3);
    QCOMPARE(portal->getSelectedSerialPortIndex(), 0);
}

// The ratio is height / width. Width 1000 at 0.75 gives height 750. Height 600 then gives width
// 600 / 0.75 = 800. With ratio 0, height 300 leaves the width at 800.
void TestMarkerView::sizeCoupling()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    c->setSelectedTemplateRatio(0.75f);
    ui->spinBox_stitched_img_width->setValue(1000);
    QCOMPARE(c->getStitchedImageHeight(), 750);
    QCOMPARE(ui->spinBox_stitched_img_height->value(), 750);
    ui->spinBox_stitched_img_height->setValue(600);
    QCOMPARE(c->getStitchedImageWidth(), 800);
    QCOMPARE(ui->spinBox_stitched_img_width->value(), 800);
    // Without a ratio the other side is left alone.
    c->setSelectedTemplateRatio(0.0f);
    ui->spinBox_stitched_img_height->setValue(300);
    QCOMPARE(c->getStitchedImageWidth(), 800);
}

// Both sides are capped at 32767 and fractions are dropped. At 0.5, a width of 100000 is capped to
// 32767 and the height becomes 16383.5, stored as 16383. At 10, a width of 5000 would need a
// height of 50000, so the height is capped at 32767 while the width stays at 5000.
void TestMarkerView::sizesBoundedToACanvas_data()
{
    QTest::addColumn<float>("ratio");
    QTest::addColumn<bool>("typeWidth");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("width typed past the largest side") << 0.5f << true << 100000 << 32767 << 16383;
    QTest::newRow("height typed past the largest side") << 2.0f << false << 100000 << 16383 << 32767;
    QTest::newRow("width whose height would pass it") << 10.0f << true << 5000 << 5000 << 32767;
    QTest::newRow("height whose width would pass it") << 0.1f << false << 5000 << 32767 << 5000;
}

// No side a canvas cannot have, typed or coupled.
void TestMarkerView::sizesBoundedToACanvas()
{
    QFETCH(float, ratio);
    QFETCH(bool, typeWidth);
    QFETCH(int, typed);
    QFETCH(int, width);
    QFETCH(int, height);
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    c->setSelectedTemplateRatio(ratio);
    QSpinBox *box = typeWidth ? ui->spinBox_stitched_img_width : ui->spinBox_stitched_img_height;
    // Setting the box's value takes the same path as typing into it. Both the controller and both
    // boxes must end with the bounded sizes.
    box->setValue(typed);
    QCOMPARE(c->getStitchedImageWidth(), width);
    QCOMPARE(c->getStitchedImageHeight(), height);
    QCOMPARE(ui->spinBox_stitched_img_width->value(), width);
    QCOMPARE(ui->spinBox_stitched_img_height->value(), height);
}

// Generate with a size the machine cannot hold: refused with the size and
// the memory it needs, before the empty picture of that size is made.
void TestMarkerView::canvasBeyondMemoryRefusedAtGenerate()
{
    // A video input and path are set so that Generate has an input. The size of 30000 x 30000 is
    // what the refusal must report.
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    c->setImageStitchingInputOption(0);
    c->setSelectedVideoNameNPath(rig.work.filePath("board.mp4"));
    c->setStitchedImageWidth(30000);
    c->setStitchedImageHeight(30000);
    rig.dialogs.calls.clear();
    rig.dialogs.buttons << QMessageBox::Ok;
    {
        // The 1 GiB address-space limit applies only inside this block, so the click runs under it
        // and the checks afterwards run without it. isActive fails the test where the limit could
        // not be set.
        const vxtest::AddressSpaceLimit limit(std::uint64_t(1) << 30);
        QVERIFY(limit.isActive());
        QTest::mouseClick(ui->pushButton_generate, Qt::LeftButton);
    }
    QCOMPARE(rig.dialogs.count("warning"), 1);
    QCOMPARE(rig.dialogs.calls.last().title, QString("Stitched Image Too Large"));
    const QString text = rig.dialogs.calls.last().text;
    // The message must name the size, an estimate of 17.x or 18.x GB, and the available memory in
    // MB or GB in any number format.
    QVERIFY2(QRegularExpression("^Image stitching failed: a stitched image of 30000 x 30000 pixels needs about "
                                "1[78]\\.\\d+ GB of memory, but only [0-9.,]+ [MG]B are available\\.$")
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    // The refusal comes before any work: no run is marked as running and no stitched picture
    // exists.
    QVERIFY(!c->getIsImageStitchingProcessRunning());
    QVERIFY(c->getStitchedImage().empty());
}

// The template is 100 x 75, so its height / width is 0.75. 4000 x 3000 matches. For 4001 x 3000
// the matching height is 3000.75, within a pixel, so no note is shown. 4000 x 4000 gives 1 and
// 4000 x 2000 gives 0.5, and each is named in the note.
void TestMarkerView::canvasRatioNote_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("note");
    const QString stretched = "The merged image's height / width is %1, the template's is 0.75: the run stretches "
                              "the board unevenly. \"Set Template Default Settings\" sets the template's size.";
    QTest::newRow("the template's ratio") << 4000 << 3000 << QString();
    QTest::newRow("within a pixel") << 4001 << 3000 << QString();
    QTest::newRow("last session's square") << 4000 << 4000 << stretched.arg("1");
    QTest::newRow("wider") << 4000 << 2000 << stretched.arg("0.5");
}

// The sizes shown are the run's; a ratio other than the template's is said
// beside them until the template's size is set.
void TestMarkerView::canvasRatioNote()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, note);
    {
        // Written before the rig exists, so the module opens with these sizes and the second
        // template selected. Closing the block destroys the QSettings object, which writes its
        // changes.
        QSettings settings(vx::kOrganisation, "ArucoMarkerISModule");
        settings.beginGroup("ArucoMarkerISSettings");
        settings.setValue("setStitchedImageWidth", width);
        settings.setValue("setStitchedImageHeight", height);
        settings.setValue("setSelectedTemplateIndex", 1);
    }
    MarkerModuleRig rig; // "Board B", 100 x 75, sorts second
    ControllerArucoMarkerIS *c = rig.create();
    ViewArucoMarkerIS *window = rig.view();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Ui::ViewArucoMarkerIS *ui = window->form();
    QCOMPARE(ui->label_selected_template_ratio->text(), QString("0.75"));
    QCOMPARE(ui->spinBox_stitched_img_width->value(), width);
    QCOMPARE(ui->spinBox_stitched_img_height->value(), height);
    QCOMPARE(ui->label_canvas_ratio_note->text(), note);
    // isVisibleTo is used because the window's own visibility does not matter, only whether the
    // label is shown within it.
    QCOMPARE(ui->label_canvas_ratio_note->isVisibleTo(window), !note.isEmpty());
    // The default-settings button takes the template's 100 x 75 as the run size, which matches the
    // ratio and hides the note.
    QTest::mouseClick(ui->pushButton_set_template_default_settings, Qt::LeftButton);
    QCOMPARE(c->getStitchedImageWidth(), 100);
    QCOMPARE(c->getStitchedImageHeight(), 75);
    QVERIFY(!ui->label_canvas_ratio_note->isVisibleTo(window));
}

// Line breaks and the line separator become single spaces and are trimmed at the end. Direction
// overrides, zero-width characters and format characters are removed.
void TestMarkerView::templateNamesOnOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line breaks") << "A3\nboard\r\n" << "A3 board";
    QTest::newRow("line separator") << "B\u2028C" << "B C";
    // Shown as is, it would turn the rest of the name around.
    QTest::newRow("right-to-left override") << "Board \u202Efdp.exe" << "Board fdp.exe";
    QTest::newRow("zero-width space and joiner") << "A\u200B3\u200D" << "A3";
    // U+E0041 takes two UTF-16 units in a QString. The expected "A4" shows that both units are
    // removed.
    QTest::newRow("format character beyond the first plane") << QString("A") + QString::fromUcs4(U"\U000E0041") + "4"
                                                            << "A4";
}

// A line break in a name does not add lines to the template list, and
// invisible format characters do not change how the rest reads.
void TestMarkerView::templateNamesOnOneLine()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    MarkerModuleRig rig;
    // Set before create, so the template list is built from this single board.
    rig.templates = {vxtest::boardTemplate(name, "id1")};
    rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    QCOMPARE(ui->comboBox_template_list->count(), 1);
    QCOMPARE(ui->comboBox_template_list->itemText(0), shown);
}

// The heat map asked for when the run could not make it: the window says
// so and why, where the box used to do nothing.
void TestMarkerView::heatMapThatCouldNotBeMade()
{
    // While the FailingAllocation is in scope, any allocation of at least 64 * 64 = 4096 bytes
    // fails. This is the size of the single-channel weights matrix, so making the heat map fails
    // for lack of memory.
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    const cv::Mat weights(64, 64, CV_8UC1, cv::Scalar(7));
    {
        const allocationfaults::FailingAllocation allocation([](double bytes, int) { return bytes >= 64 * 64; });
        QVERIFY(!c->getBusiness()->createWeightsColorMaps(weights));
    }
    // A stitched picture is set so that the group box has an image to lay the heat map over.
    c->setStitchedImage(cv::Mat(64, 64, CV_8UC3, cv::Scalar::all(90)));
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    rig.dialogs.calls.clear();
    // Checking the box shows a single warning that gives the reason recorded when the heat map
    // could not be made.
    ui->groupBox_show_weights_color_map_image->setChecked(true);
    QCOMPARE(rig.dialogs.count("warning"), 1);
    QCOMPARE(rig.dialogs.calls.last().title, QString("Heat Map"));
    QCOMPARE(rig.dialogs.calls.last().text, QString("The heat map cannot be shown: it could not be made at the end of "
                                                    "the run: there is not enough memory."));
    // Moving the crossfade slider asks nothing again.
    ui->horizontalSlider_alpha_value->setValue(ui->horizontalSlider_alpha_value->value() + 10);
    QCOMPARE(rig.dialogs.count("warning"), 1);
}

void TestMarkerView::preciseScanSwitch_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("restored");
    QTest::newRow("typed 3") << 3 << 3;
    QTest::newRow("typed 0") << 0 << 1;
    QTest::newRow("none typed") << -1 << 1;
}

void TestMarkerView::preciseScanSwitch()
{
    QFETCH(int, typed);
    QFETCH(int, restored);
    // Unchecking the switch sets the iteration count to 0 in both the controller and the box.
    // Checking it again restores the last count typed, or 1 when that count was 0.
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    if (typed < 0) {
        // A fresh window whose stored count is 0.
        c->setAutomatedPortalIterationCount(0);
        rig.destroy();
        c = rig.create();
    }
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    if (typed >= 0) {
        // A different value is set first so that the typed value is a real change. A typed 1 is
        // preceded by 2, and every other value by 1.
        ui->spinBox_no_of_advance_iterations_for_automated_portal->setValue(typed == 1 ? 2 : 1);
        ui->spinBox_no_of_advance_iterations_for_automated_portal->setValue(typed);
    }
    ui->checkBox_run_advance_image_stitching->setChecked(true);
    ui->checkBox_run_advance_image_stitching->setChecked(false);
    QCOMPARE(c->getAutomatedPortalIterationCount(), 0);
    QCOMPARE(ui->spinBox_no_of_advance_iterations_for_automated_portal->value(), 0);
    ui->checkBox_run_advance_image_stitching->setChecked(true);
    QCOMPARE(c->getAutomatedPortalIterationCount(), restored);
    QCOMPARE(ui->spinBox_no_of_advance_iterations_for_automated_portal->value(), restored);
}

void TestMarkerView::cameraViewChecks_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("video input") << 0 << "No live camera input selection option selected"
                                 << "Please select a live camera option from the input selection drop down menu to "
                                    "continue!";
    QTest::newRow("camera without cameras")
        << 1 << "No Video Camera Found"
        << "Please click detect cameras and select a video camera from the camera input drop down menu to continue!";
}

// Each row's option makes the camera view impossible to open. The action must show the row's
// warning and leave the action unchecked, the controller's switch off and no previewer created.
void TestMarkerView::cameraViewChecks()
{
    QFETCH(int, option);
    QFETCH(QString, title);
    QFETCH(QString, text);
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    c->setImageStitchingInputOption(option);
    rig.dialogs.calls.clear();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    ui->actionShow_Camera_View_Window->trigger();
    QCOMPARE(rig.dialogs.count("warning"), 1);
    QCOMPARE(rig.dialogs.calls.last().title, title);
    QCOMPARE(rig.dialogs.calls.last().text, text);
    QVERIFY(!ui->actionShow_Camera_View_Window->isChecked());
    QVERIFY(!c->getOnOffCameraViewWindow());
    QVERIFY(!c->getLiveCameraPreviewer());
}

// An empty scene is cleared without asking. With a picture, the first queued answer, No, keeps it,
// and Yes then removes it.
void TestMarkerView::deleteImageOnEmptyScene()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    rig.dialogs.calls.clear();
    ui->actionClear_Image->trigger();
    QVERIFY(rig.dialogs.calls.isEmpty());
    // With a picture: asked, and No keeps it.
    c->setStitchedImage(cv::Mat(5, 5, CV_8UC3, cv::Scalar::all(1)));
    rig.dialogs.buttons << QMessageBox::No;
    QTest::mouseClick(ui->pushButton_clear_scene, Qt::LeftButton);
    QCOMPARE(rig.dialogs.calls.last().title, QString("Delete Image"));
    QVERIFY(!c->getStitchedImage().empty());
    rig.dialogs.buttons << QMessageBox::Yes;
    QTest::mouseClick(ui->pushButton_clear_scene, Qt::LeftButton);
    QVERIFY(c->getStitchedImage().empty());
}

void TestMarkerView::runRule_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("cameraSettings");
    QTest::newRow("video run") << 0 << false;
    QTest::newRow("camera run") << 1 << true;
    QTest::newRow("gantry run") << 3 << true;
}

// While a run is marked as running, camera settings are available only for live inputs (1 and 3).
// Generate and both input boxes are locked, and Stop is open. Ending the run reverses these and
// enables saving.
void TestMarkerView::runRule()
{
    QFETCH(int, option);
    QFETCH(bool, cameraSettings);
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    Ui::ViewArucoMarkerIS *ui = rig.view()->form();
    c->setImageStitchingInputOption(option);
    QVERIFY(!ui->pushButton_camera_settings->isEnabled());
    c->setIsImageStitchingProcessRunning(true);
    QCOMPARE(ui->pushButton_camera_settings->isEnabled(), cameraSettings);
    QVERIFY(!ui->pushButton_generate->isEnabled());
    QVERIFY(!ui->actionGenerate->isEnabled());
    QVERIFY(!ui->comboBox_input_option->isEnabled());
    QVERIFY(!rig.view()->getInputSelectionComboBox()->isEnabled());
    QVERIFY(ui->pushButton_stop_generation->isEnabled());
    c->setIsImageStitchingProcessRunning(false);
    QVERIFY(!ui->pushButton_camera_settings->isEnabled());
    QVERIFY(ui->pushButton_generate->isEnabled());
    QVERIFY(ui->actionSave_Image->isEnabled());
}

// The queued No refuses the close: close returns false and the window stays up. The progress count
// of 42 still reaching the bar shows that the view still receives the controller's updates.
void TestMarkerView::refusedCloseKeepsSubscriptions()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    QPointer<ViewArucoMarkerIS> view = rig.view();
    rig.dialogs.buttons << QMessageBox::No;
    QVERIFY(!view->close());
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QVERIFY(rig.controller);
    c->setProgressCount(42);
    QCOMPARE(view->getProgressBar()->value(), 42);
}

// Clearing the Velorix-AMIS store starts from no stored settings. The message must appear as a
// single information dialog as soon as it is set, with no later step needed.
void TestMarkerView::messageShownAtOnce()
{
    {
        QSettings settings(vx::kOrganisation, "Velorix-AMIS");
        settings.clear();
    }
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    rig.dialogs.calls.clear();
    c->setDialogBoxMessage("Something to read");
    QCOMPARE(rig.dialogs.count("information"), 1);
    QVERIFY(rig.dialogs.calls.last().title.endsWith(" - Image Stitching with Position Markers"));
    QCOMPARE(rig.dialogs.calls.last().text, QString("Something to read"));
    // Gantry text is shown as plain text, never as markup.
    c->getControllerAreaScanPortal()->setFeedBackMessage("Alarm Message : <b>ALARM:1</b>");
    QVERIFY(rig.dialogs.calls.last().title.endsWith(" - Controler Area Scan Portal"));
    QVERIFY(rig.dialogs.calls.last().text.contains("&lt;b&gt;ALARM:1&lt;/b&gt;"));
}

// The first window closes at 0, 0 with a size of 500 x 400. A stored screen count of 2 against the
// single offscreen screen makes the second window open centred instead.
void TestMarkerView::layoutCentredOnFewerScreens()
{
    QRect closedAt;
    {
        MarkerModuleRig rig;
        rig.create();
        rig.view()->setGeometry(0, 0, 500, 400);
        closedAt = rig.view()->geometry();
    }
    {
        // Last closed with two screens; the offscreen platform has one.
        QSettings settings(vx::kOrganisation, "Velorix-AMIS");
        settings.setValue("lastSavedScreenCount", 2);
    }
    MarkerModuleRig rig;
    rig.create();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The old centre must differ from the screen's centre, otherwise the centring check below
    // would pass without any move.
    QVERIFY(closedAt.center() != screen.center());
    // Centred with the size it had then; the tool bars filled in later may
    // make it grow downwards.
    QVERIFY(qAbs(rig.view()->geometry().center().x() - screen.center().x()) <= 2);
    QVERIFY(rig.view()->geometry().top() > closedAt.top());
}

// A stored state that Qt cannot read (a dock area numbered beyond the four
// there are) once ended the program when the module opened: it is dropped
// with one warning, when the window opens and by "Restore View Layout".
void TestMarkerView::damagedStoredLayoutIsDropped_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("at opening") << "lastViewLayoutWindowState";
    QTest::newRow("Restore View Layout") << "restoreViewLayoutWindowState";
}

// The first rig, in its own block, opens and closes a window so the stored state exists. The
// damage lambda requires that state to be present before rewriting it.
void TestMarkerView::damagedStoredLayoutIsDropped()
{
    QFETCH(QString, key);
    const bool atOpening = key.startsWith("last");
    const auto damage = [&key] {
        QSettings settings(vx::kOrganisation, "Velorix-AMIS");
        const QByteArray state = settings.value(key).toByteArray();
        QVERIFY(!state.isEmpty());
        settings.setValue(key, vxtest::withDockAreaBeyondTheAreas(state));
    };
    {
        MarkerModuleRig rig;
        rig.create();
    }
    if (atOpening) {
        damage();
        // ignoreMessage is registered before the warning can be emitted. Qt Test also fails the
        // test if the expected warning never comes.
        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning(key));
    }
    MarkerModuleRig rig;
    rig.create();
    QVERIFY(rig.view());
    if (!atOpening) {
        damage();
        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning(key));
        rig.view()->findChild<QAction *>("actionRestore_View_Layout")->trigger();
    }
    // The damaged key is removed from the store, and the window still holds its three dock
    // widgets.
    QVERIFY(!QSettings(vx::kOrganisation, "Velorix-AMIS").contains(key));
    QCOMPARE(rig.view()->findChildren<QDockWidget *>().size(), 3);
}

VX_REGISTER_TEST(TestMarkerView)
#include "tst_markerview.moc"
