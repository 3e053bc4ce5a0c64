#include "modules/markers/ViewArucoMarkerIS.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <cmath>

#include "drawing/UserDialogs.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "io/ModuleWindowLayout.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "ui_ViewArucoMarkerIS.h"
#include "modules/portal/GrblStatusColors.h"
#include "drawing/QuietUpdate.h"

namespace {
constexpr const char *kLayoutApplication = "Velorix-AMIS";

QString numberText(double value) { return QString::number(value, 'g', 6); }
} // namespace

ViewArucoMarkerIS::ViewArucoMarkerIS(ControllerArucoMarkerIS *controller, QWidget *parent)
    : ViewModuleWindow(kLayoutApplication, parent), controller(controller)
{
    // The window's icons live in a static library: registered before use
    // (again for each window, which Qt ignores).
    Q_INIT_RESOURCE(markers);
    statusNames << tr("Unknown") << tr("Idle") << tr("Alarm") << tr("Run") << tr("Home") << tr("Hold") << tr("Hold")
                << tr("Queue") << tr("Check") << tr("Door") << tr("Jog");
    statusBackgroundColors = vx::grblStatusBackgroundColors();
    statusTextColors = vx::grblStatusTextColors();

    ui = new Ui::ViewArucoMarkerIS;
    ui->setupUi(this);
    setModuleTitle(tr("Image Stitching with Position Markers"));

    labelInputSelection = new QLabel(tr("Input Selection:"));
    comboBoxInputSelection = new QComboBox();
    comboBoxInputSelection->setObjectName("comboBoxInputSelection");
    comboBoxInputSelection->setMaximumWidth(100);
    connect(comboBoxInputSelection, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ViewArucoMarkerIS::comboBoxInputSelectionOption_currentIndexChanged);
    ui->toolBar_aruco_marker_image_stitching->insertWidget(ui->actionOpen_video, labelInputSelection);
    ui->toolBar_aruco_marker_image_stitching->insertWidget(ui->actionOpen_video, comboBoxInputSelection);

    tabifyDockWidget(ui->dockWidget_general_options, ui->dockWidget_controller_asp_ao);
    tabifyDockWidget(ui->dockWidget_controller_asp_ao, ui->dockWidget_generate_and_export);
    ui->dockWidget_general_options->raise();
    setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::East);
    vx::keepDockTabTitlesWhole(this);

    // The form's own arrangement, for "Restore View Layout".
    rememberFormLayout();
    lastIterationCount = controller->getAutomatedPortalIterationCount();
    restoreViewLayout();

    addGraphicsView(controller, controller->getModelScaleFactor(), "ArucoMarkerImageStitchingWindow",
                    ui->horizontalLayout, ui->toolBar_view, ui->menuView, ui->toolBar_scale_factor);
    progressBar = addProgressBar("progressBarArucoMarkerIS");

    ui->actionShow_Automatic_Area_Scan_Portal_Window->setVisible(false);
    ui->pushButton_generate_gcode->hide();
    ui->actionReset_Zero->setVisible(false);
    ui->groupBox_controller_asp_ao_input_file->hide();
    ui->checkBox_remove_template_details->hide();

    const QList<QString> names = controller->getInputSelectionNames();
    vx::quietly(ui->comboBox_input_option, [&names](QComboBox *box) { box->addItems(names); });
    vx::quietly(comboBoxInputSelection, [&names](QComboBox *box) { box->addItems(names); });
    fitToFirstSize();

    subscribe();
}

ViewArucoMarkerIS::~ViewArucoMarkerIS()
{
    unsubscribeAll();
    deleteGraphicsView();
    delete ui;
}

QUrl ViewArucoMarkerIS::getOnlineInstructionUrl()
{
    return QUrl(QStringLiteral("https://velorix.app/help/marker-stitching"));
}

