/*
 * Runs the mask corner handle. Position changes made while the item is in a scene are written
 * straight to the mask point, and selection swaps between two fixed pens. The mouse handlers feed
 * VxItemDrag, so the other selected items move along with the handle. On release the drag finishes
 * before the mask owner is notified, since that notification may delete the item.
 */
#include "drawing/VxGraphicsItemMaskPoint.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>

#include "drawing/VxGraphicsElementMaskPoint.h"

VxGraphicsItemMaskPoint::VxGraphicsItemMaskPoint(VxGraphicsElementMaskPoint *maskPoint)
    : m_fillColor(200, 200, 210, 120),
      m_normalPen(QBrush(QColor(222, 211, 0, 200)), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
      m_selectedPen(QBrush(QColor(226, 0, 116, 120)), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
      m_maskPoint(maskPoint)
{
    if (m_maskPoint)
        setPos(m_maskPoint->getPosition());
    setAcceptHoverEvents(true);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsScenePositionChanges | ItemIgnoresTransformations);
    // The square is ten units wide around the position; with ItemIgnoresTransformations these are
    // screen pixels.
    setRect(-5, -5, 10, 10);
    setPen(m_normalPen);
    setBrush(QBrush(m_fillColor));
}

VxGraphicsItemMaskPoint::~VxGraphicsItemMaskPoint()
{
    // Deleted while dragged (a redraw, a cleared scene).
    m_drag.end();
}

void VxGraphicsItemMaskPoint::movedBy(VxItemDrag &running)
{
    // Asks the running drag to refresh the mask point's owner when the drag ends.
    if (m_maskPoint)
        running.refreshAtEnd(m_maskPoint->getOwner());
}

QUuid VxGraphicsItemMaskPoint::getElementId() const { return m_maskPoint ? m_maskPoint->getId() : QUuid(); }

void VxGraphicsItemMaskPoint::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QGraphicsRectItem::hoverEnterEvent(event);
}

QVariant VxGraphicsItemMaskPoint::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged)
        setPen(value.toBool() ? m_selectedPen : m_normalPen);
    else if (change == ItemPositionChange && scene() && m_maskPoint)
        m_maskPoint->setPosition(value.toPointF());
    return QGraphicsRectItem::itemChange(change, value);
}

void VxGraphicsItemMaskPoint::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_drag.pressed(event);
    QGraphicsRectItem::mousePressEvent(event);
}

// The base mouseMoveEvent is not called, so Qt's own move of the selected items does not run
// alongside the drag.
void VxGraphicsItemMaskPoint::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The handle together with the other selected items.
    m_drag.moved(this, event);
}

void VxGraphicsItemMaskPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    applyRightButtonSelection(this, event);
    QGraphicsRectItem::mouseReleaseEvent(event);
    // The drawing's points dragged along take their undo snapshot; this
    // handle's own mask recomputes below, once.
    if (m_maskPoint)
        m_drag.refreshedNow(m_maskPoint->getOwner());
    m_drag.released(event);
    // Last: the mask operator's recompute may redraw the scene and delete this item.
    if (m_maskPoint)
        m_maskPoint->notifyOwner();
}

bool VxGraphicsItemMaskPoint::sceneEvent(QEvent *event)
{
    m_drag.sceneEvent(event);
    return QGraphicsRectItem::sceneEvent(event);
}
