#pragma once
// A circle of a radius (scene units) around a centre point element, named by
// its identifier. Owns nothing; a missing centre (deleted) draws nothing.

#include "drawing/VxGraphicsElement.h"

class VxGraphicsElementCircle : public VxGraphicsElement {
public:
    static constexpr int Type = CircleType;

    VxGraphicsElementCircle(VxGraphicsElement *center, double radius, bool visible, QColor color,
                            double lineThickness, QString name, QString metaData);
    VxGraphicsElementCircle(const VxGraphicsElementCircle &other) = default;

    QUuid getCenterPointId() const { return m_centerPointId; }
    double getRadius() const { return m_radius; }
    void setRadius(double radius)
    {
        m_radius = radius;
        touch();
    }

    VxGraphicsElementCircle *clone() const override;
    VxGraphicsElementCircle *duplicate() const override;
    void replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint) override;
    void setColor(QColor color) override
    {
        m_color = color;
        touch();
    }
    QColor getColor() const override { return m_color; }
    void setLineThickness(double thickness) override
    {
        m_lineThickness = thickness;
        touch();
    }
    double getLineThickness() const override { return m_lineThickness; }
    void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) override;
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    bool rebindInteractiveItems(const ItemList &items) override;
    int getElementType() const override { return Type; }

private:
    QUuid m_centerPointId;
    double m_radius;
    QColor m_color;
    double m_lineThickness;
};
