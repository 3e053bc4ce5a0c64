/*
 * Connects the window to the two controllers' observables. subscribe registers one handler per
 * observable and keeps each subscription in m_subscriptions. Most handlers write the value into
 * their widget through vx::quietly, so showing a value never calls the slot that would set it
 * again. Small factories (selectEntry, showSpin, showCheck, showAction, showTruncated) build these
 * handlers for widgets of one kind. applyInputOption and applyRunState decide which controls are
 * visible or enabled for the chosen input and for a running stitching. Several handlers drop empty
 * lists, empty messages or out-of-range indexes rather than showing them.
 */
#include "modules/markers/ViewArucoMarkerIS.h"

// What the window shows of the two controllers: every observable it follows,
// shown with the widgets' signals blocked, and the controls that the input
// option and a running stitching enable or hide.

#include <QComboBox>
#include <QFileInfo>
#include <QProgressBar>
#include <QTextDocument>
#include <cmath>

#include "options/QuietUpdate.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "ui_ViewArucoMarkerIS.h"

namespace {
QString numberText(double value) { return QString::number(value, 'g', 6); }
} // namespace

void ViewArucoMarkerIS::subscribe()
{
    ControllerArucoMarkerIS *c = controller;
    m_subscriptions << c->getObservableImageStitchingInputOption().subscribe(
        [this](const int &option) { applyInputOption(option); });
    // Each weighted picture goes straight to the scene, without passing through a widget.
    m_subscriptions << c->getObservableWeightedImage().subscribe(
        [this](const cv::Mat &image) { controller->updateSceneImage(image); });
    // The four spaces indent the message inside the progress bar.
    m_subscriptions << c->getObservableProgressMessage().subscribe(
        [this](const QString &message) { progressBar->setFormat("    " + message); });
    m_subscriptions << c->getObservableProgressCount().subscribe(
        [this](const int &value) { progressBar->setValue(value); });
    m_subscriptions << c->getObservableCamerasInfoList().subscribe([this](const QList<QCameraInfo> &cameras) {
        // An empty list leaves the previous entries in place, so the cameras found last stay
        // selectable.
        if (cameras.isEmpty())
            return;
        vx::quietly(ui->comboBox_select_camera, [&cameras](QComboBox *box) {
            box->clear();
            for (const QCameraInfo &camera : cameras)
                box->addItem(camera.description());
        });
    });
    // The handler ignores an index outside the box, for example 3 when there are two entries, and
    // any index when the box is empty.
    const auto selectEntry = [](QComboBox *box) {
        return [box](const int &index) {
            if (box->count() > 0 && index >= 0 && index < box->count())
                vx::quietly(box, [index](QComboBox *b) { b->setCurrentIndex(index); });
        };
    };
    m_subscriptions << c->getObservableSelectedCameraIndex().subscribe(selectEntry(ui->comboBox_select_camera));
    // Clearing the box emits currentIndexChanged(-1). The resolution slot turns this into entry 0
    // of the controller's list, so the first new size is set even though the entries themselves
    // are added quietly.
    m_subscriptions << c->getObservableSelectedCameraResolutionsList().subscribe([this](const QList<QSize> &sizes) {
        // Not blocked: the cleared box selects the new list's first entry.
        ui->comboBox_video_resolution->clear();
        vx::quietly(ui->comboBox_video_resolution, [&sizes](QComboBox *box) {
            for (const QSize &size : sizes)
                box->addItem(QString::number(size.width()) + "x" + QString::number(size.height()));
        });
    });
    const auto showSpin = [](QSpinBox *box) {
        return [box](const int &value) { vx::quietly(box, [value](QSpinBox *b) { b->setValue(value); }); };
    };
    // Width and height each refresh the ratio note, because the note depends on both of them and
    // on the template ratio.
    m_subscriptions << c->getObservableStitchedImageWidth().subscribe([this, showSpin](const int &value) {
        showSpin(ui->spinBox_stitched_img_width)(value);
        showCanvasRatioNote();
    });
    m_subscriptions << c->getObservableStitchedImageHeight().subscribe([this, showSpin](const int &value) {
        showSpin(ui->spinBox_stitched_img_height)(value);
        showCanvasRatioNote();
    });
    m_subscriptions << c->getObservableVideoFrameSkipBy().subscribe(showSpin(ui->spinBox_video_frame_skip_by));
    m_subscriptions << c->getObservableVideoCaptureSizePx().subscribe(showSpin(ui->spinBox_video_capture_size_in_px));
    // An empty path empties all four labels; the folder label is set empty explicitly in that
    // case.
    m_subscriptions << c->getObservableSelectedVideoNameNPath().subscribe([this](const QString &path) {
        const QFileInfo info(path);
        ui->label_video_name->setText(info.fileName());
        ui->label_video_file_type->setText(info.suffix().toUpper());
        ui->label_video_folder_path->setText(path.isEmpty() ? QString() : info.absolutePath());
        ui->label_video_full_path->setText(path);
    });
    m_subscriptions << c->getObservableAlphaValue().subscribe([this](const double &alpha) {
        // Rounded, so that the slider keeps the value the user set.
        const int value = qRound(alpha * 100.0);
        vx::quietly(ui->horizontalSlider_alpha_value, [value](QSlider *s) { s->setValue(value); });
        vx::quietly(ui->spinBox_alpha_value, [value](QSpinBox *s) { s->setValue(value); });
        controller->showWeightsColorMapImage();
    });
    m_subscriptions << c->getObservableIsImageStitchingProcessRunning().subscribe(
        [this](const bool &running) { applyRunState(running); });
    m_subscriptions << c->getObservableTemplateList().subscribe([this](const QVector<ModelArucoMarkerTemplate> &list) {
        // An empty template list leaves the previous entries in the box.
        if (list.isEmpty())
            return;
        // Refilled, the box shows its first entry: show the chosen one again.
        const int chosen = controller->getSelectedTemplateIndex();
        vx::quietly(ui->comboBox_template_list, [&list, chosen](QComboBox *box) {
            box->clear();
            for (const ModelArucoMarkerTemplate &t : list)
                box->addItem(t.getDisplayName());
            if (chosen >= 0 && chosen < box->count())
                box->setCurrentIndex(chosen);
        });
    });
    m_subscriptions << c->getObservableSelectedTemplateIndex().subscribe(selectEntry(ui->comboBox_template_list));
    m_subscriptions << c->getObservableSelectedTemplateRatio().subscribe([this](const float &ratio) {
        ui->label_selected_template_ratio->setText(numberText(ratio));
        showCanvasRatioNote();
    });
    m_subscriptions << c->getObservableExposureTime().subscribe([this](const float &value) {
        vx::quietly(ui->doubleSpinBox_exposure_time, [value](QDoubleSpinBox *b) { b->setValue(value); });
    });
    m_subscriptions << c->getObservableBalanceWhiteAuto().subscribe([this](const int &index) {
        vx::quietly(ui->comboBox_balance_white_auto, [index](QComboBox *b) { b->setCurrentIndex(index); });
    });
    m_subscriptions << c->getObservableDialogBoxMessage().subscribe([this](const QString &message) {
        // Empty messages produce no dialog.
        if (!message.isEmpty())
            showInformation(moduleTitle(tr("Image Stitching with Position Markers")), message);
    });
    // Exposure time and automatic white balance are shown only for an industrial camera, and
    // hidden otherwise.
    m_subscriptions << c->getObservableIsIndustrialCamera().subscribe([this](const bool &industrial) {
        for (QWidget *widget : {static_cast<QWidget *>(ui->label_exposure_time),
                                static_cast<QWidget *>(ui->doubleSpinBox_exposure_time),
                                static_cast<QWidget *>(ui->label_balance_white_auto),
                                static_cast<QWidget *>(ui->comboBox_balance_white_auto)})
            vx::quietly(widget, [industrial](QWidget *w) { w->setVisible(industrial); });
    });
    const auto showCheck = [](QAbstractButton *box) {
        return [box](const bool &checked) { vx::quietly(box, [checked](QAbstractButton *b) { b->setChecked(checked); }); };
    };
    m_subscriptions << c->getObservableChangeSavedImageBGColor().subscribe(
        showCheck(ui->checkBox_change_background_to_white));
    m_subscriptions << c->getObservableIsRemoveArucoMarkers().subscribe(showCheck(ui->checkBox_mask_the_markers));
    m_subscriptions << c->getObservableIsRemoveTemplateDetails().subscribe(
        showCheck(ui->checkBox_remove_template_details));
    m_subscriptions << c->getObservableIsHealAndRemoveTemplateDetails().subscribe(
        showCheck(ui->checkBox_heal_the_removed_details));
    m_subscriptions << c->getObservableIsCameraViewEnabled().subscribe(showCheck(ui->checkBox_show_camera_view));
    const auto showAction = [](QAction *action) {
        return [action](const bool &checked) { vx::quietly(action, [checked](QAction *a) { a->setChecked(checked); }); };
    };
    m_subscriptions << c->getObservableOnOffAutomatedPortalWindow().subscribe(
        showAction(ui->actionShow_Automatic_Area_Scan_Portal_Window));
    m_subscriptions << c->getObservableOnOffCameraViewWindow().subscribe(showAction(ui->actionShow_Camera_View_Window));
    // The count drives two widgets: 0 unchecks the checkbox and any positive count checks it. Both
    // updates are quiet, so lastIterationCount keeps the user's last count.
    m_subscriptions << c->getObservableAutomatedPortalIterationCount().subscribe([this](const int &count) {
        vx::quietly(ui->spinBox_no_of_advance_iterations_for_automated_portal, [count](QSpinBox *b) { b->setValue(count); });
        vx::quietly(ui->checkBox_run_advance_image_stitching, [count](QCheckBox *b) { b->setChecked(count > 0); });
    });

    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    m_subscriptions << portal->getObservableSerialPortDescriptionList().subscribe([this](const QStringList &names) {
        vx::quietly(ui->comboBox_serial_port_names, [&names](QComboBox *box) { box->addItems(names); });
    });
    m_subscriptions << portal->getObservableSelectedSerialPortIndex().subscribe([this, portal](const int &index) {
        QComboBox *box = ui->comboBox_serial_port_names;
        // Example: with two ports, index 5 writes 0 back. The observable then reports 0, which is
        // in range and gets selected. With an empty box, 0 is still out of range but is not
        // written again, which ends the chain.
        if (box->count() == 0 || index >= box->count() || index < 0) {
            // Written back once: 0 itself must not start the correction again.
            if (index != 0)
                portal->setSelectedSerialPortIndex(0);
            return;
        }
        vx::quietly(box, [index](QComboBox *b) { b->setCurrentIndex(index); });
    });
    m_subscriptions << portal->getObservableIsSerialPortOpen().subscribe(
        [this](const bool &open) { updateConnectionControls(open); });
    m_subscriptions << portal->getObservableStatusIndex().subscribe(
        [this](const int &status) { updateStatusDisplay(status); });
    // A link-state change carries neither the open flag nor the status, so both are read from the
    // portal. Connection runs first and status second, so the status-based enablement is applied
    // last.
    m_subscriptions << portal->getObservableLinkState().subscribe([this, portal](const int &) {
        updateConnectionControls(portal->getIsSerialPortOpen());
        updateStatusDisplay(portal->getStatusIndex());
    });
    m_subscriptions << portal->getObservableSelectedGCodeFileNameNPath().subscribe(
        [this](const QString &path) { ui->label_gcode_file_name->setText(QFileInfo(path).fileName()); });
    m_subscriptions << portal->getObservableWorkPosXY().subscribe([this](const QPointF &p) {
        // Work and machine positions are shown through numberText, with up to six significant
        // digits.
        ui->label_work_pos_x->setText(numberText(p.x()));
        ui->label_work_pos_y->setText(numberText(p.y()));
    });
    m_subscriptions << portal->getObservableMachinePosXY().subscribe([this](const QPointF &p) {
        ui->label_machine_pos_x->setText(numberText(p.x()));
        ui->label_machine_pos_y->setText(numberText(p.y()));
    });
    m_subscriptions << portal->getObservableFeedRate().subscribe(
        [this](const int &rate) { ui->label_feed_rate->setText(QString::number(rate)); });
    m_subscriptions << portal->getObservableManualMovementFeedRate().subscribe(
        showSpin(ui->spinBox_manual_movement_feedrate));
    const auto showTruncated = [](QSpinBox *box) {
        return [box](const float &value) {
            // Non-finite values show 0, and other values are truncated toward zero: 12.9 shows 12,
            // -3.7 shows -3 and NaN shows 0.
            const int v = std::isfinite(value) ? static_cast<int>(value) : 0;
            vx::quietly(box, [v](QSpinBox *b) { b->setValue(v); });
        };
    };
    m_subscriptions << portal->getObservableAbsolutePositionX().subscribe(showTruncated(ui->spinBox_absolute_position_x));
    m_subscriptions << portal->getObservableAbsolutePositionY().subscribe(showTruncated(ui->spinBox_absolute_position_y));
    m_subscriptions << portal->getObservableRelativeDistance().subscribe([this](const float &value) {
        vx::quietly(ui->doubleSpinBox_move_to_relative_distance, [value](QDoubleSpinBox *b) { b->setValue(value); });
    });
    m_subscriptions << portal->getObservableFeedBackMessage().subscribe([this](const QString &message) {
        if (message.isEmpty())
            return;
        // The gantry's text may carry a raw serial line: never read as markup.
        showInformation(moduleTitle(tr("Controler Area Scan Portal")),
                        Qt::convertFromPlainText(message));
    });
    m_subscriptions << portal->getObservableResetZeroPositionX().subscribe(
        showTruncated(ui->spinBox_reset_zero_position_x));
    m_subscriptions << portal->getObservableResetZeroPositionY().subscribe(
        showTruncated(ui->spinBox_reset_zero_position_y));
}

