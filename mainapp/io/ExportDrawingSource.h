#pragma once
// What the export operator needs of the drawing editor it follows: the
// editor's current output elements and its spline-as-polyline options
// (read for the export layer's drawing, set when the export's own options
// change). The drawing editor implements it beside its Operator base, so
// the export layer never depends on the editor layer. Elements handed out
// are borrowed (see VxGraphicsElementSet.h).

#include "drawing/VxGraphicsElementSet.h"

class ExportDrawingSource {
public:
    virtual ~ExportDrawingSource() = default;

    virtual VxGraphicsElementSet getOutputElements() const = 0;
    virtual bool isSplineAsPolylinieRepresentActive() const = 0;
    virtual int getSplineAsPolylinieGranularityValue() const = 0;
    virtual void setSplineAsPolylinieRepresentActive(bool active) = 0;
    virtual void setSplineAsPolylinieGranularityValue(int granularity) = 0;
};
