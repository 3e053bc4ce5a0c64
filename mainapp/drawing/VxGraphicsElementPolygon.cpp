/*
 * Keeps an outline as an ordered list of point identifiers plus a reference to each point, so
 * insertion, removal and replacement edit both the list and the connections. Edges are derived
 * from the list on demand: index i pairs point i with the next, wrapping to the first for a closed
 * outline. Each edge becomes one interactive line item, made all at once or in steps. A step
 * resumes from where the previous one stopped while the revision is unchanged, and edits that call
 * touch give a new revision. Static drawing hands the point positions to a single path or polygon
 * item.
 */
#include "drawing/VxGraphicsElementPolygon.h"

#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <limits>

#include "drawing/ElementWorkMeter.h"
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
        // Null entries are dropped, so once one is skipped, list indexes no longer match argument
        // indexes.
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
    // The point is connected before the identifier is inserted, and the index is clamped: with
    // three ids, 7 appends at 3 and -2 puts the point first.
    m_pointIds.insert(qBound(0, index, m_pointIds.size()), point->getId());
}

void VxGraphicsElementPolygon::insertPointAfterLine(VxGraphicsItemEdge *edge, VxGraphicsElementPoint *point)
{
    if (!edge)
        return;
    vx::countElementWork(m_pointIds.size());
    // With a repeated point the first occurrence wins; a point not in the list gives -1, so the
    // new point goes to the front.
    const int i = m_pointIds.indexOf(edge->getFirstPointId());
    insertPoint(i >= 0 ? i + 1 : 0, point);
}

void VxGraphicsElementPolygon::setStartPoint(QUuid id)
{
    vx::countElementWork(m_pointIds.size());
    const int k = m_pointIds.indexOf(id);
    // Both -1 (not found) and 0 (already first) leave the list and the revision alone; for example
    // [A,B,C,D] with C gives k = 2 and then [C,D,A,B].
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
    vx::countElementWork(m_pointIds.size());
    // Every occurrence is removed and the revision changes only if one was; the base call then
    // drops the reference itself.
    if (m_pointIds.removeAll(e->getId()) > 0)
        touch();
    VxGraphicsElement::removeReferencedElement(e);
}

