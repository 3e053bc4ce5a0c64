#pragma once
// The marker stitching module's window: the module's scene in a graphics
// view, every setting of the module in three docks (settings, the gantry
// "Controller - DUV-UZ", generate and export), the gantry's status and a
// progress bar. It keeps no module state: it shows the two controllers'
// observables (with the widgets' signals blocked, so showing never calls a
// slot back) and answers the user with their setters and operations. Its
// layout is kept in QSettings("BRELTAQ", "Velorix-AMIS"). An accepted
// close hands the controller back for deletion and frees the form.

#include <QStringList>
#include <QUrl>

#include "io/ViewModuleWindow.h"

class ControllerArucoMarkerIS;
class QComboBox;
class QLabel;
class QProgressBar;

namespace Ui {
class ViewArucoMarkerIS;
}

class ViewArucoMarkerIS : public ViewModuleWindow {
    Q_OBJECT
public:
    explicit ViewArucoMarkerIS(ControllerArucoMarkerIS *controller, QWidget *parent = nullptr);
    ~ViewArucoMarkerIS() override;

    void updateConnectionControls(bool open);
    void updateStatusDisplay(int status);
    // A passing text in the status bar (0 ms: until the next one).
    void showStatusMessage(const QString &text, int timeoutMs = 0);

    // The module's online instruction page.
    static QUrl getOnlineInstructionUrl();
    // For tests: the form and the view (null after an accepted close).
    Ui::ViewArucoMarkerIS *form() const { return ui; }
    ViewGraphicsViewVX *getGraphicsView() const { return m_graphicsView; }
    QProgressBar *getProgressBar() const { return progressBar; }
    QComboBox *getInputSelectionComboBox() const { return comboBoxInputSelection; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void comboBoxInputSelectionOption_currentIndexChanged(int index);
    void on_comboBox_input_option_currentIndexChanged(int index);
    void on_pushButton_generate_clicked();
    void on_pushButton_video_browse_clicked();
    void on_comboBox_select_camera_currentIndexChanged(int index);
    void on_spinBox_stitched_img_width_valueChanged(int value);
    void on_spinBox_stitched_img_height_valueChanged(int value);
    void on_spinBox_video_frame_skip_by_valueChanged(int value);
    void on_spinBox_video_capture_size_in_px_valueChanged(int value);
    void on_pushButton_save_stitched_image_clicked();
    void on_pushButton_clear_scene_clicked();
    void on_actionOpen_video_triggered();
    void on_actionSave_Image_triggered();
    void on_actionClear_Image_triggered();
    void on_actionGenerate_triggered();
    void on_pushButton_stop_generation_clicked();
    void on_actionStop_Generation_triggered();
    void on_pushButton_detect_cameras_clicked();
    void on_horizontalSlider_alpha_value_valueChanged(int value);
    void on_groupBox_show_weights_color_map_image_toggled(bool checked);
    void on_spinBox_alpha_value_valueChanged(int value);
    void on_comboBox_video_resolution_currentIndexChanged(int index);
    void on_pushButton_load_templates_clicked();
    void on_comboBox_template_list_activated(int index);
    void on_pushButton_download_template_clicked();
    void on_actionReload_Templates_triggered();
    void on_actionDownload_Template_PDF_triggered();
    void on_pushButton_set_template_default_settings_clicked();
    void on_actionSet_Template_Default_Settings_triggered();
    void on_actionDetect_Cameras_triggered();
    void on_actionOnline_Instruction_triggered();
    void on_doubleSpinBox_exposure_time_editingFinished();
    void on_comboBox_balance_white_auto_currentIndexChanged(int index);
    void on_checkBox_show_camera_view_toggled(bool checked);
    void on_pushButton_camera_settings_clicked();
    void on_actionShow_Automatic_Area_Scan_Portal_Window_triggered(bool checked);
    void on_checkBox_change_background_to_white_toggled(bool checked);
    void on_pushButton_generate_gcode_clicked();
    void on_spinBox_no_of_advance_iterations_for_automated_portal_valueChanged(int value);
    void on_checkBox_run_advance_image_stitching_toggled(bool checked);
    void on_actionShow_Camera_View_Window_toggled(bool checked);
    void on_comboBox_serial_port_names_activated(int index);
    void on_pushButton_gcode_browse_clicked();
    void on_actionConnect_triggered(bool checked);
    void on_actionHome_triggered();
    void on_actionRun_or_Resume_triggered();
    void on_actionStop_triggered();
    void on_actionHold_triggered();
    void on_actionSoft_Reset_triggered();
    void on_actionReset_Zero_triggered();
    void on_actionUnlock_triggered();
    void on_spinBox_manual_movement_feedrate_valueChanged(int value);
    void on_spinBox_absolute_position_x_valueChanged(int value);
    void on_spinBox_absolute_position_y_valueChanged(int value);
    void on_pushButton_move_to_absolute_position_clicked();
    void on_pushButton_move_top_clicked();
    void on_pushButton_move_left_clicked();
    void on_pushButton_move_right_clicked();
    void on_pushButton_move_bottom_clicked();
    void on_doubleSpinBox_move_to_relative_distance_editingFinished();
    void on_spinBox_reset_zero_position_x_valueChanged(int value);
    void on_spinBox_reset_zero_position_y_valueChanged(int value);
    void on_pushButton_reset_zero_to_given_pos_clicked();
    void on_actionRestore_View_Layout_triggered();
    void on_checkBox_mask_the_markers_toggled(bool checked);
    void on_pushButton_asp_ao_connect_toggled(bool checked);
    void on_pushButton_asp_ao_home_clicked();
    void on_pushButton_asp_ao_run_or_resume_clicked();
    void on_pushButton_asp_ao_stop_clicked();
    void on_pushButton_asp_ao_hold_clicked();
    void on_checkBox_remove_template_details_toggled(bool checked);
    void on_checkBox_heal_the_removed_details_toggled(bool checked);

private:
    void subscribe();
    void applyInputOption(int option);
    void applyRunState(bool running);
    void generate();
    void showCanvasRatioNote();
    void deleteImage();
    void detectCameras();
    void showInformation(const QString &title, const QString &text);

    Ui::ViewArucoMarkerIS *ui = nullptr;
    ControllerArucoMarkerIS *controller;
    QProgressBar *progressBar = nullptr;
    QLabel *labelInputSelection = nullptr;
    QComboBox *comboBoxInputSelection = nullptr;
    QStringList statusNames;
    QStringList statusBackgroundColors;
    QStringList statusTextColors;
    int lastIterationCount = 0;
};
