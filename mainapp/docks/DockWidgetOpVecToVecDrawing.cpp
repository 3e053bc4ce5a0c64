/*
 * Drives the drawing editor's panel. Operator observables fill the fields with the selected
 * element's name, metadata, colour and thickness, the radius of a selected circle or arc, and the
 * coordinates of a selected point. Lengths are multiplied by the scale factor for display and
 * divided by it on commit. While a draw-shape tool is on, the same fields edit the properties of
 * the next shape instead. Text and number fields keep an EditCommitGuard so that editingFinished
 * commits only real changes. The selected-element and point subscriptions sit in their own bags so
 * they can be ended and remade on their own.
 */
#include "docks/DockWidgetOpVecToVecDrawing.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QUuid>
#include <cmath>

#include "drawing/ModelScaleFactor.h"
#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElement.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "editor/OpVecToVecDrawing.h"
#include "ui_DockWidgetOpVecToVecSketcher.h"

DockWidgetOpVecToVecDrawing::DockWidgetOpVecToVecDrawing(OpVecToVecDrawing *op)
    : ViewMyDockWidget(), ui(new Ui::DockWidgetOpVecToVecSketcher), m_op(op)
{
    ui->setupUi(this);
    ui->toolButton_load_svg->setDefaultAction(m_op->getActionLoadSvgElements());
    // The id labels stay hidden, but showSelectedElement still fills the id text.
    ui->label_selected_contour_element_id->hide();
    ui->label_selected_contour_element_id_label->hide();
    setFocusPolicy(Qt::StrongFocus);

    // With WindowShortcut context, Escape works whenever the window holding the dock is active;
    // runShortcut switches the draw tool off.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &DockWidgetOpVecToVecDrawing::runShortcut);

    m_subscriptions << m_op->getObservableActive().subscribe([this](const bool &active) {
        vxdock::showBlocked(ui->contourIdxgroupBox, [&](auto *w) { w->setChecked(active); });
    });
    m_subscriptions << m_op->getObservableClearExistingGraphicsElements().subscribe([this](const bool &clear) {
        // Both buttons are blocked because checking one unchecks the other.
        const QSignalBlocker clearBlocker(ui->radioButtonInputBehaviorClearExistingContours);
        const QSignalBlocker addBlocker(ui->radioButtonInputBehaviorAddToExistingContours);
        (clear ? ui->radioButtonInputBehaviorClearExistingContours : ui->radioButtonInputBehaviorAddToExistingContours)
            ->setChecked(true);
    });
    m_subscriptions << m_op->getObservableEnableCSSStylingForLoadingSVG().subscribe([this](const bool &enable) {
        vxdock::showBlocked(ui->checkBoxEnableCSSStyling, [&](auto *w) { w->setChecked(enable); });
    });
    m_subscriptions << m_op->getObservableSelectedPoint().subscribe(
        [this](VxGraphicsItemPoint *const &item) { showSelectedPoint(item); });
    // The selected-element and drawing-contour observables feed the same display functions, so the
    // fields show whichever was published last.
    m_subscriptions << m_op->getObservableSelectedElementName().subscribe(
        [this](const QString &name) { showName(name); });
    m_subscriptions << m_op->getObservableSelectedElementMetaData().subscribe(
        [this](const QString &metaData) { showMetaData(metaData); });
    m_subscriptions << m_op->getObservableSelectedElementLineThickness().subscribe(
        [this](const double &thickness) { showLineThickness(thickness); });
    m_subscriptions << m_op->getObservableSelectedElementColor().subscribe(
        [this](const QColor &color) { showColor(color); });
    m_subscriptions << m_op->getObservableDrawShapeActive().subscribe(
        [this](const bool &active) { showDrawShapeActive(active); });
    m_subscriptions << m_op->getObservableDrawingContourName().subscribe(
        [this](const QString &name) { showName(name); });
    m_subscriptions << m_op->getObservableDrawingContourMetaData().subscribe(
        [this](const QString &metaData) { showMetaData(metaData); });
    m_subscriptions << m_op->getObservableDrawingContourColor().subscribe(
        [this](const QColor &color) { showColor(color); });
    m_subscriptions << m_op->getObservableDrawingContourLineThickness().subscribe(
        [this](const double &thickness) { showLineThickness(thickness); });

    // Last: the radius edit ends and remakes it on its own.
    subscribeSelectedElement();
}