void VxGraphicsElementPolygon::replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint)
{
    if (!oldPoint || !newPoint || newPoint->getElementType() != VxGraphicsElementPoint::Type)
        return;
    const QUuid oldId = oldPoint->getId();
    vx::countElementWork(m_pointIds.size());
    // Positions are collected before removal in ascending order, so reinserting at each restores
    // the layout: replacing A in [A,B,A] gives [B], then [N,B], then [N,B,N].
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

void VxGraphicsElementPolygon::removePoints(const QSet<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    // The set may be far larger than this outline (a whole selection).
    QVector<VxGraphicsElement *> removed;
    VxElementReferences &references = getReferencedElements();
    vx::countElementWork(references.size() + m_pointIds.size());
    // One pass over the references hash tests each key against the set; the removed point pointers
    // are kept so their side of the link can be undone afterwards.
    for (auto it = references.begin(); it != references.end();) {
        if (!ids.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value())
            removed.append(it.value());
        it = references.erase(it);
    }
    m_pointIds.erase(std::remove_if(m_pointIds.begin(), m_pointIds.end(),
                                    [&ids](const QUuid &id) { return ids.contains(id); }),
                     m_pointIds.end());
    // Each removed element forgets this polygon, except an entry that is this element itself.
    for (VxGraphicsElement *point : qAsConst(removed))
        if (point != this)
            point->getReferencedElements().remove(getId());
    touch();
}

void VxGraphicsElementPolygon::replacePoints(const QVector<QPair<VxGraphicsElement *, VxGraphicsElement *>> &replacements)
{
    QHash<QUuid, QPair<VxGraphicsElement *, VxGraphicsElement *>> byOldId;
    byOldId.reserve(replacements.size());
    // Pairs with a null side or a non-point replacement are ignored; a later pair with the same
    // old id overrides an earlier one.
    for (const auto &pair : replacements)
        if (pair.first && pair.second && pair.second->getElementType() == VxGraphicsElementPoint::Type)
            byOldId.insert(pair.first->getId(), pair);
    if (byOldId.isEmpty())
        return;
    QVector<QPair<VxGraphicsElement *, VxGraphicsElement *>> used;
    QSet<QUuid> seen;
    vx::countElementWork(m_pointIds.size());
    // Each id is looked up once among the old ids and overwritten in place, so a replacement is
    // never matched again: with (A→B) and (B→C), [A,B] becomes [B,C], not [C,C].
    for (QUuid &id : m_pointIds) {
        auto it = byOldId.constFind(id);
        if (it == byOldId.cend())
            continue;
        // A pair is recorded only at its first occurrence, so connections are swapped once per old
        // point however often it appears.
        if (!seen.contains(id)) {
            seen.insert(id);
            used.append(it.value());
        }
        id = it.value().second->getId();
    }
    for (const auto &pair : qAsConst(used)) {
        disconnectPoint(pair.first);
        connectPoint(pair.second);
    }
}

bool VxGraphicsElementPolygon::edgeAt(int i, Edge *edge) const
{
    const int n = m_pointIds.size();
    // The last index closes the outline back to index 0, so a closed list of one point yields an
    // edge from that point to itself.
    const bool closing = i == n - 1;
    if (closing && m_open)
        return false;
    const QUuid &firstId = m_pointIds.at(i);
    const QUuid &secondId = m_pointIds.at(closing ? 0 : i + 1);
    // A null id or a point findPoint cannot find yields no edge, and the walk goes on with the
    // next index.
    if (firstId.isNull() || secondId.isNull())
        return false;
    VxGraphicsElementPoint *first = findPoint(firstId);
    VxGraphicsElementPoint *second = findPoint(secondId);
    if (!first || !second)
        return false;
    *edge = qMakePair(first, second);
    return true;
}

QList<VxGraphicsElementPolygon::Edge> VxGraphicsElementPolygon::getEdges() const
{
    QList<Edge> edges;
    Edge edge;
    vx::countElementWork(m_pointIds.size());
    for (int i = 0; i < m_pointIds.size(); ++i)
        if (edgeAt(i, &edge))
            edges.append(edge);
    return edges;
}

QList<VxGraphicsElementPolygon::Edge> VxGraphicsElementPolygon::getEdges(int first, int count, bool *last) const
{
    // Item steps ask for the edges after the ones they got last: go on from
    // there while the outline is the same.
    int i = 0;
    int numbered = 0;
    // Resuming requires the same revision and a first equal to the number of edges handed out so
    // far; otherwise the walk starts at index 0 and counts off the edges to skip.
    if (first > 0 && m_edgeWalk.revision == getRevision() && m_edgeWalk.edge == first) {
        i = m_edgeWalk.pointIndex;
        numbered = first;
    }
    const int start = i;
    QList<Edge> edges;
    Edge edge;
    const int n = m_pointIds.size();
    for (; i < n; ++i) {
        if (!edgeAt(i, &edge))
            continue;
        // The walk breaks only when one more edge exists, so last is exact: with five closed
        // points and count 2, calls with first 0, 2 and 4 stop at indexes 2, 4 and 5, and only the
        // third sets last.
        if (numbered >= first && edges.size() == count)
            break; // the next one, left for the next call
        if (numbered++ >= first)
            edges.append(edge);
    }
    vx::countElementWork(i - start);
    *last = i >= n;
    // Records the next edge number and the point index where that unconsumed edge starts.
    m_edgeWalk = {getRevision(), first + int(edges.size()), i};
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
    bool last = true;
    // first is clamped to 0 and limit to at least 1; the result is All once no edge remains.
    const auto edges = getEdges(std::max(0, first), std::max(1, limit), &last);
    items.reserve(items.size() + edges.size());
    for (const Edge &edge : edges) {
        auto *item = new VxGraphicsItemPolygonLine(this, edge.first, edge.second);
        item->setZValue(zValue + 2);
        items.append(item);
    }
    return last ? ItemsMade::All : ItemsMade::Some;
}

bool VxGraphicsElementPolygon::rebindInteractiveItems(const ItemList &items)
{
    const auto edges = getEdges();
    if (edges.size() != items.size())
        return false;
    // All types are checked before any rebind, so a mismatch leaves every item bound as it was.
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
    // A path built from the polygon stays open, while a polygon item also draws the closing side.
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
