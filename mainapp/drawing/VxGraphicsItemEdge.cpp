#include "drawing/VxGraphicsItemEdge.h"

#include "drawing/VxGraphicsElementPoint.h"

VxGraphicsItemEdge::VxGraphicsItemEdge(VxGraphicsElement *shape, VxGraphicsElementPoint *first,
                                       VxGraphicsElementPoint *second)
    : m_shape(shape), m_firstPoint(first), m_secondPoint(second)
{
    refreshLine();
    setPen(VxGraphicsItemEdge::getItemPen(false));
}

QUuid VxGraphicsItemEdge::getElementId() const { return m_shape ? m_shape->getId() : QUuid(); }

QUuid VxGraphicsItemEdge::getFirstPointId() const { return m_firstPoint ? m_firstPoint->getId() : QUuid(); }
QUuid VxGraphicsItemEdge::getSecondPointId() const { return m_secondPoint ? m_secondPoint->getId() : QUuid(); }

QPointF VxGraphicsItemEdge::getCenterPosition() const
{
    if (!m_firstPoint || !m_secondPoint)
        return QPointF();
    const QPointF a = m_firstPoint->getPosition();
    const QPointF b = m_secondPoint->getPosition();
    return QPointF((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

void VxGraphicsItemEdge::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (refreshLine())
        QGraphicsLineItem::paint(painter, option, widget);
}

QPen VxGraphicsItemEdge::getItemPen(bool highlighted) const
{
    if (!m_shape)
        return QPen();
    return selectionPen(m_shape->getColor(), m_shape->getLineThickness(), highlighted);
}

void VxGraphicsItemEdge::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_lastReleasePosition = event->scenePos();
    VxGraphicsItemSelectable<QGraphicsLineItem>::mouseReleaseEvent(event);
}

bool VxGraphicsItemEdge::refreshLine()
{
    if (!m_firstPoint || !m_secondPoint)
        return false;
    setLine(QLineF(m_firstPoint->getPosition(), m_secondPoint->getPosition()));
    return true;
}
