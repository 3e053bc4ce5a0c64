#pragma once
// A drawing editor wired the way the pipeline wires the main one: every
// display publication (and granularity change) redraws the scene in place
// with its signals blocked, then updates the selection; the scene's
// selectionChanged updates it too. Owns the scene, the editor, its scale factor and the input
// elements (as the contour operator would), and frees them in that order.
// Also small builders for input drawings and scene-coordinate helpers.
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QSettings>
#include <QtTest>
#include <memory>
#include <vector>

#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "drawing/VxGraphicsItem.h"
#include "drawing/VxGraphicsItemArc.h"
#include "drawing/VxGraphicsItemCircle.h"
#include "drawing/VxGraphicsItemLine.h"
#include "drawing/VxGraphicsItemOrigin.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "drawing/VxGraphicsItemSplineLine.h"
#include "editor/OpVecToVecDrawing.h"

namespace edtest {

// Input elements the test owns, as the contour operator owns its output.
struct Drawing {
    VxGraphicsElementSet set;

    Drawing() = default;
    Drawing(const Drawing &) = delete;
    Drawing &operator=(const Drawing &) = delete;
    ~Drawing() { vx::deleteElementSet(set); }

    template <typename T> T *add(T *e)
    {
        set.insert(e->getId(), e);
        return e;
    }
    VxGraphicsElementPoint *point(double x, double y) { return add(new VxGraphicsElementPoint(QPointF(x, y))); }
    VxGraphicsElementLine *line(VxGraphicsElementPoint *a, VxGraphicsElementPoint *b)
    {
        return add(new VxGraphicsElementLine(a, b, true, Qt::blue, 1.0, QString(), QString()));
    }
    VxGraphicsElementPolygon *polygon(const QList<VxGraphicsElementPoint *> &points, bool open = false)
    {
        return add(new VxGraphicsElementPolygon(points, true, Qt::red, 1.0, open, QString(), QString()));
    }
    VxGraphicsElementSpline *spline(const QList<VxGraphicsElementPoint *> &points, bool open = true)
    {
        return add(new VxGraphicsElementSpline(points, true, Qt::green, 1.0, open, QString(), QString()));
    }
    // A closed axis-parallel square with its four corners.
    VxGraphicsElementPolygon *square(double x, double y, double side)
    {
        return polygon({point(x, y), point(x + side, y), point(x + side, y + side), point(x, y + side)});
    }
    VxGraphicsElementCircle *circle(double x, double y, double r)
    {
        return add(new VxGraphicsElementCircle(point(x, y), r, true, Qt::black, 1.0, QString(), QString()));
    }
    VxGraphicsElementArc *arc(QPointF c, QPointF s, QPointF e, double r)
    {
        return add(new VxGraphicsElementArc(point(c.x(), c.y()), point(s.x(), s.y()), point(e.x(), e.y()), r, false,
                                            true, Qt::black, 1.0, QString(), QString()));
    }
};

inline void clearSettings()
{
    QSettings settings(vx::kOrganisation, vx::kApplication);
    settings.clear();
    settings.sync();
}

struct EditorHarness {
    ModelScaleFactor scaleFactor{QStringLiteral("EditorTest")};
    QGraphicsScene scene;
    std::unique_ptr<OpVecToVecDrawing> editor;
    std::vector<rx::Subscription> subscriptions;
    QMetaObject::Connection selectionConnection;
    int redraws = 0;
    bool built = false;
    int outputs = 0;
    VxGraphicsElementSet lastOutput;

    explicit EditorHarness(const QString &name = QStringLiteral("Drawing_1"))
        : editor(std::make_unique<OpVecToVecDrawing>(name, &scaleFactor))
    {
        // After the editor's own display subscription, as the pipeline does.
        subscriptions.push_back(
            editor->getObservableDisplayElements().subscribe([this](const VxGraphicsElementSet &) { redraw(); }));
        subscriptions.push_back(
            editor->getObservableSplineAsPolylinieGranularityValue().subscribe([this](int) { redraw(); }));
        subscriptions.push_back(editor->getObservableOutputElements().subscribe([this](const VxGraphicsElementSet &s) {
            ++outputs;
            lastOutput = s;
        }));
        selectionConnection = QObject::connect(&scene, &QGraphicsScene::selectionChanged,
                                               [this] { editor->updateSelection(&scene); });
        redraws = 0;
        outputs = 0;
    }
    ~EditorHarness()
    {
        for (const rx::Subscription &s : subscriptions)
            s.unsubscribe();
        QObject::disconnect(selectionConnection);
        scene.clear();
        editor.reset();
    }