DockWidgetOpVecToVecDrawing::~DockWidgetOpVecToVecDrawing()
{
    // All three subscription bags are cleared before the form is deleted, since their callbacks
    // write into its widgets.
    m_subscriptions.clear();
    m_selectedElementSubscription.clear();
    m_pointPositionSubscription.clear();
    delete ui;
}

void DockWidgetOpVecToVecDrawing::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        return;
    }
    QDockWidget::changeEvent(event);
}

void DockWidgetOpVecToVecDrawing::runShortcut() { m_op->setDrawShapeActive(false); }

// This subscription has its own bag so the radius edit can clear and remake it without touching
// the others.
void DockWidgetOpVecToVecDrawing::subscribeSelectedElement()
{
    m_selectedElementSubscription << m_op->getObservableSelectedElement().subscribe(
        [this](VxGraphicsElement *const &element) { showSelectedElement(element); });
}

double DockWidgetOpVecToVecDrawing::scaleFactor() const
{
    const ModelScaleFactor *model = m_op->getModelScaleFactor();
    // Without a scale factor model, lengths are shown unscaled. A factor of 0 or a non-finite
    // factor is not filtered here; the commit paths check it with usableScaleFactor.
    return model ? model->getScaleFactorInExportUnit() : 1.0;
}

// --- Display ----------------------------------------------------------------

void DockWidgetOpVecToVecDrawing::showSelectedElement(VxGraphicsElement *element)
{
    // While a tool is on, the panel shows the next shape.
    if (m_op->isDrawShapeActive())
        return;
    // For an element, its values go to the operator's selected-element setters, the panel is
    // shown, and the radius row appears only for a circle or an arc.
    if (element) {
        ui->label_selected_contour_element_id->setText(element->getId().toString());
        publishElementProperties(element);
        ui->groupBox_contour_properties->show();
        if (!showRadiusOf(element))
            setRadiusRowVisible(false);
        return;
    }
    // With no selection, the operator's selected-element values are emptied, the panel is hidden,
    // and the radius field is reset to 0 and recorded, so a later editingFinished does not commit
    // a stale radius.
    ui->label_selected_contour_element_id->clear();
    m_op->setSelectedElementName(QString());
    m_op->setSelectedElementMetaData(QString());
    m_op->setSelectedElementColor(QColor());
    m_op->setSelectedElementLineThickness(0.0);
    hideContourProperties();
    vxdock::showBlocked(ui->doubleSpinBox_contour_properties_radius, [](auto *w) { w->setValue(0.0); });
    m_radiusShown.shown(ui->doubleSpinBox_contour_properties_radius->value());
    setRadiusRowVisible(false);
}

void DockWidgetOpVecToVecDrawing::showDrawShapeActive(bool active)
{
    // Turning a tool on copies the next shape's properties into the selected-element values, so
    // the shared fields show what will be drawn; a new shape has no radius row.
    if (active) {
        m_op->setSelectedElementName(m_op->getDrawingContourName());
        m_op->setSelectedElementMetaData(m_op->getDrawingContourMetaData());
        m_op->setSelectedElementColor(m_op->getDrawingContourColor());
        m_op->setSelectedElementLineThickness(m_op->getDrawingContourLineThickness());
        ui->groupBox_contour_properties->show();
        setRadiusRowVisible(false);
        return;
    }
    // Turning the tool off brings back the selected element's values, or hides the panel when
    // nothing is selected.
    const VxGraphicsElement *element = m_op->getSelectedElement();
    if (!element) {
        hideContourProperties();
        return;
    }
    publishElementProperties(element);
    showRadiusOf(element);
}

void DockWidgetOpVecToVecDrawing::hideContourProperties()
{
    // Focus leaves only the part that disappears: a redraw while the user
    // types into another dock must not take the keyboard away.
    const QWidget *focus = QApplication::focusWidget();
    // Focus is moved to the On/Off group box only when it sits inside the panel about to be
    // hidden.
    if (focus && ui->groupBox_contour_properties->isAncestorOf(focus))
        ui->contourIdxgroupBox->setFocus(Qt::OtherFocusReason);
    ui->groupBox_contour_properties->hide();
}

