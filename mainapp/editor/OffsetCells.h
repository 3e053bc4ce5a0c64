#pragma once
// The region an offset keeps, found cell by cell. Clipper's own offset
// unites the whole raw outline at once: one sweep over every edge, whose
// cost grows with the edges times those a line across the drawing meets
// (quadratic for a spiky outline) and with the crossings (quadratic for a
// large distance), and which cannot stop. Here the raw outline comes as the
// source outline plus simple convex pieces (a quad per edge, a fan per
// joined corner), and the region kept is where the winding number of all of
// them is above zero, as in Clipper's offset. Added up they give the raw
// outline itself; where it crosses itself only here and there, that is cut
// into cells, and where it crosses itself everywhere the outline and the
// pieces are, whose small unions skip most crossings. The plane is divided
// into cells until a Clipper call on one costs little, counted before the
// call from its sweep and the crossings of its edges (which dividing
// shares out, however the outline crosses itself); each cell is joined
// by small Clipper calls on what lies in it; the cells' outlines are then
// joined along their borders in one linear pass. Every step handles a
// bounded share of the input and may be stopped between any two.
// Plain integer geometry; knows nothing of elements or the editor.

#include <polyclipping/clipper.hpp>
#include <vector>

#include "editor/DrawingGeometry.h"

namespace vx {
namespace geometry {

struct CellWork {
    // Closed paths whose winding number counts as it is (the source outline
    // of a closed offset; none for an open one).
    ClipperLib::Paths outline;
    // Convex pieces, each turning the way of `sign`: each adds sign to the
    // winding number inside it.
    std::vector<ClipperLib::Path> pieces;
    int sign = 1;
};

// The outlines of the region where the winding number is above zero:
// outer outlines turn positively, holes the other way. progress gets the
// share done as from + (1 - from) * (this part's share); false when it
// stopped the work (result then empty).
bool joinInCells(CellWork work, ClipperLib::Paths &result, const OffsetProgress &progress, double from);

} // namespace geometry
} // namespace vx
