#pragma once
// The "Distance" dialog that ends a two-point measurement: shows the
// measured distance in the current export unit, offers the unit (applied at
// once) and turns a stated true distance into a new scale factor. Publishes
// only a finite factor that differs in the first four decimals. Owns its
// form and its subscriptions; knows only the scale factor model, not views.

#include <QDialog>
#include <vector>

#include "rx/Rx.h"

class ModelScaleFactor;

namespace Ui {
class ViewScaleFactorDialog;
}

class ViewScaleFactorDialog : public QDialog {
    Q_OBJECT
public:
    // measuredDistance in scene units.
    ViewScaleFactorDialog(double measuredDistance, ModelScaleFactor *scaleFactor, QWidget *parent = nullptr);
    ~ViewScaleFactorDialog() override;

    // True when a and b round to the same four decimals; never overflows.
    static bool sameToFourDecimals(double a, double b);

private slots:
    void on_setDistanceCheckBox_toggled(bool checked);
    void on_unitComboBox_currentIndexChanged(int index);
    void on_okButton_clicked();
    void on_chancelButton_clicked();
    void on_distanceSpinBox_valueChanged(double arg1);
    void setDistanceValueInUnitInSpinBox();
    void calcNewScaleFactor();

private:
    Ui::ViewScaleFactorDialog *m_ui;
    ModelScaleFactor *m_scaleFactor;
    double m_measuredDistance;
    double m_newScaleFactor = 0.0;
    double m_currentScaleFactor = 0.0;
    int m_currentUnit = 0;
    std::vector<rx::Subscription> m_subscriptions;
};