    // As the pipeline redraws the drawing layer: built once, then brought
    // up to date in place (the items of unchanged elements, the shape tools'
    // previews and anything else in the scene stay), nothing left selected.
    void redraw()
    {
        const bool wasBlocked = scene.blockSignals(true);
        if (built) {
            scene.clearSelection();
            editor->updateInScene(&scene, 20);
        } else {
            editor->addToScene(&scene, 20);
            built = true;
        }
        scene.blockSignals(wasBlocked);
        editor->updateSelection(&scene);
        ++redraws;
    }
    // As the pipeline's full redraw (another layer chosen and back): the
    // scene cleared and built again.
    void redrawAll()
    {
        const bool wasBlocked = scene.blockSignals(true);
        editor->forgetSceneItems();
        scene.clear();
        editor->addToScene(&scene, 20);
        built = true;
        scene.blockSignals(wasBlocked);
        editor->updateSelection(&scene);
        ++redraws;
    }

    // A large change's items are made a step at a time through the event
    // loop: runs it until they all are (false when they were not within a
    // minute, which only a runaway takes).
    bool waitForItems() const
    {
        QElapsedTimer bound;
        bound.start();
        while (editor->hasPendingSceneItems() && bound.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !editor->hasPendingSceneItems();
    }

    VxGraphicsElementSet display() const { return editor->getDisplayElements(); }
    // The working-set copy of an input element.
    VxGraphicsElement *copyOf(const VxGraphicsElement *e) const { return display().value(e->getId(), nullptr); }
    QPointF positionOf(const VxGraphicsElement *point) const
    {
        auto *p = static_cast<VxGraphicsElementPoint *>(copyOf(point));
        return p ? p->getPosition() : QPointF(qQNaN(), qQNaN());
    }

    // The topmost item of that type under a scene position, once the
    // drawing is shown whole.
    QGraphicsItem *itemAt(QPointF pos, int type) const
    {
        waitForItems();
        for (QGraphicsItem *item : scene.items(pos))
            if (item->type() == type)
                return item;
        return nullptr;
    }
    QList<QGraphicsItem *> itemsOfType(int type) const
    {
        waitForItems();
        QList<QGraphicsItem *> found;
        for (QGraphicsItem *item : scene.items())
            if (item->type() == type)
                found << item;
        return found;
    }
    // Items showing one element (every edge of a polygon, say).
    QList<QGraphicsItem *> itemsOfElement(const QUuid &id) const
    {
        waitForItems();
        QList<QGraphicsItem *> found;
        for (QGraphicsItem *item : scene.items())
            if (auto *vx = dynamic_cast<VxGraphicsItem *>(item))
                if (vx->getElementId() == id)
                    found << item;
        return found;
    }
    // Adds the item of that type under pos to the selection, as a click
    // with Ctrl would; fails the test when there is none.
    void selectAt(QPointF pos, int type)
    {
        QGraphicsItem *item = itemAt(pos, type);
        QVERIFY2(item, qPrintable(QStringLiteral("no item of type %1 at (%2, %3)").arg(type).arg(pos.x()).arg(pos.y())));
        item->setSelected(true);
    }
    QSet<QUuid> selectedElementIds() const
    {
        QSet<QUuid> ids;
        for (QGraphicsItem *item : scene.selectedItems())
            if (auto *vx = dynamic_cast<VxGraphicsItem *>(item))
                ids.insert(vx->getElementId());
        return ids;
    }
};

// widget: the viewport the event comes from, as a view would set it (items
// that ignore the view's transformation need it).
inline void sendMouse(QGraphicsScene &scene, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      QWidget *widget = nullptr)
{
    QGraphicsSceneMouseEvent event(type);
    event.setWidget(widget);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    event.setLastScenePos(pos);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    QCoreApplication::sendEvent(&scene, &event);
}

// A left-button drag in scene coordinates.
inline void drag(QGraphicsScene &scene, const QVector<QPointF> &path, QWidget *widget = nullptr)
{
    sendMouse(scene, QEvent::GraphicsSceneMousePress, path.first(), Qt::LeftButton, widget);
    for (int i = 1; i < path.size(); ++i)
        sendMouse(scene, QEvent::GraphicsSceneMouseMove, path[i], Qt::LeftButton, widget);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, path.last(), Qt::LeftButton, widget);
}

} // namespace edtest