void ViewArucoMarkerIS::applyInputOption(int option)
{
    // Both boxes are set quietly, so showing the option does not call setImageStitchingInputOption
    // again.
    vx::quietly(ui->comboBox_input_option, [option](QComboBox *b) { b->setCurrentIndex(option); });
    vx::quietly(comboBoxInputSelection, [option](QComboBox *b) { b->setCurrentIndex(option); });
    // Option 3 shows the gantry dock, tool bar and Actions menu. Option 0 enables Open video and
    // shows the video group. Options 1 to 3 enable Detect Cameras and show the camera group. Any
    // other value hides both groups and disables both actions.
    const bool portal = option == 3;
    ui->dockWidget_controller_asp_ao->setVisible(portal);
    ui->toolBar_controller_asp_ao_actions->setVisible(portal);
    ui->menuActions->menuAction()->setVisible(portal);
    ui->actionOpen_video->setEnabled(option == 0);
    ui->actionDetect_Cameras->setEnabled(option >= 1 && option <= 3);
    ui->groupBox_video_input->setVisible(option == 0);
    ui->groupBox_camera_input->setVisible(option >= 1 && option <= 3);
}

void ViewArucoMarkerIS::applyRunState(bool running)
{
    // During a run, these six widgets and the three actions below are disabled, and they are
    // enabled again when the run ends.
    for (QWidget *widget : {static_cast<QWidget *>(ui->pushButton_generate),
                            static_cast<QWidget *>(ui->groupBox_show_weights_color_map_image),
                            static_cast<QWidget *>(ui->pushButton_save_stitched_image),
                            static_cast<QWidget *>(ui->spinBox_no_of_advance_iterations_for_automated_portal),
                            static_cast<QWidget *>(ui->comboBox_input_option),
                            static_cast<QWidget *>(comboBoxInputSelection)})
        widget->setEnabled(!running);
    ui->actionGenerate->setEnabled(!running);
    ui->actionSave_Image->setEnabled(!running);
    ui->actionShow_Camera_View_Window->setEnabled(!running);
    // The camera settings button is disabled first and is enabled only while running with an input
    // option other than 0, so it stays off whenever no run is active.
    ui->pushButton_camera_settings->setEnabled(false);
    if (running && controller->getImageStitchingInputOption() != 0)
        ui->pushButton_camera_settings->setEnabled(true);
}

void ViewArucoMarkerIS::showCanvasRatioNote()
{
    // The spin boxes show the size the run will use; this says when it
    // stretches the board.
    const QString note = controller->getCanvasRatioNote();
    // An empty note hides the label, so it takes no room when there is nothing to say.
    ui->label_canvas_ratio_note->setText(note);
    ui->label_canvas_ratio_note->setVisible(!note.isEmpty());
}