void DockWidgetOpVecToVecDrawing::publishElementProperties(const VxGraphicsElement *element)
{
    // These are the operator values that the constructor's subscriptions show in the name,
    // metadata, colour and thickness fields.
    m_op->setSelectedElementName(element->getName());
    m_op->setSelectedElementMetaData(element->getMetaData());
    m_op->setSelectedElementColor(element->getColor());
    m_op->setSelectedElementLineThickness(element->getLineThickness());
}

bool DockWidgetOpVecToVecDrawing::showRadiusOf(const VxGraphicsElement *element)
{
    double radius;
    // Only circles and arcs have a radius here; for other types the function returns false and
    // leaves the radius row as it is.
    switch (element->getElementType()) {
    case VxGraphicsElement::CircleType: radius = static_cast<const VxGraphicsElementCircle *>(element)->getRadius(); break;
    case VxGraphicsElement::ArcType: radius = static_cast<const VxGraphicsElementArc *>(element)->getRadius(); break;
    default: return false;
    }
    // A model radius of 10 with a factor of 2.5 shows as 25.
    const double shown = radius * scaleFactor();
    vxdock::showBlocked(ui->doubleSpinBox_contour_properties_radius, [&](auto *w) { w->setValue(shown); });
    // The record is taken from the field after display, so any rounding by the spin box is part of
    // what counts as unchanged.
    m_radiusShown.shown(ui->doubleSpinBox_contour_properties_radius->value());
    setRadiusRowVisible(true);
    return true;
}

void DockWidgetOpVecToVecDrawing::setRadiusRowVisible(bool visible)
{
    ui->label_contour_properties_radius->setVisible(visible);
    ui->doubleSpinBox_contour_properties_radius->setVisible(visible);
}

void DockWidgetOpVecToVecDrawing::showSelectedPoint(VxGraphicsItemPoint *item)
{
    // Only the current point's moves matter.
    m_pointPositionSubscription.clear();
    // With no point, both fields reset to 0 and record it, and the point group is hidden.
    if (!item) {
        vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_x, [](auto *w) { w->setValue(0.0); });
        vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_y, [](auto *w) { w->setValue(0.0); });
        m_xShown.shown(ui->doubleSpinBox_selected_point_cordinate_x->value());
        m_yShown.shown(ui->doubleSpinBox_selected_point_cordinate_y->value());
        ui->groupBox_point_properties->hide();
        return;
    }
    m_pointPositionSubscription << item->getObservablePosition().subscribe(
        [this](const QPointF &position) { showPointPosition(position); });
    ui->groupBox_point_properties->show();
    // The current position is shown at once, without waiting for the point to move.
    showPointPosition(item->pos());
}

void DockWidgetOpVecToVecDrawing::showPointPosition(QPointF position)
{
    // A point at (4, -2) with a factor of 0.5 shows as (2, -1).
    const double factor = scaleFactor();
    vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_x,
                        [&](auto *w) { w->setValue(position.x() * factor); });
    vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_y,
                        [&](auto *w) { w->setValue(position.y() * factor); });
    m_xShown.shown(ui->doubleSpinBox_selected_point_cordinate_x->value());
    m_yShown.shown(ui->doubleSpinBox_selected_point_cordinate_y->value());
}

void DockWidgetOpVecToVecDrawing::showName(const QString &name)
{
    vxdock::showBlocked(ui->lineEdit_selected_element_name, [&](auto *w) { w->setText(name); });
    // The recorded text lets editingFinished skip a commit when the user only left the field.
    m_nameShown.shown(name);
}

void DockWidgetOpVecToVecDrawing::showMetaData(const QString &metaData)
{
    vxdock::showBlocked(ui->lineEdit_selected_element_meta_data, [&](auto *w) { w->setText(metaData); });
    m_metaDataShown.shown(metaData);
}

void DockWidgetOpVecToVecDrawing::showLineThickness(double thickness)
{
    vxdock::showBlocked(ui->horizontalSlider_drawing_contour_line_thickness,
                        [&](auto *w) { w->setValue(vxdock::truncToInt(thickness)); });
    vxdock::showBlocked(ui->doubleSpinBox_drawing_contour_line_thickness, [&](auto *w) { w->setValue(thickness); });
    m_thicknessShown.shown(ui->doubleSpinBox_drawing_contour_line_thickness->value());
}

