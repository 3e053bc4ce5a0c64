/*
 * Links the mask dock to its operator. The On/Off group box follows the operator's active
 * observable and writes back when toggled, while the two radio buttons choose whether the operator
 * shows its input or its result.
 */
#include "docks/DockWidgetOpRasToRasMask.h"

#include <QEvent>
#include <QGroupBox>

#include "pipeline/OpRasToRasMask.h"
#include "ui_DockWidgetOpRasToRasMask.h"

DockWidgetOpRasToRasMask::DockWidgetOpRasToRasMask(OpRasToRasMask *op) : ViewMyDockWidget(), ui(new Ui::DockWidgetOpRasToRasMask), m_op(op)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->rectMaskGroupBox, [&](QGroupBox *b) { b->setChecked(active); });
    });
    // The radio buttons are not mirrored: the operator's choice is a plain flag.
}

DockWidgetOpRasToRasMask::~DockWidgetOpRasToRasMask()
{
    // Subscriptions end before the form is deleted, so no callback can reach a deleted group box.
    m_subscriptions.clear();
    delete ui;
}

void DockWidgetOpRasToRasMask::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpRasToRasMask::on_DockWidgetOpRasToRasMask_visibilityChanged(bool visible)
{
    emit focusInEventOccurred(visible);
}

void DockWidgetOpRasToRasMask::on_rectMaskGroupBox_toggled(bool checked)
{
    m_op->setActive(checked);
}

void DockWidgetOpRasToRasMask::on_radioButton_show_input_image_clicked()
{
    // The flag is set first and refresh follows, so the main view changes along with the choice.
    m_op->setShowInputImage(true);
    m_op->refresh();
}

void DockWidgetOpRasToRasMask::on_radioButton_show_result_image_clicked()
{
    m_op->setShowInputImage(false);
    m_op->refresh();
}
