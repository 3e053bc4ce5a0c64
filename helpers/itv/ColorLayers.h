#pragma once
// Splits a picture into the layers the tracer fills: one black layer of the
// dark pixels in black-and-white mode; in colour mode the colours quantised
// to the given bits per channel, merged while they differ by less than the
// gradient step, at most kMaxLayers of them, most frequent first. Holds one
// label per pixel and hands out each layer's mask on demand, so only one
// mask lives at a time. Layers are disjoint; stacking is the business of
// whoever orders the shapes. Plain OpenCV data; knows nothing of curves.

#include <opencv2/core.hpp>
#include <vector>

#include "ItvOptions.h"

namespace itv {

// Bounds the run time of colour mode on photographs.
constexpr int kMaxLayers = 64;

class ColorLayers {
public:
    // picture: 8-bit BGR.
    ColorLayers(const cv::Mat &picture, const ItvOptions &options);

    std::size_t size() const { return m_colors.size(); }
    cv::Vec3b color(std::size_t layer) const { return m_colors[layer]; }
    // 255 on the layer's pixels, 0 elsewhere, into out (its buffer is
    // reused when it has the picture's size; fresh pages are slow).
    void mask(std::size_t layer, cv::Mat1b &out) const;
    cv::Mat1b mask(std::size_t layer) const;
    // The layer with the most pixels.
    std::size_t dominantLayer() const { return m_dominant; }
    // Layer index per pixel (colour mode).
    const cv::Mat1b &labels() const { return m_labels; }

private:
    void clusterColors(const cv::Mat &picture, int colorPrecision, int gradientStep);

    cv::Mat1b m_labels; // black-and-white: the black layer's mask itself
    bool m_labelsAreMask = false;
    std::vector<cv::Vec3b> m_colors; // BGR
    std::size_t m_dominant = 0;
};

} // namespace itv
