/*
 * Keeps the inversion dock's On/Off group box and the operator's active flag in step. The
 * constructor mirrors the operator's active observable into the box, the box's toggled slot writes
 * the state back, and the destructor ends the subscription before deleting the form that its
 * callback uses.
 */
#include "docks/DockWidgetOpRasToRasInvertColors.h"

#include <QEvent>
#include <QGroupBox>

#include "pipeline/OpRasToRasInvertColors.h"
#include "ui_DockWidgetOpRasToRasInvertColors.h"

DockWidgetOpRasToRasInvertColors::DockWidgetOpRasToRasInvertColors(OpRasToRasInvertColors *op) : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToRasInvertColors), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->invertColorsGroupBox, [&](QGroupBox *b) { b->setChecked(active); });
    });
}

DockWidgetOpRasToRasInvertColors::~DockWidgetOpRasToRasInvertColors()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToRasInvertColors::changeEvent(QEvent *event)
{
    // Only a language change is handled here, and it returns without passing the event on; every
    // other change goes to QDockWidget.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToRasInvertColors::on_DockWidgetOpRasToRasInvertColors_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}

void DockWidgetOpRasToRasInvertColors::on_invertColorsGroupBox_toggled(bool checked)
{
    m_op->setActive(checked);
}
