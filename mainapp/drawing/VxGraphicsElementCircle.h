#pragma once
// A circle of a radius (scene units) around a centre point element, named by
// its identifier. Owns nothing; a missing centre (deleted) draws nothing.

#include "drawing/VxGraphicsElementShape.h"

class VxGraphicsElementCircle : public VxGraphicsElementShape {
public:
    static constexpr int Type = CircleType;
    int getElementType() const override { return Type; }

    VxGraphicsElementCircle(VxGraphicsElement *center, double radius, bool visible, QColor color,
                            double lineThickness, QString name, QString metaData);
    VxGraphicsElementCircle(const VxGraphicsElementCircle &other) = default;
    VxGraphicsElementCircle *clone() const override;
    VxGraphicsElementCircle *duplicate() const override;

    QUuid getCenterPointId() const { return m_centerPointId; }
    double getRadius() const { return m_radius; }
    void setRadius(double radius)
    {
        m_radius = radius;
        touch();
    }

    void replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint) override;
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    bool rebindInteractiveItems(const ItemList &items) override;

private:
    QUuid m_centerPointId;
    double m_radius;
};
