/*
 * Keeps one process-wide meter and passes each count on to its callbacks, skipping any callback
 * that is left empty.
 */
#include "editor/OffsetWorkMeter.h"

#include <utility>

namespace vx {
namespace geometry {

namespace {

OffsetWorkMeter &meter()
{
    static OffsetWorkMeter m;
    return m;
}

} // namespace

void setOffsetWorkMeter(OffsetWorkMeter m) { meter() = std::move(m); }

void countOwnWork(size_t edges)
{
    if (meter().own)
        meter().own(edges);
}

void countClipperCall(const ClipperLib::Paths &subject, const ClipperLib::Paths &clip)
{
    if (meter().clipperCall)
        meter().clipperCall(subject, clip);
}

// A single path is reported as a subject of that one path with an empty clip.
void countClipperCall(const ClipperLib::Path &subject)
{
    if (meter().clipperCall)
        meter().clipperCall({subject}, {});
}

} // namespace geometry
} // namespace vx
