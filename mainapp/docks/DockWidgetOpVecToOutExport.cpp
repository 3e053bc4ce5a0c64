/*
 * Connects the export dock to the export operator and to the shared scale factor model. The unit
 * combo is filled from the model before any subscription sets its index. The factor spin box
 * commits only a value that differs from the one last shown. The spline group box is shown or
 * hidden from the element types in the operator's output. Pressing the export button only emits
 * saveButtonClicked.
 */
#include "docks/DockWidgetOpVecToOutExport.h"

#include <QEvent>

#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsElement.h"
#include "io/OpVecToOutPullExport.h"
#include "ui_DockWidgetOpVecToOutExport.h"

DockWidgetOpVecToOutExport::DockWidgetOpVecToOutExport(OpVecToOutPullExport *op, ModelScaleFactor *scaleFactor)
    : ViewMyDockWidget(), ui(new Ui::DockWidgetOpVecToOutExport), m_op(op), m_scaleFactor(scaleFactor)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    // Before the unit subscription: an empty combo would take the index as -1.
    vxdock::showBlocked(ui->scaleFactorUnitComboBox, [&](auto *w) { w->addItems(m_scaleFactor->getUnitNames()); });
    // The picker button runs the scale factor model's own action rather than a slot of this dock.
    ui->scalefactorPickerToolButton->setDefaultAction(m_scaleFactor->getActionScaleFactor());

    m_subscriptions << m_scaleFactor->getObservableScaleFactor().subscribe([this](const double &factor) {
        vxdock::showBlocked(ui->scalefactorSpinBox, [&](auto *w) { w->setValue(factor); });
        // Recording the displayed value lets editingFinished tell a real edit from a pass through
        // the field.
        m_factorShown.shown(ui->scalefactorSpinBox->value());
    });
    m_subscriptions << m_scaleFactor->getObservableExportUnit().subscribe([this](const int &unit) {
        vxdock::showBlocked(ui->scaleFactorUnitComboBox, [&](auto *w) { w->setCurrentIndex(unit); });
    });
    // The spline options appear only if some element of the output is a spline. Null entries are
    // skipped, and an empty set hides the group.
    m_subscriptions << m_op->getObservableOutput().subscribe([this](const VxGraphicsElementSet &set) {
        bool spline = false;
        for (const VxGraphicsElement *e : set) {
            if (e && e->getElementType() == VxGraphicsElement::SplineType) {
                spline = true;
                break;
            }
        }
        ui->splineExportGroupBox->setVisible(spline);
    });
    m_subscriptions << m_op->getObservableSaveContoursIndividuallyForDxfExport().subscribe([this](const bool &on) {
        vxdock::showBlocked(ui->saveContoursIndividuallyForDXFExportCheckBox, [&](auto *w) { w->setChecked(on); });
    });
    m_subscriptions << m_op->getObservableIgnoreColorsForDxfExport().subscribe([this](const bool &on) {
        vxdock::showBlocked(ui->ignoreColorsForDxfExportCheckBox, [&](auto *w) { w->setChecked(on); });
    });
    m_subscriptions << m_op->getObservableSplineAsPolylinieRepresentActive().subscribe([this](const bool &on) {
        vxdock::showBlocked(ui->splineAsPolylinegroupBox, [&](auto *w) { w->setChecked(on); });
    });
    m_subscriptions << m_op->getObservableSplineAsPolylinieGranularityValue().subscribe([this](const int &value) {
        // Slider and spin box both show the granularity, and both of their valueChanged slots call
        // the same setter, so either control drives it.
        vxdock::showBlocked(ui->splineAsPolylineSlider, [&](auto *w) { w->setValue(value); });
        vxdock::showBlocked(ui->splineAsPolylineSpinBox, [&](auto *w) { w->setValue(value); });
    });
}

DockWidgetOpVecToOutExport::~DockWidgetOpVecToOutExport()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpVecToOutExport::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpVecToOutExport::on_scalefactorSpinBox_editingFinished()
{
    // Passing through the field must not replace the factor by its rounded
    // or clamped display.
    const double value = ui->scalefactorSpinBox->value();
    if (m_factorShown.changed(value))
        m_scaleFactor->setScaleFactor(value);
}

void DockWidgetOpVecToOutExport::on_scaleFactorUnitComboBox_currentIndexChanged(int index)
{
    // The combo index is passed on as the export unit, in the order of getUnitNames.
    m_scaleFactor->setExportUnit(index);
}

// The dock writes no file itself; whoever is connected to saveButtonClicked does.
void DockWidgetOpVecToOutExport::on_pushButton_Export_clicked() { emit saveButtonClicked(); }

void DockWidgetOpVecToOutExport::on_saveContoursIndividuallyForDXFExportCheckBox_stateChanged(int state)
{
    // Qt check states are 0 unchecked, 1 partially checked and 2 checked; anything other than 0
    // counts as on.
    m_op->setSaveContoursIndividuallyForDxfExport(state != 0);
}

void DockWidgetOpVecToOutExport::on_ignoreColorsForDxfExportCheckBox_stateChanged(int state)
{
    m_op->setIgnoreColorsForDxfExport(state != 0);
}

void DockWidgetOpVecToOutExport::on_splineAsPolylinegroupBox_toggled(bool checked)
{
    // toggled also fires when the box is set from code, unlike clicked.
    m_op->setSplineAsPolylinieRepresentActive(checked);
}

void DockWidgetOpVecToOutExport::on_splineAsPolylineSlider_valueChanged(int value)
{
    m_op->setSplineAsPolylinieGranularityValue(value);
}

void DockWidgetOpVecToOutExport::on_splineAsPolylineSpinBox_valueChanged(int value)
{
    m_op->setSplineAsPolylinieGranularityValue(value);
}

void DockWidgetOpVecToOutExport::on_DockWidgetOpVecToOutExport_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}
