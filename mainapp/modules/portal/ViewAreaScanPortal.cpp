/*
 * Builds the gantry window, fills it from the controller's observables and forwards every user
 * action to a controller method. The constructor subscribes once to each observable and keeps each
 * subscription; the destructor ends them before the form is deleted. Whenever the port state or
 * the link state changes, updateConnectionControls runs, and on a link change updateStatusDisplay
 * runs after it. The later call therefore decides the actions both of them set. Stop, Hold, Resume
 * and Disconnect are marked with UserInputGate::letThrough so they still work while the gantry
 * waits. The window layout is saved to settings on destruction and restored on construction only
 * when the stored version matches the running one.
 */
#include "modules/portal/ViewAreaScanPortal.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QSignalBlocker>
#include <cmath>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "drawing/UserDialogs.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "io/ApplicationIdentity.h"
#include "io/FloatingWindows.h"
#include "io/StoredWindowLayout.h"
#include "ui_ViewAreaScanPortal.h"
#include "modules/portal/GantryControls.h"
#include "modules/portal/GrblStatusColors.h"
#include "modules/portal/UserInputGate.h"
#include "options/QuietUpdate.h"

// The window's icons live in a static library: register them before use.
static void initPortalResources()
{
    // The static initialiser runs the lambda once per process, however many windows are built;
    // Q_INIT_RESOURCE has to be called outside any namespace, which is why this function sits
    // before the anonymous one.
    static const bool done = [] {
        Q_INIT_RESOURCE(portal);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// Settings application name under which the window layout is stored, apart from the program's
// other settings.
constexpr const char *kLayoutApplication = "Velorix-AIS";

// Six significant digits, for example 123.456789 is shown as "123.457" and 0.5 as "0.5".
QString positionText(double value) { return QString::number(value, 'g', 6); }
} // namespace

ViewAreaScanPortal::ViewAreaScanPortal(ControllerAreaScanPortal *controller, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::ViewAreaScanPortal), controller(controller)
{
    initPortalResources();
    // Indexed by the controller's status index, 0 to 10; updateStatusDisplay maps anything outside
    // that range to 0, "Unknown".
    statusNames << tr("Unknown") << tr("Idle") << tr("Alarm") << tr("Run") << tr("Home") << tr("Hold") << tr("Hold")
                << tr("Queue") << tr("Check") << tr("Door") << tr("Jog");
    // The colour lists are indexed like statusNames and must have at least as many entries.
    statusBackgroundColors = vx::grblStatusBackgroundColors();
    statusTextColors = vx::grblStatusTextColors();
    ui->setupUi(this);
    setWindowTitle(QString(vx::kApplication) + " - " + tr("Controller - DUV-UZ"));
    // Restored before the progress bar and the subscriptions are set up, so only the form's own
    // widgets and toolbars take part.
    restoreSavedViewLayout();

    progressBar = new QProgressBar();
    progressBar->setObjectName("progressBarStatus");
    progressBar->setTextVisible(true);
    statusBar()->addPermanentWidget(progressBar, 2);
    setStyleSheet("QProgressBar {background-color: #C0C6CA;border-radius: 3px;margin: 0px 8px;padding: 0px;height: 4px;}");

    ui->label_full_path->hide();
    ui->label_gcode_file_full_path->hide();
    ui->actionSoft_Reset->setVisible(false);
    ui->actionFlush->setVisible(false);
    // Taken at once also while the gantry waits for an answer to a manual
    // command; a machine held meanwhile can be resumed.
    for (QAction *action : {ui->actionStop, ui->actionHold, ui->actionResume, ui->actionDisconnect}) {
        UserInputGate::letThrough(action);
        // Both the action and its toolbar button are marked, because the gate sees the button's
        // own clicks as well as the triggered action.
        UserInputGate::letThrough(ui->toolBarActions->widgetForAction(action));
    }

    subscriptions.push_back(
        controller->getObservableSerialPortDescriptionList().subscribe([this](const QStringList &descriptions) {
            vx::quietly(ui->comboBox_serial_port_names, [&](QComboBox *box) {
                box->clear();
                box->addItems(descriptions);
            });
        }));
    subscriptions.push_back(controller->getObservableSelectedSerialPortIndex().subscribe([this](const int &index) {
        QComboBox *box = ui->comboBox_serial_port_names;
        // An index the box cannot show is replaced by 0. For example, if the list shrinks to two
        // ports while index 3 is selected, 0 is written back, this lambda runs again with 0 and
        // selects the first entry.
        if (box->count() == 0 || index >= box->count() || index < 0) {
            // Writing back re-enters here with 0 (or again with an empty box, which stops at 0).
            if (index != 0)
                this->controller->setSelectedSerialPortIndex(0);
            return;
        }
        vx::quietly(box, [index](QComboBox *b) { b->setCurrentIndex(index); });
    }));
    subscriptions.push_back(controller->getObservableIsSerialPortOpen().subscribe(
        [this](const bool &open) { updateConnectionControls(open); }));
    subscriptions.push_back(
        controller->getObservableStatusIndex().subscribe([this](const int &status) { updateStatusDisplay(status); }));
    subscriptions.push_back(controller->getObservableMachinePosXY().subscribe([this](const QPointF &position) {
        const bool open = this->controller->getIsSerialPortOpen();
        // With the port closed the labels show "0" whatever position the controller still holds.
        ui->label_machine_pos_x->setText(open ? positionText(position.x()) : QStringLiteral("0"));
        ui->label_machine_pos_y->setText(open ? positionText(position.y()) : QStringLiteral("0"));
    }));
    subscriptions.push_back(controller->getObservableWorkPosXY().subscribe([this](const QPointF &position) {
        const bool open = this->controller->getIsSerialPortOpen();
        ui->label_work_pos_x->setText(open ? positionText(position.x()) : QStringLiteral("0"));
        ui->label_work_pos_y->setText(open ? positionText(position.y()) : QStringLiteral("0"));
    }));
    subscriptions.push_back(controller->getObservableFeedRate().subscribe(
        [this](const int &feed) { ui->label_feed_rate->setText(QString::number(feed)); }));
    subscriptions.push_back(controller->getObservableFeedBackMessage().subscribe(
        [this](const QString &text) { showFeedBackMessage(text); }));
    subscriptions.push_back(controller->getObservableSelectedGCodeFileNameNPath().subscribe([this](const QString &path) {
        ui->label_gcode_file_name->setText(QFileInfo(path).fileName());
        ui->label_gcode_file_full_path->setText(path);
    }));
    subscriptions.push_back(controller->getObservableManualMovementFeedRate().subscribe([this](const int &feed) {
        vx::quietly(ui->spinBox_manual_movement_feedrate, [feed](QSpinBox *box) { box->setValue(feed); });
    }));
    const auto intBox = [](QSpinBox *box) {
        // Float values are truncated toward zero for the integer boxes: 12.9 becomes 12 and -3.7
        // becomes -3.
        return [box](const float &value) { vx::quietly(box, [value](QSpinBox *b) { b->setValue(int(std::trunc(value))); }); };
    };
    subscriptions.push_back(controller->getObservableAbsolutePositionX().subscribe(intBox(ui->spinBox_absolute_position_x)));
    subscriptions.push_back(controller->getObservableAbsolutePositionY().subscribe(intBox(ui->spinBox_absolute_position_y)));
    subscriptions.push_back(controller->getObservableRelativeDistance().subscribe([this](const float &distance) {
        vx::quietly(ui->doubleSpinBox_relative_distance_value, [distance](QDoubleSpinBox *box) {
            // The box reports every keystroke; writing its own value back would
            // reformat the text under the user's cursor ("1" becomes "1.00").
            if (std::abs(box->value() - double(distance)) >= 0.5 * std::pow(10.0, -box->decimals()))
                box->setValue(double(distance));
        });
    }));
    subscriptions.push_back(
        controller->getObservableResetZeroPositionX().subscribe(intBox(ui->spinBox_reset_zero_position_x)));
    subscriptions.push_back(
        controller->getObservableResetZeroPositionY().subscribe(intBox(ui->spinBox_reset_zero_position_y)));
    // The value itself is not used; both displays are rebuilt from the controller's current
    // getters.
    subscriptions.push_back(controller->getObservableLinkState().subscribe([this](const int &) {
        updateConnectionControls(this->controller->getIsSerialPortOpen());
        updateStatusDisplay(this->controller->getStatusIndex());
    }));
}

ViewAreaScanPortal::~ViewAreaScanPortal()
{
    // Saved first, while the window still has its geometry and toolbars.
    saveViewLayout();
    {
        // The toolbar's signals are blocked while it closes, so no visibility change is reported
        // during teardown.
        const QSignalBlocker blocker(ui->toolBarActions);
        ui->toolBarActions->close();
    }
    // Subscriptions end before the form is deleted, because every callback writes into ui.
    for (const auto &subscription : subscriptions)
        subscription.unsubscribe();
    subscriptions.clear();
    delete progressBar;
    delete ui;
}

void ViewAreaScanPortal::showFeedBackMessage(const QString &text)
{
    // Empty messages are dropped, so clearing the feedback text opens no box.
    if (text.isEmpty())
        return;
    // Alarm lines carry raw device text: never let it be read as markup.
    QMessageBox box(QMessageBox::Information, QString(vx::kApplication) + " - " + tr("Controler Area Scan Portal"),
                    text, QMessageBox::Ok, this);
    box.setObjectName("feedBackMessageBox");
    // The text is raw device output; plain format keeps characters such as < from being read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    UserDialogs::instance()->exec(&box);
}

void ViewAreaScanPortal::updateConnectionControls(bool open)
{
    using State = LinkLifecycle::State;
    const State link = controller->getLinkState();
    // While the device is asked whether it is Grbl (seconds), only Disconnect,
    // which ends the attempt, is offered.
    const bool connecting = !open && link == State::Connecting;
    ui->label_serial_port_connection->setText(open ? tr("Yes") : connecting ? tr("Connecting...") : tr("No"));
    // Connect and the port choice are offered only when the link is fully disconnected, not while
    // connecting, disconnecting or reconnecting.
    ui->actionConnect->setEnabled(!open && link == State::Disconnected);
    ui->comboBox_serial_port_names->setEnabled(!open && link == State::Disconnected);
    // While a file runs only hold, resume and stop reach the machine; while
    // it is stopped or disconnected, nothing.
    const bool ownCommands = vx::leavesManualCommands(link);
    for (QAction *action : {ui->actionHold, ui->actionResume, ui->actionStop})
        action->setEnabled(open);
    for (QAction *action : {ui->actionHome, ui->actionSoft_Reset, ui->actionReset_Zero, ui->actionUnlock})
        action->setEnabled(open && ownCommands);
    // Disconnect is refused while a run is active or requested and while the link is already going
    // down or reconnecting.
    ui->actionDisconnect->setEnabled((open || connecting) && !controller->getIsRunActive() &&
                                     link != State::RunRequested && link != State::Disconnecting &&
                                     link != State::Reconnecting);
}

void ViewAreaScanPortal::updateStatusDisplay(int status)
{
    // For example, a status of 11 or -1 shows "Unknown" with the colour at index 0.
    if (status < 0 || status >= statusNames.size())
        status = 0;
    progressBar->setFormat(controller->getIsConnecting() ? "      " + tr("Status: Connecting...")
                                                         : "      Status: " + statusNames.at(status));
    // The bar stays full; only its text and chunk colour show the state.
    progressBar->setValue(100);
    progressBar->setStyleSheet(
        QString("QProgressBar::chunk:horizontal { background: %1; }").arg(statusBackgroundColors.at(status)));

    // The state shown, mapped by the controller, and the link state decide each action and button;
    // Unlock and Disconnect are not touched here.
    const vx::GantryControls allowed = vx::gantryControls(controller->getMachineStateShown(status), controller->getLinkState());
    ui->actionHold->setEnabled(allowed.hold);
    ui->actionResume->setEnabled(allowed.resume);
    ui->actionStop->setEnabled(allowed.stop);
    ui->actionHome->setEnabled(allowed.home);
    ui->actionSoft_Reset->setEnabled(allowed.softReset);
    ui->actionReset_Zero->setEnabled(allowed.resetZero);
    ui->pushButton_reset_zero_to_given_pos->setEnabled(allowed.resetZero);
    for (QPushButton *button : {ui->pushButton_move_to_position, ui->pushButton_move_left, ui->pushButton_move_top,
                                ui->pushButton_move_right, ui->pushButton_move_bottom})
        button->setEnabled(allowed.moves);
}

void ViewAreaScanPortal::closeEvent(QCloseEvent *event)
{
    // The controller decides whether the window may close; only an accepted close emits
    // viewClosed, after which the controller deletes the window.
    if (controller->closeViewRequest()) {
        event->accept();
        emit viewClosed();
    } else {
        event->ignore();
    }
}

void ViewAreaScanPortal::restoreSavedViewLayout()
{
    vx::followFloatingWindows(this);
    vx::ProgramSettings settings(vx::kOrganisation, kLayoutApplication);
    // A layout stored by another version, or by none, is ignored and the form's default layout
    // stays.
    if (settings.value("lastSavedAppVersion", QString()).toString() != ApplicationIdentity::getVersion())
        return;
    vx::restoreStoredGeometry(this, settings, "lastViewLayoutGeometry");
    vx::restoreStoredState(this, settings, "lastViewLayoutWindowState", 0);
}

void ViewAreaScanPortal::saveViewLayout()
{
    vx::ProgramSettings settings(vx::kOrganisation, kLayoutApplication);
    // The version is stored beside the layout so restoreSavedViewLayout can reject layouts saved
    // by another version.
    settings.setValue("lastSavedAppVersion", ApplicationIdentity::getVersion());
    settings.setValue("lastViewLayoutGeometry", saveGeometry());
    settings.setValue("lastViewLayoutWindowState", vx::saveStateAsSeen(this, 0));
    // Written at once, because the window is being destroyed.
    settings.sync();
}

void ViewAreaScanPortal::on_actionConnect_triggered() { controller->setStartSerialPortConnection(true); }
void ViewAreaScanPortal::on_actionDisconnect_triggered() { controller->setStartSerialPortConnection(false); }
void ViewAreaScanPortal::on_actionHold_triggered() { controller->hold(); }
void ViewAreaScanPortal::on_actionResume_triggered() { controller->runOrResume(); }
void ViewAreaScanPortal::on_actionHome_triggered() { controller->home(); }
void ViewAreaScanPortal::on_actionSoft_Reset_triggered() { controller->softReset(); }
void ViewAreaScanPortal::on_actionStop_triggered() { controller->stop(); }
void ViewAreaScanPortal::on_actionReset_Zero_triggered() { controller->resetZeroToCurrentPosition(); }
void ViewAreaScanPortal::on_actionUnlock_triggered() { controller->unlock(); }
void ViewAreaScanPortal::on_actionFlush_triggered() { controller->flush(); }
// Connected to activated, so only the user's choice reaches the controller, not the index set by
// the selected-port subscription.
void ViewAreaScanPortal::on_comboBox_serial_port_names_activated(int index) { controller->setSelectedSerialPortIndex(index); }
void ViewAreaScanPortal::on_pushButton_gcode_browse_clicked() { controller->selectGCodeFile(); }
void ViewAreaScanPortal::on_spinBox_manual_movement_feedrate_valueChanged(int value)
{
    controller->setManualMovementFeedRate(value);
}
void ViewAreaScanPortal::on_spinBox_absolute_position_x_valueChanged(int value) { controller->setAbsolutePositionX(value); }
void ViewAreaScanPortal::on_spinBox_absolute_position_y_valueChanged(int value) { controller->setAbsolutePositionY(value); }
void ViewAreaScanPortal::on_pushButton_move_to_position_clicked() { controller->goToAbsolutePosition(); }
// Direction codes passed to the controller: 1 left, 2 top, 3 right, 4 bottom.
void ViewAreaScanPortal::on_pushButton_move_top_clicked() { controller->moveToRelativeCordinates(2); }
void ViewAreaScanPortal::on_pushButton_move_left_clicked() { controller->moveToRelativeCordinates(1); }
void ViewAreaScanPortal::on_pushButton_move_right_clicked() { controller->moveToRelativeCordinates(3); }
void ViewAreaScanPortal::on_pushButton_move_bottom_clicked() { controller->moveToRelativeCordinates(4); }
void ViewAreaScanPortal::on_doubleSpinBox_relative_distance_value_valueChanged(double value)
{
    controller->setRelativeDistance(float(value));
}
void ViewAreaScanPortal::on_spinBox_reset_zero_position_x_valueChanged(int value)
{
    controller->setResetZeroPositionX(value);
}
void ViewAreaScanPortal::on_spinBox_reset_zero_position_y_valueChanged(int value)
{
    controller->setResetZeroPositionY(value);
}
void ViewAreaScanPortal::on_pushButton_reset_zero_to_given_pos_clicked() { controller->resetZeroToGivenPosition(); }
