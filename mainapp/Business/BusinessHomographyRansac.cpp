#include "Business/BusinessHomographyRansac.h"

#include <Eigen/Dense>
#include <Eigen/SVD>
#include <cmath>
#include <opencv2/core/hal/intrin.hpp>
#include <random>

#include "Business/Homography.h"

namespace {
struct AxisStatistics {
    double meanX = 0, meanY = 0, devX = 0, devY = 0;
};

// Mean and population standard deviation (divisor n) per axis.
AxisStatistics statisticsOf(const cv::Point2f *points, size_t count)
{
    AxisStatistics s;
    const double n = static_cast<double>(count);
    for (size_t i = 0; i < count; ++i) {
        s.meanX += points[i].x;
        s.meanY += points[i].y;
    }
    s.meanX /= n;
    s.meanY /= n;
    for (size_t i = 0; i < count; ++i) {
        s.devX += (points[i].x - s.meanX) * (points[i].x - s.meanX);
        s.devY += (points[i].y - s.meanY) * (points[i].y - s.meanY);
    }
    s.devX = std::sqrt(s.devX / n);
    s.devY = std::sqrt(s.devY / n);
    return s;
}

// The normalised direct linear transform into h (row by row, h9 = 1).
// Matrix is the 2N x 9 system's type: fixed-size for the four-point samples
// of the RANSAC loop (no heap work per sample), dynamic for a refit.
template <typename Matrix>
bool solveHomography(const cv::Point2f *src, const cv::Point2f *dst, size_t n, double h[9])
{
    const AxisStatistics s = statisticsOf(src, n);
    const AxisStatistics d = statisticsOf(dst, n);
    // Without spread on an axis the normalisation divides by zero: the
    // sample cannot define a homography.
    if (!(s.devX > 0 && s.devY > 0 && d.devX > 0 && d.devY > 0))
        return false;

    Matrix a(static_cast<Eigen::Index>(2 * n), 9);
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
    const Eigen::JacobiSVD<Matrix> svd(a, Eigen::ComputeFullV);
    if (svd.info() != Eigen::Success)
        return false;
    const auto hn = svd.matrixV().col(8);

    Eigen::Matrix3d normalised;
    normalised << hn(0), hn(1), hn(2), hn(3), hn(4), hn(5), hn(6), hn(7), hn(8);
    Eigen::Matrix3d tSrc;
    tSrc << 1.0 / s.devX, 0, -s.meanX / s.devX, 0, 1.0 / s.devY, -s.meanY / s.devY, 0, 0, 1;
    // The inverse of the destination's normalisation, written out.
    Eigen::Matrix3d tDstInverse;
    tDstInverse << d.devX, 0, d.meanX, 0, d.devY, d.meanY, 0, 0, 1;
    const Eigen::Matrix3d result = tDstInverse * normalised * tSrc;
    const double last = result(2, 2);
    if (!std::isfinite(last) || std::abs(last) < 1e-12)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const double value = result(r, c) / last;
            if (!std::isfinite(value))
                return false;
            h[r * 3 + c] = value;
        }
    return true;
}

using SampleMatrix = Eigen::Matrix<double, 8, 9>;

// The point pairs once more, one array per coordinate, so that the inlier
// count runs over plain arrays (two or four points per instruction).
struct PointArrays {
    std::vector<double> firstX, firstY;
    std::vector<float> otherX, otherY;

    PointArrays(const std::vector<cv::Point2f> &first, const std::vector<cv::Point2f> &other)
        : firstX(first.size()), firstY(first.size()), otherX(first.size()), otherY(first.size())
    {
        for (size_t i = 0; i < first.size(); ++i) {
            firstX[i] = first[i].x;
            firstY[i] = first[i].y;
            otherX[i] = other[i].x;
            otherY[i] = other[i].y;
        }
    }
    size_t size() const { return firstX.size(); }
};

// Whether point i maps within t of its partner, exactly as transformPoint
// and a single-precision distance do it.
inline bool isInlier(const double h[9], const PointArrays &p, size_t i, float t)
{
    const double x = p.firstX[i], y = p.firstY[i];
    double w = h[6] * x + h[7] * y + h[8];
    if (w == 0.0)
        w = 1.0;
    const float dx = static_cast<float>((h[0] * x + h[1] * y + h[2]) / w) - p.otherX[i];
    const float dy = static_cast<float>((h[3] * x + h[4] * y + h[5]) / w) - p.otherY[i];
    return t > std::sqrt(dx * dx + dy * dy);
}

