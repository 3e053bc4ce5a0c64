/*
 * Keeps the circle item's rectangle on its centre point, at the fixed radius stored when the item
 * was made. refreshRect sets a square, twice the radius on a side, around the centre's current
 * position. The constructor, pointsMoved and every paint call it, and paint draws nothing while
 * the centre is missing.
 */
#include "drawing/VxGraphicsItemCircle.h"

#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementPoint.h"

VxGraphicsItemCircle::VxGraphicsItemCircle(VxGraphicsElementCircle *circle, VxGraphicsElementPoint *center,
                                           double radius)
    : m_circle(circle), m_centerPoint(center), m_radius(radius)
{
    followPoints({center});
    refreshRect();
    setPen(getItemPen(false));
}

void VxGraphicsItemCircle::rebind(VxGraphicsElementCircle *circle, VxGraphicsElementPoint *center)
{
    m_circle = circle;
    m_centerPoint = center;
    // The radius is not re-read from the new circle, and the rectangle is not reset here.
    followPoints({center});
}

QUuid VxGraphicsItemCircle::getElementId() const { return m_circle ? m_circle->getId() : QUuid(); }

void VxGraphicsItemCircle::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (refreshRect())
        QGraphicsEllipseItem::paint(painter, option, widget);
}

QPen VxGraphicsItemCircle::getItemPen(bool highlighted) const
{
    if (!m_circle)
        return QPen();
    return selectionPen(m_circle->getColor(), m_circle->getLineThickness(), highlighted);
}

QString VxGraphicsItemCircle::getHoverToolTip() const { return tr("Type: Circle"); }

bool VxGraphicsItemCircle::refreshRect()
{
    if (!m_centerPoint)
        return false;
    const QPointF c = m_centerPoint->getPosition();
    // For example, centre (10, 20) and radius 5 give the rectangle (5, 15, 10, 10).
    setRect(c.x() - m_radius, c.y() - m_radius, 2 * m_radius, 2 * m_radius);
    return true;
}
