#pragma once
// What a point element and the origin marker need of the operator that owns
// them: a hook to record an undo snapshot when the user has finished a drag,
// and one that may turn down a position the user drags a point to.
// The drawing editor implements it next to its Operator base (whose
// createMemento slot has the same signature, so one override serves both).
// Kept here so that the drawing layer never depends on the pipeline layer.
// A drag holds its owner guarded (VxLifetime): an owner gone before the
// drag's end is told nothing.

#include <QPointF>

#include "drawing/VxLifetime.h"

class VxGraphicsElementPoint;

class VxGraphicsElementOwner : public VxLifetime {
public:
    virtual ~VxGraphicsElementOwner() = default;
    virtual void createMemento() = 0;
    // False keeps the point where it is; the owner tells the user why.
    virtual bool acceptsPointPosition(VxGraphicsElementPoint &point, QPointF position)
    {
        Q_UNUSED(point);
        Q_UNUSED(position);
        return true;
    }
};
