#include "drawing/VxGraphicsElementPolygon.h"

#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <limits>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemEdge.h"
#include "drawing/VxGraphicsItemPolygonLine.h"

VxGraphicsElementPolygon::VxGraphicsElementPolygon(const QList<VxGraphicsElementPoint *> &points, bool visible,
                                                   QColor color, double lineThickness, bool open, QString name,
                                                   QString metaData)
    : VxGraphicsElementShape(color, lineThickness), m_open(open)
{
    setVisible(visible);
    setName(std::move(name));
    setMetaData(std::move(metaData));
    m_pointIds.reserve(points.size());
    getReferencedElements().reserve(points.size());
    for (VxGraphicsElementPoint *point : points) {
        if (!point)
            continue;
        m_pointIds.append(point->getId());
        connectPoint(point);
    }
}

void VxGraphicsElementPolygon::insertPoint(int index, VxGraphicsElementPoint *point)
{
    if (!point)
        return;
    connectPoint(point);
    m_pointIds.insert(qBound(0, index, m_pointIds.size()), point->getId());
}

void VxGraphicsElementPolygon::insertPointAfterLine(VxGraphicsItemEdge *edge, VxGraphicsElementPoint *point)
{
    if (!edge)
        return;
    const int i = m_pointIds.indexOf(edge->getFirstPointId());
    insertPoint(i >= 0 ? i + 1 : 0, point);
}

void VxGraphicsElementPolygon::setStartPoint(QUuid id)
{
    const int k = m_pointIds.indexOf(id);
    if (k <= 0)
        return;
    m_pointIds = m_pointIds.mid(k) + m_pointIds.mid(0, k);
    touch();
}

VxGraphicsElementPolygon *VxGraphicsElementPolygon::clone() const { return new VxGraphicsElementPolygon(*this); }
VxGraphicsElementPolygon *VxGraphicsElementPolygon::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementPolygon::removeReferencedElement(VxGraphicsElement *e)
{
    if (!e)
        return;
    m_pointIds.removeAll(e->getId());
    VxGraphicsElement::removeReferencedElement(e);
}

void VxGraphicsElementPolygon::replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint)
{
    if (!oldPoint || !newPoint || newPoint->getElementType() != VxGraphicsElementPoint::Type)
        return;
    const QUuid oldId = oldPoint->getId();
    QList<int> indexes;
    for (int i = 0; i < m_pointIds.size(); ++i)
        if (m_pointIds.at(i) == oldId)
            indexes.append(i);
    if (indexes.isEmpty())
        return;
    m_pointIds.removeAll(oldId);
    disconnectPoint(oldPoint);
    for (int index : indexes)
        insertPoint(index, static_cast<VxGraphicsElementPoint *>(newPoint));
}

QList<QPair<VxGraphicsElementPoint *, VxGraphicsElementPoint *>> VxGraphicsElementPolygon::getEdges() const
{
    QList<QPair<VxGraphicsElementPoint *, VxGraphicsElementPoint *>> edges;
    const int n = m_pointIds.size();
    for (int i = 0; i < n; ++i) {
        const bool closing = i == n - 1;
        if (closing && m_open)
            break;
        const QUuid &firstId = m_pointIds.at(i);
        const QUuid &secondId = m_pointIds.at(closing ? 0 : i + 1);
        if (firstId.isNull() || secondId.isNull())
            continue;
        VxGraphicsElementPoint *first = findPoint(firstId);
        VxGraphicsElementPoint *second = findPoint(secondId);
        if (first && second)
            edges.append(qMakePair(first, second));
    }
    return edges;
}

QVector<QPointF> VxGraphicsElementPolygon::getPointPositions() const
{
    QVector<QPointF> positions;
    positions.reserve(m_pointIds.size());
    for (const QUuid &id : m_pointIds)
        if (VxGraphicsElementPoint *point = findPoint(id))
            positions.append(point->getPosition());
    return positions;
}


bool VxGraphicsElementPolygon::makeInteractiveItems(int zValue, ItemList &items)
{
    makeSomeInteractiveItems(zValue, items, 0, std::numeric_limits<int>::max());
    return true;
}

VxGraphicsElement::ItemsMade VxGraphicsElementPolygon::makeSomeInteractiveItems(int zValue, ItemList &items,
                                                                                int first, int limit)
{
    const auto edges = getEdges();
    const int end = first + std::min(std::max(1, limit), std::max(0, int(edges.size()) - first));
    items.reserve(items.size() + std::max(0, end - first));
    for (int i = std::max(0, first); i < end; ++i) {
        auto *item = new VxGraphicsItemPolygonLine(this, edges.at(i).first, edges.at(i).second);
        item->setZValue(zValue + 2);
        items.append(item);
    }
    return end >= edges.size() ? ItemsMade::All : ItemsMade::Some;
}

bool VxGraphicsElementPolygon::rebindInteractiveItems(const ItemList &items)
{
    const auto edges = getEdges();
    if (edges.size() != items.size())
        return false;
    for (int i = 0; i < edges.size(); ++i)
        if (items.at(i)->type() != VxGraphicsItemPolygonLine::Type)
            return false;
    for (int i = 0; i < edges.size(); ++i)
        static_cast<VxGraphicsItemPolygonLine *>(items.at(i))->rebind(this, edges.at(i).first, edges.at(i).second);
    return true;
}

void VxGraphicsElementPolygon::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    if (!scene)
        return;
    const QPolygonF polygon(getPointPositions());
    QAbstractGraphicsShapeItem *item = nullptr;
    if (m_open) {
        QPainterPath path;
        path.addPolygon(polygon);
        item = new QGraphicsPathItem(path);
    } else {
        item = new QGraphicsPolygonItem(polygon);
    }
    item->setPen(getStaticPen());
    item->setZValue(zValue);
    scene->addItem(item);
}
