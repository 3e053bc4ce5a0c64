#pragma once
// The marker of a point in the static layers (type 106): a dashed cosmetic
// outline, neither selectable nor movable. Size and zoom behaviour come from
// the detection options when the item is made. Keeps no element pointer.

#include <QGraphicsEllipseItem>

class VxGraphicsElement;

class VxGraphicsItemInactivePoint : public QGraphicsEllipseItem {
public:
    enum { Type = 106 };

    // Placed at the point's position (an element that is not a point leaves it at the origin).
    explicit VxGraphicsItemInactivePoint(VxGraphicsElement *point);
    int type() const override { return Type; }
};
