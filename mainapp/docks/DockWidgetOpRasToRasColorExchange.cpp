/*
 * Binds the colour exchange operator to its dock: On/Off, the colour to change and its replacement
 * as swatch buttons that open a colour dialog, and a tolerance range of four entries, each a
 * slider and a spin box. Colours and the range travel as integer vectors in blue, green, red,
 * alpha order, and the anonymous helpers convert them to and from QColor. Slider steps write one
 * entry through setRangeEntry at once; spin boxes do so through commitSpinBox only when the value
 * changed. The image's channel count decides whether the alpha controls are usable.
 */
#include "docks/DockWidgetOpRasToRasColorExchange.h"

#include <QColor>
#include <QEvent>

#include "drawing/UserDialogs.h"
#include "pipeline/OpRasToRasColorExchange.h"
#include "ui_DockWidgetOpRasToRasColorExchange.h"

namespace {
// The dialog starts opaque: the stored alpha is not offered.
QColor dialogStartColor(const QVector<int> &bgra)
{
    // Fewer than three entries give opaque black; otherwise {10, 20, 30, 40} starts the dialog at
    // red 30, green 20, blue 10 with alpha 255, and the stored 40 is dropped.
    return bgra.size() >= 3 ? QColor(bgra[2], bgra[1], bgra[0], 255) : QColor(0, 0, 0, 255);
}

QVector<int> toBgra(const QColor &color)
{
    // The dialog's alpha is kept: QColor(255, 128, 0, 200) becomes {0, 128, 255, 200}.
    return {color.blue(), color.green(), color.red(), color.alpha()};
}
} // namespace

DockWidgetOpRasToRasColorExchange::DockWidgetOpRasToRasColorExchange(OpRasToRasColorExchange *op)
    : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToRasColorExchange), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->groupBox_colorExchange, [&](auto *w) { w->setChecked(active); });
    });
    m_subscriptions << m_op->getObservableColorToChange().subscribe([this](const QVector<int> &color) {
        // A vector shorter than three entries leaves the swatch as it was; setting a style sheet
        // emits no value signal, so no blocking is needed.
        if (color.size() >= 3)
            ui->pushButton_color_to_change_show->setStyleSheet(vxdock::swatchStyleBgr(color));
    });
    m_subscriptions << m_op->getObservableColorRange().subscribe([this](const QVector<int> &range) {
        // A range shorter than four entries is ignored as a whole, and the widgets keep their
        // previous values.
        if (range.size() < 4)
            return;
        // The array position equals the range index: 0 is blue, 1 green, 2 red and 3 alpha, the
        // same B,G,R,A order as the colour vectors.
        QSlider *sliders[] = {ui->horizontalSlider_color_range_blue, ui->horizontalSlider_color_range_green,
                              ui->horizontalSlider_color_range_red, ui->horizontalSlider_color_range_alpha};
        QSpinBox *spinBoxes[] = {ui->spinBox_color_range_blue, ui->spinBox_color_range_green,
                                 ui->spinBox_color_range_red, ui->spinBox_color_range_alpha};
        for (int i = 0; i < 4; ++i)
            vxdock::showBlocked(sliders[i], [&](auto *w) { w->setValue(range[i]); });
        for (int i = 0; i < 4; ++i) {
            vxdock::showBlocked(spinBoxes[i], [&](auto *w) { w->setValue(range[i]); });
            // Each guard holds the spin box value read back after the blocked write, so a number
            // clamped by the spin box is what later commits compare against.
            m_rangeShown[static_cast<std::size_t>(i)].shown(spinBoxes[i]->value());
        }
    });
    m_subscriptions << m_op->getObservableColorReplacement().subscribe([this](const QVector<int> &color) {
        if (color.size() >= 3)
            ui->pushButton_color_replacement_show->setStyleSheet(vxdock::swatchStyleBgr(color));
    });
    m_subscriptions << m_op->getObservableChannels().subscribe([this](const int &channels) {
        // Only four-channel images enable the alpha controls; any other count, 3 or 0 included,
        // disables them.
        const bool alpha = channels == 4;
        ui->horizontalSlider_color_range_alpha->setEnabled(alpha);
        ui->spinBox_color_range_alpha->setEnabled(alpha);
    });
}

