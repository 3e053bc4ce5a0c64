/*
 * Draws one edge of the mask outline between two mask points, re-reading both positions and
 * setting the line at every paint. The pen is fixed when the item is made; without a mask polygon
 * it keeps the line item's default pen.
 */
#include "drawing/VxGraphicsItemMaskPolygonLine.h"

#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementMaskPolygon.h"

VxGraphicsItemMaskPolygonLine::VxGraphicsItemMaskPolygonLine(VxGraphicsElementMaskPolygon *maskPolygon,
                                                             VxGraphicsElementMaskPoint *first,
                                                             VxGraphicsElementMaskPoint *second)
    : m_maskPolygon(maskPolygon), m_firstPoint(first), m_secondPoint(second)
{
    if (m_maskPolygon)
        setPen(VxGraphicsItem::selectionPen(m_maskPolygon->getColor(), m_maskPolygon->getLineThickness(), false));
    refreshLine();
}

QUuid VxGraphicsItemMaskPolygonLine::getElementId() const { return m_maskPolygon ? m_maskPolygon->getId() : QUuid(); }

void VxGraphicsItemMaskPolygonLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // With a point missing nothing is drawn, and the line stays as it was last set.
    if (refreshLine())
        QGraphicsLineItem::paint(painter, option, widget);
}

bool VxGraphicsItemMaskPolygonLine::refreshLine()
{
    if (!m_firstPoint || !m_secondPoint)
        return false;
    setLine(QLineF(m_firstPoint->getPosition(), m_secondPoint->getPosition()));
    return true;
}
