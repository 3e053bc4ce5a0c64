/*
 * Binds the Gaussian blur operator to its dock: the group box sets On/Off, and the kernel
 * deviation is shown and edited as a whole number in a slider and a spin box. Published values are
 * rounded and written with signals blocked. User edits go straight to the operator's setters, the
 * spin box only when its value differs from the last one shown. Slider and spin box are not linked
 * directly; each follows what the operator publishes.
 */
#include "docks/DockWidgetOpRasToRasBlur.h"

#include <QEvent>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>

#include "pipeline/OpRasToRasBlur.h"
#include "ui_DockWidgetOpRasToRasBlur.h"

DockWidgetOpRasToRasBlur::DockWidgetOpRasToRasBlur(OpRasToRasBlur *op) : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToRasBlur), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->gaussianBlurGroupBox, [&](QGroupBox *b) { b->setChecked(active); });
    });
    m_subscriptions << m_op->getObservableKernelDeviation().subscribe([this](const double &value) {
        // A deviation of 2.5 shows as 3, -2.5 as -3, and a non-finite value as 0.
        const int shown = vxdock::roundHalfAway(value);
        vxdock::showBlocked(ui->gaussianBlurSlider, [&](QSlider *s) { s->setValue(shown); });
        vxdock::showBlocked(ui->gaussianBlurSpinBox, [&](QSpinBox *s) { s->setValue(shown); });
        // Reading the spin box back keeps the guard equal to what it really holds if it clamped
        // the number.
        m_deviationShown.shown(ui->gaussianBlurSpinBox->value());
    });
}

DockWidgetOpRasToRasBlur::~DockWidgetOpRasToRasBlur()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToRasBlur::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToRasBlur::on_DockWidgetOpRasToRasBlur_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}

void DockWidgetOpRasToRasBlur::on_gaussianBlurGroupBox_toggled(bool checked)
{
    m_op->setActive(checked);
}

void DockWidgetOpRasToRasBlur::on_gaussianBlurSlider_valueChanged(int value)
{
    m_op->setKernelDeviation(static_cast<double>(value));
}

void DockWidgetOpRasToRasBlur::on_gaussianBlurSpinBox_editingFinished()
{
    // Also fired when the focus merely passes through; re-running the chain
    // then would re-detect the contours and replace the user's drawing.
    const int value = ui->gaussianBlurSpinBox->value();
    if (m_deviationShown.changed(value))
        m_op->setKernelDeviation(static_cast<double>(value));
}

void DockWidgetOpRasToRasBlur::on_gaussianBlurSlider_sliderPressed()
{
    // The preview flag brackets a drag: pressed sets it, released clears it.
    m_op->setPreview(true);
}

void DockWidgetOpRasToRasBlur::on_gaussianBlurSlider_sliderReleased()
{
    m_op->setPreview(false);
}
