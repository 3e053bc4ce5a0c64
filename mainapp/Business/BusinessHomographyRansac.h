#pragma once
// Robust homography between two matched point lists: a RANSAC loop of our
// own (a fixed number of four-point samples drawn with replacement) whose
// samples are solved by a normalised direct linear transform (Eigen's Jacobi
// SVD); the model with the most inliers wins, the earlier one on a tie, and
// is solved once more over all of its inliers (a four-point model carries
// its points' noise into the far corners).
// Plain data only: the caller supplies the inlier distance and the seed, so
// every task owns its random engine and a test can repeat a run.

#include <cstdint>
#include <opencv2/core/types.hpp>
#include <vector>

struct RansacHomographyResult {
    std::vector<double> homography; // empty when no sample found an inlier
    int inliers = 0;
};

// The homography mapping src onto dst (equal length, at least 4), h9 = 1.
// Empty for a degenerate set: a coordinate without spread, an SVD that
// fails, a vanishing h9 or any non-finite result.
std::vector<double> computeHomography(const std::vector<cv::Point2f> &src, const std::vector<cv::Point2f> &dst);

// RANSAC over first -> other. A point is an inlier when maxDistance (px) is
// greater than the distance of its mapping to its partner; a sample's own
// points are not counted (the count returned is the best sample's).
// Samples with a repeated index or a degenerate solve are discarded (they
// still count as iterations).
RansacHomographyResult findHomographyRansac(const std::vector<cv::Point2f> &first,
                                            const std::vector<cv::Point2f> &other, double maxDistance,
                                            std::uint32_t seed, int iterations = 10001);
