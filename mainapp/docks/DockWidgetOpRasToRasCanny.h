#pragma once
// Dock of the Canny edges: On/Off, the two thresholds as sliders and spin
// boxes (the sliders preview while held), the aperture index and the L2
// gradient flag.

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToRasCanny;

namespace Ui {
class DockWidgetOpRasToRasCanny;
}

class DockWidgetOpRasToRasCanny : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToRasCanny(OpRasToRasCanny *op);
    ~DockWidgetOpRasToRasCanny() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_cannyGroupBox_toggled(bool checked);
    void on_cannyT1HorizontalSlider_valueChanged(int value);
    void on_cannyT1HorizontalSpinBox_editingFinished();
    void on_cannyT2HorizontalSlider_valueChanged(int value);
    void on_cannyT2HorizontalSpinBox_editingFinished();
    void on_cannyApertureSizeComboBox_currentIndexChanged(int index);
    void on_cannyL2GradientCheckBox_toggled(bool checked);
    void on_cannyT1HorizontalSlider_sliderPressed();
    void on_cannyT2HorizontalSlider_sliderPressed();
    void on_cannyT1HorizontalSlider_sliderReleased();
    void on_cannyT2HorizontalSlider_sliderReleased();
    void on_DockWidgetOpRasToRasCanny_visibilityChanged(bool visible);

private:
    Ui::DockWidgetOpRasToRasCanny *ui;
    OpRasToRasCanny *m_op;
    vxdock::EditCommitGuard<int> m_threshold1Shown;
    vxdock::EditCommitGuard<int> m_threshold2Shown;
    vxdock::SubscriptionBag m_subscriptions;
};
