#include "drawing/VxGraphicsItemEdge.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QPolygonF>

#include "drawing/VxGraphicsElementPoint.h"

namespace {

// Outline of a segment stroked with a square or flat cap: a rectangle along
// the segment, half the pen wide on each side, reaching half the pen beyond
// each end for the square cap. Empty when another cap, no width or no length.
QPolygonF strokedSegment(const QLineF &line, const QPen &pen)
{
    const Qt::PenCapStyle cap = pen.capStyle();
    const qreal half = pen.widthF() / 2;
    const qreal length = line.length();
    if (pen.style() == Qt::NoPen || half <= 0 || length <= 0 || (cap != Qt::SquareCap && cap != Qt::FlatCap))
        return QPolygonF();
    const QPointF along = (line.p2() - line.p1()) * (half / length);
    const QPointF across(-along.y(), along.x());
    const QPointF reach = cap == Qt::SquareCap ? along : QPointF();
    const QPointF start = line.p1() - reach;
    const QPointF end = line.p2() + reach;
    return QPolygonF({start - across, end - across, end + across, start + across});
}

} // namespace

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

void VxGraphicsItemEdge::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!refreshLine())
        return;
    painter->setPen(shownPen());
    painter->drawLine(line());
    if (option->state & QStyle::State_Selected)
        paintSelectionFrame(painter, option, boundingRect());
}

QPen VxGraphicsItemEdge::shownPen() const { return isSelected() ? getItemPen(true) : pen(); }

void VxGraphicsItemEdge::applySelectionPen(bool)
{
    // Normally already the normal pen (no change, no re-index); only an edge
    // left highlighted by hovering while selected gets it back.
    setPen(getItemPen(false));
}

QRectF VxGraphicsItemEdge::boundingRect() const
{
    const QPolygonF outline = strokedSegment(line(), pen());
    return outline.isEmpty() ? QGraphicsLineItem::boundingRect() : outline.boundingRect();
}

QPainterPath VxGraphicsItemEdge::shape() const
{
    const QPolygonF outline = strokedSegment(line(), pen());
    if (outline.isEmpty())
        return QGraphicsLineItem::shape();
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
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
