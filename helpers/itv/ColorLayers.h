#pragma once
// Splits a picture into the layers the tracer fills: one black layer of the
// dark pixels in black-and-white mode; in colour mode the colours quantised
// to the given bits per channel, merged while they differ by less than the
// gradient step, at most kMaxLayers of them, most frequent first. The layer
// masks are disjoint; stacking is the business of whoever orders the shapes.
// Plain OpenCV data in and out; knows nothing of curves or files.

#include <opencv2/core.hpp>
#include <vector>

#include "ItvOptions.h"

namespace itv {

// Bounds the run time of colour mode on photographs.
constexpr int kMaxLayers = 64;

struct ColorLayer {
    cv::Vec3b color; // BGR
    cv::Mat1b mask;  // 255 on the layer's pixels
};

// picture: 8-bit BGR. Layers in painting order; empty ones are left out.
std::vector<ColorLayer> makeColorLayers(const cv::Mat &picture, const ItvOptions &options);

// Cluster index per pixel (colour mode, before stacking) and the BGR colour
// of each cluster; exposed for tests and the benchmark.
void clusterColors(const cv::Mat &picture, int colorPrecision, int gradientStep, cv::Mat1b &labels,
                   std::vector<cv::Vec3b> &colors);

} // namespace itv
