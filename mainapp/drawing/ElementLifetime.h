#pragma once
// Creating and freeing many vector elements at once, as a contour detection
// does (hundreds of thousands per run).

#include "drawing/VxGraphicsElementSet.h"

namespace vx {

// Deletes every element of set and empties it, as deleteElementSet does
// (elements outside the set that were connected to them lose those
// references), in an order that needs no look-ups: the shapes first, each
// telling its points, which are still there, then the points. For a
// detection's set, where only points and shapes are connected, that is
// one small removal per vertex.
void deleteElementSetShapesFirst(VxGraphicsElementSet &set);

} // namespace vx
