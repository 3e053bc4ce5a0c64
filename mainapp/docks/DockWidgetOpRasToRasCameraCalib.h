#pragma once
// Dock of the lens undistortion: On/Off, the calibration file in use with
// Add and Remove, and the warnings for a missing, unusable or ill-fitting
// file, which the operator reports through its flags while it runs.

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToRasCameraCalib;

namespace Ui {
class DockWidgetOpRasToRasCameraCalib;
}

class DockWidgetOpRasToRasCameraCalib : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToRasCameraCalib(OpRasToRasCameraCalib *op);
    ~DockWidgetOpRasToRasCameraCalib() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_cameraSettingsGroupBox_toggled(bool checked);
    void on_cameraCalibBrowseButton_clicked();
    void on_cameraCalibDeleteButton_clicked();
    void on_DockWidgetOpRasToRasCameraCalib_visibilityChanged(bool visible);

private:
    // Drops the file once the running publication is over, so the
    // pass-through run that follows is the last one the chain sees.
    void clearCalibrationFileLater(const QString &path);

    Ui::DockWidgetOpRasToRasCameraCalib *ui;
    OpRasToRasCameraCalib *m_op;
    vxdock::SubscriptionBag m_subscriptions;
};
