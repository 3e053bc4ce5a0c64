#include "Business/BoardTransform.h"

#include <Eigen/Dense>
#include <cmath>
#include <opencv2/core.hpp>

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

} // namespace

std::vector<double> estimateBoardTransform(std::vector<cv::Point2f> framePoints,
                                           std::vector<cv::Point2f> templatePoints)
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

    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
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
