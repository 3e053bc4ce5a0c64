#pragma once
// A point of the drawing: the only element kind with a position (scene
// coordinates; image pixels for detected contours). Shapes name it by its
// identifier and read its position when they draw. Its owner is told when
// the user has finished dragging it; contour points have no owner.

#include <QPointF>
#include <cstdint>

#include "drawing/VxGraphicsElement.h"

class VxGraphicsElementOwner;

class VxGraphicsElementPoint : public VxGraphicsElement {
public:
    static constexpr int Type = PointType;

    explicit VxGraphicsElementPoint(QPointF position, VxGraphicsElementOwner *owner = nullptr);
    // Same identifier and fields: the base of clone and duplicate.
    VxGraphicsElementPoint(const VxGraphicsElementPoint &other) = default;

    QPointF getPosition() const { return m_position; }
    // Changes the position only; shapes on the point follow at their next
    // paint, or at once when the point's item tells them (a drag).
    void setPosition(QPointF position)
    {
        m_position = position;
        touch();
        ++m_positionChanges;
    }
    // Grows with every position change of this point, so that an item drawn
    // between points can tell at its paint whether its points moved since it
    // last read them (without reading them).
    std::uint64_t positionChanges() const { return m_positionChanges; }
    VxGraphicsElementOwner *getOwner() const { return m_owner; }
    void setOwner(VxGraphicsElementOwner *owner) { m_owner = owner; }
    // Asks the owner for an undo snapshot; nothing without an owner.
    void notifyOwner();

    VxGraphicsElementPoint *clone() const override;
    VxGraphicsElementPoint *duplicate() const override;
    // The colour is fixed and a point has no line: both setters do nothing.
    void setColor(QColor color) override;
    QColor getColor() const override;
    void setLineThickness(double thickness) override;
    double getLineThickness() const override;
    void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) override;
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    bool rebindInteractiveItems(const ItemList &items) override;
    int getElementType() const override;

private:
    QPointF m_position;
    std::uint64_t m_positionChanges = 0;
    VxGraphicsElementOwner *m_owner;
};
