/*
 * Gives a point element its scene items: one draggable item for editing, or a passive item for
 * static views. When a copy of the point replaces this one, the existing draggable item is reused
 * only if it still fits the copy. Both items sit three layers above the given z value, so points
 * draw over polygon edges (+2) and spline control edges (+1).
 */
#include "drawing/VxGraphicsElementPoint.h"

#include <QGraphicsScene>

#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsItemInactivePoint.h"
#include "drawing/VxGraphicsItemPoint.h"

VxGraphicsElementPoint::VxGraphicsElementPoint(QPointF position, VxGraphicsElementOwner *owner)
    : m_position(position), m_owner(owner)
{
}

void VxGraphicsElementPoint::notifyOwner()
{
    if (m_owner)
        m_owner->createMemento();
}

// The copy keeps the identifier, so references keyed by that identifier, such as those re-pointed
// by cloneElementSet, resolve to the clone.
VxGraphicsElementPoint *VxGraphicsElementPoint::clone() const { return new VxGraphicsElementPoint(*this); }
VxGraphicsElementPoint *VxGraphicsElementPoint::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementPoint::setColor(QColor) {}
// Fixed for every point, so not stored in each.
QColor VxGraphicsElementPoint::getColor() const { return QColor(0, 75, 73, 200); }
void VxGraphicsElementPoint::setLineThickness(double) {}
double VxGraphicsElementPoint::getLineThickness() const { return 0.0; }

void VxGraphicsElementPoint::addInteractiveItemsToScene(QGraphicsScene *scene, int zValue)
{
    if (!scene)
        return;
    ItemList items;
    makeInteractiveItems(zValue, items);
    addItemsToScene(scene, items);
}

bool VxGraphicsElementPoint::makeInteractiveItems(int zValue, ItemList &items)
{
    // The item holds this element; rebindInteractiveItems later re-points it when a copy takes
    // this element's place.
    auto *item = new VxGraphicsItemPoint(this);
    item->setZValue(zValue + 3);
    items.append(item);
    return true;
}

bool VxGraphicsElementPoint::rebindInteractiveItems(const ItemList &items)
{
    // An item moved apart from this copy (an arc end aligned on an older one) is made again.
    if (items.size() != 1 || items.first()->type() != VxGraphicsItemPoint::Type || items.first()->pos() != m_position)
        return false;
    // The checks above guarantee the item is of the point type and stands where this copy says, so
    // only its element pointer changes.
    static_cast<VxGraphicsItemPoint *>(items.first())->rebind(this);
    return true;
}

void VxGraphicsElementPoint::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    if (!scene)
        return;
    // Static views get the non-draggable item, on the same layer as the interactive one.
    auto *item = new VxGraphicsItemInactivePoint(this);
    item->setZValue(zValue + 3);
    scene->addItem(item);
}

int VxGraphicsElementPoint::getElementType() const { return Type; }