DockWidgetOpRasToRasColorExchange::~DockWidgetOpRasToRasColorExchange()
{
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToRasColorExchange::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToRasColorExchange::on_groupBox_colorExchange_toggled(bool checked) { m_op->setActive(checked); }

void DockWidgetOpRasToRasColorExchange::on_DockWidgetOpRasToRasColorExchange_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}

void DockWidgetOpRasToRasColorExchange::on_pushButton_color_to_change_clicked() { pickColorToChange(); }

void DockWidgetOpRasToRasColorExchange::on_pushButton_color_replacement_clicked() { pickColorReplacement(); }

void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_red_valueChanged(int value)
{
    setRangeEntry(Red, value);
}

void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_green_valueChanged(int value)
{
    setRangeEntry(Green, value);
}

void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_blue_valueChanged(int value)
{
    setRangeEntry(Blue, value);
}

void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_alpha_valueChanged(int value)
{
    setRangeEntry(Alpha, value);
}

void DockWidgetOpRasToRasColorExchange::on_spinBox_color_range_red_editingFinished()
{
    commitSpinBox(Red, ui->spinBox_color_range_red->value());
}

void DockWidgetOpRasToRasColorExchange::on_spinBox_color_range_green_editingFinished()
{
    commitSpinBox(Green, ui->spinBox_color_range_green->value());
}

void DockWidgetOpRasToRasColorExchange::on_spinBox_color_range_blue_editingFinished()
{
    commitSpinBox(Blue, ui->spinBox_color_range_blue->value());
}

void DockWidgetOpRasToRasColorExchange::on_spinBox_color_range_alpha_editingFinished()
{
    commitSpinBox(Alpha, ui->spinBox_color_range_alpha->value());
}

// Each range slider brackets its drag with preview on and off; all four share one preview flag on
// the operator.
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_red_sliderPressed() { m_op->setPreview(true); }
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_red_sliderReleased() { m_op->setPreview(false); }
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_green_sliderPressed() { m_op->setPreview(true); }
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_green_sliderReleased()
{
    m_op->setPreview(false);
}
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_blue_sliderPressed() { m_op->setPreview(true); }
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_blue_sliderReleased()
{
    m_op->setPreview(false);
}
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_alpha_sliderPressed() { m_op->setPreview(true); }
void DockWidgetOpRasToRasColorExchange::on_horizontalSlider_color_range_alpha_sliderReleased()
{
    m_op->setPreview(false);
}

// The swatch button and the pick button of a colour open the same dialog.
void DockWidgetOpRasToRasColorExchange::on_pushButton_color_to_change_show_clicked() { pickColorToChange(); }

void DockWidgetOpRasToRasColorExchange::on_pushButton_color_replacement_show_clicked() { pickColorReplacement(); }

void DockWidgetOpRasToRasColorExchange::setRangeEntry(int entry, int value)
{
    // The whole range is read from the operator, one entry is changed and the range is written
    // back, so the other three entries keep the operator's current values.
    QVector<int> range = m_op->getColorRange();
    // A shorter range is padded with zeros up to four entries, so a published {5, 5} becomes {5,
    // 5, 0, 0} before the one entry is set.
    if (range.size() < 4)
        range.resize(4);
    range[entry] = value;
    m_op->setColorRange(range);
}

void DockWidgetOpRasToRasColorExchange::commitSpinBox(int entry, int value)
{
    // Leaving the field without an edit must not re-run the chain.
    if (m_rangeShown[static_cast<std::size_t>(entry)].changed(value))
        setRangeEntry(entry, value);
}

void DockWidgetOpRasToRasColorExchange::pickColorToChange()
{
    const QColor color = UserDialogs::instance()->getColor(dialogStartColor(m_op->getColorToChange()), nullptr,
                                                           tr("Select color to replace"),
                                                           QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour and leaves the operator unchanged; a picked
    // colour is stored with the alpha chosen in the dialog.
    if (color.isValid())
        m_op->setColorToChange(toBgra(color));
}

void DockWidgetOpRasToRasColorExchange::pickColorReplacement()
{
    const QColor color = UserDialogs::instance()->getColor(dialogStartColor(m_op->getColorReplacement()), nullptr,
                                                           tr("Select replacement color"),
                                                           QColorDialog::ShowAlphaChannel);
    if (color.isValid())
        m_op->setColorReplacement(toBgra(color));
}
