#pragma once
// One tracer run: read the picture, split it into colour layers, trace each
// and write one SVG with the picture's size and view box. The SVG is written
// beside the output under a temporary name and renamed into place, so a
// failed run leaves no partial file. Knows nothing of the command line.

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "ItvOptions.h"

namespace itv {

// One filled path of the document: a whole layer (cutout) or one shape
// (stacked). The document is exposed for tests.
struct TracedLayer {
    unsigned char red = 0, green = 0, blue = 0;
    std::string pathData;
};
std::string svgDocument(int width, int height, const std::vector<TracedLayer> &layers);

// The whole trace of an 8-bit BGR picture as an SVG document.
std::string traceToSvg(const cv::Mat &picture, const ItvOptions &options);

// Reads options.input, writes options.output. Returns false with a reason
// in error; never throws.
bool run(const ItvOptions &options, std::string &error);

} // namespace itv
