#pragma once
// Dock of the black-and-white threshold: On/Off, the threshold as slider
// and spin box (the slider previews while held) and the automatic threshold.

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToRasBinary;

namespace Ui {
class DockWidgetOpRasToRasBinary;
}

class DockWidgetOpRasToRasBinary : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToRasBinary(OpRasToRasBinary *op);
    ~DockWidgetOpRasToRasBinary() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_binaryGroupBox_toggled(bool checked);
    void on_binaryThreshHorizontalSlider_valueChanged(int value);
    void on_binaryThreshHorizontalSpinBox_editingFinished();
    void on_binaryThreshHorizontalSlider_sliderPressed();
    void on_binaryThreshHorizontalSlider_sliderReleased();
    void on_pushButton_calculate_threshold_value_automatically_clicked();
    void on_DockWidgetOpRasToRasBinary_visibilityChanged(bool visible);

private:
    Ui::DockWidgetOpRasToRasBinary *ui;
    OpRasToRasBinary *m_op;
    vxdock::EditCommitGuard<int> m_thresholdShown;
    vxdock::SubscriptionBag m_subscriptions;
};
