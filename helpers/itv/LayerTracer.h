#pragma once
// Turns one layer mask into closed outlines in SVG path data: through
// potrace for the polygon and spline modes (its smooth pieces joined into
// longer curves by the splice in spline mode), or as the exact pixel-edge
// outline in pixel mode. All outlines of a layer filled together with the
// even-odd rule give the layer with its holes; an outer outline alone gives
// the shape with its holes filled. Coordinates are pixels, y down, the
// picture's top left at (0, 0). Knows nothing of colours or documents.

#include <stdexcept>
#include <string>
#include <vector>

#include "ItvOptions.h"
#include "Raster.h"

struct potrace_param_s;

namespace itv {

class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// potrace's parameters for the options: speckle area and corner
// threshold; potrace's own curve optimisation is off, the splice below
// joins the curves. Caller frees with potrace_param_free.
potrace_param_s *makePotraceParameters(const ItvOptions &options);

// Joining potrace's smooth segments into longer Bezier curves: a run of
// them becomes one curve while it turns by at most maxTurnDegrees, all one
// way, and the curve stays within tolerance px of the run. Where a run
// must end is a cutting point between curves; 0 degrees joins nothing.
struct Splice {
    double maxTurnDegrees = 45.0;
    double tolerance = 0.5;
};
Splice spliceFor(const ItvOptions &options);

struct Outline {
    std::string pathData; // one closed subpath: M ... Z
    double area = 0.0;    // enclosed pixels, holes not subtracted
    bool outer = true;    // false: the boundary of a hole
};

// mask: 8-bit, non-zero inside. Nothing when nothing is left after the
// speckle filter. Throws TraceError when potrace fails.
std::vector<Outline> traceLayer(const Mask &mask, const ItvOptions &options);

// potrace on a mask with the given parameters, its curves spliced when
// splice is given (without: also the benchmark's reference).
std::vector<Outline> potraceMask(const Mask &mask, const potrace_param_s &parameters,
                                 const Splice *splice = nullptr);

// Exact pixel-edge outlines of the non-zero pixels (4-connected inside);
// connected patches of at most turdSize pixels are left out first.
std::vector<Outline> pixelOutline(const Mask &mask, int turdSize);

} // namespace itv
