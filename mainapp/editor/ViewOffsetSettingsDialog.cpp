/*
 * Builds the offset dialog and keeps it in step with the editor both ways. The constructor
 * subscribes to the editor's offset value, join-style index and delete-original flag, and to the
 * scale factor's export unit, and writes each into its widget under a QSignalBlocker so that the
 * form's auto-connected slots do not send the value straight back. Those slots write every user
 * change to the editor. The destructor unsubscribes before deleting the form, so no callback
 * reaches a freed form. OK and Cancel end the dialog with 1 and 0.
 */
#include "editor/ViewOffsetSettingsDialog.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

#include "drawing/ModelScaleFactor.h"
#include "editor/OpVecToVecDrawing.h"
#include "ui_ViewOffsetSettingsDialog.h"

// The style icons live in this static library: register them before the
// form makes its first icon. (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initEditorDialogResources()
{
    // A function-local static initialised from a lambda registers the resource only once, on the
    // first call.
    static const bool done = [] {
        Q_INIT_RESOURCE(editor_dialogs);
        return true;
    }();
    Q_UNUSED(done)
}

ViewOffsetSettingsDialog::ViewOffsetSettingsDialog(OpVecToVecDrawing *drawing, ModelScaleFactor *scaleFactor,
                                                   QWidget *parent)
    : QDialog(parent), m_ui(new Ui::ViewOffsetSettingsDialog), m_drawing(drawing), m_scaleFactor(scaleFactor)
{
    // This must come before setupUi, because the form creates its icons there.
    initEditorDialogResources();
    m_ui->setupUi(this);
    setWindowTitle(tr("Create offset"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_subscriptions.push_back(m_drawing->getObservableOffsetValue().subscribe([this](double value) {
        const double shown = m_ui->offsetSpinBox->value();
        // Only a differing value is written back, so an echo of the box's own change leaves the
        // box and its cursor alone.
        if (shown != value || std::isnan(shown) || std::isnan(value)) {
            const QSignalBlocker blocker(m_ui->offsetSpinBox);
            m_ui->offsetSpinBox->setValue(value);
        }
    }));
    m_subscriptions.push_back(m_scaleFactor->getObservableExportUnit().subscribe([this](int unit) {
        // For a unit missing from the names, value() gives an empty string, so the label goes
        // blank.
        m_ui->offsetUnitLabel->setText(m_scaleFactor->getUnitNames().value(unit));
    }));
    m_subscriptions.push_back(m_drawing->getObservableOffsetPushButtonSelection().subscribe([this](int index) {
        // Sharp, round, square: the group box's buttons in child order.
        const QList<QPushButton *> buttons = m_ui->jointStyleGroupBox->findChildren<QPushButton *>();
        // Indices outside the buttons found, or past the three styles, are ignored.
        if (index < 0 || index >= buttons.size() || index > 2)
            return;
        const QSignalBlocker blocker(m_ui->jointStyleGroupBox);
        // setChecked emits toggled but not clicked, so the jt slots do not run again.
        buttons.at(index)->setChecked(true);
    }));
    m_subscriptions.push_back(m_drawing->getObservableOffsetDeleteOriginalContour().subscribe([this](bool value) {
        const QSignalBlocker blocker(m_ui->checkBox_delete_base);
        m_ui->checkBox_delete_base->setChecked(value);
    }));
}

ViewOffsetSettingsDialog::~ViewOffsetSettingsDialog()
{
    // Unsubscribing before the delete keeps late notifications from touching m_ui.
    for (const rx::Subscription &subscription : m_subscriptions)
        subscription.unsubscribe();
    delete m_ui;
}

void ViewOffsetSettingsDialog::on_okPushButton_clicked() { done(1); }

void ViewOffsetSettingsDialog::on_cancelPushButton_clicked() { done(0); }

void ViewOffsetSettingsDialog::on_offsetSpinBox_valueChanged(double offset_value)
{
    m_drawing->setOffsetValue(offset_value);
}

// 0, 1 and 2 match the button order that the constructor's subscription relies on.
void ViewOffsetSettingsDialog::on_jtMinterPushButton_clicked() { m_drawing->setOffsetPushButtonSelection(0); }

void ViewOffsetSettingsDialog::on_jtRoundPushButton_clicked() { m_drawing->setOffsetPushButtonSelection(1); }

void ViewOffsetSettingsDialog::on_jtSquarePushButton_clicked() { m_drawing->setOffsetPushButtonSelection(2); }

void ViewOffsetSettingsDialog::on_checkBox_delete_base_stateChanged(int state)
{
    // A partially checked box counts as false.
    m_drawing->setOffsetDeleteOriginalContour(state == Qt::Checked);
}
