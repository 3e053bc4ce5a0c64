#include "editor/OpVecToVecDrawing.h"

// The editor's items in the main scene: built and updated through the item
// cache, with arc end points kept on their arcs, and the user's drag of an
// item recorded before anything deletes that item.

#include <QGraphicsScene>
#include <QLineF>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "drawing/SceneIndexDepth.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxDraggableItem.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemOrigin.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxItemDrag.h"
#include "options/ControllerOptions.h"

namespace {

// How far (relative to the radius, at least 1) an end point may lie off its
// arc's circle and still count as on it.
constexpr double kOnArcTolerance = 1e-9;

// The point at distance r from base towards target; straight right of base
// when target sits on it.
QPointF pointAtDistance(QPointF base, QPointF target, double r)
{
    const QPointF d = target - base;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 1e-12)
        return base + QPointF(r, 0);
    return base + d * (r / length);
}

} // namespace

void OpVecToVecDrawing::addToScene(QGraphicsScene *scene, int z)
{
    m_itemCache.forget();
    if (!isActive() || !scene)
        return;
    m_itemCache.build(scene, getDisplayElements(), z, pointItemOptions());
    afterSceneItemsMade(scene);
}

void OpVecToVecDrawing::afterSceneItemsMade(QGraphicsScene *scene)
{
    fitSceneIndex(scene);
    if (!m_itemCache.hasPending())
        return;
    if (!m_itemStepTimer) {
        // A zero timer: the paint and input waiting in the event loop come first.
        m_itemStepTimer = new QTimer(this);
        m_itemStepTimer->setSingleShot(true);
        m_itemStepTimer->setInterval(0);
        connect(m_itemStepTimer, &QTimer::timeout, this, [this] { makePendingSceneItems(false); });
    }
    m_itemStepTimer->start();
}

void OpVecToVecDrawing::makePendingSceneItems(bool wholly)
{
    if (!m_itemCache.hasPending())
        return;
    if (!isActive())
        return; // the redraw that follows clears them
    const VxElementItemCache::Step step = m_itemCache.makePending(getDisplayElements(), wholly);
    QGraphicsScene *scene = m_scene.data();
    if (scene && m_itemCache.holdsItemsOf(scene)) {
        if (step.deleted)
            updateSelection(scene); // the record may hold what went
        else
            sceneItems.append(QList<QGraphicsItem *>(step.made.cbegin(), step.made.cend()));
    }
    if (m_itemCache.hasPending()) {
        if (m_itemStepTimer)
            m_itemStepTimer->start();
    } else if (scene && m_itemCache.holdsItemsOf(scene)) {
        fitSceneIndex(scene);
    }
}

void OpVecToVecDrawing::finishSceneItems() { makePendingSceneItems(true); }

void OpVecToVecDrawing::fitSceneIndex(QGraphicsScene *scene)
{
    // Cells no smaller than a point's marker; only after items were made.
    // The extent is the points' (the scene's own rectangle walks every item).
    if (m_itemCache.getLastCounts().made == 0)
        return;
    double left = qInf(), top = qInf(), right = -qInf(), bottom = -qInf();
    for (const VxGraphicsElement *e : getDisplayElements()) {
        if (!e || !e->isVisible() || e->getElementType() != VxGraphicsElement::PointType)
            continue;
        const QPointF p = static_cast<const VxGraphicsElementPoint *>(e)->getPosition();
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    }
    const double extent = right >= left ? std::max(right - left, bottom - top) : 0.0;
    vx::fitSceneIndexDepth(scene, extent,
                           std::max(1, ControllerOptions::instance()->getDrawingPointCircleSize()));
}

void OpVecToVecDrawing::updateInScene(QGraphicsScene *scene, int z)
{
    if (!scene)
        return;
    // The grabbed point's item goes when its point has moved.
    recordDragInProgress();
    if (!isActive()) {
        if (m_itemCache.holdsItemsOf(scene))
            m_itemCache.clear();
        m_itemCache.forget();
        return;
    }
    m_itemCache.update(scene, getDisplayElements(), z, pointItemOptions());
    afterSceneItemsMade(scene);
}

void OpVecToVecDrawing::forgetSceneItems()
{
    recordDragInProgress();
    m_itemCache.forget();
}

VxItemDrag *OpVecToVecDrawing::dragInProgress() const
{
    // Not liveScene(): this runs inside snapshots and must publish nothing.
    QGraphicsItem *grabber = m_scene ? m_scene->mouseGrabberItem() : nullptr;
    if (!grabber)
        return nullptr;
    // A point, the origin marker or a mask corner: any of them drags points.
    auto *draggable = dynamic_cast<VxDraggableItem *>(grabber);
    return draggable ? &draggable->drag() : nullptr;
}

