#pragma once
// Dock of the four-cornered mask: On/Off and whether the main view shows the
// mask's input or its result. The corners are dragged in the main view.

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToRasMask;

namespace Ui {
class DockWidgetOpRasToRasMask;
}

class DockWidgetOpRasToRasMask : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToRasMask(OpRasToRasMask *op);
    ~DockWidgetOpRasToRasMask() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_rectMaskGroupBox_toggled(bool checked);
    void on_radioButton_show_input_image_clicked();
    void on_radioButton_show_result_image_clicked();
    void on_DockWidgetOpRasToRasMask_visibilityChanged(bool visible);

private:
    Ui::DockWidgetOpRasToRasMask *ui;
    OpRasToRasMask *m_op;
    vxdock::SubscriptionBag m_subscriptions;
};
