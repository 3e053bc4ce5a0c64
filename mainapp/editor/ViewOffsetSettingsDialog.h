#pragma once
// The "Create offset" dialog of the drawing editor: offset distance in the
// export unit, join style (sharp, round, square) and whether the source
// elements go. Every change is written to the editor's properties at once,
// so Cancel only skips the offset. Owns its form and its subscriptions;
// knows the editor and the scale factor, nothing of the selection.

#include <QDialog>
#include <vector>

#include "rx/Rx.h"

class ModelScaleFactor;
class OpVecToVecDrawing;

namespace Ui {
class ViewOffsetSettingsDialog;
}

class ViewOffsetSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ViewOffsetSettingsDialog(OpVecToVecDrawing *drawing, ModelScaleFactor *scaleFactor, QWidget *parent = nullptr);
    ~ViewOffsetSettingsDialog() override;

private slots:
    void on_okPushButton_clicked();
    void on_cancelPushButton_clicked();
    void on_offsetSpinBox_valueChanged(double offset_value);
    void on_jtMinterPushButton_clicked();
    void on_jtRoundPushButton_clicked();
    void on_jtSquarePushButton_clicked();
    void on_checkBox_delete_base_stateChanged(int state);

private:
    Ui::ViewOffsetSettingsDialog *m_ui;
    OpVecToVecDrawing *m_drawing;
    ModelScaleFactor *m_scaleFactor;
    std::vector<rx::Subscription> m_subscriptions;
};
