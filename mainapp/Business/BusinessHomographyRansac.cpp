#include "Business/BusinessHomographyRansac.h"

#include <Eigen/Dense>
#include <Eigen/SVD>
#include <cmath>
#include <random>

#include "Business/Homography.h"

namespace {
struct AxisStatistics {
    double meanX = 0, meanY = 0, devX = 0, devY = 0;
};

// Mean and population standard deviation (divisor n) per axis.
AxisStatistics statisticsOf(const std::vector<cv::Point2f> &points)
{
    AxisStatistics s;
    const double n = static_cast<double>(points.size());
    for (const cv::Point2f &p : points) {
        s.meanX += p.x;
        s.meanY += p.y;
    }
    s.meanX /= n;
    s.meanY /= n;
    for (const cv::Point2f &p : points) {
        s.devX += (p.x - s.meanX) * (p.x - s.meanX);
        s.devY += (p.y - s.meanY) * (p.y - s.meanY);
    }
    s.devX = std::sqrt(s.devX / n);
    s.devY = std::sqrt(s.devY / n);
    return s;
}
} // namespace

std::vector<double> computeHomography(const std::vector<cv::Point2f> &src, const std::vector<cv::Point2f> &dst)
{
    const size_t n = src.size();
    if (n < 4 || dst.size() != n)
        return {};
    const AxisStatistics s = statisticsOf(src);
    const AxisStatistics d = statisticsOf(dst);
    // Without spread on an axis the normalisation divides by zero: the
    // sample cannot define a homography.
    if (!(s.devX > 0 && s.devY > 0 && d.devX > 0 && d.devY > 0))
        return {};

    Eigen::MatrixXd a(static_cast<Eigen::Index>(2 * n), 9);
    for (size_t j = 0; j < n; ++j) {
        const double x = (src[j].x - s.meanX) / s.devX;
        const double y = (src[j].y - s.meanY) / s.devY;
        const double u = (dst[j].x - d.meanX) / d.devX;
        const double v = (dst[j].y - d.meanY) / d.devY;
        const auto r = static_cast<Eigen::Index>(2 * j);
        a.row(r) << x, y, 1, 0, 0, 0, -x * u, -y * u, -u;
        a.row(r + 1) << 0, 0, 0, x, y, 1, -x * v, -y * v, -v;
    }
    // Only V is used: U (2N x 2N) would cost most of the time for a refit
    // over hundreds of points.
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullV);
    if (svd.info() != Eigen::Success)
        return {};
    const Eigen::VectorXd hn = svd.matrixV().col(8);

    Eigen::Matrix3d normalised;
    normalised << hn(0), hn(1), hn(2), hn(3), hn(4), hn(5), hn(6), hn(7), hn(8);
    Eigen::Matrix3d tSrc;
    tSrc << 1.0 / s.devX, 0, -s.meanX / s.devX, 0, 1.0 / s.devY, -s.meanY / s.devY, 0, 0, 1;
    // The inverse of the destination's normalisation, written out.
    Eigen::Matrix3d tDstInverse;
    tDstInverse << d.devX, 0, d.meanX, 0, d.devY, d.meanY, 0, 0, 1;
    const Eigen::Matrix3d h = tDstInverse * normalised * tSrc;
    const double last = h(2, 2);
    if (!std::isfinite(last) || std::abs(last) < 1e-12)
        return {};
    std::vector<double> result(9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[static_cast<size_t>(r * 3 + c)] = h(r, c) / last;
    if (!isFiniteHomography(result))
        return {};
    return result;
}

namespace {
int countInliers(const std::vector<double> &h, const std::vector<cv::Point2f> &first,
                 const std::vector<cv::Point2f> &other, float t, std::vector<cv::Point2f> *src = nullptr,
                 std::vector<cv::Point2f> *dst = nullptr)
{
    int count = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        const cv::Point2f mapped = transformPoint(h, first[i]);
        const float dx = mapped.x - other[i].x;
        const float dy = mapped.y - other[i].y;
        if (t > std::sqrt(dx * dx + dy * dy)) {
            ++count;
            if (src) {
                src->push_back(first[i]);
                dst->push_back(other[i]);
            }
        }
    }
    return count;
}

// A four-point model carries the noise of its four points into the whole
// picture (pixels off at the far corners); solving once more over all of
// its inliers averages that out. Kept only when it holds as many points.
std::vector<double> refitOnInliers(const std::vector<double> &h, const std::vector<cv::Point2f> &first,
                                   const std::vector<cv::Point2f> &other, float t)
{
    std::vector<cv::Point2f> src, dst;
    const int before = countInliers(h, first, other, t, &src, &dst);
    if (src.size() < 5)
        return h;
    const std::vector<double> refit = computeHomography(src, dst);
    if (refit.empty() || countInliers(refit, first, other, t) < before)
        return h;
    return refit;
}
} // namespace

RansacHomographyResult findHomographyRansac(const std::vector<cv::Point2f> &first,
                                            const std::vector<cv::Point2f> &other, double maxDistance,
                                            std::uint32_t seed, int iterations)
{
    RansacHomographyResult best;
    const size_t n = first.size();
    if (n < 4 || other.size() != n)
        return best;
    const float t = static_cast<float>(maxDistance);
    std::mt19937 engine(seed);
    std::vector<cv::Point2f> src(4), dst(4);
    size_t index[4];

    for (int iteration = 0; iteration < iterations; ++iteration) {
        for (size_t &i : index)
            i = engine() % n;
        // Fewer than four distinct correspondences leave the solve free in
        // one direction: whatever it returned would be arbitrary.
        if (index[0] == index[1] || index[0] == index[2] || index[0] == index[3] || index[1] == index[2] ||
            index[1] == index[3] || index[2] == index[3])
            continue;
        for (int k = 0; k < 4; ++k) {
            src[static_cast<size_t>(k)] = first[index[k]];
            dst[static_cast<size_t>(k)] = other[index[k]];
        }
        const std::vector<double> h = computeHomography(src, dst);
        if (h.empty())
            continue;

        int count = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i == index[0] || i == index[1] || i == index[2] || i == index[3])
                continue;
            const cv::Point2f mapped = transformPoint(h, first[i]);
            const float dx = mapped.x - other[i].x;
            const float dy = mapped.y - other[i].y;
            if (t > std::sqrt(dx * dx + dy * dy))
                ++count;
        }
        if (count > best.inliers) {
            best.inliers = count;
            best.homography = h;
        }
    }
    if (!best.homography.empty())
        best.homography = refitOnInliers(best.homography, first, other, t);
    return best;
}
