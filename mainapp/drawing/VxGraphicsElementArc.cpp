/*
 * Builds, draws and re-points an arc shape. The constructor stores the identifiers of the centre,
 * start and end points and connects each given point in both directions; every drawing looks the
 * points up again by identifier through findPoint. The interactive drawing is one
 * VxGraphicsItemArc made from the element, the three points and the direction, and
 * rebindInteractiveItems reuses that item while its direction still matches. The static drawing is
 * a plain path item that arcPath builds, with the sweep taken from sweepAngle.
 */
#include "drawing/VxGraphicsElementArc.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QLineF>
#include <QRectF>
#include <QtMath>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemArc.h"

VxGraphicsElementArc::VxGraphicsElementArc(VxGraphicsElementPoint *center, VxGraphicsElementPoint *start,
                                           VxGraphicsElement *end, double radius, bool clockwise, bool visible,
                                           QColor color, double lineThickness, QString name, QString metaData)
    : VxGraphicsElementShape(color, lineThickness), m_radius(radius), m_clockwise(clockwise)
{
    // setVisible does not change the revision, but setName and setMetaData go through touch.
    setVisible(visible);
    setName(std::move(name));
    setMetaData(std::move(metaData));
    // A null point leaves its identifier null and is not connected, so findPoint later finds
    // nothing for that role.
    if (center)
        m_centerPointId = center->getId();
    if (start)
        m_startPointId = start->getId();
    if (end)
        m_endPointId = end->getId();
    // The end comes in as a plain element and the others as points, so all three are cast to one
    // type for the list.
    for (VxGraphicsElement *point : {static_cast<VxGraphicsElement *>(center), static_cast<VxGraphicsElement *>(start), end})
        if (point)
            connectPoint(point);
}

QPointF VxGraphicsElementArc::getCenterPointPosition() const
{
    const VxGraphicsElementPoint *center = findPoint(m_centerPointId);
    // The centre is looked up on each call, so the position follows moves of the centre point.
    return center ? center->getPosition() : QPointF(0, 0);
}

double VxGraphicsElementArc::sweepAngle(QPointF center, QPointF start, QPointF end, bool clockwise)
{
    // QLineF::angle gives degrees in [0, 360), counter-clockwise. For example, start at 90 and end
    // at 0 give -90; clockwise keeps -90, counter-clockwise adds 360 to get 270. Start at 0 and
    // end at 90 clockwise give 90 - 360 = -270.
    double sweep = QLineF(center, end).angle() - QLineF(center, start).angle();
    if (clockwise && sweep > 0)
        sweep -= 360;
    else if (!clockwise && sweep < 0)
        sweep += 360;
    return sweep;
}

QPainterPath VxGraphicsElementArc::arcPath(QPointF center, QPointF start, QPointF end, double radius, bool clockwise)
{
    // Only the direction of the start point counts: the arc lies on radius, not on the start
    // point's distance from the centre.
    const double startAngle = QLineF(center, start).angle();
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Started where the arc itself starts, so no line of length zero joins
    // a start point computed apart (an SVG export would carry it).
    path.arcMoveTo(box, startAngle);
    path.arcTo(box, startAngle, sweepAngle(center, start, end, clockwise));
    return path;
}

VxGraphicsElementArc *VxGraphicsElementArc::clone() const { return new VxGraphicsElementArc(*this); }
VxGraphicsElementArc *VxGraphicsElementArc::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementArc::replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint)
{
    if (!oldPoint || !newPoint)
        return;
    const QUuid oldId = oldPoint->getId();
    QUuid *role = m_centerPointId == oldId  ? &m_centerPointId
                  : m_startPointId == oldId ? &m_startPointId
                  : m_endPointId == oldId   ? &m_endPointId
                                            : nullptr;
    if (!role)
        return;
    // The old point is disconnected before the identifier changes, and the new one is connected
    // afterwards, so both reference hashes follow the swap.
    disconnectPoint(oldPoint);
    *role = newPoint->getId();
    connectPoint(newPoint);
}


bool VxGraphicsElementArc::makeInteractiveItems(int zValue, ItemList &items)
{
    // Missing points are passed on as null. Unlike the line and the circle, the arc item is made
    // in every case, and the call always returns true.
    auto *item = new VxGraphicsItemArc(this, findPoint(m_centerPointId), findPoint(m_startPointId),
                                       findPoint(m_endPointId), m_clockwise);
    item->setZValue(zValue + 2);
    items.append(item);
    return true;
}

bool VxGraphicsElementArc::rebindInteractiveItems(const ItemList &items)
{
    // Only a single arc item fits; any other list must be made again.
    if (items.size() != 1 || items.first()->type() != VxGraphicsItemArc::Type)
        return false;
    auto *item = static_cast<VxGraphicsItemArc *>(items.first());
    // The item keeps a direction of its own: it must still be the arc's.
    if (item->isClockwise() != m_clockwise)
        return false;
    item->rebind(this, findPoint(m_centerPointId), findPoint(m_startPointId), findPoint(m_endPointId));
    return true;
}

void VxGraphicsElementArc::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    const VxGraphicsElementPoint *center = findPoint(m_centerPointId);
    const VxGraphicsElementPoint *start = findPoint(m_startPointId);
    const VxGraphicsElementPoint *end = findPoint(m_endPointId);
    // Without a scene or with any of the three points missing, nothing is drawn.
    if (!scene || !center || !start || !end)
        return;
    auto *item = new QGraphicsPathItem(
        arcPath(center->getPosition(), start->getPosition(), end->getPosition(), m_radius, m_clockwise));
    item->setPen(getStaticPen());
    item->setZValue(zValue);
    scene->addItem(item);
}
