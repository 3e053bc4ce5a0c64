#pragma once
// The options window: shows every option through the model's streams and
// passes each widget change straight to ControllerOptions. Application-modal.
// Its subscriptions end when it closes; it then tells the controller and is
// deleted, so the next Options command opens a fresh window.

#include <QList>
#include <QMainWindow>
#include <memory>

#include "rx/Rx.h"

namespace Ui {
class ViewOptions;
}
class ControllerOptions;

class ViewOptions : public QMainWindow {
    Q_OBJECT
public:
    ViewOptions(ControllerOptions *controller, QWidget *parent = nullptr);
    ~ViewOptions() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_checkBox_invert_mouse_wheel_zoom_direction_clicked(bool checked);
    void on_horizontalSlider_point_size_valueChanged(int point_size);
    void on_spinBox_point_size_valueChanged(int point_size);
    void on_radioButton_point_static_clicked(bool checked);
    void on_radioButton_point_dynamic_clicked(bool checked);
    void on_horizontalSlider_detect_point_size_valueChanged(int detect_point_size);
    void on_spinBox_detect_point_size_valueChanged(int detect_point_size);
    void on_radioButton_detect_point_static_clicked(bool checked);
    void on_radioButton_detect_point_dynamic_clicked(bool checked);

private:
    std::unique_ptr<Ui::ViewOptions> ui;
    ControllerOptions *m_controller;
    QList<rx::Subscription> m_subscriptions;
};
