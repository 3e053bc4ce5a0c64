#pragma once
// Owners that count what the elements ask of them: a snapshot of the drawing
// (one undo step) and a recompute of the mask.
#include "drawing/VxGraphicsElementMaskOwner.h"
#include "drawing/VxGraphicsElementOwner.h"

namespace vxtest {

struct MementoCounter : VxGraphicsElementOwner {
    int count = 0;
    void createMemento() override { ++count; }
};

struct RefreshCounter : VxGraphicsElementMaskOwner {
    int count = 0;
    void refresh() override { ++count; }
};

} // namespace vxtest