// Inliers among points [begin, end). The vector part does the same
// operations in the same order as isInlier, so both agree to the bit.
int countInliersIn(const double h[9], const PointArrays &p, size_t begin, size_t end, float t)
{
    int count = 0;
    size_t i = begin;
#if CV_SIMD128_64F
    const cv::v_float64x2 h0 = cv::v_setall_f64(h[0]), h1 = cv::v_setall_f64(h[1]), h2 = cv::v_setall_f64(h[2]);
    const cv::v_float64x2 h3 = cv::v_setall_f64(h[3]), h4 = cv::v_setall_f64(h[4]), h5 = cv::v_setall_f64(h[5]);
    const cv::v_float64x2 h6 = cv::v_setall_f64(h[6]), h7 = cv::v_setall_f64(h[7]), h8 = cv::v_setall_f64(h[8]);
    const cv::v_float64x2 zero = cv::v_setzero_f64(), one = cv::v_setall_f64(1.0);
    const cv::v_float32x4 limit = cv::v_setall_f32(t);
    cv::v_uint32x4 hits = cv::v_setzero_u32();
    for (; i + 4 <= end; i += 4) {
        cv::v_float64x2 mapped[4];
        for (int half = 0; half < 2; ++half) {
            const cv::v_float64x2 x = cv::v_load(p.firstX.data() + i + 2 * half);
            const cv::v_float64x2 y = cv::v_load(p.firstY.data() + i + 2 * half);
            cv::v_float64x2 w = h6 * x + h7 * y + h8;
            w = cv::v_select(w == zero, one, w);
            mapped[half] = (h0 * x + h1 * y + h2) / w;
            mapped[2 + half] = (h3 * x + h4 * y + h5) / w;
        }
        const cv::v_float32x4 dx = cv::v_cvt_f32(mapped[0], mapped[1]) - cv::v_load(p.otherX.data() + i);
        const cv::v_float32x4 dy = cv::v_cvt_f32(mapped[2], mapped[3]) - cv::v_load(p.otherY.data() + i);
        const cv::v_float32x4 distance = cv::v_sqrt(dx * dx + dy * dy);
        hits -= cv::v_reinterpret_as_u32(limit > distance); // a true lane is all ones, that is -1
    }
    count = static_cast<int>(cv::v_reduce_sum(hits));
#endif
    for (; i < end; ++i)
        count += isInlier(h, p, i, t) ? 1 : 0;
    return count;
}

// Inliers of h, or any number not above `beat` as soon as the remaining
// points could no longer lift the count above it.
int countInliers(const double h[9], const PointArrays &p, float t, int beat)
{
    constexpr size_t kBlock = 256;
    const size_t n = p.size();
    int count = 0;
    for (size_t begin = 0; begin < n; begin += kBlock) {
        const size_t end = std::min(n, begin + kBlock);
        count += countInliersIn(h, p, begin, end, t);
        if (count + static_cast<int>(n - end) <= beat)
            return count;
    }
    return count;
}

// A four-point model carries the noise of its four points into the whole
// picture (pixels off at the far corners); solving once more over all of
// its inliers averages that out. Kept only when it holds as many points.
std::vector<double> refitOnInliers(const std::vector<double> &h, const std::vector<cv::Point2f> &first,
                                   const std::vector<cv::Point2f> &other, const PointArrays &points, float t)
{
    std::vector<cv::Point2f> src, dst;
    for (size_t i = 0; i < points.size(); ++i)
        if (isInlier(h.data(), points, i, t)) {
            src.push_back(first[i]);
            dst.push_back(other[i]);
        }
    if (src.size() < 5)
        return h;
    std::vector<double> refit(9);
    if (!solveHomography<Eigen::MatrixXd>(src.data(), dst.data(), src.size(), refit.data()) ||
        countInliers(refit.data(), points, t, -1) < static_cast<int>(src.size()))
        return h;
    return refit;
}
} // namespace

std::vector<double> computeHomography(const std::vector<cv::Point2f> &src, const std::vector<cv::Point2f> &dst)
{
    const size_t n = src.size();
    if (n < 4 || dst.size() != n)
        return {};
    std::vector<double> h(9);
    const bool solved = n == 4 ? solveHomography<SampleMatrix>(src.data(), dst.data(), n, h.data())
                               : solveHomography<Eigen::MatrixXd>(src.data(), dst.data(), n, h.data());
    if (!solved)
        return {};
    return h;
}

RansacHomographyResult findHomographyRansac(const std::vector<cv::Point2f> &first,
                                            const std::vector<cv::Point2f> &other, double maxDistance,
                                            std::uint32_t seed, int iterations)
{
    RansacHomographyResult best;
    const size_t n = first.size();
    if (n < 4 || other.size() != n)
        return best;
    const float t = static_cast<float>(maxDistance);
    const PointArrays points(first, other);
    std::mt19937 engine(seed);
    cv::Point2f src[4], dst[4];
    size_t index[4];
    double h[9];

    for (int iteration = 0; iteration < iterations; ++iteration) {
        for (size_t &i : index)
            i = engine() % n;
        // Fewer than four distinct correspondences leave the solve free in
        // one direction: whatever it returned would be arbitrary.
        if (index[0] == index[1] || index[0] == index[2] || index[0] == index[3] || index[1] == index[2] ||
            index[1] == index[3] || index[2] == index[3])
            continue;
        for (int k = 0; k < 4; ++k) {
            src[k] = first[index[k]];
            dst[k] = other[index[k]];
        }
        if (!solveHomography<SampleMatrix>(src, dst, 4, h))
            continue;

        // The sample's own points do not count: counted over all points,
        // they are taken off again.
        int count = countInliers(h, points, t, best.inliers);
        if (count <= best.inliers)
            continue;
        for (const size_t i : index)
            count -= isInlier(h, points, i, t) ? 1 : 0;
        if (count > best.inliers) { // the earlier model wins a tie
            best.inliers = count;
            best.homography.assign(h, h + 9);
        }
    }
    if (!best.homography.empty())
        best.homography = refitOnInliers(best.homography, first, other, points, t);
    return best;
}
