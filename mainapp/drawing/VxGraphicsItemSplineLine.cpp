/*
 * An edge item of a spline's control polygon that keeps the spline to colour its highlight pen and
 * to tell in its tool tip whether the spline is open, with a fixed grey dashed pen for its normal
 * look.
 */
#include "drawing/VxGraphicsItemSplineLine.h"

#include "drawing/VxGraphicsElementSpline.h"

VxGraphicsItemSplineLine::VxGraphicsItemSplineLine(VxGraphicsElementSpline *spline, VxGraphicsElementPoint *first,
                                                   VxGraphicsElementPoint *second)
    : VxGraphicsItemEdge(spline, first, second),
      m_spline(spline),
      m_normalPen(QBrush(QColor(105, 105, 105, 255)), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin)
{
    setItemPen(m_normalPen);
}

void VxGraphicsItemSplineLine::rebind(VxGraphicsElementSpline *spline, VxGraphicsElementPoint *first,
                                      VxGraphicsElementPoint *second)
{
    rebindEdge(spline, first, second);
    m_spline = spline;
}

QPen VxGraphicsItemSplineLine::getItemPen(bool highlighted) const
{
    // Without a spline there is no colour to highlight from, so hovering or selecting keeps the
    // grey pen.
    if (!highlighted || !m_spline)
        return m_normalPen;
    return QPen(QBrush(selectionHighlightColor(m_spline->getColor())), 1, Qt::DashLine, Qt::SquareCap,
                Qt::BevelJoin);
}

QString VxGraphicsItemSplineLine::getHoverToolTip() const
{
    const bool open = m_spline && m_spline->isOpen();
    return tr("Type: Spline") + QLatin1Char('\n') + tr("Element open: ") + (open ? tr("True") : tr("False"));
}
