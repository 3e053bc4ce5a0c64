#pragma once
// The gantry window: port choice and connection, machine commands, jogging,
// absolute moves, origin setting, G-code file choice and run, and the state
// display (a coloured bar per Grbl state). Reads the gantry only through
// the controller's getters and observables and changes it only through its
// slots. Also defines the state table (names and colours) that the marker
// stitching window uses. Owned by the controller, which deletes it after
// viewClosed.

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <vector>

#include "rx/Rx.h"

class ControllerAreaScanPortal;
class QProgressBar;
namespace Ui {
class ViewAreaScanPortal;
}

class ViewAreaScanPortal : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewAreaScanPortal(ControllerAreaScanPortal *controller, QWidget *parent = nullptr);
    ~ViewAreaScanPortal() override;

    QStringList getStatusNames() const { return statusNames; }
    QStringList getStatusBackgroundColors() const { return statusBackgroundColors; }
    QStringList getStatusTextColors() const { return statusTextColors; }
    QProgressBar *getProgressBar() const { return progressBar; }

signals:
    void viewClosed();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_actionConnect_triggered();
    void on_actionDisconnect_triggered();
    void on_actionHold_triggered();
    void on_actionResume_triggered();
    void on_actionHome_triggered();
    void on_actionSoft_Reset_triggered();
    void on_actionStop_triggered();
    void on_actionReset_Zero_triggered();
    void on_actionUnlock_triggered();
    void on_actionFlush_triggered();
    void on_comboBox_serial_port_names_activated(int index);
    void on_pushButton_gcode_browse_clicked();
    void on_spinBox_manual_movement_feedrate_valueChanged(int value);
    void on_spinBox_absolute_position_x_valueChanged(int value);
    void on_spinBox_absolute_position_y_valueChanged(int value);
    void on_pushButton_move_to_position_clicked();
    void on_pushButton_move_top_clicked();
    void on_pushButton_move_left_clicked();
    void on_pushButton_move_right_clicked();
    void on_pushButton_move_bottom_clicked();
    void on_doubleSpinBox_relative_distance_value_valueChanged(double value);
    void on_spinBox_reset_zero_position_x_valueChanged(int value);
    void on_spinBox_reset_zero_position_y_valueChanged(int value);
    void on_pushButton_reset_zero_to_given_pos_clicked();

private:
    void updateConnectionControls(bool open);
    void updateStatusDisplay(int status);
    void showFeedBackMessage(const QString &text);
    void restoreSavedViewLayout();
    void saveViewLayout();

    Ui::ViewAreaScanPortal *ui;
    ControllerAreaScanPortal *controller;
    QStringList statusNames;
    QStringList statusBackgroundColors;
    QStringList statusTextColors;
    QProgressBar *progressBar = nullptr;
    std::vector<rx::Subscription> subscriptions;
};
