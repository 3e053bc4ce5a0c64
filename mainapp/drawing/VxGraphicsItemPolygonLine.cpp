/*
 * An edge item of a polygon element that keeps the polygon beside its two points, so its hover
 * tool tip can tell whether the polygon is open; rebind swaps all three together.
 */
#include "drawing/VxGraphicsItemPolygonLine.h"

#include "drawing/VxGraphicsElementPolygon.h"

VxGraphicsItemPolygonLine::VxGraphicsItemPolygonLine(VxGraphicsElementPolygon *polygon, VxGraphicsElementPoint *first,
                                                     VxGraphicsElementPoint *second)
    : VxGraphicsItemEdge(polygon, first, second), m_polygon(polygon)
{
}

void VxGraphicsItemPolygonLine::rebind(VxGraphicsElementPolygon *polygon, VxGraphicsElementPoint *first,
                                       VxGraphicsElementPoint *second)
{
    rebindEdge(polygon, first, second);
    m_polygon = polygon;
}

QString VxGraphicsItemPolygonLine::getHoverToolTip() const
{
    // A missing polygon reads as closed.
    const bool open = m_polygon && m_polygon->isOpen();
    return tr("Type: Polygon") + QLatin1Char('\n') + tr("Element open: ") + (open ? tr("True") : tr("False"));
}
