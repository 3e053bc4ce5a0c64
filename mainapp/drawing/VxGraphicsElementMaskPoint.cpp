/*
 * Implements the mask corner: a position, a fixed colour and a pointer to the owner that
 * notifyOwner asks to recompute. The interactive drawing is one VxGraphicsItemMaskPoint handle.
 * The static drawing is a small filled disc at the position.
 */
#include "drawing/VxGraphicsElementMaskPoint.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>

#include "drawing/VxGraphicsElementMaskOwner.h"
#include "drawing/VxGraphicsItemMaskPoint.h"

VxGraphicsElementMaskPoint::VxGraphicsElementMaskPoint(QPointF position, VxGraphicsElementMaskOwner *owner)
    : m_position(position), m_color(222, 211, 0, 200), m_owner(owner)
{
}

void VxGraphicsElementMaskPoint::notifyOwner()
{
    // A point with no owner simply triggers no recompute.
    if (m_owner)
        m_owner->refresh();
}

VxGraphicsElementMaskPoint *VxGraphicsElementMaskPoint::clone() const { return new VxGraphicsElementMaskPoint(*this); }
VxGraphicsElementMaskPoint *VxGraphicsElementMaskPoint::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementMaskPoint::setColor(QColor) {}
void VxGraphicsElementMaskPoint::setLineThickness(double) {}

void VxGraphicsElementMaskPoint::addInteractiveItemsToScene(QGraphicsScene *scene, int zValue)
{
    if (!scene)
        return;
    auto *item = new VxGraphicsItemMaskPoint(this);
    // The handle sits at +20, above the polygon edges at +15, so the handles stay on top of the
    // outline they shape.
    item->setZValue(zValue + 20);
    scene->addItem(item);
}

void VxGraphicsElementMaskPoint::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    if (!scene)
        return;
    // A disc of diameter 5 around the position.
    auto *item = new QGraphicsEllipseItem(-2.5, -2.5, 5, 5);
    // The disc is defined around its origin and then placed with setPos, so the position of the
    // item equals the point's position.
    item->setPos(m_position);
    item->setPen(QPen(m_color));
    item->setBrush(QBrush(m_color));
    item->setZValue(zValue);
    scene->addItem(item);
}
