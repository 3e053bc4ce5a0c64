#pragma once
// What a mask point needs of the mask operator that owns it: a hook that
// recomputes the mask stage with its last input after a handle was released.
// The mask operator implements it; kept here so that the drawing layer never
// depends on the pipeline layer. A drag or a queued recompute holds the
// owner guarded (VxLifetime): an owner gone first is asked nothing.

#include "drawing/VxLifetime.h"

class VxGraphicsElementMaskOwner : public VxLifetime {
public:
    virtual ~VxGraphicsElementMaskOwner() = default;
    virtual void refresh() = 0;
};
