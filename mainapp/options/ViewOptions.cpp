/*
 * Builds the options window, adds a Close button to its layout and ties each widget group to one
 * option stream of the controller; user changes go back as setter calls. Values that arrive from
 * the streams are written through vx::quietly, so showing a value emits no valueChanged or clicked
 * and does not write it again. The slider and spin box of one size follow the same stream, so
 * moving one moves the other by way of the model. Closing ends the subscriptions, tells the
 * controller and lets Qt delete the window.
 */
#include "options/ViewOptions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>

#include "options/ControllerOptions.h"
#include "ui_ViewOptions.h"
#include "options/QuietUpdate.h"

ViewOptions::ViewOptions(ControllerOptions *controller, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::ViewOptions>()), m_controller(controller)
{
    ui->setupUi(this);
    // Qt deletes the window after it closes, which nulls the controller's guarded pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed name stands in when the application has no name set.
    const QString product = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Velorix")
                                                                          : QCoreApplication::applicationName();
    setWindowTitle(product + " - " + tr("Options"));
    // Without a window manager's title bar, or where it offers none, this
    // is the way out; Qt's catalogue translates it.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, ui->centralwidget);
    buttons->setObjectName("buttonBox");
    ui->verticalLayout_4->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    m_subscriptions << m_controller->getObservableDetectPointCircleSize().subscribe([this](const int &v) {
        vx::quietly(ui->horizontalSlider_detect_point_size, [v](QSlider *w) { w->setValue(v); });
        vx::quietly(ui->spinBox_detect_point_size, [v](QSpinBox *w) { w->setValue(v); });
    });
    m_subscriptions << m_controller->getObservableDetectPointIgnoreTransformation().subscribe([this](const bool &v) {
        // Only the button that matches the value is checked. Its partner loses its check through
        // Qt's radio-button auto-exclusivity, which emits no clicked signal.
        QRadioButton *button = v ? ui->radioButton_detect_point_dynamic : ui->radioButton_detect_point_static;
        vx::quietly(button, [](QRadioButton *w) { w->setChecked(true); });
    });
    m_subscriptions << m_controller->getObservableDrawingPointCircleSize().subscribe([this](const int &v) {
        vx::quietly(ui->horizontalSlider_point_size, [v](QSlider *w) { w->setValue(v); });
        vx::quietly(ui->spinBox_point_size, [v](QSpinBox *w) { w->setValue(v); });
    });
    m_subscriptions << m_controller->getObservableDrawingPointIgnoreTransformation().subscribe([this](const bool &v) {
        QRadioButton *button = v ? ui->radioButton_point_dynamic : ui->radioButton_point_static;
        vx::quietly(button, [](QRadioButton *w) { w->setChecked(true); });
    });
    m_subscriptions << m_controller->getObservableInvertMouseZoomScroll().subscribe([this](const bool &v) {
        vx::quietly(ui->checkBox_invert_mouse_wheel_zoom_direction, [v](QCheckBox *w) { w->setChecked(v); });
    });
}

ViewOptions::~ViewOptions()
{
    // Closed without a close event (deleted at exit): stop listening all the same.
    for (const auto &s : m_subscriptions)
        s.unsubscribe();
}

// Ending the subscriptions here, and not only in the destructor, stops updates between closing and
// the deferred deletion. Clearing the list leaves the destructor nothing to end twice.
void ViewOptions::closeEvent(QCloseEvent *event)
{
    for (const auto &s : m_subscriptions)
        s.unsubscribe();
    m_subscriptions.clear();
    m_controller->clearView();
    event->accept();
}

// The slots listen to clicked, which setChecked never emits, so only user clicks write an option.
void ViewOptions::on_checkBox_invert_mouse_wheel_zoom_direction_clicked(bool checked)
{
    m_controller->setInvertMouseZoomScroll(checked);
}
void ViewOptions::on_horizontalSlider_point_size_valueChanged(int point_size)
{
    m_controller->setDrawingPointCircleSize(point_size);
}
// Both widgets of a pair set the same option. Dragging the slider sends one set for each value it
// passes.
void ViewOptions::on_spinBox_point_size_valueChanged(int point_size) { m_controller->setDrawingPointCircleSize(point_size); }
// A click on the static button, even one that is already checked, sets the flag to false; a click
// on the dynamic button sets it to true.
void ViewOptions::on_radioButton_point_static_clicked(bool checked)
{
    m_controller->setDrawingPointIgnoreTransformation(!checked);
}
void ViewOptions::on_radioButton_point_dynamic_clicked(bool checked)
{
    m_controller->setDrawingPointIgnoreTransformation(checked);
}
void ViewOptions::on_horizontalSlider_detect_point_size_valueChanged(int detect_point_size)
{
    m_controller->setDetectPointCircleSize(detect_point_size);
}
void ViewOptions::on_spinBox_detect_point_size_valueChanged(int detect_point_size)
{
    m_controller->setDetectPointCircleSize(detect_point_size);
}
void ViewOptions::on_radioButton_detect_point_static_clicked(bool checked)
{
    m_controller->setDetectPointIgnoreTransformation(!checked);
}
void ViewOptions::on_radioButton_detect_point_dynamic_clicked(bool checked)
{
    m_controller->setDetectPointIgnoreTransformation(checked);
}
