#include "drawing/VxGraphicsItemSpline.h"

#include <QPainter>

#include "drawing/VxGraphicsElementSpline.h"

VxGraphicsItemSpline::VxGraphicsItemSpline(VxGraphicsElementSpline *spline, int zValue)
    : m_spline(spline), m_zValue(zValue)
{
    if (m_spline)
        setPen(QPen(QBrush(m_spline->getColor()), m_spline->getLineThickness(), Qt::SolidLine, Qt::SquareCap,
                    Qt::BevelJoin));
    setZValue(m_zValue);
    followControlPoints();
    rebuildPath();
}

void VxGraphicsItemSpline::rebind(VxGraphicsElementSpline *spline)
{
    m_spline = spline;
    followControlPoints();
}

void VxGraphicsItemSpline::followControlPoints()
{
    if (m_spline)
        followPointRange(m_spline->getReferencedElements().values());
    else
        stopFollowing();
}

QRectF VxGraphicsItemSpline::boundingRect() const
{
    // The view repaints only where items changed and looks items up by
    // these bounds: the whole stroke must lie inside them, up to the
    // corners of a square cap.
    const qreal margin = pen().widthF() * M_SQRT1_2;
    return path().boundingRect().adjusted(-margin, -margin, margin, margin);
}

void VxGraphicsItemSpline::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The curve is built again only after a point moved without telling
    // (a drag tells before the paint) or the item was bound anew.
    if (followedPointsMoved())
        rebuildPath();
    painter->setPen(pen());
    // The view does not save the painter around each item: the fill an
    // item before left behind must not fill the curve.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
}

void VxGraphicsItemSpline::rebuildPath()
{
    if (!m_spline)
        return;
    setPath(m_spline->getCurvePath(false));
    markRead();
}