void DockWidgetOpVecToVecDrawing::showColor(const QColor &color)
{
    // The colour is not cached here; chooseColor reads its starting colour from the operator.
    ui->pushButton_drawing_contour_color_small->setStyleSheet(vxdock::swatchStyle(color));
}

// --- Edits ------------------------------------------------------------------

void DockWidgetOpVecToVecDrawing::on_DockWidgetOpVecToVecSketcher_visibilityChanged(bool visible)
{
    // Statistics are refreshed when the dock appears. When it is hidden, any draw tool is switched
    // off, and the four draw actions are enabled only while the dock is visible; null actions are
    // skipped.
    if (visible)
        m_op->updateStatistics();
    emit focusInEventOccurred(visible);
    if (!visible)
        m_op->setDrawShapeActive(false);
    for (QAction *action : {m_op->getActionDrawRectangularPolygons(), m_op->getActionDrawCircles(),
                            m_op->getActionDrawArcs(), m_op->getActionDrawPolygons()})
        if (action)
            action->setEnabled(visible);
}

void DockWidgetOpVecToVecDrawing::on_contourIdxgroupBox_toggled(bool checked) { m_op->setActive(checked); }

void DockWidgetOpVecToVecDrawing::on_radioButtonInputBehaviorClearExistingContours_clicked(bool checked)
{
    // Both radio slots write the same flag: a click on "clear" sets it to checked, a click on
    // "add" sets it to the opposite.
    m_op->setClearExistingGraphicsElements(checked);
}

void DockWidgetOpVecToVecDrawing::on_radioButtonInputBehaviorAddToExistingContours_clicked(bool checked)
{
    m_op->setClearExistingGraphicsElements(!checked);
}

void DockWidgetOpVecToVecDrawing::on_checkBoxEnableCSSStyling_toggled(bool checked)
{
    m_op->setEnableCSSStylingForLoadingSVG(checked);
}

void DockWidgetOpVecToVecDrawing::on_doubleSpinBox_selected_point_cordinate_x_editingFinished() { commitPointPosition(); }

void DockWidgetOpVecToVecDrawing::on_doubleSpinBox_selected_point_cordinate_y_editingFinished() { commitPointPosition(); }

void DockWidgetOpVecToVecDrawing::commitPointPosition()
{
    // Tabbing through X and Y must not take undo snapshots.
    const double x = ui->doubleSpinBox_selected_point_cordinate_x->value();
    const double y = ui->doubleSpinBox_selected_point_cordinate_y->value();
    // Either coordinate differing from its record commits both coordinates together; when both
    // match, no position is set.
    if (!m_xShown.changed(x) && !m_yShown.changed(y))
        return;
    const double factor = scaleFactor();
    // Shown values are divided back into model units, so x = 25 with a factor of 2.5 becomes 10.
    const QPointF position(x / factor, y / factor);
    // A factor of 0 would turn any value into an infinity, hence the check on both the factor and
    // the results. On failure the fields go back to the last recorded values and the point is left
    // where it was.
    if (!vxdock::usableScaleFactor(factor) || !std::isfinite(position.x()) || !std::isfinite(position.y())) {
        // Dividing would write infinities into the drawing and its exports.
        qWarning() << "DockWidgetOpVecToVecDrawing: scale factor" << factor << "is unusable; the point stays";
        vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_x,
                            [&](auto *w) { w->setValue(m_xShown.lastShown()); });
        vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_y,
                            [&](auto *w) { w->setValue(m_yShown.lastShown()); });
        return;
    }
    // setSelectedPointPosition returns false when it does not move the point; the fields then
    // return to their last recorded values.
    if (!m_op->setSelectedPointPosition(position)) {
        // Refused: the point stays, and so does what the fields show.
        vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_x,
                            [&](auto *w) { w->setValue(m_xShown.lastShown()); });
        vxdock::showBlocked(ui->doubleSpinBox_selected_point_cordinate_y,
                            [&](auto *w) { w->setValue(m_yShown.lastShown()); });
    }
}

