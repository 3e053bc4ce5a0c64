/*
 * Maps points, inverts and checks homographies held as nine row-major doubles; invertHomography's
 * result should pass isFiniteHomography before use.
 */
#include "Business/Homography.h"

#include <cmath>
#include <opencv2/core.hpp>

cv::Point2f transformPoint(const std::vector<double> &h, const cv::Point2f &point)
{
    const double x = point.x;
    const double y = point.y;
    double w = h[6] * x + h[7] * y + h[8];
    // Avoids a division by zero for a point sent to infinity.
    if (w == 0.0)
        w = 1.0;
    return cv::Point2f(static_cast<float>((h[0] * x + h[1] * y + h[2]) / w),
                       static_cast<float>((h[3] * x + h[4] * y + h[5]) / w));
}

std::vector<double> invertHomography(const std::vector<double> &h)
{
    if (h.size() != 9)
        return {};
    // Matx33d reads the nine values row by row, matching the list's order.
    const cv::Matx33d m(h.data());
    cv::Matx33d inverse;
    // A singular matrix leaves zeros (OpenCV's LU result), which the caller
    // sees as non-finite entries after the division below.
    cv::invert(m, inverse, cv::DECOMP_LU);
    // Dividing by this entry rescales the inverse so that its ninth value is 1.
    const double last = inverse(2, 2);
    std::vector<double> result(9);
    for (int i = 0; i < 9; ++i)
        result[static_cast<size_t>(i)] = inverse.val[i] / last;
    return result;
}

bool isFiniteHomography(const std::vector<double> &h)
{
    if (h.size() != 9)
        return false;
    for (double v : h)
        if (!std::isfinite(v))
            return false;
    return true;
}
