#pragma once
// The projective transform from a frame's detected marker corners to the
// board template's corners: a normalised direct linear transform over all
// corner pairs at once, every pair weighing the same, solved by SVD.

#include <opencv2/core/types.hpp>
#include <vector>

// Nine doubles row by row with h9 = 1, mapping frame points to template
// points. Empty without pairs or when the lists differ in length; a set
// whose points all share one x or one y gives non-finite entries (no
// spread to normalise by), which callers must not use.
std::vector<double> estimateBoardTransform(std::vector<cv::Point2f> framePoints,
                                           std::vector<cv::Point2f> templatePoints);
