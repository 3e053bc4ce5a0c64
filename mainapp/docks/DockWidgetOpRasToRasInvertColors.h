/*
 * Declares the inversion dock, which is built on an operator it does not own; the operator's
 * active flag and the group box are linked both ways, and the subscription lives in
 * m_subscriptions.
 */
#pragma once
// Dock of the colour inversion, which has only its On/Off switch.

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToRasInvertColors;

namespace Ui {
class DockWidgetOpRasToRasInvertColors;
}

class DockWidgetOpRasToRasInvertColors : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToRasInvertColors(OpRasToRasInvertColors *op);
    ~DockWidgetOpRasToRasInvertColors() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_invertColorsGroupBox_toggled(bool checked);
    void on_DockWidgetOpRasToRasInvertColors_visibilityChanged(bool visible);

private:
    Ui::DockWidgetOpRasToRasInvertColors *ui;
    OpRasToRasInvertColors *m_op;
    vxdock::SubscriptionBag m_subscriptions;
};
