#pragma once
// The projective transform from a frame's detected marker corners to the
// board template's corners: a normalised direct linear transform over all
// corner pairs at once, every pair weighing the same, solved by SVD; and the
// same fit made robust against a marker detected in the wrong place.

#include <opencv2/core/types.hpp>
#include <vector>

// Nine doubles row by row with h9 = 1, mapping frame points to template
// points. Empty without pairs or when the lists differ in length; a set
// whose points all share one x or one y gives non-finite entries (no
// spread to normalise by), which callers must not use.
std::vector<double> estimateBoardTransform(std::vector<cv::Point2f> framePoints,
                                           std::vector<cv::Point2f> templatePoints);

// As estimateBoardTransform, with the pairs taken in groups of
// pointsPerMarker (one marker's corners each, in the order they were paired).
// With three markers or more whose fit leaves a corner more than 3 template
// pixels off, markers are left out one at a time: the one without which the
// others fit best, as long as it lies off that fit by more than 3 times the
// others' largest residual (and more than 3 pixels); at least two markers
// stay. When every marker agrees the result is estimateBoardTransform's over
// all pairs, unchanged.
std::vector<double> estimateRobustBoardTransform(const std::vector<cv::Point2f> &framePoints,
                                                 const std::vector<cv::Point2f> &templatePoints,
                                                 std::size_t pointsPerMarker = 4);
