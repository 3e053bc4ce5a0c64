#pragma once
// Dock of the drawing editor: On/Off, the input behaviour, the SVG import,
// the selected point's position and the selected element's properties, or
// the next drawn shape's while a drawing tool is on. Positions and radii are
// shown in the export unit of the editor's scale factor. Escape ends the
// drawing tool; hiding the dock ends it too and disables the draw actions.
// Owns its form and every subscription it makes (ended before the dock dies;
// the editor outlives it).

#include <QColor>
#include <QPointF>
#include <QString>
#include <functional>

#include "docks/DockSupport.h"
#include "docks/ViewMyDockWidget.h"

class OpVecToVecDrawing;
class VxGraphicsElement;
class VxGraphicsItemPoint;

namespace Ui {
class DockWidgetOpVecToVecSketcher;
}

class DockWidgetOpVecToVecDrawing : public ViewMyDockWidget {
    Q_OBJECT
public:
    explicit DockWidgetOpVecToVecDrawing(OpVecToVecDrawing *op);
    ~DockWidgetOpVecToVecDrawing() override;

public slots:
    void runShortcut();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_DockWidgetOpVecToVecSketcher_visibilityChanged(bool visible);
    void on_contourIdxgroupBox_toggled(bool checked);
    void on_radioButtonInputBehaviorClearExistingContours_clicked(bool checked);
    void on_radioButtonInputBehaviorAddToExistingContours_clicked(bool checked);
    void on_checkBoxEnableCSSStyling_toggled(bool checked);
    void on_doubleSpinBox_selected_point_cordinate_x_editingFinished();
    void on_doubleSpinBox_selected_point_cordinate_y_editingFinished();
    void on_lineEdit_selected_element_name_editingFinished();
    void on_lineEdit_selected_element_meta_data_editingFinished();
    void on_horizontalSlider_drawing_contour_line_thickness_valueChanged(int value);
    void on_doubleSpinBox_drawing_contour_line_thickness_editingFinished();
    void on_pushButton_drawing_contour_color_small_clicked();
    void on_pushButton_drawing_contour_color_clicked();
    void on_doubleSpinBox_contour_properties_radius_editingFinished();

private:
    void subscribeSelectedElement();
    void showSelectedElement(VxGraphicsElement *element);
    void showDrawShapeActive(bool active);
    void showSelectedPoint(VxGraphicsItemPoint *item);
    void showPointPosition(QPointF position);
    void showName(const QString &name);
    void showMetaData(const QString &metaData);
    void showLineThickness(double thickness);
    void showColor(const QColor &color);
    // Publishes the element's name, metadata, colour and thickness as the selection's.
    void publishElementProperties(const VxGraphicsElement *element);
    // Circles and arcs: shows radius × factor and the radius row; false for other types.
    bool showRadiusOf(const VxGraphicsElement *element);
    void setRadiusRowVisible(bool visible);
    void hideContourProperties();
    void editProperty(const std::function<void()> &toNextShape, const std::function<void()> &toSelected);
    void commitPointPosition();
    void chooseColor();
    double scaleFactor() const;

    Ui::DockWidgetOpVecToVecSketcher *ui;
    OpVecToVecDrawing *m_op;
    vxdock::SubscriptionBag m_subscriptions;
    // Ended and made again around a radius edit.
    vxdock::SubscriptionBag m_selectedElementSubscription;
    // Position of the selected point item; replaced at each selection.
    vxdock::SubscriptionBag m_pointPositionSubscription;
    vxdock::EditCommitGuard<double> m_xShown;
    vxdock::EditCommitGuard<double> m_yShown;
    vxdock::EditCommitGuard<double> m_radiusShown;
    vxdock::EditCommitGuard<double> m_thicknessShown;
    vxdock::EditCommitGuard<QString> m_nameShown;
    vxdock::EditCommitGuard<QString> m_metaDataShown;
};
