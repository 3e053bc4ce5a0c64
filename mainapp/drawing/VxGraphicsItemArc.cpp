/*
 * Builds the arc item's path from the centre, start and end points, the arc's current radius and
 * the item's own direction, all through rebuildPath. The constructor and pointsMoved rebuild at
 * once, while paint rebuilds only when followedPointsMoved reports a move. A left double click
 * flips the direction, writes it to the arc and rebuilds.
 */
#include "drawing/VxGraphicsItemArc.h"

#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementPoint.h"

VxGraphicsItemArc::VxGraphicsItemArc(VxGraphicsElementArc *arc, VxGraphicsElementPoint *center,
                                     VxGraphicsElementPoint *start, VxGraphicsElementPoint *end, bool clockwise)
    : m_arc(arc), m_centerPoint(center), m_startPoint(start), m_endPoint(end), m_clockwise(clockwise)
{
    followPoints({center, start, end});
    rebuildPath();
    // The pen starts unhighlighted; with no arc it is a default QPen.
    setPen(getItemPen(false));
}

void VxGraphicsItemArc::rebind(VxGraphicsElementArc *arc, VxGraphicsElementPoint *center,
                               VxGraphicsElementPoint *start, VxGraphicsElementPoint *end)
{
    m_arc = arc;
    m_centerPoint = center;
    m_startPoint = start;
    m_endPoint = end;
    // Only the pointers change here: the path is not rebuilt, and the direction is not re-read
    // from the new arc.
    followPoints({center, start, end});
}

QUuid VxGraphicsItemArc::getElementId() const { return m_arc ? m_arc->getId() : QUuid(); }

void VxGraphicsItemArc::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (followedPointsMoved())
        rebuildPath();
    QGraphicsPathItem::paint(painter, option, widget);
}

QPen VxGraphicsItemArc::getItemPen(bool highlighted) const
{
    if (!m_arc)
        return QPen();
    return selectionPen(m_arc->getColor(), m_arc->getLineThickness(), highlighted);
}

QString VxGraphicsItemArc::getHoverToolTip() const
{
    return tr("Type: Arc") + QLatin1Char('\n') + tr("Direction:") + QLatin1Char(' ') +
           (m_clockwise ? tr("Clockwise") : tr("Anti-Clockwise"));
}

void VxGraphicsItemArc::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_clockwise = !m_clockwise;
    if (m_arc)
        m_arc->setClockwise(m_clockwise);
    rebuildPath();
}

void VxGraphicsItemArc::rebuildPath()
{
    // A missing element keeps the last path set, which is empty if none was ever set.
    if (!m_arc || !m_centerPoint || !m_startPoint || !m_endPoint)
        return;
    setPath(VxGraphicsElementArc::arcPath(m_centerPoint->getPosition(), m_startPoint->getPosition(),
                                          m_endPoint->getPosition(), m_arc->getRadius(), m_clockwise));
}
