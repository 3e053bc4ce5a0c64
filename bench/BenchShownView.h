#pragma once
// What the user waits for after an action is the repaint of a shown view: a
// view that is never shown never paints, and the paint is most of the wait
// on a large drawing. Helpers to show a view at the size of the main
// window's graphics view (1920 x 1080 screen, docks beside it), inside a
// window at the offset where the main window's viewport lies (the painter
// then maps to the window with that shift, as in the program), and to wait
// until its viewport has painted and nothing more is pending; a controller for the program's view over
// any scene; and the bare Qt peer of a drawing: the same polygons as plain
// Qt items of the same structure (one line item per edge, one ellipse item
// per point, the points' edges following a drag) in a plain QGraphicsView
// with the program's view settings, but for the repaint of the whole
// viewport at every change that the program's view made before it kept
// its picture (full-viewport updates, as a bare Qt drawing of edges that
// follow their points needs).
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPen>
#include <QThread>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "options/ControllerOptions.h"

namespace vxbench {

// The main window's graphics view with the whole drawing in view.
inline QSize mainViewSize() { return QSize(1460, 906); }
// Where the main window's viewport lies in its window (1920 x 1080, docks
// on the left, tool bars above).
inline QPoint mainViewportOffset() { return QPoint(458, 110); }

// Runs the event loop until nothing is pending (at most 30 s); false when
// something still was.
inline bool waitUntilIdle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher || !dispatcher->hasPendingEvents())
            return true;
    }
    return false;
}

