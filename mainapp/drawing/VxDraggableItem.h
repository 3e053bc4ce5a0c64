#pragma once
// What a drag asks of every item it moves (a point, the origin marker, a
// mask corner), whichever of them holds the mouse: whether the item may go
// to a position, and whom the drag's end must tell that the item moved.
// The items implement it beside their Qt item class.

#include <QPointF>
#include <cmath>

class VxItemDrag;

class VxDraggableItem {
public:
    // The range every export writes; a dragged item never leaves it.
    static constexpr double kCoordinateLimit = 1e9;
    static bool withinLimit(QPointF p)
    {
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) <= kCoordinateLimit &&
               std::fabs(p.y()) <= kCoordinateLimit;
    }

    virtual ~VxDraggableItem() = default;
    // False keeps the whole dragged group where it is.
    virtual bool acceptsDragTo(QPointF position) = 0;
    // The drag moved this item: it notes whom to tell at its end.
    virtual void movedBy(VxItemDrag &running) = 0;
    // The drag this item runs while it holds the mouse.
    virtual VxItemDrag &drag() = 0;
};
