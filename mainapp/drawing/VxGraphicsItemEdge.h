#pragma once
// Base of the selectable line-like items (line 107, polygon edge 108, spline
// edge 110): a line between two point elements of a shape. It follows a
// dragged point at once (before the paint), and re-reads its points at a
// paint after one of them moved otherwise.
// It remembers where the last mouse release on it happened (scene
// coordinates), which the drawing editor uses to insert a vertex. Any of
// the three kinds can be cast to this class for the edge accessors.

#include <QCoreApplication>
#include <QGraphicsLineItem>
#include <cstdint>

#include "drawing/VxGraphicsItemSelectable.h"
#include "drawing/VxPointFollower.h"

class VxGraphicsElement;
class VxGraphicsElementPoint;

class VxGraphicsItemEdge : public VxGraphicsItemSelectable<QGraphicsLineItem>, private VxPointFollower {
public:
    VxGraphicsItemEdge(VxGraphicsElement *shape, VxGraphicsElementPoint *first, VxGraphicsElementPoint *second);

    QUuid getElementId() const override;

    VxGraphicsElementPoint *getFirstPoint() const { return m_firstPoint; }
    VxGraphicsElementPoint *getSecondPoint() const { return m_secondPoint; }
    QUuid getFirstPointId() const;
    QUuid getSecondPointId() const;
    // Midpoint of the two points' current positions.
    QPointF getCenterPosition() const;
    // Another copy of the same shape and points (a redraw that keeps the item).
    void rebindEdge(VxGraphicsElement *shape, VxGraphicsElementPoint *first, VxGraphicsElementPoint *second);
    // Scene position of the last mouse release on the item, (0, 0) before.
    QPointF getLastReleasePosition() const { return m_lastReleasePosition; }

    // Drawn in getItemPen(true) (made when the selection changes) while
    // selected; the item's own pen stays the normal one (or the hover pen),
    // so selecting many edges never changes their geometry in the scene's index.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    const QPen &shownPen() const { return isSelected() ? m_selectedPen : m_pen; }
    // The stroked segment computed directly for square and flat caps: the
    // base class strokes a path at every call.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;

protected:
    // The shape's colour (highlighted when asked) at its line thickness.
    QPen getItemPen(bool highlighted) const override;
    void applySelectionPen(bool selected) override;
    // Also kept here: read at every paint without copying Qt's.
    void setItemPen(const QPen &pen) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // Sets the line from the points' current positions; false when a point is missing.
    bool refreshLine();
    void pointsMoved() override { refreshLine(); }

    VxGraphicsElement *m_shape;
    VxGraphicsElementPoint *m_firstPoint;
    VxGraphicsElementPoint *m_secondPoint;
    QPointF m_lastReleasePosition;

private:
    QPen m_pen;
    QPen m_selectedPen;
};
