#pragma once
// What a drag asks of every item it moves (a point, the origin marker, a
// mask corner), whichever of them holds the mouse: whether the item may go
// to a position, and whom the drag's end must tell that the item moved.
// The items implement it beside their Qt item class.

#include <QPointF>
#include <cmath>
#include <cstdint>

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

    VxDraggableItem() : m_serial(nextSerial()) {}
    VxDraggableItem(const VxDraggableItem &) : m_serial(nextSerial()) {}
    VxDraggableItem &operator=(const VxDraggableItem &) { return *this; }
    virtual ~VxDraggableItem() = default;
    // Never the same for two items, even at one address one after the
    // other: a drag tells an item that joined from one that died.
    std::uint64_t dragSerial() const { return m_serial; }
    // False keeps the whole dragged group where it is.
    virtual bool acceptsDragTo(QPointF position) = 0;
    // The drag moved this item: it notes whom to tell at its end.
    virtual void movedBy(VxItemDrag &running) = 0;
    // The drag this item runs while it holds the mouse.
    virtual VxItemDrag &drag() = 0;

private:
    // GUI thread only, as every scene item.
    static std::uint64_t nextSerial()
    {
        static std::uint64_t next = 0;
        return ++next;
    }
    std::uint64_t m_serial;
};