void ViewArucoMarkerIS::subscribe()
{
    ControllerArucoMarkerIS *c = controller;
    m_subscriptions << c->getObservableImageStitchingInputOption().subscribe(
        [this](const int &option) { applyInputOption(option); });
    m_subscriptions << c->getObservableWeightedImage().subscribe(
        [this](const cv::Mat &image) { controller->updateSceneImage(image); });
    m_subscriptions << c->getObservableProgressMessage().subscribe(
        [this](const QString &message) { progressBar->setFormat("    " + message); });
    m_subscriptions << c->getObservableProgressCount().subscribe(
        [this](const int &value) { progressBar->setValue(value); });
    m_subscriptions << c->getObservableCamerasInfoList().subscribe([this](const QList<QCameraInfo> &cameras) {
        if (cameras.isEmpty())
            return;
        vx::quietly(ui->comboBox_select_camera, [&cameras](QComboBox *box) {
            box->clear();
            for (const QCameraInfo &camera : cameras)
                box->addItem(camera.description());
        });
    });
    const auto selectEntry = [](QComboBox *box) {
        return [box](const int &index) {
            if (box->count() > 0 && index >= 0 && index < box->count())
                vx::quietly(box, [index](QComboBox *b) { b->setCurrentIndex(index); });
        };
    };
    m_subscriptions << c->getObservableSelectedCameraIndex().subscribe(selectEntry(ui->comboBox_select_camera));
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
    m_subscriptions << c->getObservableStitchedImageWidth().subscribe(showSpin(ui->spinBox_stitched_img_width));
    m_subscriptions << c->getObservableStitchedImageHeight().subscribe(showSpin(ui->spinBox_stitched_img_height));
    m_subscriptions << c->getObservableVideoFrameSkipBy().subscribe(showSpin(ui->spinBox_video_frame_skip_by));
    m_subscriptions << c->getObservableVideoCaptureSizePx().subscribe(showSpin(ui->spinBox_video_capture_size_in_px));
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
        if (list.isEmpty())
            return;
        // Refilled, the box shows its first entry: show the chosen one again.
        const int chosen = controller->getSelectedTemplateIndex();
        vx::quietly(ui->comboBox_template_list, [&list, chosen](QComboBox *box) {
            box->clear();
            for (const ModelArucoMarkerTemplate &t : list)
                box->addItem(t.getName());
            if (chosen >= 0 && chosen < box->count())
                box->setCurrentIndex(chosen);
        });
    });
    m_subscriptions << c->getObservableSelectedTemplateIndex().subscribe(selectEntry(ui->comboBox_template_list));
    m_subscriptions << c->getObservableSelectedTemplateRatio().subscribe(
        [this](const float &ratio) { ui->label_selected_template_ratio->setText(numberText(ratio)); });
    m_subscriptions << c->getObservableExposureTime().subscribe([this](const float &value) {
        vx::quietly(ui->doubleSpinBox_exposure_time, [value](QDoubleSpinBox *b) { b->setValue(value); });
    });
    m_subscriptions << c->getObservableBalanceWhiteAuto().subscribe([this](const int &index) {
        vx::quietly(ui->comboBox_balance_white_auto, [index](QComboBox *b) { b->setCurrentIndex(index); });
    });
    m_subscriptions << c->getObservableDialogBoxMessage().subscribe([this](const QString &message) {
        if (!message.isEmpty())
            showInformation(moduleTitle(tr("Image Stitching with Position Markers")), message);
    });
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
    m_subscriptions << portal->getObservableSelectedGCodeFileNameNPath().subscribe(
        [this](const QString &path) { ui->label_gcode_file_name->setText(QFileInfo(path).fileName()); });
    m_subscriptions << portal->getObservableWorkPosXY().subscribe([this](const QPointF &p) {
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

void ViewArucoMarkerIS::showStatusMessage(const QString &text, int timeoutMs)
{
    statusBar()->showMessage(text, timeoutMs);
}

void ViewArucoMarkerIS::showInformation(const QString &title, const QString &text)
{
    UserDialogs::instance()->information(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void ViewArucoMarkerIS::applyInputOption(int option)
{
    vx::quietly(ui->comboBox_input_option, [option](QComboBox *b) { b->setCurrentIndex(option); });
    vx::quietly(comboBoxInputSelection, [option](QComboBox *b) { b->setCurrentIndex(option); });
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
    ui->pushButton_camera_settings->setEnabled(false);
    if (running && controller->getImageStitchingInputOption() != 0)
        ui->pushButton_camera_settings->setEnabled(true);
}

void ViewArucoMarkerIS::updateConnectionControls(bool open)
{
    ui->label_serial_port_connection->setText(open ? tr("Yes") : tr("No"));
    vx::quietly(ui->actionConnect, [open](QAction *a) { a->setChecked(open); });
    vx::quietly(ui->pushButton_asp_ao_connect, [open](QPushButton *b) { b->setChecked(open); });
    ui->comboBox_serial_port_names->setEnabled(!open);
    for (QAction *action : {ui->actionHold, ui->actionRun_or_Resume, ui->actionStop, ui->actionHome,
                            ui->actionSoft_Reset, ui->actionReset_Zero, ui->actionUnlock})
        action->setEnabled(open);
    for (QPushButton *button : {ui->pushButton_asp_ao_home, ui->pushButton_asp_ao_run_or_resume,
                                ui->pushButton_asp_ao_stop, ui->pushButton_asp_ao_hold})
        button->setEnabled(open);
}

void ViewArucoMarkerIS::updateStatusDisplay(int status)
{
    if (status < 0 || status >= statusNames.size())
        status = 0;
    ui->label_asp_status->setText("     " + statusNames.at(status));
    ui->label_asp_status->setStyleSheet(QString("background-color: %1; color: %2;")
                                            .arg(statusBackgroundColors.at(status), statusTextColors.at(status)));
    const QList<QAction *> actions = {ui->actionHold, ui->actionRun_or_Resume, ui->actionStop,
                                      ui->actionHome, ui->actionSoft_Reset,    ui->actionReset_Zero};
    const QList<QPushButton *> buttons = {ui->pushButton_reset_zero_to_given_pos, ui->pushButton_asp_ao_home,
                                          ui->pushButton_asp_ao_run_or_resume, ui->pushButton_asp_ao_stop,
                                          ui->pushButton_asp_ao_hold};
    const QList<QPushButton *> moves = {ui->pushButton_move_to_absolute_position, ui->pushButton_move_left,
                                        ui->pushButton_move_top, ui->pushButton_move_right,
                                        ui->pushButton_move_bottom};
    for (QAction *a : actions)
        a->setEnabled(false);
    for (QPushButton *b : buttons)
        b->setEnabled(false);
    switch (status) {
    case 1:
        for (QAction *a : actions)
            a->setEnabled(true);
        for (QPushButton *b : buttons)
            b->setEnabled(true);
        break;
    case 2:
        ui->actionSoft_Reset->setEnabled(true);
        ui->actionHome->setEnabled(true);
        ui->pushButton_asp_ao_home->setEnabled(true);
        break;
    case 3:
        ui->actionHold->setEnabled(true);
        ui->actionStop->setEnabled(true);
        ui->pushButton_asp_ao_hold->setEnabled(true);
        ui->pushButton_asp_ao_stop->setEnabled(true);
        break;
    case 5:
        ui->actionRun_or_Resume->setEnabled(true);
        ui->actionStop->setEnabled(true);
        ui->pushButton_asp_ao_run_or_resume->setEnabled(true);
        ui->pushButton_asp_ao_stop->setEnabled(true);
        break;
    case 6:
        ui->actionRun_or_Resume->setEnabled(true);
        ui->pushButton_asp_ao_run_or_resume->setEnabled(true);
        break;
    default:
        break;
    }
    for (QPushButton *b : moves)
        b->setEnabled(status == 1);
}

void ViewArucoMarkerIS::closeEvent(QCloseEvent *event)
{
    if (!controller || !ui) {
        event->accept();
        return;
    }
    bool stopped = false;
    if (!controller->closeViewRequest(stopped)) {
        event->ignore();
        return;
    }
    saveViewLayout();
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->dockWidget_general_options), static_cast<QWidget *>(ui->dockWidget_controller_asp_ao),
          static_cast<QWidget *>(ui->dockWidget_generate_and_export),
          static_cast<QWidget *>(ui->toolBar_aruco_marker_image_stitching), static_cast<QWidget *>(ui->toolBar_view),
          static_cast<QWidget *>(ui->toolBar_scale_factor),
          static_cast<QWidget *>(ui->toolBar_controller_asp_ao_actions)})
        vx::quietly(widget, [](QWidget *w) { w->close(); });
    unsubscribeAll();
    deleteGraphicsView();
    // No slot may run on the freed form.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    ControllerArucoMarkerIS *owner = controller;
    controller = nullptr;
    owner->releaseAfterClose(stopped);
    delete ui;
    ui = nullptr;
    event->accept();
    deleteLater();
}

// ---- slots -----------------------------------------------------------------

void ViewArucoMarkerIS::comboBoxInputSelectionOption_currentIndexChanged(int index)
{
    controller->setImageStitchingInputOption(index);
}
void ViewArucoMarkerIS::on_comboBox_input_option_currentIndexChanged(int index)
{
    controller->setImageStitchingInputOption(index);
}

void ViewArucoMarkerIS::generate()
{
    if (!controller->getStitchedImage().empty()) {
        const auto answer = UserDialogs::instance()->question(
            this, tr("Start Generating"),
            tr("There is an image in the application view. When you start the generation, the already existing "
               "image will be deleted.") +
                "\n\n" + tr("Do you want to continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer == QMessageBox::No)
            return;
    }
    progressBar->show();
    ui->groupBox_show_weights_color_map_image->setChecked(false);
    controller->clearStitchedImage();
    controller->updateSceneImage(controller->createTransparentOutputImage());
    m_graphicsView->zoomToFit();
    QPointer<ViewArucoMarkerIS> self(this);
    controller->startImageStitching();
    // A close during the run freed the view.
    if (self && m_graphicsView)
        m_graphicsView->zoomToFit();
}
void ViewArucoMarkerIS::on_pushButton_generate_clicked() { generate(); }
void ViewArucoMarkerIS::on_actionGenerate_triggered() { generate(); }

void ViewArucoMarkerIS::on_pushButton_video_browse_clicked() { controller->openVideo(); }
void ViewArucoMarkerIS::on_actionOpen_video_triggered() { controller->openVideo(); }

void ViewArucoMarkerIS::on_comboBox_select_camera_currentIndexChanged(int index)
{
    controller->setSelectedCameraIndex(index);
    controller->updateSelectedCameraResolutions();
}

void ViewArucoMarkerIS::on_spinBox_stitched_img_width_valueChanged(int value)
{
    controller->setStitchedImageWidth(value);
    controller->setStitchedImageHeight(controller->getStitchedImageHeightForWidth(value));
}
void ViewArucoMarkerIS::on_spinBox_stitched_img_height_valueChanged(int value)
{
    controller->setStitchedImageHeight(value);
    controller->setStitchedImageWidth(controller->getStitchedImageWidthForHeight(value));
}
void ViewArucoMarkerIS::on_spinBox_video_frame_skip_by_valueChanged(int value)
{
    controller->setVideoFrameSkipBy(value);
}
void ViewArucoMarkerIS::on_spinBox_video_capture_size_in_px_valueChanged(int value)
{
    controller->setVideoCaptureSizePx(value);
}

void ViewArucoMarkerIS::on_pushButton_save_stitched_image_clicked() { controller->saveStitchedImage(); }
void ViewArucoMarkerIS::on_actionSave_Image_triggered() { controller->saveStitchedImage(); }

void ViewArucoMarkerIS::deleteImage()
{
    if (controller->getStitchedImage().empty())
        return;
    const auto answer =
        UserDialogs::instance()->question(this, tr("Delete Image"), tr("Are you sure you want to delete the image?"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::No)
        controller->clearStitchedImage();
}
void ViewArucoMarkerIS::on_pushButton_clear_scene_clicked() { deleteImage(); }
void ViewArucoMarkerIS::on_actionClear_Image_triggered() { deleteImage(); }

void ViewArucoMarkerIS::on_pushButton_stop_generation_clicked() { controller->stopAutomatedAreaScan(); }
void ViewArucoMarkerIS::on_actionStop_Generation_triggered() { controller->stopAutomatedAreaScan(); }

void ViewArucoMarkerIS::detectCameras()
{
    progressBar->hide();
    statusBar()->showMessage(tr("Searching for cameras..."), 4000);
    controller->detectCameras();
    statusBar()->showMessage(tr("Searching for cameras complete."), 4000);
}
void ViewArucoMarkerIS::on_pushButton_detect_cameras_clicked() { detectCameras(); }
void ViewArucoMarkerIS::on_actionDetect_Cameras_triggered() { detectCameras(); }

void ViewArucoMarkerIS::on_horizontalSlider_alpha_value_valueChanged(int value)
{
    controller->setAlphaValue(value * 0.01);
}
void ViewArucoMarkerIS::on_spinBox_alpha_value_valueChanged(int value) { controller->setAlphaValue(value * 0.01); }

void ViewArucoMarkerIS::on_groupBox_show_weights_color_map_image_toggled(bool checked)
{
    if (checked)
        controller->showWeightsColorMapImage();
    else
        controller->setStitchedImage(controller->getStitchedImage());
}

void ViewArucoMarkerIS::on_comboBox_video_resolution_currentIndexChanged(int index)
{
    const QList<QSize> sizes = controller->getSelectedCameraResolutionsList();
    if (sizes.isEmpty())
        return;
    const int i = index < 0 ? 0 : index;
    if (i < sizes.size())
        controller->setVideoResolution(sizes.at(i));
}

void ViewArucoMarkerIS::on_pushButton_load_templates_clicked() { controller->reloadArucoMarkerTemplates(); }
void ViewArucoMarkerIS::on_actionReload_Templates_triggered() { controller->reloadArucoMarkerTemplates(); }
void ViewArucoMarkerIS::on_comboBox_template_list_activated(int index)
{
    controller->setSelectedTemplateIndex(index);
    controller->applyTemplateDefaultSettings();
}
void ViewArucoMarkerIS::on_pushButton_download_template_clicked() { controller->openTemplateFile(); }
void ViewArucoMarkerIS::on_actionDownload_Template_PDF_triggered() { controller->openTemplateFile(); }
void ViewArucoMarkerIS::on_pushButton_set_template_default_settings_clicked()
{
    controller->applyTemplateDefaultSettings();
}
void ViewArucoMarkerIS::on_actionSet_Template_Default_Settings_triggered()
{
    controller->applyTemplateDefaultSettings();
}

void ViewArucoMarkerIS::on_actionOnline_Instruction_triggered()
{
    progressBar->hide();
    openOnlineInstruction(getOnlineInstructionUrl(), &ControllerArucoMarkerIS::openUrl);
}

void ViewArucoMarkerIS::on_doubleSpinBox_exposure_time_editingFinished()
{
    controller->setExposureTime(static_cast<float>(ui->doubleSpinBox_exposure_time->value()));
}
void ViewArucoMarkerIS::on_comboBox_balance_white_auto_currentIndexChanged(int index)
{
    controller->setBalanceWhiteAuto(index);
}
void ViewArucoMarkerIS::on_checkBox_show_camera_view_toggled(bool checked)
{
    controller->setIsCameraViewEnabled(checked);
}
void ViewArucoMarkerIS::on_pushButton_camera_settings_clicked() { controller->openCameraSettings(); }
void ViewArucoMarkerIS::on_actionShow_Automatic_Area_Scan_Portal_Window_triggered(bool checked)
{
    controller->setOnOffAutomatedPortalWindow(checked);
}
void ViewArucoMarkerIS::on_checkBox_change_background_to_white_toggled(bool checked)
{
    controller->setChangeSavedImageBGColor(checked);
}
void ViewArucoMarkerIS::on_pushButton_generate_gcode_clicked() { controller->generateGCode(); }

void ViewArucoMarkerIS::on_spinBox_no_of_advance_iterations_for_automated_portal_valueChanged(int value)
{
    controller->setAutomatedPortalIterationCount(value);
    lastIterationCount = value;
}
void ViewArucoMarkerIS::on_checkBox_run_advance_image_stitching_toggled(bool checked)
{
    if (!checked)
        controller->setAutomatedPortalIterationCount(0);
    else
        controller->setAutomatedPortalIterationCount(lastIterationCount != 0 ? lastIterationCount : 1);
}

void ViewArucoMarkerIS::on_actionShow_Camera_View_Window_toggled(bool checked)
{
    if (!checked) {
        controller->setOnOffCameraViewWindow(false);
        return;
    }
    const auto refuse = [this](const QString &title, const QString &text) {
        UserDialogs::instance()->warning(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
        vx::quietly(ui->actionShow_Camera_View_Window, [](QAction *a) { a->setChecked(false); });
    };
    if (controller->getImageStitchingInputOption() == 0) {
        refuse(tr("No live camera input selection option selected"),
               tr("Please select a live camera option from the input selection drop down menu to continue!"));
        return;
    }
    if (controller->getCamerasInfoList().isEmpty()) {
        refuse(tr("No Video Camera Found"), tr("Please click detect cameras and select a video camera from the "
                                               "camera input drop down menu to continue!"));
        return;
    }
    controller->setOnOffCameraViewWindow(true);
}

// The gantry's commands, on the gantry controller.
void ViewArucoMarkerIS::on_comboBox_serial_port_names_activated(int index)
{
    controller->getControllerAreaScanPortal()->setSelectedSerialPortIndex(index);
}
void ViewArucoMarkerIS::on_pushButton_gcode_browse_clicked() { controller->getControllerAreaScanPortal()->selectGCodeFile(); }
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
    controller->getControllerAreaScanPortal()->setRelativeDistance(
        static_cast<float>(ui->doubleSpinBox_move_to_relative_distance->value()));
}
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

void ViewArucoMarkerIS::on_actionRestore_View_Layout_triggered()
{
    restoreFormLayout();
    controller->setImageStitchingInputOption(controller->getImageStitchingInputOption());
}

void ViewArucoMarkerIS::on_checkBox_mask_the_markers_toggled(bool checked)
{
    controller->setIsRemoveArucoMarkers(checked);
}
void ViewArucoMarkerIS::on_checkBox_remove_template_details_toggled(bool checked)
{
    controller->setIsRemoveTemplateDetails(checked);
}
void ViewArucoMarkerIS::on_checkBox_heal_the_removed_details_toggled(bool checked)
{
    controller->setIsHealAndRemoveTemplateDetails(checked);
}
