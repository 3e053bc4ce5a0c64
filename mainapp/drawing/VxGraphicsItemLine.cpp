/*
 * Gives the line element a line-edge item. Geometry, pens, selection and release tracking all come
 * from the edge base; only the tooltip text is its own.
 */
#include "drawing/VxGraphicsItemLine.h"

#include "drawing/VxGraphicsElementLine.h"

VxGraphicsItemLine::VxGraphicsItemLine(VxGraphicsElementLine *line, VxGraphicsElementPoint *first,
                                       VxGraphicsElementPoint *second)
    : VxGraphicsItemEdge(line, first, second)
{
}

void VxGraphicsItemLine::rebind(VxGraphicsElementLine *line, VxGraphicsElementPoint *first,
                                VxGraphicsElementPoint *second)
{
    rebindEdge(line, first, second);
}

QString VxGraphicsItemLine::getHoverToolTip() const { return tr("Type: Line"); }
