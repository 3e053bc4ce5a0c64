/*
 * Builds, draws and re-points a circle around one centre point, which is looked up by identifier
 * each time the circle is drawn. The interactive drawing is one VxGraphicsItemCircle made from the
 * element, the centre and the radius, and rebinding reuses that item while the centre exists. The
 * static drawing is a plain ellipse item with the static pen.
 */
#include "drawing/VxGraphicsElementCircle.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemCircle.h"

VxGraphicsElementCircle::VxGraphicsElementCircle(VxGraphicsElement *center, double radius, bool visible,
                                                 QColor color, double lineThickness, QString name, QString metaData)
    : VxGraphicsElementShape(color, lineThickness), m_radius(radius)
{
    setVisible(visible);
    setName(std::move(name));
    setMetaData(std::move(metaData));
    // A null centre leaves the identifier null, so the circle never finds a centre and draws
    // nothing.
    if (center) {
        m_centerPointId = center->getId();
        connectPoint(center);
    }
}

VxGraphicsElementCircle *VxGraphicsElementCircle::clone() const { return new VxGraphicsElementCircle(*this); }
VxGraphicsElementCircle *VxGraphicsElementCircle::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementCircle::replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint)
{
    // Only a point that is the current centre is replaced; any other point leaves the circle
    // untouched.
    if (!oldPoint || !newPoint || m_centerPointId != oldPoint->getId())
        return;
    disconnectPoint(oldPoint);
    m_centerPointId = newPoint->getId();
    connectPoint(newPoint);
}


bool VxGraphicsElementCircle::makeInteractiveItems(int zValue, ItemList &items)
{
    VxGraphicsElementPoint *center = findPoint(m_centerPointId);
    // A missing centre yields no item, but still true: this kind can make items outside a scene.
    if (!center)
        return true;
    auto *item = new VxGraphicsItemCircle(this, center, m_radius);
    item->setZValue(zValue + 2);
    items.append(item);
    return true;
}

bool VxGraphicsElementCircle::rebindInteractiveItems(const ItemList &items)
{
    VxGraphicsElementPoint *center = findPoint(m_centerPointId);
    // Without a centre, only the empty list that makeInteractiveItems made in that case fits.
    if (!center)
        return items.isEmpty();
    if (items.size() != 1 || items.first()->type() != VxGraphicsItemCircle::Type)
        return false;
    // The radius is not passed again, because fitting items belong to an element of the same
    // revision.
    static_cast<VxGraphicsItemCircle *>(items.first())->rebind(this, center);
    return true;
}

void VxGraphicsElementCircle::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    VxGraphicsElementPoint *center = findPoint(m_centerPointId);
    if (!scene || !center)
        return;
    const QPointF c = center->getPosition();
    // The bounding box is centred on the point. For example, centre (10, 20) and radius 5 give the
    // rectangle (5, 15, 10, 10).
    auto *item = new QGraphicsEllipseItem(c.x() - m_radius, c.y() - m_radius, 2 * m_radius, 2 * m_radius);
    item->setPen(getStaticPen());
    item->setZValue(zValue);
    scene->addItem(item);
}
