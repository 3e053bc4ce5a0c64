#pragma once
// One edge of a spline's control polygon (type 110): grey and dashed, or
// dashed in the highlight of the spline's colour while hovered or selected.

#include "drawing/VxGraphicsItemEdge.h"

class VxGraphicsElementSpline;

class VxGraphicsItemSplineLine : public VxGraphicsItemEdge {
    Q_DECLARE_TR_FUNCTIONS(VxGraphicsItemSplineLine)
public:
    enum { Type = 110 };

    VxGraphicsItemSplineLine(VxGraphicsElementSpline *spline, VxGraphicsElementPoint *first,
                             VxGraphicsElementPoint *second);
    int type() const override { return Type; }
    void rebind(VxGraphicsElementSpline *spline, VxGraphicsElementPoint *first, VxGraphicsElementPoint *second);

protected:
    QPen getItemPen(bool highlighted) const override;
    QString getHoverToolTip() const override;

private:
    VxGraphicsElementSpline *m_spline;
    QPen m_normalPen;
};
