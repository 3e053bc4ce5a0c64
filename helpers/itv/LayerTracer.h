#pragma once
// Turns one layer mask into closed outlines in SVG path data: through
// potrace for the polygon and spline modes, or as the exact pixel-edge
// outline in pixel mode. All outlines of a layer filled together with the
// even-odd rule give the layer with its holes; an outer outline alone gives
// the shape with its holes filled. Coordinates are pixels, y down, the
// picture's top left at (0, 0). Knows nothing of colours or documents.

#include <opencv2/core.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "ItvOptions.h"

struct potrace_param_s;

namespace itv {

class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// potrace's parameters for the options: speckle area, corner threshold,
// curve optimisation. Caller frees with potrace_param_free.
potrace_param_s *makePotraceParameters(const ItvOptions &options);

struct Outline {
    std::string pathData; // one closed subpath: M ... Z
    double area = 0.0;    // enclosed pixels, holes not subtracted
    bool outer = true;    // false: the boundary of a hole
};

// mask: 8-bit, non-zero inside. Nothing when nothing is left after the
// speckle filter. Throws TraceError when potrace fails.
std::vector<Outline> traceLayer(const cv::Mat1b &mask, const ItvOptions &options);

// potrace alone on a mask with the given parameters (also the benchmark's
// reference).
std::vector<Outline> potraceMask(const cv::Mat1b &mask, const potrace_param_s &parameters);

// Exact pixel-edge outlines of the non-zero pixels (4-connected inside);
// connected patches of at most turdSize pixels are left out first.
std::vector<Outline> pixelOutline(const cv::Mat1b &mask, int turdSize);

} // namespace itv
