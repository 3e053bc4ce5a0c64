/*
 * Mirrors the contour operator's settings into the dock and sends the user's edits back. Each
 * setting has one subscription that writes the operator's value into its widget, and one slot that
 * passes the widget's value on. The line colour is cached for the colour dialog. The thickness
 * spin box commits only when its value differs from the one last shown, so leaving the field does
 * not trigger a new detection.
 */
#include "docks/DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy.h"

#include <QEvent>

#include "drawing/UserDialogs.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "ui_DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy.h"

DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy(
    OpRasToVecFindAndApproxContours *op)
    : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    // Combo index and retrieval mode are the same number, so the mode is used directly as the
    // index and the index directly as the mode.
    m_subscriptions << m_op->getObservableRetrievalMode().subscribe([this](const int &mode) {
        vxdock::showBlocked(ui->contourRetrievalModesComboBox, [&](auto *w) { w->setCurrentIndex(mode); });
    });
    m_subscriptions << m_op->getObservableApproximationMethod().subscribe([this](const int &method) {
        vxdock::showBlocked(ui->contourApproxComboBox, [&](auto *w) { w->setCurrentIndex(method); });
    });
    m_subscriptions << m_op->getObservableEpsilon().subscribe([this](const double &epsilon) {
        // The operator holds epsilon as a double but the spin box holds integers, so the value is
        // rounded for display.
        vxdock::showBlocked(ui->contourEpsilonSpinBox, [&](auto *w) { w->setValue(vxdock::roundHalfAway(epsilon)); });
    });
    m_subscriptions << m_op->getObservableLineColor().subscribe([this](const QColor &color) {
        // Cached so that chooseLineColor can open the dialog on the current colour; the small
        // button only shows it as a swatch.
        m_lineColor = color;
        ui->contourLineColorChooseButtonSmall->setStyleSheet(vxdock::swatchStyle(color));
    });
    m_subscriptions << m_op->getObservableLineThickness().subscribe([this](const double &thickness) {
        // The slider gets the thickness truncated to an integer and the spin box gets the full
        // double, so 2.7 shows as 2 on the slider and 2.7 in the box.
        vxdock::showBlocked(ui->contourLineThicknessSlider, [&](auto *w) { w->setValue(vxdock::truncToInt(thickness)); });
        vxdock::showBlocked(ui->contourLineThicknessDoubleSpinBox, [&](auto *w) { w->setValue(thickness); });
        // The value is read back from the spin box after it is set, so the record matches what the
        // field displays even if the box rounds or clamps it.
        m_thicknessShown.shown(ui->contourLineThicknessDoubleSpinBox->value());
    });
    m_subscriptions << m_op->getObservableSendManually().subscribe([this](const bool &manually) {
        vxdock::showBlocked(ui->groupBoxOutputBehavior, [&](auto *w) { w->setChecked(manually); });
    });
}

DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::~DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_contourRetrievalModesComboBox_currentIndexChanged(
    int index)
{
    m_op->setRetrievalMode(index);
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_contourApproxComboBox_currentIndexChanged(int index)
{
    m_op->setApproximationMethod(index);
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_contourEpsilonSpinBox_valueChanged(int value)
{
    // Integer steps of the spin box become whole-number epsilons.
    m_op->setEpsilon(static_cast<double>(value));
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_contourLineColorChooseButton_clicked()
{
    chooseLineColor();
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_contourLineColorChooseButtonSmall_clicked()
{
    chooseLineColor();
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_contourLineThicknessSlider_valueChanged(int value)
{
    // Each slider step commits at once as a whole-number thickness; the operator's thickness
    // observable then updates the spin box.
    m_op->setLineThickness(static_cast<double>(value));
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_contourLineThicknessDoubleSpinBox_editingFinished()
{
    // A focus change without an edit must not re-detect: with automatic
    // sending that would replace the user's edited drawing.
    const double value = ui->contourLineThicknessDoubleSpinBox->value();
    // changed compares the value against the one recorded by the thickness subscription.
    if (m_thicknessShown.changed(value))
        m_op->setLineThickness(value);
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_groupBoxOutputBehavior_clicked(bool checked)
{
    // clicked is emitted only by user interaction, not by the subscription's setChecked, so
    // mirroring the operator's flag does not send it back.
    m_op->setSendManually(checked);
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::on_pushButtonOutputBehaviorSendContours_clicked()
{
    m_op->sendToDrawing();
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::
    on_DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}

void DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy::chooseLineColor()
{
    const QColor color =
        UserDialogs::instance()->getColor(m_lineColor, nullptr, tr("Select line color for contours"));
    // Only a valid colour reaches the operator; an invalid result leaves the line colour as it
    // was.
    if (color.isValid())
        m_op->setLineColor(color);
}
