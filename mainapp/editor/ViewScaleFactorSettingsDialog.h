#pragma once
// The "Enter Scale Factor" dialog of the drawing editor's scale command: X
// and Y factors and Keep Ratio, written to the editor's properties as they
// are typed, so Cancel only skips the scaling. While Keep Ratio is on, the
// partner factor follows at the ratio X / Y taken when the dialog opened or
// the box was checked. Owns its form and its subscriptions.

#include <QDialog>
#include <vector>

#include "rx/Rx.h"

class OpVecToVecDrawing;

namespace Ui {
class ViewScaleFactorSettingsDialog;
}

class ViewScaleFactorSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ViewScaleFactorSettingsDialog(OpVecToVecDrawing *drawing, QWidget *parent = nullptr);
    ~ViewScaleFactorSettingsDialog() override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_checkBox_keep_ratio_stateChanged(int keep_ratio);
    void on_doubleSpinBox_x_axis_valueChanged(double x_axis_value);
    void on_doubleSpinBox_y_axis_valueChanged(double y_axis_value);

private:
    // X / Y of the editor's factors.
    void takeRatio();
    // A ratio the partner factor can follow: finite and not zero.
    bool hasUsableRatio() const;

    Ui::ViewScaleFactorSettingsDialog *m_ui;
    OpVecToVecDrawing *m_drawing;
    std::vector<rx::Subscription> m_subscriptions;
    double ratio = 1.0;
};
