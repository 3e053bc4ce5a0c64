#pragma once
// One edge of a polygon element (type 108); the drawing editor inserts a
// vertex after the edge's first point, at its midpoint or at the last click.

#include "drawing/VxGraphicsItemEdge.h"

class VxGraphicsElementPolygon;

class VxGraphicsItemPolygonLine : public VxGraphicsItemEdge {
    Q_DECLARE_TR_FUNCTIONS(VxGraphicsItemPolygonLine)
public:
    enum { Type = 108 };

    VxGraphicsItemPolygonLine(VxGraphicsElementPolygon *polygon, VxGraphicsElementPoint *first,
                              VxGraphicsElementPoint *second);
    int type() const override { return Type; }
    void rebind(VxGraphicsElementPolygon *polygon, VxGraphicsElementPoint *first, VxGraphicsElementPoint *second);

protected:
    QString getHoverToolTip() const override;

private:
    VxGraphicsElementPolygon *m_polygon;
};
