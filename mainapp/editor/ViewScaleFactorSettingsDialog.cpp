/*
 * Takes the X/Y ratio, builds the form and subscribes to the editor's Keep Ratio, X and Y
 * observables, writing each into its widget under a signal blocker. The slots write typed values
 * to the editor and, while Keep Ratio is on, set the partner factor through the editor too. The
 * partner's subscription then updates its box without firing its slot. The destructor unsubscribes
 * before deleting the form.
 */
#include "editor/ViewScaleFactorSettingsDialog.h"

#include <QSignalBlocker>
#include <cmath>

#include "editor/OpVecToVecDrawing.h"
#include "ui_ViewScaleFactorSettingsDialog.h"

ViewScaleFactorSettingsDialog::ViewScaleFactorSettingsDialog(OpVecToVecDrawing *drawing, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::ViewScaleFactorSettingsDialog), m_drawing(drawing)
{
    // This reads only the editor, so it can run before the form exists.
    takeRatio();
    m_ui->setupUi(this);
    setWindowTitle(tr("Enter Scale Factor"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_subscriptions.push_back(m_drawing->getObservableScaleFactorKeepRatio().subscribe([this](bool keep) {
        const QSignalBlocker blocker(m_ui->checkBox_keep_ratio);
        m_ui->checkBox_keep_ratio->setChecked(keep);
    }));
    m_subscriptions.push_back(m_drawing->getObservableScaleFactorXAxis().subscribe([this](double value) {
        if (m_ui->doubleSpinBox_x_axis->value() != value) {
            const QSignalBlocker blocker(m_ui->doubleSpinBox_x_axis);
            m_ui->doubleSpinBox_x_axis->setValue(value);
        }
    }));
    m_subscriptions.push_back(m_drawing->getObservableScaleFactorYAxis().subscribe([this](double value) {
        if (m_ui->doubleSpinBox_y_axis->value() != value) {
            const QSignalBlocker blocker(m_ui->doubleSpinBox_y_axis);
            m_ui->doubleSpinBox_y_axis->setValue(value);
        }
    }));
}

ViewScaleFactorSettingsDialog::~ViewScaleFactorSettingsDialog()
{
    for (const rx::Subscription &subscription : m_subscriptions)
        subscription.unsubscribe();
    delete m_ui;
}

void ViewScaleFactorSettingsDialog::on_pushButton_ok_clicked() { done(1); }

void ViewScaleFactorSettingsDialog::on_pushButton_cancel_clicked() { done(0); }

void ViewScaleFactorSettingsDialog::on_checkBox_keep_ratio_stateChanged(int keep_ratio)
{
    m_drawing->setScaleFactorKeepRatio(keep_ratio == Qt::Checked);
    // Re-checking takes the ratio from the current factors: X 2 and Y 4 give 0.5.
    if (keep_ratio != Qt::Unchecked)
        takeRatio();
}

// With ratio 0.5, typing X 3 first sets Y to 3 / 0.5 = 6, then X to 3.
void ViewScaleFactorSettingsDialog::on_doubleSpinBox_x_axis_valueChanged(double x_axis_value)
{
    // A zero factor has no ratio to keep: the partner then stays.
    if (m_drawing->isScaleFactorKeepRatio() && hasUsableRatio())
        m_drawing->setScaleFactorYAxis(x_axis_value / ratio);
    m_drawing->setScaleFactorXAxis(x_axis_value);
}

void ViewScaleFactorSettingsDialog::on_doubleSpinBox_y_axis_valueChanged(double y_axis_value)
{
    // The inverse: with ratio 0.5, typing Y 6 sets X to 6 * 0.5 = 3.
    if (m_drawing->isScaleFactorKeepRatio() && hasUsableRatio())
        m_drawing->setScaleFactorXAxis(y_axis_value * ratio);
    m_drawing->setScaleFactorYAxis(y_axis_value);
}

void ViewScaleFactorSettingsDialog::takeRatio()
{
    // A zero Y gives inf, or NaN when X is zero too, and a zero X gives 0. hasUsableRatio rejects
    // all three.
    ratio = m_drawing->getScaleFactorXAxis() / m_drawing->getScaleFactorYAxis();
}

bool ViewScaleFactorSettingsDialog::hasUsableRatio() const { return std::isfinite(ratio) && ratio != 0.0; }
