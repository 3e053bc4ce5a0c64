/*
 * Binds the Canny edge operator to its dock: On/Off, two thresholds each as a slider plus a spin
 * box, the aperture combo index and the L2 gradient check box. Each observable has one
 * subscription that writes its widgets with signals blocked, so published values never come back
 * as edits. Each widget signal calls one operator setter. Thresholds are whole numbers in the
 * widgets and doubles on the operator: they are rounded on the way in and cast on the way out.
 * Either slider turns the preview on while held.
 */
#include "docks/DockWidgetOpRasToRasCanny.h"

#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>

#include "pipeline/OpRasToRasCanny.h"
#include "ui_DockWidgetOpRasToRasCanny.h"

DockWidgetOpRasToRasCanny::DockWidgetOpRasToRasCanny(OpRasToRasCanny *op) : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToRasCanny), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->cannyGroupBox, [&](QGroupBox *b) { b->setChecked(active); });
    });
    m_subscriptions << m_op->getObservableThreshold1().subscribe([this](const double &value) {
        // Rounding is half away from zero, so 99.5 shows as 100; slider and spin box get the same
        // number.
        const int shown = vxdock::roundHalfAway(value);
        vxdock::showBlocked(ui->cannyT1HorizontalSlider, [&](QSlider *s) { s->setValue(shown); });
        vxdock::showBlocked(ui->cannyT1HorizontalSpinBox, [&](QSpinBox *s) { s->setValue(shown); });
        // Reading the value back keeps the guard equal to what the spin box really holds if it
        // clamped the number to its range.
        m_threshold1Shown.shown(ui->cannyT1HorizontalSpinBox->value());
    });
    m_subscriptions << m_op->getObservableThreshold2().subscribe([this](const double &value) {
        const int shown = vxdock::roundHalfAway(value);
        vxdock::showBlocked(ui->cannyT2HorizontalSlider, [&](QSlider *s) { s->setValue(shown); });
        vxdock::showBlocked(ui->cannyT2HorizontalSpinBox, [&](QSpinBox *s) { s->setValue(shown); });
        m_threshold2Shown.shown(ui->cannyT2HorizontalSpinBox->value());
    });
    m_subscriptions << m_op->getObservableApertureSizeIndex().subscribe([this](const int &index) {
        // The index is shown as published; the dock itself maps no index to an aperture size.
        vxdock::showBlocked(ui->cannyApertureSizeComboBox, [&](QComboBox *c) { c->setCurrentIndex(index); });
    });
    m_subscriptions << m_op->getObservableL2Gradient().subscribe([this](const bool &l2Gradient) {
        vxdock::showBlocked(ui->cannyL2GradientCheckBox, [&](QCheckBox *c) { c->setChecked(l2Gradient); });
    });
}

DockWidgetOpRasToRasCanny::~DockWidgetOpRasToRasCanny()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToRasCanny::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToRasCanny::on_DockWidgetOpRasToRasCanny_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}

void DockWidgetOpRasToRasCanny::on_cannyGroupBox_toggled(bool checked)
{
    m_op->setActive(checked);
}

void DockWidgetOpRasToRasCanny::on_cannyT1HorizontalSlider_valueChanged(int value)
{
    // Every slider step publishes a new threshold with no change guard, so a single drag sets many
    // values in a row.
    m_op->setThreshold1(static_cast<double>(value));
}

void DockWidgetOpRasToRasCanny::on_cannyT1HorizontalSpinBox_editingFinished()
{
    // Also fired when the focus merely passes through; re-running the chain
    // then would re-detect the contours and replace the user's drawing.
    const int value = ui->cannyT1HorizontalSpinBox->value();
    if (m_threshold1Shown.changed(value))
        m_op->setThreshold1(static_cast<double>(value));
}

void DockWidgetOpRasToRasCanny::on_cannyT2HorizontalSlider_valueChanged(int value)
{
    // Threshold 2 follows the same path as threshold 1, with its own guard and widgets.
    m_op->setThreshold2(static_cast<double>(value));
}

void DockWidgetOpRasToRasCanny::on_cannyT2HorizontalSpinBox_editingFinished()
{
    // Also fired when the focus merely passes through; re-running the chain
    // then would re-detect the contours and replace the user's drawing.
    const int value = ui->cannyT2HorizontalSpinBox->value();
    if (m_threshold2Shown.changed(value))
        m_op->setThreshold2(static_cast<double>(value));
}

void DockWidgetOpRasToRasCanny::on_cannyApertureSizeComboBox_currentIndexChanged(int index)
{
    // Reached only by user changes; the blocked write in the subscription does not get here.
    m_op->setApertureSizeIndex(index);
}

void DockWidgetOpRasToRasCanny::on_cannyL2GradientCheckBox_toggled(bool checked)
{
    m_op->setL2Gradient(checked);
}

void DockWidgetOpRasToRasCanny::on_cannyT1HorizontalSlider_sliderPressed()
{
    // Both threshold sliders share the operator's single preview flag.
    m_op->setPreview(true);
}

void DockWidgetOpRasToRasCanny::on_cannyT1HorizontalSlider_sliderReleased()
{
    m_op->setPreview(false);
}

void DockWidgetOpRasToRasCanny::on_cannyT2HorizontalSlider_sliderPressed()
{
    m_op->setPreview(true);
}

void DockWidgetOpRasToRasCanny::on_cannyT2HorizontalSlider_sliderReleased()
{
    m_op->setPreview(false);
}
