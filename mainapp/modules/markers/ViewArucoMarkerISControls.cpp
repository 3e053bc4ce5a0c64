/*
 * Turns the user's actions on the module's controls into calls on the image stitching controller.
 * Most slots pass one widget's value to one setter or operation, and a button and a menu action
 * that do the same thing share one helper, such as generate, deleteImage or detectCameras. The
 * window shows the results only when the controller's observables report back. Those updates reach
 * the widgets with their signals blocked, so a setter called from here does not start a second
 * slot. Some slots ask or warn the user first through UserDialogs, and they stop early on a
 * refusal, a missing picture or an empty list.
 */
#include "modules/markers/ViewArucoMarkerIS.h"

// The module's controls: input option, generation, video and cameras,
// picture sizes, saving and clearing, templates, camera settings, the
// automated scan's iterations, the camera view window and the clean-up of
// the stitched picture. Each answers with the controller's setters and
// operations.

#include <QPointer>
#include <QProgressBar>

#include "options/QuietUpdate.h"
#include "drawing/UserDialogs.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "ui_ViewArucoMarkerIS.h"

// The tool-bar combo box and the dock's combo box set the same option, and applyInputOption then
// shows that option in both boxes.
void ViewArucoMarkerIS::comboBoxInputSelectionOption_currentIndexChanged(int index)
{
    controller->setImageStitchingInputOption(index);
}

void ViewArucoMarkerIS::on_comboBox_input_option_currentIndexChanged(int index)
{
    controller->setImageStitchingInputOption(index);
}

// Any answer other than No carries on. The size check comes before anything is cleared, so a
// refused size leaves the old picture in place. After that the scene gets a transparent canvas of
// the new size, zoomed to fit, before the run starts.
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
    // Before the empty picture of that size is made.
    if (!controller->checkStitchedImageSize())
        return;
    progressBar->show();
    // This call is not quiet. If the group was checked, its toggled slot puts the plain stitched
    // picture back just before clearStitchedImage empties it, so the colour map is not shown when
    // the run starts.
    ui->groupBox_show_weights_color_map_image->setChecked(false);
    controller->clearStitchedImage();
    controller->updateSceneImage(controller->createTransparentOutputImage());
    m_graphicsView->zoomToFit();
    // The QPointer becomes null if the window is deleted while startImageStitching runs, so the
    // second zoom below is skipped in that case.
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
    // The height comes from the width through the controller. The height observable sets its spin
    // box quietly, so this does not call the height slot back, and the two boxes do not keep
    // correcting each other.
    controller->setStitchedImageHeight(controller->getStitchedImageHeightForWidth(value));
}

void ViewArucoMarkerIS::on_spinBox_stitched_img_height_valueChanged(int value)
{
    controller->setStitchedImageHeight(value);
    // This mirrors the width slot: the width is derived from the new height, and the quiet update
    // keeps the width slot from running.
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

// Does nothing when there is no picture. When there is one, any answer other than No clears it
// through the controller.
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
    // The progress bar is hidden during the search. Each message lasts 4000 ms, and the second one
    // replaces the first as soon as detectCameras returns.
    progressBar->hide();
    statusBar()->showMessage(tr("Searching for cameras..."), 4000);
    controller->detectCameras();
    statusBar()->showMessage(tr("Searching for cameras complete."), 4000);
}

void ViewArucoMarkerIS::on_pushButton_detect_cameras_clicked() { detectCameras(); }

void ViewArucoMarkerIS::on_actionDetect_Cameras_triggered() { detectCameras(); }

void ViewArucoMarkerIS::on_horizontalSlider_alpha_value_valueChanged(int value)
{
    // The slider and the spin box both work in hundredths: a value of 37 sets alpha 0.37.
    controller->setAlphaValue(value * 0.01);
}

void ViewArucoMarkerIS::on_spinBox_alpha_value_valueChanged(int value) { controller->setAlphaValue(value * 0.01); }

void ViewArucoMarkerIS::on_groupBox_show_weights_color_map_image_toggled(bool checked)
{
    // Checking the group shows the weights colour map. Unchecking it passes the current stitched
    // picture back to setStitchedImage, in place of the map.
    if (checked)
        controller->showWeightsColorMapImage(true);
    else
        controller->setStitchedImage(controller->getStitchedImage());
}

void ViewArucoMarkerIS::on_comboBox_video_resolution_currentIndexChanged(int index)
{
    // Reads the controller's list rather than the box's text. An empty list changes nothing, and
    // an index past the end is ignored. A negative index, such as the -1 a cleared box emits,
    // picks entry 0: with three sizes, -1 sets the first size.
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
    // Choosing a template also applies its default settings at once. The button and the menu
    // action below apply them again without a new choice.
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

void ViewArucoMarkerIS::on_doubleSpinBox_exposure_time_editingFinished()
{
    // The value is sent once, when editing ends, not on each step, and the double is narrowed to
    // float.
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
    // Only the user's changes reach this slot, because the observable sets the spin box quietly.
    // lastIterationCount therefore keeps the last count the user chose.
    lastIterationCount = value;
}

// Example: the user sets 4 and then unchecks the box, so the count becomes 0. The spin box shows 0
// quietly, which leaves lastIterationCount at 4, and checking the box again restores 4. If no
// count was ever set, checking gives 1.
void ViewArucoMarkerIS::on_checkBox_run_advance_image_stitching_toggled(bool checked)
{
    if (!checked)
        controller->setAutomatedPortalIterationCount(0);
    else
        controller->setAutomatedPortalIterationCount(lastIterationCount != 0 ? lastIterationCount : 1);
}

// Switching the window off always goes through. Switching it on is refused, with a warning, when
// input option 0 is selected or when no camera has been found.
void ViewArucoMarkerIS::on_actionShow_Camera_View_Window_toggled(bool checked)
{
    if (!checked) {
        controller->setOnOffCameraViewWindow(false);
        return;
    }
    // The action is unchecked quietly, so this slot does not run again with false and call
    // setOnOffCameraViewWindow(false).
    const auto refuse = [this](const QString &title, const QString &text) {
        UserDialogs::instance()->warning(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
        vx::quietly(ui->actionShow_Camera_View_Window, [](QAction *a) { a->setChecked(false); });
    };
    // Option 0 is the one for which applyInputOption shows the video file group instead of the
    // camera group.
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

// The three clean-up checkboxes each set one flag, and each flag's observable shows it back in its
// checkbox.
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
