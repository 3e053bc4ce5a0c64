#include "drawing/VxItemDrag.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QObject>
#include <QTimer>
#include <utility>

#include "drawing/VxDraggableItem.h"
#include "drawing/VxGraphicsElementMaskOwner.h"
#include "drawing/VxGraphicsElementOwner.h"

namespace {

// A selected movable ancestor moves the item with it already.
bool movesWithAncestor(const QGraphicsItem *item)
{
    for (const QGraphicsItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->isSelected() && (p->flags() & QGraphicsItem::ItemIsMovable))
            return true;
    return false;
}

QPointF inParent(const QGraphicsItem *item, QPointF scenePos)
{
    return item->parentItem() ? item->parentItem()->mapFromScene(scenePos) : scenePos;
}

} // namespace

void VxItemDrag::pressed(const QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A grab that outlived its release (the button let go over a menu)
    // still ends its drag before a new one starts.
    end();
    m_lastMouse = event->scenePos();
    m_mouseKnown = true;
}

void VxItemDrag::moved(QGraphicsItem *grabber, QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene *scene = grabber->scene();
    if (!scene || !(event->buttons() & Qt::LeftButton) || !(grabber->flags() & QGraphicsItem::ItemIsMovable)) {
        event->ignore();
        return;
    }
    if (!m_mouseKnown) { // a grab without a press
        m_lastMouse = event->buttonDownScenePos(Qt::LeftButton);
        m_mouseKnown = true;
    }
    const QPointF mouse = event->scenePos();

    // 1. What moves now: the grabber and every selected movable item.
    QList<QGraphicsItem *> moving;
    for (QGraphicsItem *item : scene->selectedItems())
        if ((item->flags() & QGraphicsItem::ItemIsMovable) && !movesWithAncestor(item))
            moving.append(item);
    if (!moving.contains(grabber) && !movesWithAncestor(grabber))
        moving.append(grabber);

    // 2. Their starts: kept while an item goes on moving from where the last
    // move left it; new for one that joins or was moved otherwise.
    QHash<QGraphicsItem *, Start> starts;
    starts.reserve(moving.size());
    for (QGraphicsItem *item : qAsConst(moving)) {
        const auto known = m_starts.constFind(item);
        const QPointF at = item->pos();
        starts.insert(item, known != m_starts.cend() && known->placed == at ? *known : Start{at, m_lastMouse, at});
    }
    m_starts.swap(starts);
    m_lastMouse = mouse;

    // 3. All go, or none: a group that would leave the drawing stops whole.
    QVector<QPair<QGraphicsItem *, QPointF>> targets;
    targets.reserve(moving.size());
    for (QGraphicsItem *item : qAsConst(moving)) {
        const Start &start = m_starts[item];
        const QPointF target = start.position + (inParent(item, mouse) - inParent(item, start.mouse));
        if (target == item->pos())
            continue;
        auto *draggable = dynamic_cast<VxDraggableItem *>(item);
        if (draggable && !draggable->acceptsDragTo(target))
            return;
        targets.append({item, target});
    }
    for (const auto &[item, target] : qAsConst(targets)) {
        const QPointF before = item->pos();
        item->setPos(target);
        m_starts[item].placed = item->pos();
        if (item->pos() != before)
            if (auto *draggable = dynamic_cast<VxDraggableItem *>(item))
                draggable->movedBy(*this);
    }
    // As Qt's own handling: a dragged item is a selected one.
    if (!targets.isEmpty() && (grabber->flags() & QGraphicsItem::ItemIsSelectable) && !grabber->isSelected())
        grabber->setSelected(true);
}

void VxItemDrag::released(const QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        end();
}

void VxItemDrag::sceneEvent(const QEvent *event)
{
    // After a release nothing is left; otherwise the grab was lost.
    if (event->type() == QEvent::UngrabMouse)
        end();
}

void VxItemDrag::snapshotAtEnd(VxGraphicsElementOwner *owner)
{
    if (owner && !m_owners.contains(owner))
        m_owners.append(owner);
}

void VxItemDrag::refreshAtEnd(VxGraphicsElementMaskOwner *owner)
{
    if (owner && !m_maskOwners.contains(owner))
        m_maskOwners.append(owner);
}

void VxItemDrag::end()
{
    m_starts.clear();
    m_mouseKnown = false;
    // The owner may move items once more (onto an arc) while it takes the
    // snapshot: that is no new drag.
    const QVector<VxGraphicsElementOwner *> owners = std::exchange(m_owners, {});
    const QVector<VxGraphicsElementMaskOwner *> masks = std::exchange(m_maskOwners, {});
    for (VxGraphicsElementOwner *owner : owners)
        owner->createMemento();
    // A mask recomputes and redraws the scene: not inside the handler or
    // the scene change that ends the drag, whose items it would delete.
    for (VxGraphicsElementMaskOwner *mask : masks) {
        if (QObject *context = dynamic_cast<QObject *>(mask))
            QTimer::singleShot(0, context, [mask] { mask->refresh(); });
        else
            mask->refresh();
    }
}
