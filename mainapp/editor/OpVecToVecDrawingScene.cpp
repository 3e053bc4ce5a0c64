#include "editor/OpVecToVecDrawing.h"

// The editor's items in the main scene: built and updated through the item
// cache, with arc end points kept on their arcs.

#include <QGraphicsScene>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "shell/ControllerOptions.h"

namespace {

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
}

void OpVecToVecDrawing::updateInScene(QGraphicsScene *scene, int z)
{
    if (!scene)
        return;
    if (!isActive()) {
        if (m_itemCache.holdsItemsOf(scene))
            m_itemCache.clear();
        m_itemCache.forget();
        return;
    }
    m_itemCache.update(scene, getDisplayElements(), z, pointItemOptions());
}

void OpVecToVecDrawing::forgetSceneItems() { m_itemCache.forget(); }

std::uint64_t OpVecToVecDrawing::pointItemOptions()
{
    const ControllerOptions *options = ControllerOptions::instance();
    return (static_cast<std::uint64_t>(options->getDrawingPointCircleSize()) << 1) |
           (options->getDrawingPointIgnoreTransformation() ? 1 : 0);
}

void OpVecToVecDrawing::alignArcEndPointItems()
{
    // Off, the item list may point at items a redraw has deleted.
    QGraphicsScene *scene = liveScene();
    if (!isActive() || !scene || sceneItems.isEmpty())
        return;
    const QSignalBlocker blocker(scene);
    const VxGraphicsElementSet display = getDisplayElements();
    // Without arcs no item moves; spare the walk over every point item.
    if (std::none_of(display.cbegin(), display.cend(), [](const VxGraphicsElement *e) {
            return e && e->getElementType() == VxGraphicsElement::ArcType;
        }))
        return;
    // In descending stacking order: the pass stops at the first point
    // item that has no referencing element.
    const QList<QGraphicsItem *> ordered = scene->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : ordered) {
        if (item->type() != VxGraphicsItemPoint::Type)
            continue;
        auto *pointItem = static_cast<VxGraphicsItemPoint *>(item);
        if (currentElements.isEmpty())
            break;
        const QUuid pointId = pointItem->getElementId();
        const VxGraphicsElement *point = currentElements.value(pointId, nullptr);
        if (!point)
            break;
        const QList<QUuid> users = point->getReferencedElementIds();
        if (users.isEmpty())
            break;
        for (const QUuid &id : users) {
            VxGraphicsElement *e = display.value(id, nullptr);
            if (!e || e->getElementType() != VxGraphicsElement::ArcType)
                continue;
            const auto *arc = static_cast<const VxGraphicsElementArc *>(e);
            if (arc->getStartPointId() == pointId || arc->getEndPointId() == pointId)
                pointItem->setPos(pointAtDistance(arc->getCenterPointPosition(), pointItem->pos(), arc->getRadius()));
        }
    }
}
