/*
 * Binds the threshold operator to its dock: the group box sets On/Off, a slider and a spin box set
 * the threshold, and a button asks for the automatic threshold. Model values come in through
 * subscriptions and are written with signals blocked, so they never return as edits. User edits go
 * straight to the operator's setters: the slider publishes every step, the spin box only a
 * finished edit that differs from the last value shown.
 */
#include "docks/DockWidgetOpRasToRasBinary.h"

#include <QEvent>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>

#include "pipeline/OpRasToRasBinary.h"
#include "ui_DockWidgetOpRasToRasBinary.h"

DockWidgetOpRasToRasBinary::DockWidgetOpRasToRasBinary(OpRasToRasBinary *op) : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToRasBinary), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->binaryGroupBox, [&](QGroupBox *b) { b->setChecked(active); });
    });
    m_subscriptions << m_op->getObservableThreshold().subscribe([this](const double &value) {
        // Rounding is half away from zero, so 127.5 shows as 128 and a non-finite threshold as 0;
        // both widgets get the same number.
        const int shown = vxdock::roundHalfAway(value);
        vxdock::showBlocked(ui->binaryThreshHorizontalSlider, [&](QSlider *s) { s->setValue(shown); });
        vxdock::showBlocked(ui->binaryThreshHorizontalSpinBox, [&](QSpinBox *s) { s->setValue(shown); });
        // The guard records the value read back from the spin box, not the rounded one, so a
        // number the spin box clamped to its range is what a later focus loss compares against.
        m_thresholdShown.shown(ui->binaryThreshHorizontalSpinBox->value());
    });
}

DockWidgetOpRasToRasBinary::~DockWidgetOpRasToRasBinary()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToRasBinary::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToRasBinary::on_DockWidgetOpRasToRasBinary_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}

void DockWidgetOpRasToRasBinary::on_binaryGroupBox_toggled(bool checked)
{
    m_op->setActive(checked);
}

void DockWidgetOpRasToRasBinary::on_binaryThreshHorizontalSlider_valueChanged(int value)
{
    // Slider and spin box are not linked directly; each only shows what the operator publishes.
    m_op->setThreshold(static_cast<double>(value));
}

void DockWidgetOpRasToRasBinary::on_binaryThreshHorizontalSpinBox_editingFinished()
{
    // Also fired when the focus merely passes through; re-running the chain
    // then would re-detect the contours and replace the user's drawing.
    const int value = ui->binaryThreshHorizontalSpinBox->value();
    if (m_thresholdShown.changed(value))
        m_op->setThreshold(static_cast<double>(value));
}

void DockWidgetOpRasToRasBinary::on_binaryThreshHorizontalSlider_sliderPressed()
{
    // Preview is on only while the slider is held; sliderReleased turns it off again.
    m_op->setPreview(true);
}

void DockWidgetOpRasToRasBinary::on_binaryThreshHorizontalSlider_sliderReleased()
{
    m_op->setPreview(false);
}

void DockWidgetOpRasToRasBinary::on_pushButton_calculate_threshold_value_automatically_clicked()
{
    m_op->calculateThresholdAutomatically();
}
