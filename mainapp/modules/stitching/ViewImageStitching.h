#pragma once
// The window of one image stitching module: the picture list and its
// commands in the left dock, the run options in the right dock, the
// graphics view of the module's scene in the centre and a progress bar in
// the status bar. It reads the model only through the controller's
// observables and answers every user action with controller calls. A run
// holds the GUI thread but lets events through: the window then refuses to
// close until the run has returned. Closing it ends the module: it deletes
// the controller, the graphics view and the form; its layout is kept in
// QSettings("BRELTAQ", "Velorix-ImageStitching").

#include <QUrl>
#include <memory>

#include "io/ViewModuleWindow.h"

class ControllerImageStitching;
class QListWidgetItem;
class QProgressBar;

namespace Ui {
class ViewImageStitching;
}

class ViewImageStitching : public ViewModuleWindow {
    Q_OBJECT
public:
    explicit ViewImageStitching(ControllerImageStitching *controller, QWidget *parent = nullptr);
    ~ViewImageStitching() override;

    // The module's online instruction page.
    static QUrl getOnlineInstructionUrl();

protected:
    QString closeRefusal() const override;
    void endModule() override;

private slots:
    void on_actionAdd_New_Images_triggered();
    void on_pushButton_add_images_clicked();
    void on_actionRemove_Selected_Image_triggered();
    void on_pushButton_remove_clicked();
    void on_actionRemove_All_Images_triggered();
    void on_pushButton_remove_all_clicked();
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_pushButton_to_top_clicked();
    void on_pushButton_to_bottom_clicked();
    void on_listWidget_imageList_itemClicked(QListWidgetItem *item);
    void on_actionStart_Image_Stitching_triggered();
    void on_pushButton_stitch_images_clicked();
    void on_checkBox_save_hp_result_stateChanged(int state);
    void on_checkBox_save_lp_result_stateChanged(int state);
    void on_checkBox_save_matching_results_stateChanged(int state);
    void on_checkBox_save_logs_stateChanged(int state);
    void on_checkBox_save_settings_stateChanged(int state);
    void on_radioButton_multi_band_blending_one_clicked();
    void on_radioButton_multi_band_blending_two_clicked();
    void on_doubleSpinBox_maxFeatureDistanceInPx_valueChanged(double value);
    void on_actionSave_triggered();
    void on_actionLoad_triggered();
    void on_actionRestore_Default_triggered();
    void on_actionOnline_Instruction_triggered();

private:
    void subscribeToController();
    void addImages();
    void removeSelectedImages();
    // The paths of the selected items in the order selectedItems gives them.
    QStringList selectedPaths() const;
    // False (after the warning) when nothing is selected.
    bool hasSelection(const QString &warningText);
    void runImageStitching();
    void setRunControlsEnabled(bool enabled);

    std::unique_ptr<Ui::ViewImageStitching> ui;
    ControllerImageStitching *m_controller;
    QProgressBar *m_progressBar = nullptr;
};
