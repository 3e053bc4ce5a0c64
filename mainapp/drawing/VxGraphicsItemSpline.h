#pragma once
// The curve of a spline element (type 109): rebuilt in its Bézier form from
// the control points' current positions at every paint, so that it follows a
// drag. Not selectable, no hover, not a VxGraphicsItem; its bounding
// rectangle is the path's with the stroke of its pen.

#include <QGraphicsPathItem>

#include "drawing/VxPointFollower.h"

class VxGraphicsElementSpline;

class VxGraphicsItemSpline : public QGraphicsPathItem, private VxPointFollower {
public:
    enum { Type = 109 };

    VxGraphicsItemSpline(VxGraphicsElementSpline *spline, int zValue);
    int type() const override { return Type; }
    // Another copy of the same spline (a redraw that keeps the item).
    void rebind(VxGraphicsElementSpline *spline);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void rebuildPath();
    void pointsMoved() override { rebuildPath(); }
    void followControlPoints();

    VxGraphicsElementSpline *m_spline;
    int m_zValue;
};
