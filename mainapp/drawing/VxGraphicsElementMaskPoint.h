#pragma once
// A corner of the mask: a position (picture pixels) that the user drags in
// the main view. Its owner, the mask operator, recomputes the mask whenever
// a handle is released. Not a drawing point: shapes of the drawing never use it.

#include <QPointF>

#include "drawing/VxGraphicsElement.h"

class VxGraphicsElementMaskOwner;

class VxGraphicsElementMaskPoint : public VxGraphicsElement {
public:
    static constexpr int Type = MaskPointType;

    VxGraphicsElementMaskPoint(QPointF position, VxGraphicsElementMaskOwner *owner);
    VxGraphicsElementMaskPoint(const VxGraphicsElementMaskPoint &other) = default;

    QPointF getPosition() const { return m_position; }
    void setPosition(QPointF position)
    {
        m_position = position;
        touch();
    }
    // Asks the owner to recompute the mask; nothing without an owner.
    void notifyOwner();
    VxGraphicsElementMaskOwner *getOwner() const { return m_owner; }

    VxGraphicsElementMaskPoint *clone() const override;
    VxGraphicsElementMaskPoint *duplicate() const override;
    // The colour is fixed and a mask point has no line: both setters do nothing.
    void setColor(QColor color) override;
    QColor getColor() const override { return m_color; }
    void setLineThickness(double thickness) override;
    double getLineThickness() const override { return 0.0; }
    void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) override;
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    int getElementType() const override { return Type; }

private:
    QPointF m_position;
    QColor m_color;
    VxGraphicsElementMaskOwner *m_owner;
};
