#pragma once
// Dock of the colour exchange: the On/Off switch, the colour to replace and
// its replacement (picked in colour dialogs with alpha) and the per-channel
// tolerance, previewed while a slider is held. The alpha controls follow the
// channel count of the last image. Owns its form and its subscriptions
// (ended before the dock dies; the operator outlives it).

#include <QVector>
#include <array>

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpRasToRasColorExchange;

namespace Ui {
class DockWidgetOpRasToRasColorExchange;
}

class DockWidgetOpRasToRasColorExchange : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpRasToRasColorExchange(OpRasToRasColorExchange *op);
    ~DockWidgetOpRasToRasColorExchange() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_groupBox_colorExchange_toggled(bool checked);
    void on_DockWidgetOpRasToRasColorExchange_visibilityChanged(bool visible);
    void on_pushButton_color_to_change_clicked();
    void on_pushButton_color_replacement_clicked();
    void on_horizontalSlider_color_range_red_valueChanged(int value);
    void on_horizontalSlider_color_range_green_valueChanged(int value);
    void on_horizontalSlider_color_range_blue_valueChanged(int value);
    void on_horizontalSlider_color_range_alpha_valueChanged(int value);
    void on_spinBox_color_range_red_editingFinished();
    void on_spinBox_color_range_green_editingFinished();
    void on_spinBox_color_range_blue_editingFinished();
    void on_spinBox_color_range_alpha_editingFinished();
    void on_horizontalSlider_color_range_red_sliderPressed();
    void on_horizontalSlider_color_range_red_sliderReleased();
    void on_horizontalSlider_color_range_green_sliderPressed();
    void on_horizontalSlider_color_range_green_sliderReleased();
    void on_horizontalSlider_color_range_blue_sliderPressed();
    void on_horizontalSlider_color_range_blue_sliderReleased();
    void on_horizontalSlider_color_range_alpha_sliderPressed();
    void on_horizontalSlider_color_range_alpha_sliderReleased();
    void on_pushButton_color_to_change_show_clicked();
    void on_pushButton_color_replacement_show_clicked();

private:
    // Entry in the operator's [B, G, R, A] order.
    enum Entry { Blue = 0, Green = 1, Red = 2, Alpha = 3 };
    void setRangeEntry(int entry, int value);
    void commitSpinBox(int entry, int value);
    void pickColorToChange();
    void pickColorReplacement();

    Ui::DockWidgetOpRasToRasColorExchange *ui;
    OpRasToRasColorExchange *m_op;
    std::array<vxdock::EditCommitGuard<int>, 4> m_rangeShown;
    vxdock::SubscriptionBag m_subscriptions;
};
