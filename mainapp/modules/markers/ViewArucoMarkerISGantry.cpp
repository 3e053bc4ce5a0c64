/*
 * Keeps the gantry dock and tool bar in step with the serial link and the machine state, and sends
 * the user's gantry commands to the area scan portal controller, which is reached through the
 * stitching controller. updateConnectionControls sets a coarse enablement from whether the port is
 * open and from the link state. updateStatusDisplay then refines it from the machine state through
 * vx::gantryControls. When the link state changes, both run in that order, so the status display's
 * choice is the one that remains. Each command slot is a single call on the portal controller.
 */
#include "modules/markers/ViewArucoMarkerIS.h"

// The gantry's dock and tool bar: the connection and status display and the
// commands, which go to the gantry controller.

#include "options/QuietUpdate.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "modules/portal/GantryControls.h"
#include "modules/portal/UserInputGate.h"
#include "ui_ViewArucoMarkerIS.h"

void ViewArucoMarkerIS::updateConnectionControls(bool open)
{
    ui->label_serial_port_connection->setText(open ? tr("Yes") : tr("No"));
    // The checked states are set quietly, so the connect button's toggled slot does not send a
    // second connect or disconnect request. The port list is locked while the port is open.
    vx::quietly(ui->actionConnect, [open](QAction *a) { a->setChecked(open); });
    vx::quietly(ui->pushButton_asp_ao_connect, [open](QPushButton *b) { b->setChecked(open); });
    ui->comboBox_serial_port_names->setEnabled(!open);
    // While a file runs only hold, resume and stop reach the machine; while
    // it is stopped or disconnected, nothing.
    using State = LinkLifecycle::State;
    const ControllerAreaScanPortal *portal = controller->getControllerAreaScanPortal();
    const State link = portal->getLinkState();
    // A run counts as active as soon as it is requested, before the portal reports it running.
    const bool run = portal->getIsRunActive() || link == State::RunRequested;
    const bool ownCommands = vx::leavesManualCommands(link);
    // Hold, run and stop only need an open port. Home, soft reset, reset zero and unlock also need
    // vx::leavesManualCommands to allow the current link state.
    for (QAction *action : {ui->actionHold, ui->actionRun_or_Resume, ui->actionStop})
        action->setEnabled(open);
    for (QAction *action : {ui->actionHome, ui->actionSoft_Reset, ui->actionReset_Zero, ui->actionUnlock})
        action->setEnabled(open && ownCommands);
    for (QPushButton *button : {ui->pushButton_asp_ao_run_or_resume, ui->pushButton_asp_ao_stop,
                                ui->pushButton_asp_ao_hold})
        button->setEnabled(open);
    ui->pushButton_asp_ao_home->setEnabled(open && ownCommands);
    // Connecting does not depend on whether the port is open. It is refused during a run or a
    // requested run, and while the link is disconnecting or reconnecting. Example: open plus
    // RunRequested disables both the connect action and the connect button.
    const bool mayConnect = !run && link != State::Disconnecting && link != State::Reconnecting;
    ui->actionConnect->setEnabled(mayConnect);
    ui->pushButton_asp_ao_connect->setEnabled(mayConnect);
    // Taken at once also while the gantry waits for the answer to a manual command.
    for (QAction *action : {ui->actionStop, ui->actionHold, ui->actionRun_or_Resume}) {
        // Both the action and the tool bar's widget for it pass through the gate, together with
        // the dock's three matching buttons.
        UserInputGate::letThrough(action);
        UserInputGate::letThrough(ui->toolBar_controller_asp_ao_actions->widgetForAction(action));
    }
    UserInputGate::letThrough(ui->pushButton_asp_ao_stop);
    UserInputGate::letThrough(ui->pushButton_asp_ao_hold);
    UserInputGate::letThrough(ui->pushButton_asp_ao_run_or_resume);
}

void ViewArucoMarkerIS::updateStatusDisplay(int status)
{
    // An index outside statusNames falls back to entry 0: status 9 with five names shows entry 0.
    // The colour lists are read at the same index, so each must have at least as many entries as
    // statusNames.
    if (status < 0 || status >= statusNames.size())
        status = 0;
    // The leading spaces pad the name inside the coloured label.
    ui->label_asp_status->setText("     " + statusNames.at(status));
    ui->label_asp_status->setStyleSheet(QString("background-color: %1; color: %2;")
                                            .arg(statusBackgroundColors.at(status), statusTextColors.at(status)));
    const ControllerAreaScanPortal *portal = controller->getControllerAreaScanPortal();
    // Each flag combines the machine state the portal shows for this status with the link state,
    // and it overrides what updateConnectionControls set. Soft reset has only the action. Reset
    // zero covers both the action and the given-position button, and the five move buttons share
    // one flag.
    const vx::GantryControls allowed =
        vx::gantryControls(portal->getMachineStateShown(status), portal->getLinkState());
    ui->actionHold->setEnabled(allowed.hold);
    ui->pushButton_asp_ao_hold->setEnabled(allowed.hold);
    ui->actionRun_or_Resume->setEnabled(allowed.resume);
    ui->pushButton_asp_ao_run_or_resume->setEnabled(allowed.resume);
    ui->actionStop->setEnabled(allowed.stop);
    ui->pushButton_asp_ao_stop->setEnabled(allowed.stop);
    ui->actionHome->setEnabled(allowed.home);
    ui->pushButton_asp_ao_home->setEnabled(allowed.home);
    ui->actionSoft_Reset->setEnabled(allowed.softReset);
    ui->actionReset_Zero->setEnabled(allowed.resetZero);
    ui->pushButton_reset_zero_to_given_pos->setEnabled(allowed.resetZero);
    for (QPushButton *b : {ui->pushButton_move_to_absolute_position, ui->pushButton_move_left, ui->pushButton_move_top,
                           ui->pushButton_move_right, ui->pushButton_move_bottom})
        b->setEnabled(allowed.moves);
}

