/*
 * Turns a measured scene distance into a new scale factor for the model. The constructor
 * subscribes to the model's scale factor and export unit, fills the unit box without triggering
 * its slot, and shows the measured distance converted to the current unit. Changing the unit
 * writes it to the model; OK computes a factor from the spin value and stores it only when it is
 * usable and differs. The destructor ends every subscription before deleting the form.
 */
#include "drawing/ViewScaleFactorDialog.h"

#include <QDebug>
#include <QSignalBlocker>
#include <cmath>
#include <cstdint>

#include "drawing/ModelScaleFactor.h"
#include "ui_ViewScaleFactorDialog.h"

ViewScaleFactorDialog::ViewScaleFactorDialog(double measuredDistance, ModelScaleFactor *scaleFactor, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::ViewScaleFactorDialog), m_scaleFactor(scaleFactor),
      m_measuredDistance(measuredDistance)
{
    m_ui->setupUi(this);
    // Removes the title-bar help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Distance"));

    m_subscriptions.push_back(
        m_scaleFactor->getObservableScaleFactor().subscribe([this](const double &value) { m_currentScaleFactor = value; }));
    m_subscriptions.push_back(
        m_scaleFactor->getObservableExportUnit().subscribe([this](const int &unit) { m_currentUnit = unit; }));
    m_newScaleFactor = m_currentScaleFactor;

    // Filling the box must not change the window's unit.
    {
        const QSignalBlocker blocker(m_ui->unitComboBox);
        m_ui->unitComboBox->addItems(m_scaleFactor->getUnitNames());
    }
    m_subscriptions.push_back(m_scaleFactor->getObservableExportUnit().subscribe([this](const int &unit) {
        const QSignalBlocker blocker(m_ui->unitComboBox);
        m_ui->unitComboBox->setCurrentIndex(unit);
    }));

    setDistanceValueInUnitInSpinBox();
}

ViewScaleFactorDialog::~ViewScaleFactorDialog()
{
    for (const auto &subscription : m_subscriptions)
        subscription.unsubscribe();
    delete m_ui;
}

// Example: 1.23454 and 1.23446 scale to 12345.4 and 12344.6, which both round to 12345, so they
// count as the same.
bool ViewScaleFactorDialog::sameToFourDecimals(double a, double b)
{
    // 64-bit rounding; beyond its range four decimals are below the
    // resolution of a double anyway, so compare the values themselves.
    const double scaledA = a * 10000.0;
    const double scaledB = b * 10000.0;
    // Kept below 2^63 (about 9.22e18) so llround cannot overflow.
    constexpr double kLimit = 9.0e18;
    if (std::abs(scaledA) < kLimit && std::abs(scaledB) < kLimit)
        return std::llround(scaledA) == std::llround(scaledB);
    return scaledA == scaledB;
}

void ViewScaleFactorDialog::on_setDistanceCheckBox_toggled(bool checked) { m_ui->distanceSpinBox->setEnabled(checked); }

void ViewScaleFactorDialog::on_unitComboBox_currentIndexChanged(int index)
{
    // The unit subscription sets the box back under a signal blocker, so this slot is not
    // re-entered through that echo.
    m_scaleFactor->setExportUnit(index);
    // While the box is checked, the distance the user typed is kept rather than reconverted.
    if (!m_ui->setDistanceCheckBox->isChecked())
        setDistanceValueInUnitInSpinBox();
}

void ViewScaleFactorDialog::on_okButton_clicked()
{
    calcNewScaleFactor();
    if (!(std::isfinite(m_measuredDistance) && m_measuredDistance > 0.0) || !std::isfinite(m_newScaleFactor)) {
        // Both points on one spot: there is no factor to compute.
        qWarning() << "ViewScaleFactorDialog: measured distance" << m_measuredDistance
                   << "gives no scale factor; it stays" << m_currentScaleFactor;
    } else if (m_newScaleFactor != 0.0 && !sameToFourDecimals(m_currentScaleFactor, m_newScaleFactor)) {
        // A change within four decimals is treated as rounding noise and not written.
        m_scaleFactor->setScaleFactor(m_newScaleFactor);
    }
    accept();
}

void ViewScaleFactorDialog::on_chancelButton_clicked() { reject(); }

void ViewScaleFactorDialog::on_distanceSpinBox_valueChanged(double arg1) { Q_UNUSED(arg1); }

void ViewScaleFactorDialog::setDistanceValueInUnitInSpinBox()
{
    const QSignalBlocker blocker(m_ui->distanceSpinBox);
    // Example: a measured 200 scene units at 0.05 units each shows as 10.
    m_ui->distanceSpinBox->setValue(m_measuredDistance * m_scaleFactor->getScaleFactorInExportUnit());
}

void ViewScaleFactorDialog::calcNewScaleFactor()
{
    // Spin value in the unit × unit factor = centimetres; per scene unit.
    m_newScaleFactor = m_ui->distanceSpinBox->value() * m_scaleFactor->getExportUnitFactor() / m_measuredDistance;
}