// Counts the paints a widget finished.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }
    // Runs the event loop until the widget has painted again (at most 30 s);
    // false when it did not. Paint events are delivered inside the event
    // loop's pass, so once it returns with the count moved the paint is done.
    bool waitForPaint()
    {
        const int before = m_count;
        QElapsedTimer timer;
        timer.start();
        while (m_count == before && timer.elapsed() < 30000) {
            QCoreApplication::processEvents();
            if (m_count == before)
                QThread::usleep(50);
        }
        return m_count != before;
    }
    // As waitForPaint, then runs the event loop until nothing is pending,
    // so a paint that the first one scheduled is waited for too (at most
    // 30 s in all); false when either did not happen.
    bool waitForIdle() { return waitForPaint() && waitUntilIdle(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    QWidget *m_widget;
    int m_count = 0;
};

// Shows a view at the main view's size, with its viewport at the main
// view's offset inside a window of its own, and waits until it is on
// screen. The window is the view's parent and goes (deleteLater) once the
// view is destroyed: never delete the window first.
inline void showLikeMainView(QGraphicsView &view)
{
    auto *window = new QWidget;
    view.setParent(window);
    view.resize(mainViewSize());
    QObject::connect(&view, &QObject::destroyed, window, &QObject::deleteLater);
    view.show();
    window->resize(mainViewportOffset().x() + mainViewSize().width() + 8,
                   mainViewportOffset().y() + mainViewSize().height() + 8);
    window->show();
    QElapsedTimer timer;
    timer.start();
    while ((!window->windowHandle() || !window->windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    // The frame's width is known once shown.
    view.move(mainViewportOffset() - view.viewport()->mapTo(&view, QPoint(0, 0)));
    QCoreApplication::processEvents();
}

// The settings the program's view makes, on a plain view, with the whole
// viewport repainted at every change.
inline void applyProgramViewSettings(QGraphicsView &view)
{
    view.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform |
                        QPainter::LosslessImageRendering);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view.setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view.setMouseTracking(true);
    view.viewport()->setMouseTracking(true);
}

// A left-button press, move or release on a view's viewport.
inline void sendMouse(QGraphicsView &view, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

// The program's view over a scene; a redraw runs the given function.
class ViewController : public QObject, public ControllerGraphicsViewVX {
public:
    ViewController(QGraphicsScene *scene, std::function<void()> redraw) : m_scene(scene), m_redraw(std::move(redraw)) {}
    void dragEnterEvent(QDragEnterEvent *) override {}
    void dropEvent(QDropEvent *) override {}
    void rightMouseClickReleaseEvent(QMouseEvent *, QPointF) override {}
    void redrawGraphicsScene() override
    {
        if (m_redraw)
            m_redraw();
    }
    QGraphicsScene *getGraphicsScene() override { return m_scene; }

private:
    QGraphicsScene *m_scene;
    std::function<void()> m_redraw;
};

// The drawing as a plain Qt program would show it.
class BareDrawing {
public:
    class Point;

    struct Polygon {
        std::vector<Point *> points;
        std::vector<QGraphicsLineItem *> edges;
    };

    // A point's marker; its two edges follow it, as the program's edges
    // follow their points.
    class Point : public QGraphicsEllipseItem {
    public:
        QGraphicsLineItem *incoming = nullptr; // ends at this point
        QGraphicsLineItem *outgoing = nullptr; // starts at this point

    protected:
        QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
        {
            if (change == ItemPositionHasChanged) {
                const QPointF p = value.toPointF();
                if (incoming)
                    incoming->setLine(QLineF(incoming->line().p1(), p));
                if (outgoing)
                    outgoing->setLine(QLineF(p, outgoing->line().p2()));
            }
            return QGraphicsEllipseItem::itemChange(change, value);
        }
    };

    QGraphicsScene scene;
    QGraphicsView view;
    std::vector<Polygon> polygons;

    // Every closed polygon of the set, in the order of their points.
    explicit BareDrawing(const VxGraphicsElementSet &set)
    {
        applyProgramViewSettings(view);
        view.setScene(&scene);
        addSet(set);
    }
    ~BareDrawing() { view.setScene(nullptr); }

    // Shown like the main view, the whole drawing in view.
    void showFitted()
    {
        showLikeMainView(view);
        const QRectF r = scene.itemsBoundingRect();
        view.setSceneRect(r.x() - r.width(), r.y() - r.height(), 3 * r.width(), 3 * r.height());
        view.fitInView(r, Qt::KeepAspectRatio);
    }

    // Everything gone and the set's polygons made again, as a plain Qt
    // program redraws.
    void rebuild(const VxGraphicsElementSet &set)
    {
        scene.clear();
        polygons.clear();
        addSet(set);
    }

    void addSet(const VxGraphicsElementSet &set)
    {
        for (VxGraphicsElement *e : set)
            if (e->getElementType() == VxGraphicsElement::PolygonType) {
                auto *polygon = static_cast<VxGraphicsElementPolygon *>(e);
                QVector<QPointF> corners;
                for (const QUuid &id : polygon->getPointIds())
                    corners << static_cast<VxGraphicsElementPoint *>(polygon->getReferencedElements().value(id))
                                   ->getPosition();
                addPolygon(corners, polygon->getColor(), polygon->getLineThickness());
            }
    }

    // The items of a closed polygon, as the program makes them in the
    // drawing layer (z 20): edges at 22, points above them at 23, the
    // options' point size, the shape's pen.
    void addPolygon(const QVector<QPointF> &corners, const QColor &colour = Qt::red, double thickness = 1.0)
    {
        const qreal d = ControllerOptions::instance()->getDrawingPointCircleSize();
        const QPen edgePen(QBrush(colour), thickness, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        Polygon polygon;
        for (const QPointF &corner : corners) {
            auto *point = new Point;
            point->setRect(-d / 2, -d / 2, d, d);
            point->setPen(QPen(QColor(0, 75, 73, 200)));
            point->setBrush(QColor(200, 200, 210, 120));
            point->setPos(corner);
            point->setZValue(23);
            point->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable |
                            QGraphicsItem::ItemSendsScenePositionChanges | QGraphicsItem::ItemSendsGeometryChanges);
            polygon.points.push_back(point);
        }
        const int n = corners.size();
        for (int i = 0; i < n; ++i) {
            auto *edge = new QGraphicsLineItem(QLineF(corners[i], corners[(i + 1) % n]));
            edge->setPen(edgePen);
            edge->setZValue(22);
            edge->setFlag(QGraphicsItem::ItemIsSelectable);
            polygon.points[std::size_t(i)]->outgoing = edge;
            polygon.points[std::size_t((i + 1) % n)]->incoming = edge;
            polygon.edges.push_back(edge);
        }
        for (QGraphicsLineItem *edge : polygon.edges)
            scene.addItem(edge);
        for (Point *point : polygon.points)
            scene.addItem(point);
        polygons.push_back(std::move(polygon));
    }

    QVector<QPointF> corners(std::size_t index) const
    {
        QVector<QPointF> result;
        for (const Point *point : polygons[index].points)
            result << point->pos();
        return result;
    }

    // Mirrored about the vertical line through its centre.
    void mirror(std::size_t index)
    {
        const QVector<QPointF> c = corners(index);
        QRectF bounds;
        for (const QPointF &p : c)
            bounds |= QRectF(p, QSizeF(0, 0));
        const double axis = bounds.center().x();
        for (Point *point : polygons[index].points)
            point->setPos(2 * axis - point->x(), point->y());
    }

    // A new polygon around the given one, grown by distance.
    void addOffset(std::size_t index, double distance)
    {
        const QVector<QPointF> c = corners(index);
        QPointF centre;
        for (const QPointF &p : c)
            centre += p / c.size();
        QVector<QPointF> grown;
        for (const QPointF &p : c) {
            const QPointF d = p - centre;
            const double length = std::hypot(d.x(), d.y());
            grown << (length > 0 ? p + d * (distance / length) : p);
        }
        addPolygon(grown);
    }

    void remove(std::size_t index)
    {
        Polygon &polygon = polygons[index];
        for (Point *point : polygon.points)
            delete point;
        for (QGraphicsLineItem *edge : polygon.edges)
            delete edge;
        polygons.erase(polygons.begin() + std::ptrdiff_t(index));
    }

    void selectAll()
    {
        for (QGraphicsItem *item : scene.items())
            item->setSelected(true);
    }
};

} // namespace vxbench