// The gantry's commands, on the gantry controller.
void ViewArucoMarkerIS::on_comboBox_serial_port_names_activated(int index)
{
    controller->getControllerAreaScanPortal()->setSelectedSerialPortIndex(index);
}

void ViewArucoMarkerIS::on_pushButton_gcode_browse_clicked() { controller->getControllerAreaScanPortal()->selectGCodeFile(); }

// The tool-bar action and the dock button both pass their new checked state. The box is later set
// back to the port's real state when the open observable reports.
void ViewArucoMarkerIS::on_actionConnect_triggered(bool checked)
{
    controller->getControllerAreaScanPortal()->setStartSerialPortConnection(checked);
}

void ViewArucoMarkerIS::on_pushButton_asp_ao_connect_toggled(bool checked)
{
    controller->getControllerAreaScanPortal()->setStartSerialPortConnection(checked);
}

void ViewArucoMarkerIS::on_actionHome_triggered() { controller->getControllerAreaScanPortal()->home(); }

void ViewArucoMarkerIS::on_pushButton_asp_ao_home_clicked() { controller->getControllerAreaScanPortal()->home(); }

void ViewArucoMarkerIS::on_actionRun_or_Resume_triggered() { controller->getControllerAreaScanPortal()->runOrResume(); }

void ViewArucoMarkerIS::on_pushButton_asp_ao_run_or_resume_clicked()
{
    controller->getControllerAreaScanPortal()->runOrResume();
}

void ViewArucoMarkerIS::on_actionStop_triggered() { controller->getControllerAreaScanPortal()->stop(); }

void ViewArucoMarkerIS::on_pushButton_asp_ao_stop_clicked() { controller->getControllerAreaScanPortal()->stop(); }

void ViewArucoMarkerIS::on_actionHold_triggered() { controller->getControllerAreaScanPortal()->hold(); }

void ViewArucoMarkerIS::on_pushButton_asp_ao_hold_clicked() { controller->getControllerAreaScanPortal()->hold(); }

void ViewArucoMarkerIS::on_actionSoft_Reset_triggered() { controller->getControllerAreaScanPortal()->softReset(); }

void ViewArucoMarkerIS::on_actionReset_Zero_triggered()
{
    controller->getControllerAreaScanPortal()->resetZeroToCurrentPosition();
}

void ViewArucoMarkerIS::on_actionUnlock_triggered() { controller->getControllerAreaScanPortal()->unlock(); }

void ViewArucoMarkerIS::on_spinBox_manual_movement_feedrate_valueChanged(int value)
{
    controller->getControllerAreaScanPortal()->setManualMovementFeedRate(value);
}

// The whole-number spin values are stored as float positions. The gantry only moves when
// goToAbsolutePosition is called.
void ViewArucoMarkerIS::on_spinBox_absolute_position_x_valueChanged(int value)
{
    controller->getControllerAreaScanPortal()->setAbsolutePositionX(static_cast<float>(value));
}

void ViewArucoMarkerIS::on_spinBox_absolute_position_y_valueChanged(int value)
{
    controller->getControllerAreaScanPortal()->setAbsolutePositionY(static_cast<float>(value));
}

void ViewArucoMarkerIS::on_pushButton_move_to_absolute_position_clicked()
{
    controller->getControllerAreaScanPortal()->goToAbsolutePosition();
}

// Each direction button passes its own code: 1 left, 2 top, 3 right, 4 bottom.
void ViewArucoMarkerIS::on_pushButton_move_top_clicked()
{
    controller->getControllerAreaScanPortal()->moveToRelativeCordinates(2);
}

void ViewArucoMarkerIS::on_pushButton_move_left_clicked()
{
    controller->getControllerAreaScanPortal()->moveToRelativeCordinates(1);
}

void ViewArucoMarkerIS::on_pushButton_move_right_clicked()
{
    controller->getControllerAreaScanPortal()->moveToRelativeCordinates(3);
}

void ViewArucoMarkerIS::on_pushButton_move_bottom_clicked()
{
    controller->getControllerAreaScanPortal()->moveToRelativeCordinates(4);
}

void ViewArucoMarkerIS::on_doubleSpinBox_move_to_relative_distance_editingFinished()
{
    // The value is sent once, when editing ends, narrowed to float.
    controller->getControllerAreaScanPortal()->setRelativeDistance(
        static_cast<float>(ui->doubleSpinBox_move_to_relative_distance->value()));
}

// These values are only stored here. pushButton_reset_zero_to_given_pos applies them, while the
// Reset Zero action uses the current position instead.
void ViewArucoMarkerIS::on_spinBox_reset_zero_position_x_valueChanged(int value)
{
    controller->getControllerAreaScanPortal()->setResetZeroPositionX(static_cast<float>(value));
}

void ViewArucoMarkerIS::on_spinBox_reset_zero_position_y_valueChanged(int value)
{
    controller->getControllerAreaScanPortal()->setResetZeroPositionY(static_cast<float>(value));
}

void ViewArucoMarkerIS::on_pushButton_reset_zero_to_given_pos_clicked()
{
    controller->getControllerAreaScanPortal()->resetZeroToGivenPosition();
}
