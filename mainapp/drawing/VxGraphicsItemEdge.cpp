#include "drawing/VxGraphicsItemEdge.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <array>
#include <cmath>

#include "drawing/VxGraphicsElementPoint.h"

namespace {

// Corners of a segment stroked with a square or flat cap: a rectangle along
// the segment, half the pen wide on each side, reaching half the pen beyond
// each end for the square cap. False when another cap, no width or no length.
bool strokedSegment(const QLineF &line, const QPen &pen, std::array<QPointF, 4> *corners)
{
    const Qt::PenCapStyle cap = pen.capStyle();
    const qreal half = pen.widthF() / 2;
    // Drawing coordinates are far from overflowing: no need for hypot's care.
    const qreal length = std::sqrt(line.dx() * line.dx() + line.dy() * line.dy());
    if (pen.style() == Qt::NoPen || half <= 0 || length <= 0 || (cap != Qt::SquareCap && cap != Qt::FlatCap))
        return false;
    const QPointF along = (line.p2() - line.p1()) * (half / length);
    const QPointF across(-along.y(), along.x());
    const QPointF reach = cap == Qt::SquareCap ? along : QPointF();
    const QPointF start = line.p1() - reach;
    const QPointF end = line.p2() + reach;
    *corners = {start - across, end - across, end + across, start + across};
    return true;
}

} // namespace

VxGraphicsItemEdge::VxGraphicsItemEdge(VxGraphicsElement *shape, VxGraphicsElementPoint *first,
                                       VxGraphicsElementPoint *second)
    : m_shape(shape), m_firstPoint(first), m_secondPoint(second)
{
    followPoints({first, second});
    refreshLine();
    VxGraphicsItemEdge::setItemPen(VxGraphicsItemEdge::getItemPen(false));
}

void VxGraphicsItemEdge::rebindEdge(VxGraphicsElement *shape, VxGraphicsElementPoint *first,
                                    VxGraphicsElementPoint *second)
{
    m_shape = shape;
    m_firstPoint = first;
    m_secondPoint = second;
    followPoints({first, second});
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
    if (!m_firstPoint || !m_secondPoint)
        return;
    // Reading the two points of every edge at every paint was a fair part
    // of repainting a large drawing; they are read again only after one of
    // them moved without telling (a drag tells before the paint).
    if (followedPointsMoved())
        refreshLine();
    painter->setPen(shownPen());
    painter->drawLine(line());
    if (option->state & QStyle::State_Selected)
        paintSelectionFrame(painter, option, boundingRect());
}

void VxGraphicsItemEdge::applySelectionPen(bool selected)
{
    // Normally already the normal pen (no change, no re-index); only an edge
    // left highlighted by hovering while selected gets it back.
    setItemPen(getItemPen(false));
    m_selectedPen = selected ? getItemPen(true) : QPen();
}

void VxGraphicsItemEdge::setItemPen(const QPen &pen)
{
    // Qt takes the item out of its index by the old bounds first.
    setPen(pen);
    m_pen = pen;
}

QRectF VxGraphicsItemEdge::boundingRect() const
{
    // Asked several times per item at every paint: no path, no allocation.
    std::array<QPointF, 4> corners;
    if (!strokedSegment(line(), m_pen, &corners))
        return QGraphicsLineItem::boundingRect();
    qreal left = corners[0].x();
    qreal right = left;
    qreal top = corners[0].y();
    qreal bottom = top;
    for (const QPointF &c : corners) {
        left = qMin(left, c.x());
        right = qMax(right, c.x());
        top = qMin(top, c.y());
        bottom = qMax(bottom, c.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

QPainterPath VxGraphicsItemEdge::shape() const
{
    std::array<QPointF, 4> corners;
    if (!strokedSegment(line(), m_pen, &corners))
        return QGraphicsLineItem::shape();
    QPainterPath path;
    path.moveTo(corners[0]);
    for (std::size_t i = 1; i < corners.size(); ++i)
        path.lineTo(corners[i]);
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
    markRead();
    return true;
}
