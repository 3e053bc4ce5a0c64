#pragma once
// Directed edges of integer outlines, as the offset's cells hand them on:
// added up (an edge run both ways cancels), summed along a line, linked
// into closed outlines, and counted where they cross. Each works in steps
// that ask step() now and then and stop when it answers false. Plain
// integer geometry; the winding number of what goes in is what comes out.

#include <functional>
#include <polyclipping/clipper.hpp>
#include <utility>
#include <vector>

namespace vx {
namespace geometry {

struct Edge {
    ClipperLib::IntPoint from;
    ClipperLib::IntPoint to;
};

// Closed outlines from edges that meet end to end (as many leave each point
// as arrive); false when stopped.
bool linkEdges(std::vector<Edge> edges, ClipperLib::Paths &result, const std::function<bool()> &step);

// The paths added up: each edge that one path runs one way and another the
// other way cancelled, the rest linked into as few closed paths as the
// points allow; false when stopped.
bool addUp(const std::vector<const ClipperLib::Path *> &paths, ClipperLib::Paths &result,
           const std::function<bool()> &step);

// The ways along one line, each given by its two ends as (coordinate, +1)
// and (coordinate, -1) for a way towards larger coordinates (the other
// way round for one back): take(from, to, net) for each stretch between
// ends that the ways do not cancel on. Sorts `ends`.
void netAlongLine(std::vector<std::pair<ClipperLib::cInt, int>> &ends,
                  const std::function<void(ClipperLib::cInt, ClipperLib::cInt, int)> &take);

// Crossings of the paths' edges with each other, per edge, estimated from
// a sample of evenly spread edges each checked against all: a bounded
// number of checks per edge, with step() now and then. Counting stops
// above `enough`. False when stopped.
bool crossingsPerEdge(const ClipperLib::Paths &paths, size_t enough, size_t &perEdge,
                      const std::function<bool()> &step);

// Whether the edges of the paths (but those skip holds for) cross each
// other more than `limit` times: counted pair by pair among edges whose
// heights overlap, or, where those pairs are many more than a sample of
// edges each compared with all, estimated from such a sample.
bool crossMoreThan(const std::vector<const ClipperLib::Path *> &paths, size_t limit,
                   const std::function<bool(const Edge &)> &skip);

} // namespace geometry
} // namespace vx
