#pragma once
// One tracer run: read the picture, split it into colour layers, trace each
// and write one SVG with the picture's size and view box. The SVG is written
// beside the output under a temporary name and renamed into place, so a
// failed run leaves no partial file. Knows nothing of the command line.

#include <string>
#include <vector>

#include "ItvOptions.h"
#include "Raster.h"

namespace itv {

// One filled path of the document: a whole layer (cutout) or one shape
// (stacked). The document is exposed for tests.
struct TracedLayer {
    unsigned char red = 0, green = 0, blue = 0;
    std::string pathData;
};
std::string svgDocument(int width, int height, const std::vector<TracedLayer> &layers);

// The whole trace of a picture as an SVG document; a picture handed over
// may be reused for the layers.
std::string traceToSvg(const Picture &picture, const ItvOptions &options);
std::string traceToSvg(Picture &&picture, const ItvOptions &options);

// Reads options.input, writes options.output. Returns false with a reason
// in error; never throws.
bool run(const ItvOptions &options, std::string &error);

} // namespace itv
