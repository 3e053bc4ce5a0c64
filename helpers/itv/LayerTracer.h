#pragma once
// Turns one layer mask into SVG path data: through potrace for the polygon
// and spline modes, or as the exact pixel-edge outline in pixel mode. Paths
// of one layer are meant to be filled with the even-odd rule, so holes stay
// open. Coordinates are pixels, y down, the picture's top left at (0, 0).
// Knows nothing of colours or of the SVG document around the paths.

#include <opencv2/core.hpp>
#include <stdexcept>
#include <string>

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

// mask: 8-bit, non-zero inside. Empty text when nothing is left after the
// speckle filter. Throws TraceError when potrace fails.
std::string traceLayer(const cv::Mat1b &mask, const ItvOptions &options);

// Path data of potrace alone on a mask with the given parameters (the
// benchmark's reference).
std::string potraceMask(const cv::Mat1b &mask, const potrace_param_s &parameters);

// Exact outline of the non-zero pixels, even-odd fill, as M/L/Z path data;
// connected patches of at most turdSize pixels are left out first.
std::string pixelOutline(const cv::Mat1b &mask, int turdSize);

} // namespace itv
