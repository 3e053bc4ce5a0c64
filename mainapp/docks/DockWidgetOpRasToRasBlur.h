#pragma once
// Dock of the Gaussian blur: On/Off and the kernel deviation as slider and
// spin box (the slider previews while held).

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToRasBlur;

namespace Ui {
class DockWidgetOpRasToRasBlur;
}

class DockWidgetOpRasToRasBlur : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToRasBlur(OpRasToRasBlur *op);
    ~DockWidgetOpRasToRasBlur() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_gaussianBlurGroupBox_toggled(bool checked);
    void on_gaussianBlurSlider_valueChanged(int value);
    void on_gaussianBlurSpinBox_editingFinished();
    void on_gaussianBlurSlider_sliderPressed();
    void on_gaussianBlurSlider_sliderReleased();
    void on_DockWidgetOpRasToRasBlur_visibilityChanged(bool visible);

private:
    Ui::DockWidgetOpRasToRasBlur *ui;
    OpRasToRasBlur *m_op;
    vxdock::EditCommitGuard<int> m_deviationShown;
    vxdock::SubscriptionBag m_subscriptions;
};
