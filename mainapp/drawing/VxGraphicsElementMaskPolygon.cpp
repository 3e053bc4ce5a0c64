/*
 * Implements the mask outline as a closed polygon over mask point identifiers. The interactive
 * drawing adds one edge item for each pair of neighbouring corners, the last corner paired with
 * the first. The static drawing adds a single polygon item through the corners that can be found.
 */
#include "drawing/VxGraphicsElementMaskPolygon.h"

#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPolygonF>

#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsItemMaskPolygonLine.h"

VxGraphicsElementMaskPolygon::VxGraphicsElementMaskPolygon(const QList<VxGraphicsElementMaskPoint *> &points,
                                                           bool visible, QColor color, double lineThickness)
    : VxGraphicsElementShape(color, lineThickness)
{
    setVisible(visible);
    // Null corners are skipped, so the list holds only real identifiers. The mask polygon is given
    // no name or metadata.
    for (VxGraphicsElementMaskPoint *point : points) {
        if (!point)
            continue;
        m_pointIds.append(point->getId());
        connectPoint(point);
    }
}

VxGraphicsElementMaskPolygon *VxGraphicsElementMaskPolygon::clone() const
{
    return new VxGraphicsElementMaskPolygon(*this);
}
VxGraphicsElementMaskPolygon *VxGraphicsElementMaskPolygon::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementMaskPolygon::addInteractiveItemsToScene(QGraphicsScene *scene, int zValue)
{
    if (!scene)
        return;
    const int n = m_pointIds.size();
    for (int i = 0; i < n; ++i) {
        const QUuid &firstId = m_pointIds.at(i);
        // The modulo wraps the last edge round. With 4 corners, i = 3 pairs corner 3 with corner
        // 0. With one corner, that corner is paired with itself, and with none the loop does not
        // run.
        const QUuid &secondId = m_pointIds.at((i + 1) % n);
        if (firstId.isNull() || secondId.isNull())
            continue;
        VxGraphicsElementMaskPoint *first = findMaskPoint(firstId);
        VxGraphicsElementMaskPoint *second = findMaskPoint(secondId);
        // An edge with a corner that cannot be found is left out, and the other edges are still
        // drawn.
        if (!first || !second)
            continue;
        auto *item = new VxGraphicsItemMaskPolygonLine(this, first, second);
        item->setZValue(zValue + 15);
        scene->addItem(item);
    }
}

void VxGraphicsElementMaskPolygon::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    if (!scene)
        return;
    QPolygonF polygon;
    // Missing corners are dropped, so their neighbours are joined directly.
    for (const QUuid &id : m_pointIds)
        if (VxGraphicsElementMaskPoint *point = findMaskPoint(id))
            polygon.append(point->getPosition());
    // The item is added even when no corner is found, and then holds an empty polygon.
    auto *item = new QGraphicsPolygonItem(polygon);
    item->setPen(getStaticPen());
    // The outline uses the same +15 level as the interactive edges.
    item->setZValue(zValue + 15);
    scene->addItem(item);
}
