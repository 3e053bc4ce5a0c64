#pragma once
// Splits a picture into the layers the tracer fills: one black layer of the
// dark pixels in black-and-white mode; in colour mode the colours quantised
// to the given bits per channel, merged while they differ by less than the
// gradient step, at most kMaxLayers of them, most frequent first. Patches
// no larger than the speckle filter's area join the neighbour nearest in
// colour, so they take on a neighbour's colour instead of leaving a hole;
// then their pixels go one by one to the touching region nearest in colour
// to each. A layer's colour is the per-channel median of the pixels drawn
// in it. Holds one label per pixel and hands out each layer's mask on
// demand, so only one mask lives at a time. Layers are disjoint; stacking
// is the business of whoever orders the shapes. Knows nothing of curves.

#include <vector>

#include "ItvOptions.h"
#include "Raster.h"

namespace itv {

// Bounds the run time of colour mode on photographs.
constexpr int kMaxLayers = 64;

class ColorLayers {
public:
    // picture: 3 channels (BGR) or grey. A grey picture handed over in
    // black-and-white mode becomes the black layer's mask in place.
    ColorLayers(const Picture &picture, const ItvOptions &options);
    ColorLayers(Picture &&picture, const ItvOptions &options);

    // Speckles: patches of at most this many pixels (potrace's turdsize).
    static int speckleArea(const ItvOptions &options);

    std::size_t size() const { return m_colors.size(); }
    Bgr color(std::size_t layer) const { return m_colors[layer]; }
    // 255 on the layer's pixels, 0 elsewhere: the black layer itself, or
    // made in scratch (its buffer is reused when it has the picture's size;
    // fresh pages are slow).
    const Mask &mask(std::size_t layer, Mask &scratch) const;
    Mask mask(std::size_t layer) const;
    // The layer with the most pixels.
    std::size_t dominantLayer() const { return m_dominant; }
    // Layer index per pixel (colour mode).
    const Mask &labels() const { return m_labels; }

private:
    void clusterColors(const Picture &picture, int colorPrecision, int gradientStep);
    // One round; false when no patch was small enough.
    bool mergeSmallPatches(int maxArea);
    // clustered: the labels before merging. True when a pixel left the
    // region the merge gave it.
    bool regrowSpecks(const Picture &picture, const Mask &clustered);
    void computeColors(const Picture &picture);

    Mask m_labels; // black-and-white: the black layer's mask itself
    bool m_labelsAreMask = false;
    std::vector<Bgr> m_colors;
    std::size_t m_dominant = 0;
};

} // namespace itv
