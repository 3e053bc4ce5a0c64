/*
 * Builds, draws and re-points a straight line between two point elements, each looked up by
 * identifier when drawn. The interactive drawing is one VxGraphicsItemLine made from the element
 * and both ends. Rebinding reuses that item while both ends exist. The static drawing is not a
 * separate shape: it is made by the interactive path.
 */
#include "drawing/VxGraphicsElementLine.h"

#include <QGraphicsScene>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemLine.h"

VxGraphicsElementLine::VxGraphicsElementLine(VxGraphicsElement *first, VxGraphicsElement *second, bool visible,
                                             QColor color, double lineThickness, QString name, QString metaData)
    : VxGraphicsElementShape(color, lineThickness)
{
    setVisible(visible);
    setName(std::move(name));
    setMetaData(std::move(metaData));
    // Each null end keeps a null identifier and is not connected, so the line then draws nothing.
    if (first) {
        m_firstPointId = first->getId();
        connectPoint(first);
    }
    if (second) {
        m_secondPointId = second->getId();
        connectPoint(second);
    }
}

VxGraphicsElementLine *VxGraphicsElementLine::clone() const { return new VxGraphicsElementLine(*this); }
VxGraphicsElementLine *VxGraphicsElementLine::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementLine::replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint)
{
    if (!oldPoint || !newPoint)
        return;
    const QUuid oldId = oldPoint->getId();
    // Both ends are checked, so a point that serves as both ends is replaced at each of them.
    for (QUuid *end : {&m_firstPointId, &m_secondPointId}) {
        if (*end != oldId)
            continue;
        disconnectPoint(oldPoint);
        *end = newPoint->getId();
        connectPoint(newPoint);
    }
}


bool VxGraphicsElementLine::makeInteractiveItems(int zValue, ItemList &items)
{
    VxGraphicsElementPoint *first = findPoint(m_firstPointId);
    VxGraphicsElementPoint *second = findPoint(m_secondPointId);
    // If either end is missing, no item is made, and true is still returned.
    if (!first || !second)
        return true;
    auto *item = new VxGraphicsItemLine(this, first, second);
    item->setZValue(zValue + 2);
    items.append(item);
    return true;
}

bool VxGraphicsElementLine::rebindInteractiveItems(const ItemList &items)
{
    VxGraphicsElementPoint *first = findPoint(m_firstPointId);
    VxGraphicsElementPoint *second = findPoint(m_secondPointId);
    // With an end missing, the only list that fits is the empty one, matching what
    // makeInteractiveItems made in that case.
    if (!first || !second)
        return items.isEmpty();
    if (items.size() != 1 || items.first()->type() != VxGraphicsItemLine::Type)
        return false;
    static_cast<VxGraphicsItemLine *>(items.first())->rebind(this, first, second);
    return true;
}

void VxGraphicsElementLine::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    // The static layers get the same selectable line item, at the same zValue, through
    // addInteractiveItemsToScene.
    addInteractiveItemsToScene(scene, zValue);
}