void OpVecToVecDrawing::recordDragInProgress()
{
    const VxItemDrag *drag = dragInProgress();
    if (drag && drag->isPending())
        createMemento();
}

std::uint64_t OpVecToVecDrawing::pointItemOptions()
{
    const ControllerOptions *options = ControllerOptions::instance();
    return (static_cast<std::uint64_t>(options->getDrawingPointCircleSize()) << 1) |
           (options->getDrawingPointIgnoreTransformation() ? 1 : 0);
}

void OpVecToVecDrawing::alignArcEndPointItems()
{
    // The elements first, so that whatever is recorded next (a snapshot, a
    // redraw) holds the end points where the user sees them.
    QVector<VxGraphicsElementArc *> arcs;
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e && e->getElementType() == VxGraphicsElement::ArcType)
            arcs.append(static_cast<VxGraphicsElementArc *>(e));
    if (arcs.isEmpty())
        return;
    // By identifier: a point that ends two arcs goes onto the same one every time.
    std::sort(arcs.begin(), arcs.end(),
              [](const VxGraphicsElement *a, const VxGraphicsElement *b) { return a->getId() < b->getId(); });
    auto endPoint = [this](const QUuid &id) -> VxGraphicsElementPoint * {
        VxGraphicsElement *e = currentElements.value(id, nullptr);
        return e && e->getElementType() == VxGraphicsElement::PointType ? static_cast<VxGraphicsElementPoint *>(e)
                                                                        : nullptr;
    };
    auto circleOf = [this](const VxGraphicsElementArc *arc, QPointF *center, double *radius) {
        const VxGraphicsElement *c = currentElements.value(arc->getCenterPointId(), nullptr);
        if (!c || c->getElementType() != VxGraphicsElement::PointType || !std::isfinite(arc->getRadius()))
            return false;
        *center = static_cast<const VxGraphicsElementPoint *>(c)->getPosition();
        *radius = std::abs(arc->getRadius());
        return std::isfinite(center->x()) && std::isfinite(center->y());
    };
    // A point on the circle of any arc it ends stays: snapping it again
    // would only move it by rounding, or onto another of its arcs.
    QSet<const VxGraphicsElement *> settled;
    for (const VxGraphicsElementArc *arc : qAsConst(arcs)) {
        QPointF center;
        double radius = 0;
        if (!circleOf(arc, &center, &radius))
            continue;
        for (const QUuid &id : {arc->getStartPointId(), arc->getEndPointId()})
            if (const VxGraphicsElementPoint *point = endPoint(id))
                if (std::abs(QLineF(center, point->getPosition()).length() - radius) <=
                    kOnArcTolerance * std::max(1.0, radius))
                    settled.insert(point);
    }
    QSet<const VxGraphicsElement *> moved;
    for (const VxGraphicsElementArc *arc : qAsConst(arcs)) {
        QPointF center;
        double radius = 0;
        if (!circleOf(arc, &center, &radius))
            continue;
        for (const QUuid &id : {arc->getStartPointId(), arc->getEndPointId()}) {
            VxGraphicsElementPoint *point = endPoint(id);
            // An end that is the centre itself would only carry the centre away.
            if (!point || settled.contains(point) || id == arc->getCenterPointId())
                continue;
            const QPointF snapped = pointAtDistance(center, point->getPosition(), radius);
            if (!std::isfinite(snapped.x()) || !std::isfinite(snapped.y()))
                continue;
            point->setPosition(snapped);
            settled.insert(point);
            moved.insert(point);
        }
    }

    // Their items follow (a drag just ended there, or items that the next
    // redraw keeps).
    QGraphicsScene *scene = liveScene();
    if (moved.isEmpty() || !scene)
        return;
    const QSignalBlocker blocker(scene);
    const QList<QGraphicsItem *> items = scene->items(Qt::SortOrder(-1));
    for (QGraphicsItem *item : items) {
        if (item->type() != VxGraphicsItemPoint::Type)
            continue;
        auto *pointItem = static_cast<VxGraphicsItemPoint *>(item);
        const VxGraphicsElementPoint *point = pointItem->getPoint();
        if (point && moved.contains(point))
            pointItem->setPos(point->getPosition());
    }
}

void OpVecToVecDrawing::createMemento()
{
    alignArcEndPointItems();
    OpVecToVec::createMemento();
    // An edit or option change during a drag: its snapshot holds the drag
    // so far, which the drag's end must not record once more.
    if (VxItemDrag *drag = dragInProgress())
        drag->recorded();
}

void OpVecToVecDrawing::undo()
{
    recordDragInProgress();
    OpVecToVec::undo();
}

void OpVecToVecDrawing::redo()
{
    recordDragInProgress();
    OpVecToVec::redo();
}
