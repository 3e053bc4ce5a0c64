#pragma once
// The window of one camera calibration module: the graphics view of the
// module's scene in the middle, the dock with the picture table and its
// buttons, menus and tool bars for the picture list, the run, the chessboard
// pattern and the online instructions, and the run's messages in the status
// bar. Reads everything through its controller's streams and answers every
// user action with one controller call. During a run (which pumps events)
// the list and run controls are disabled and the window refuses to close.
// Closing it ends the module: it deletes the controller, the graphics view
// and the form; its layout is kept in QSettings("BRELTAQ",
// "Velorix-CameraCalibration").

#include <QUrl>
#include <memory>

#include "io/ViewModuleWindow.h"
#include "modules/calibration/ModelCameraCalibration.h"

class ControllerCameraCalibration;

namespace Ui {
class ViewCameraCalibration;
}

class ViewCameraCalibration : public ViewModuleWindow {
    Q_OBJECT
public:
    explicit ViewCameraCalibration(ControllerCameraCalibration *controller, QWidget *parent = nullptr);
    ~ViewCameraCalibration() override;

    // The module's page of the online instructions.
    static QUrl getOnlineInstructionUrl();
    // The table's text for a picture's result.
    static QString reprojectionErrorText(double value);

protected:
    QString closeRefusal() const override;
    void endModule() override;

private slots:
    void on_addPicsPushButton_pressed();
    void on_actionAdd_New_Images_triggered();
    void on_deleteChoosenPicPushButton_pressed();
    void on_actionRemove_Selected_Image_triggered();
    void on_deleteAllPicsPushButton_pressed();
    void on_actionRemove_All_Images_triggered();
    void on_calibratePushButton_pressed();
    void on_action_Create_Calibration_File_triggered();
    void on_picsTableWidget_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                              int previousColumn);
    void on_actionOnline_Instruction_triggered();
    void on_actionChessboard_as_PDF_triggered();

private:
    void showCalibrationPictures(const CalibrationPictureMap &pictures);
    void removeSelectedPicture();
    void calibrate();
    void setRunControlsEnabled(bool enabled);

    std::unique_ptr<Ui::ViewCameraCalibration> ui;
    ControllerCameraCalibration *m_controller;
};