void DockWidgetOpVecToVecDrawing::on_doubleSpinBox_contour_properties_radius_editingFinished()
{
    const double value = ui->doubleSpinBox_contour_properties_radius->value();
    // Same guard and same division as the point coordinates, with the radius field's own record.
    if (!m_radiusShown.changed(value))
        return;
    const double factor = scaleFactor();
    const double radius = value / factor;
    if (!vxdock::usableScaleFactor(factor) || !std::isfinite(radius)) {
        qWarning() << "DockWidgetOpVecToVecDrawing: scale factor" << factor << "is unusable; the radius stays";
        vxdock::showBlocked(ui->doubleSpinBox_contour_properties_radius,
                            [&](auto *w) { w->setValue(m_radiusShown.lastShown()); });
        return;
    }
    // The change redraws and republishes the selection several times; the
    // panel is filled once, afterwards, from the changed element.
    m_selectedElementSubscription.clear();
    m_op->setSelectedElementRadius(radius);
    // Resubscribing after the change restores the panel updates.
    subscribeSelectedElement();
}

// With a draw tool on, an edit goes to the next shape. Otherwise it goes to the selected element
// and is applied to it at once. With neither, the edit is dropped.
void DockWidgetOpVecToVecDrawing::editProperty(const std::function<void()> &toNextShape,
                                               const std::function<void()> &toSelected)
{
    if (m_op->isDrawShapeActive()) {
        toNextShape();
    } else if (m_op->getSelectedElement()) {
        toSelected();
        m_op->applyPropertiesToSelectedElement();
    }
}

void DockWidgetOpVecToVecDrawing::on_lineEdit_selected_element_name_editingFinished()
{
    const QString name = ui->lineEdit_selected_element_name->text();
    if (!m_nameShown.changed(name))
        return;
    // The lambdas capture name by reference, which holds because editProperty runs them before
    // this function returns.
    editProperty([&] { m_op->setDrawingContourName(name); }, [&] { m_op->setSelectedElementName(name); });
}

void DockWidgetOpVecToVecDrawing::on_lineEdit_selected_element_meta_data_editingFinished()
{
    const QString metaData = ui->lineEdit_selected_element_meta_data->text();
    if (!m_metaDataShown.changed(metaData))
        return;
    editProperty([&] { m_op->setDrawingContourMetaData(metaData); },
                 [&] { m_op->setSelectedElementMetaData(metaData); });
}

// The slider has no guard: each step is applied at once as a whole-number thickness.
void DockWidgetOpVecToVecDrawing::on_horizontalSlider_drawing_contour_line_thickness_valueChanged(int value)
{
    const double thickness = static_cast<double>(value);
    editProperty([&] { m_op->setDrawingContourLineThickness(thickness); },
                 [&] { m_op->setSelectedElementLineThickness(thickness); });
}

void DockWidgetOpVecToVecDrawing::on_doubleSpinBox_drawing_contour_line_thickness_editingFinished()
{
    const double thickness = ui->doubleSpinBox_drawing_contour_line_thickness->value();
    // The spin box commits only when its value differs from the one recorded by showLineThickness.
    if (!m_thicknessShown.changed(thickness))
        return;
    editProperty([&] { m_op->setDrawingContourLineThickness(thickness); },
                 [&] { m_op->setSelectedElementLineThickness(thickness); });
}

void DockWidgetOpVecToVecDrawing::on_pushButton_drawing_contour_color_small_clicked() { chooseColor(); }

void DockWidgetOpVecToVecDrawing::on_pushButton_drawing_contour_color_clicked() { chooseColor(); }

void DockWidgetOpVecToVecDrawing::chooseColor()
{
    // With neither a draw tool nor a selection, start stays a default, invalid QColor;
    // editProperty then drops whatever the dialog returns.
    QColor start;
    if (m_op->isDrawShapeActive())
        start = m_op->getDrawingContourColor();
    else if (m_op->getSelectedElement())
        start = m_op->getSelectedElementColor();
    const QColor color =
        UserDialogs::instance()->getColor(start, nullptr, tr("Select line color for contours"));
    // An invalid colour from the dialog changes nothing.
    if (!color.isValid())
        return;
    editProperty([&] { m_op->setDrawingContourColor(color); }, [&] { m_op->setSelectedElementColor(color); });
}
