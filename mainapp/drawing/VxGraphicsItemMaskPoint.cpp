#include "drawing/VxGraphicsItemMaskPoint.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>

#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxItemDrag.h"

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
    setRect(-5, -5, 10, 10);
    setPen(m_normalPen);
    setBrush(QBrush(m_fillColor));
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
    // Nothing of a drag cut short before (a layer key) may move this one.
    VxItemDrag::startAfresh(event, [this](QGraphicsSceneMouseEvent *e) { QGraphicsRectItem::mouseReleaseEvent(e); });
    QGraphicsRectItem::mousePressEvent(event);
}

void VxGraphicsItemMaskPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    applyRightButtonSelection(this, event);
    QGraphicsRectItem::mouseReleaseEvent(event);
    // Last: the mask operator's recompute may redraw the scene and delete this item.
    if (m_maskPoint)
        m_maskPoint->notifyOwner();
}
