#include "drawing/VxGraphicsElementCircle.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsItemCircle.h"

VxGraphicsElementCircle::VxGraphicsElementCircle(VxGraphicsElement *center, double radius, bool visible,
                                                 QColor color, double lineThickness, QString name, QString metaData)
    : m_radius(radius), m_color(color), m_lineThickness(lineThickness)
{
    setVisible(visible);
    setName(std::move(name));
    setMetaData(std::move(metaData));
    if (center) {
        m_centerPointId = center->getId();
        connectPoint(center);
    }
}

VxGraphicsElementCircle *VxGraphicsElementCircle::clone() const { return new VxGraphicsElementCircle(*this); }
VxGraphicsElementCircle *VxGraphicsElementCircle::duplicate() const { return duplicateOf(*this); }

void VxGraphicsElementCircle::replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint)
{
    if (!oldPoint || !newPoint || m_centerPointId != oldPoint->getId())
        return;
    disconnectPoint(oldPoint);
    m_centerPointId = newPoint->getId();
    connectPoint(newPoint);
}

void VxGraphicsElementCircle::addInteractiveItemsToScene(QGraphicsScene *scene, int zValue)
{
    VxGraphicsElementPoint *center = findPoint(m_centerPointId);
    if (!scene || !center)
        return;
    auto *item = new VxGraphicsItemCircle(this, center, m_radius);
    item->setZValue(zValue + 2);
    scene->addItem(item);
}

void VxGraphicsElementCircle::addStaticItemsToScene(QGraphicsScene *scene, int zValue)
{
    VxGraphicsElementPoint *center = findPoint(m_centerPointId);
    if (!scene || !center)
        return;
    const QPointF c = center->getPosition();
    auto *item = new QGraphicsEllipseItem(c.x() - m_radius, c.y() - m_radius, 2 * m_radius, 2 * m_radius);
    item->setPen(getStaticPen());
    item->setZValue(zValue);
    scene->addItem(item);
}
