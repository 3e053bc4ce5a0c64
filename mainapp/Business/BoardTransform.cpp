#include "Business/BoardTransform.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>

#include "Business/Homography.h"

namespace {

struct AxisStats {
    double mean = 0.0;
    double deviation = 0.0;
};

// Mean and standard deviation with divisor n.
AxisStats axisStats(const std::vector<cv::Point2f> &points, bool xAxis)
{
    const double n = static_cast<double>(points.size());
    AxisStats stats;
    for (const cv::Point2f &p : points)
        stats.mean += xAxis ? p.x : p.y;
    stats.mean /= n;
    double squares = 0.0;
    for (const cv::Point2f &p : points) {
        const double d = (xAxis ? p.x : p.y) - stats.mean;
        squares += d * d;
    }
    stats.deviation = std::sqrt(squares / n);
    return stats;
}

cv::Matx33d normalising(const AxisStats &x, const AxisStats &y)
{
    const cv::Matx33d translate(1, 0, -x.mean, 0, 1, -y.mean, 0, 0, 1);
    const cv::Matx33d scale(1 / x.deviation, 0, 0, 0, 1 / y.deviation, 0, 0, 0, 1);
    return scale * translate;
}

// The fit; svdOptions says which singular vectors Eigen computes (V only
// is enough for the result).
std::vector<double> fitBoardTransform(const std::vector<cv::Point2f> &framePoints,
                                      const std::vector<cv::Point2f> &templatePoints, unsigned int svdOptions)
{
    const std::size_t n = framePoints.size();
    if (n == 0 || templatePoints.size() != n)
        return {};

    const AxisStats fx = axisStats(framePoints, true), fy = axisStats(framePoints, false);
    const AxisStats tx = axisStats(templatePoints, true), ty = axisStats(templatePoints, false);

    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(2 * n), 9);
    for (std::size_t i = 0; i < n; ++i) {
        // Normalised points in single precision, products formed in float.
        const float ax = static_cast<float>((framePoints[i].x - fx.mean) / fx.deviation);
        const float ay = static_cast<float>((framePoints[i].y - fy.mean) / fy.deviation);
        const float bx = static_cast<float>((templatePoints[i].x - tx.mean) / tx.deviation);
        const float by = static_cast<float>((templatePoints[i].y - ty.mean) / ty.deviation);
        const auto r = static_cast<Eigen::Index>(2 * i);
        a.row(r) << ax, ay, 1, 0, 0, 0, -ax * bx, -ay * bx, -bx;
        a.row(r + 1) << 0, 0, 0, ax, ay, 1, -ax * by, -ay * by, -by;
    }
    if (!a.allFinite())
        return std::vector<double>(9, std::nan(""));

    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, svdOptions);
    const Eigen::VectorXd v = svd.matrixV().col(8);
    const cv::Matx33d hn(v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8));

    cv::Matx33d templateInverse;
    cv::invert(normalising(tx, ty), templateInverse, cv::DECOMP_SVD);
    const cv::Matx33d h = templateInverse * hn * normalising(fx, fy);
    std::vector<double> result(9);
    for (int i = 0; i < 9; ++i)
        result[static_cast<std::size_t>(i)] = h.val[i] / h.val[8];
    return result;
}

} // namespace

std::vector<double> estimateBoardTransform(std::vector<cv::Point2f> framePoints,
                                           std::vector<cv::Point2f> templatePoints)
{
    return fitBoardTransform(framePoints, templatePoints, Eigen::ComputeFullU | Eigen::ComputeFullV);
}

std::vector<double> estimateRobustBoardTransform(const std::vector<cv::Point2f> &framePoints,
                                                 const std::vector<cv::Point2f> &templatePoints,
                                                 std::size_t pointsPerMarker)
{
    // Markers that all fit within this many template pixels agree: detection
    // noise and lens distortion stay below it.
    constexpr double kAgree = 3.0;
    // A marker lies off when the fit without it carries the others this many
    // times better than it carries that marker.
    constexpr double kFactor = 3.0;

    std::vector<double> all = estimateBoardTransform(framePoints, templatePoints);
    const std::size_t n = framePoints.size();
    if (pointsPerMarker == 0 || n % pointsPerMarker != 0 || n / pointsPerMarker < 3 || !isFiniteHomography(all))
        return all;

    // The largest corner residual of marker m under h; not finite counts as far off.
    const auto residual = [&](const std::vector<double> &h, std::size_t m) {
        double largest = 0.0;
        for (std::size_t i = m * pointsPerMarker; i < (m + 1) * pointsPerMarker; ++i) {
            const cv::Point2f p = transformPoint(h, framePoints[i]);
            const double d = std::hypot(double(p.x) - templatePoints[i].x, double(p.y) - templatePoints[i].y);
            largest = std::isfinite(d) ? std::max(largest, d) : INFINITY;
        }
        return largest;
    };
    const auto spread = [&](const std::vector<double> &h, const std::vector<std::size_t> &set) {
        double largest = 0.0;
        for (const std::size_t m : set)
            largest = std::max(largest, residual(h, m));
        return largest;
    };
    const auto fitOf = [&](const std::vector<std::size_t> &set) {
        std::vector<cv::Point2f> f, t;
        for (const std::size_t m : set) {
            f.insert(f.end(), framePoints.begin() + m * pointsPerMarker, framePoints.begin() + (m + 1) * pointsPerMarker);
            t.insert(t.end(), templatePoints.begin() + m * pointsPerMarker,
                     templatePoints.begin() + (m + 1) * pointsPerMarker);
        }
        // A trial fit per marker and round: V alone keeps them cheap.
        return fitBoardTransform(f, t, Eigen::ComputeFullV);
    };

    std::vector<std::size_t> kept(n / pointsPerMarker);
    for (std::size_t m = 0; m < kept.size(); ++m)
        kept[m] = m;
    std::vector<double> current = all;
    // One fit over all pairs drags along with a misplaced marker, so its
    // residuals do not single it out: each round fits without one marker at
    // a time and drops the one whose absence fits the others best, while it
    // lies clearly off that fit.
    while (kept.size() > 2 && spread(current, kept) > kAgree) {
        std::vector<double> bestFit;
        std::size_t bestIndex = 0;
        double bestSpread = INFINITY;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            std::vector<std::size_t> others = kept;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
            std::vector<double> h = fitOf(others);
            if (!isFiniteHomography(h))
                continue;
            const double s = spread(h, others);
            if (s < bestSpread) {
                bestSpread = s;
                bestIndex = k;
                bestFit = std::move(h);
            }
        }
        if (bestFit.empty() || !(residual(bestFit, kept[bestIndex]) > std::max(kFactor * bestSpread, kAgree)))
            break;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(bestIndex));
        current = std::move(bestFit);
    }
    return current;
}
