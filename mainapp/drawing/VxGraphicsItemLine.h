#pragma once
// The selectable item of a line element (type 107), in the editor and in
// the static layers alike.

#include "drawing/VxGraphicsItemEdge.h"

class VxGraphicsElementLine;

class VxGraphicsItemLine : public VxGraphicsItemEdge {
    Q_DECLARE_TR_FUNCTIONS(VxGraphicsItemLine)
public:
    enum { Type = 107 };

    VxGraphicsItemLine(VxGraphicsElementLine *line, VxGraphicsElementPoint *first, VxGraphicsElementPoint *second);
    int type() const override { return Type; }
    void rebind(VxGraphicsElementLine *line, VxGraphicsElementPoint *first, VxGraphicsElementPoint *second);

protected:
    QString getHoverToolTip() const override;
};
