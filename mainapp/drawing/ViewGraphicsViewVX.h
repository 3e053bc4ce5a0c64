#pragma once
// The zoomable, rotatable view of a controller's scene: four mouse modes,
// wheel and left-button zoom, middle-button pan, zoom to fit, 90° turns,
// optional cross-hair, diagonal and grid overlays, the two-point measurement
// that feeds the scale factor, and mouse positions, viewport size and
// visible rectangle as reactive properties. Mode, overlay switches and
// rotation are kept under the view's name. Owns its actions and the lines it
// draws (tracked, so lines the scene or a redraw deleted are never touched);
// reaches its controller only through ControllerGraphicsViewVX.

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

#include "drawing/VxStepwiseItemPaint.h"
#include "rx/Rx.h"

class QAction;
class QActionGroup;
class QGraphicsLineItem;
class ControllerGraphicsViewVX;
class ModelScaleFactor;

class ViewGraphicsViewVX : public QGraphicsView {
    Q_OBJECT
public:
    // QGraphicsItem::type() of the lines the view draws itself (overlays and
    // measuring marks); they do not count as content.
    enum { OverlayLineType = QGraphicsItem::UserType + 100 };

    ViewGraphicsViewVX(ControllerGraphicsViewVX *controller, ModelScaleFactor *scaleFactor, const QString &viewName,
                       bool scaleFactorEnabled, bool showCrossHairActions, bool showGridAction, bool showRotateAction,
                       QWidget *parent = nullptr);
    ~ViewGraphicsViewVX() override;

    // Modes, separator, zoom to fit, [rotate], the same separator, [cross
    // hairs], [grid].
    QList<QAction *> getActions() const;
    bool isScaleFactorEnabled() const;

    // Scene positions of the mouse; press, release: left button only; drag:
    // exactly the left button held; move: not during a zoom drag.
    rx::Observable<QPointF> getObservableMousePressPosition() const;
    rx::Observable<QPointF> getObservableMouseReleasePosition() const;
    rx::Observable<QPointF> getObservableMouseDragPosition() const;
    rx::Observable<QPointF> getObservableMouseMovePosition() const;
    // (-1, -1) until the first resize.
    rx::Observable<QSize> getObservableViewportSize() const;
    // Published at every paint, before the scene is painted.
    rx::Observable<QRectF> getObservableVisibleSceneRect() const;
    rx::Observable<double> getObservableScaleFactor() const;
    rx::Observable<int> getObservableExportUnit() const;

    // What the last paint of the items did (a band of a large part or all).
    VxStepwiseItemPaint::Step getLastPaintStep() const { return m_itemPaint.lastStep(); }

public slots:
    void zoomToFit();
    void rotateView();
    void selectWithLMC();
    void selectWithRubberBand();
    void dragViewWithLMB();
    void zoomInOutWithLMB();
    void toggleCrossHair();
    void toggleDiagonalCrossHair();
    void toggleGridView();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Keeps the paint to the part painted now, over the view's ground.
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    enum class Lines { CrossHair, DiagonalCrossHair, Grid, MeasureMarks };
    struct LineRegistry;
    class OverlayLine;

    void createActions();
    void loadSettings();
    void saveSettings();
    void onActionScaleFactorChecked(bool checked);
    void addMeasurePoint(const QPointF &point);
    void drawMeasureLine(const QLineF &line);

    // Drag mode and viewport cursor of a mode (0..2, any other: zoom).
    void applyMode(int mode);
    bool isMeasuring() const;
    // Bounding rectangle of the scene's items but the view's own lines.
    QRectF contentBoundingRect() const;
    // Length of the transform's first column: the zoom at any rotation.
    double currentZoom() const;
    void fitContent();
    void addLine(Lines kind, const QLineF &line, const QPen &pen);
    // Deletes the live lines of one kind (still in a scene or taken out).
    void deleteLines(Lines kind);

    double m_currentRotation = 0.0;
    int m_lineWidth = 5;
    int m_margin = 5;
    QRectF m_lastItemsRect;
    std::shared_ptr<LineRegistry> m_lines;
    ControllerGraphicsViewVX *m_controller;
    ModelScaleFactor *m_scaleFactor;
    QList<QPointF> m_measurePoints;
    QVector<QLineF> m_measureLines;
    double m_lastZoomX = 0.0;
    double m_lastZoomY = 0.0;
    QString m_viewName;
    int m_currentMode = 1;
    QList<QAction *> m_actions;
    QActionGroup *m_modeGroup = nullptr;
    QAction *m_separator = nullptr;
    QAction *m_actionSelectWithLMC = nullptr;
    QAction *m_actionSelectWithRubberBand = nullptr;
    QAction *m_actionDragViewWithLMB = nullptr;
    QAction *m_actionZoomInOutWithLMB = nullptr;
    QAction *m_actionZoomToFit = nullptr;
    QAction *m_actionCrossHair = nullptr;
    QAction *m_actionDiagonalCrossHair = nullptr;
    QAction *m_actionGridView = nullptr;
    QAction *m_actionRotateView = nullptr;
    std::vector<rx::Subscription> m_subscriptions;

    std::unique_ptr<rx::Subject<QPointF>> m_clickStream;
    rx::Subscription m_measureSubscription;
    std::unique_ptr<rx::BehaviorSubject<QRectF>> m_visibleSceneRect;
    std::unique_ptr<rx::BehaviorSubject<QPointF>> m_mouseMovePosition;
    std::unique_ptr<rx::BehaviorSubject<QPointF>> m_mousePressPosition;
    std::unique_ptr<rx::BehaviorSubject<QPointF>> m_mouseDragPosition;
    std::unique_ptr<rx::BehaviorSubject<QPointF>> m_mouseReleasePosition;
    std::unique_ptr<rx::BehaviorSubject<QSize>> m_viewportSize;

    bool m_scaleFactorEnabled;
    bool m_showCrossHairActions;
    bool m_showGridAction;
    bool m_showRotateAction;
    bool m_crossHairOn = false;
    bool m_diagonalCrossHairOn = false;
    bool m_gridOn = false;
    VxStepwiseItemPaint m_itemPaint;
    QRegion m_exposed;   // what Qt asked this paint for
    QRegion m_paintPart; // what this paint repaints of it
};
