#pragma once
// Base of the shapes: the element kinds drawn as a line of their own colour
// and thickness (scene units). Both are content: setting either one is a new
// revision. Points have a fixed look and do without. A shape's interactive
// items are those its makeInteractiveItems makes.

#include "drawing/VxGraphicsElement.h"

class VxGraphicsElementShape : public VxGraphicsElement {
public:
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
    // The items of makeInteractiveItems, handed to the scene in their order.
    void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) override
    {
        if (!scene)
            return;
        ItemList items;
        makeInteractiveItems(zValue, items);
        addItemsToScene(scene, items);
    }

protected:
    VxGraphicsElementShape(QColor color, double lineThickness) : m_color(color), m_lineThickness(lineThickness) {}
    VxGraphicsElementShape(const VxGraphicsElementShape &other) = default;

private:
    QColor m_color;
    double m_lineThickness;
};
