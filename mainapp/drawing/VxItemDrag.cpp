#include "drawing/VxItemDrag.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QObject>
#include <QTimer>
#include <algorithm>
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

std::uint64_t serialOf(QGraphicsItem *item)
{
    const auto *draggable = dynamic_cast<const VxDraggableItem *>(item);
    return draggable ? draggable->dragSerial() : 0;
}

template <typename T> bool holds(const QVector<VxGuarded<T>> &guarded, const T *object)
{
    return std::any_of(guarded.cbegin(), guarded.cend(), [object](const VxGuarded<T> &g) { return g.refersTo(object); });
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
    // move left it; new for one that joins or was moved otherwise, and for
    // one that took the address of an item that died meanwhile.
    QHash<QGraphicsItem *, Start> starts;
    starts.reserve(moving.size());
    for (QGraphicsItem *item : qAsConst(moving)) {
        const auto known = m_starts.constFind(item);
        const QPointF at = item->pos();
        const std::uint64_t serial = serialOf(item);
        const bool goesOn = known != m_starts.cend() && known->serial == serial && known->placed == at;
        starts.insert(item, goesOn ? *known : Start{at, m_lastMouse, at, serial});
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
    if (owner && !holds(m_owners, owner))
        m_owners.append(VxGuarded<VxGraphicsElementOwner>(owner));
}

void VxItemDrag::refreshAtEnd(VxGraphicsElementMaskOwner *owner)
{
    if (owner && !holds(m_maskOwners, owner))
        m_maskOwners.append(VxGuarded<VxGraphicsElementMaskOwner>(owner));
}

void VxItemDrag::refreshedNow(VxGraphicsElementMaskOwner *owner)
{
    m_maskOwners.erase(std::remove_if(m_maskOwners.begin(), m_maskOwners.end(),
                                      [owner](const VxGuarded<VxGraphicsElementMaskOwner> &g) {
                                          return g.refersTo(owner);
                                      }),
                       m_maskOwners.end());
}

void VxItemDrag::end()
{
    m_starts.clear();
    m_mouseKnown = false;
    // The owner may move items once more (onto an arc) while it takes the
    // snapshot: that is no new drag.
    const QVector<VxGuarded<VxGraphicsElementOwner>> owners = std::exchange(m_owners, {});
    const QVector<VxGuarded<VxGraphicsElementMaskOwner>> masks = std::exchange(m_maskOwners, {});
    for (const VxGuarded<VxGraphicsElementOwner> &owner : owners)
        if (VxGraphicsElementOwner *alive = owner.get())
            alive->createMemento();
    // A mask recomputes and redraws the scene: not inside the handler or
    // the scene change that ends the drag, whose items it would delete. The
    // queued call holds the mask as guarded as the drag did.
    for (const VxGuarded<VxGraphicsElementMaskOwner> &mask : masks) {
        VxGraphicsElementMaskOwner *alive = mask.get();
        if (!alive)
            continue;
        if (QObject *context = dynamic_cast<QObject *>(alive))
            QTimer::singleShot(0, context, [mask] {
                if (VxGraphicsElementMaskOwner *still = mask.get())
                    still->refresh();
            });
        else
            alive->refresh();
    }
}

