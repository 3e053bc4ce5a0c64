#pragma once
// The work an offset does, told as it is done, so that a test or a
// benchmark can bound the work between two progress reports by counting it
// rather than by a clock: the input of every Clipper call (whose cost
// follows its edges, the edges a line across it meets and their crossings)
// and the edges our own loops go through. Unset, the counting costs a test
// of an empty function. Set it only while no offset runs.

#include <cstddef>
#include <functional>
#include <polyclipping/clipper.hpp>

namespace vx {
namespace geometry {

struct OffsetWorkMeter {
    // Work of our own loops, in the units of a point of a Clipper sweep:
    // one per edge gone through (or pair compared), more where the loop
    // writes to memory not yet touched.
    std::function<void(size_t edges)> own;
    // The paths one Clipper call is about to get, subject and clip.
    std::function<void(const ClipperLib::Paths &subject, const ClipperLib::Paths &clip)> clipperCall;
};

void setOffsetWorkMeter(OffsetWorkMeter meter);

// For the offset's own code.
void countOwnWork(size_t edges);
void countClipperCall(const ClipperLib::Paths &subject, const ClipperLib::Paths &clip = {});
void countClipperCall(const ClipperLib::Path &subject);

} // namespace geometry
} // namespace vx
