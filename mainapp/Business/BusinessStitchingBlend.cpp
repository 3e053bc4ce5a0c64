#include "Business/BusinessStitchingBlend.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

std::vector<double> weightProfile(int length)
{
    std::vector<double> profile(static_cast<size_t>(std::max(length, 0)), 0.0);
    if (length < 3)
        return profile;
    const double c = (length - 1) * 0.5;
    double largest = 0.0;
    for (int i = 0; i < length; ++i) {
        const double p = std::pow(1.0 - std::abs(c - i) / c + 1.0, 5) - 1.0;
        profile[static_cast<size_t>(i)] = p;
        largest = std::max(largest, p);
    }
    for (double &p : profile)
        p /= largest;
    return profile;
}

cv::Mat calculateWeightMatrix(int width, int height)
{
    const std::vector<double> across = weightProfile(width);
    const std::vector<double> down = weightProfile(height);
    cv::Mat weights(std::max(height, 0), std::max(width, 0), CV_64F);
    for (int r = 0; r < weights.rows; ++r) {
        auto *row = weights.ptr<double>(r);
        for (int q = 0; q < weights.cols; ++q)
            row[q] = down[static_cast<size_t>(r)] * across[static_cast<size_t>(q)];
    }
    return weights;
}

void splitBands(const cv::Mat &image, cv::Mat &lowPass, cv::Mat &highPass)
{
    cv::GaussianBlur(image, lowPass, cv::Size(0, 0), 2.0, 2.0, cv::BORDER_REFLECT_101);
    // Signed: detail darker than its surroundings is as much detail as
    // lighter detail; 8-bit arithmetic would drop it.
    cv::subtract(image, lowPass, highPass, cv::noArray(), CV_16S);
}

namespace {
// Canvas pixels looked up at a time: the positions and weights of one span
// in every picture stay in the first-level cache.
constexpr int kSpan = 256;

// Where the pixels of one canvas span lie in one picture, and its weights
// there (0 outside).
struct SpanLookup {
    int x[kSpan];
    int y[kSpan];
    double weight[kSpan];
};

// Positions and weights of canvas pixels [x0, x0 + n) of row y in picture k:
// the first picture by offset, the others through their homography in
// double, rounded to single precision and truncated toward zero (-0.5 is
// column 0). The vector part does the same operations in the same order as
// the scalar one, so both agree to the bit. Returns whether any of the
// pixels lies inside the picture.
bool lookUpSpan(const StitchingBlendData &data, size_t k, int y, int x0, int n, SpanLookup &found)
{
    const cv::Mat &weights = data.weightMatrices[k];
    const float width = static_cast<float>(weights.cols);
    const float height = static_cast<float>(weights.rows);
    const float py0 = static_cast<float>(y + data.offsetY);
    int inside[kSpan]; // 0 or -1 (all bits set)
    int i = 0;
    if (k == 0) {
        for (; i < n; ++i) {
            const float px = static_cast<float>(x0 + i + data.offsetX);
            inside[i] = px > -1.0f && py0 > -1.0f && px < width && py0 < height ? -1 : 0;
            found.x[i] = static_cast<int>(px);
            found.y[i] = static_cast<int>(py0);
        }
    } else {
        const double *h = data.homographies[k - 1].data();
        const double dy = py0;
#if CV_SIMD128_64F
        const cv::v_float64x2 h0 = cv::v_setall_f64(h[0]), h1 = cv::v_setall_f64(h[1]), h2 = cv::v_setall_f64(h[2]);
        const cv::v_float64x2 h3 = cv::v_setall_f64(h[3]), h4 = cv::v_setall_f64(h[4]), h5 = cv::v_setall_f64(h[5]);
        const cv::v_float64x2 h6 = cv::v_setall_f64(h[6]), h7 = cv::v_setall_f64(h[7]), h8 = cv::v_setall_f64(h[8]);
        const cv::v_float64x2 vy = cv::v_setall_f64(dy), zero = cv::v_setzero_f64(), one = cv::v_setall_f64(1.0);
        const cv::v_float32x4 minusOne = cv::v_setall_f32(-1.0f), right = cv::v_setall_f32(width),
                              bottom = cv::v_setall_f32(height);
        const cv::v_int32x4 step(0, 1, 2, 3);
        for (; i + 4 <= n; i += 4) {
            const cv::v_float32x4 xs = cv::v_cvt_f32(cv::v_setall_s32(x0 + i + data.offsetX) + step);
            cv::v_float64x2 mapped[4];
            for (int half = 0; half < 2; ++half) {
                const cv::v_float64x2 vx = half == 0 ? cv::v_cvt_f64(xs) : cv::v_cvt_f64_high(xs);
                cv::v_float64x2 w = h6 * vx + h7 * vy + h8;
                w = cv::v_select(w == zero, one, w);
                mapped[half] = (h0 * vx + h1 * vy + h2) / w;
                mapped[2 + half] = (h3 * vx + h4 * vy + h5) / w;
            }
            const cv::v_float32x4 px = cv::v_cvt_f32(mapped[0], mapped[1]);
            const cv::v_float32x4 py = cv::v_cvt_f32(mapped[2], mapped[3]);
            const cv::v_float32x4 in = (px > minusOne) & (py > minusOne) & (px < right) & (py < bottom);
            // Lanes outside may hold any integer: they are never read.
            cv::v_store(found.x + i, cv::v_trunc(px));
            cv::v_store(found.y + i, cv::v_trunc(py));
            cv::v_store(inside + i, cv::v_reinterpret_as_s32(in));
        }
#endif
        for (; i < n; ++i) {
            const double dx = static_cast<float>(x0 + i + data.offsetX);
            double w = h[6] * dx + h[7] * dy + h[8];
            if (w == 0.0)
                w = 1.0;
            const float px = static_cast<float>((h[0] * dx + h[1] * dy + h[2]) / w);
            const float py = static_cast<float>((h[3] * dx + h[4] * dy + h[5]) / w);
            // Compared before the cast, so that far-off and non-finite
            // positions never reach an integer conversion.
            const bool in = px > -1.0f && py > -1.0f && px < width && py < height;
            inside[i] = in ? -1 : 0;
            found.x[i] = in ? static_cast<int>(px) : 0;
            found.y[i] = in ? static_cast<int>(py) : 0;
        }
    }
    int any = 0;
    for (i = 0; i < n; ++i)
        any |= inside[i];
    if (!any)
        return false;
    for (i = 0; i < n; ++i)
        found.weight[i] = inside[i] ? weights.ptr<double>(found.y[i])[found.x[i]] : 0.0;
    return true;
}

// Looks the span up in every picture; `active` lists, in picture order, the
// pictures that hold any of its pixels. The others weigh 0 at every pixel of
// the span, so leaving them out changes no sum and no comparison.
void lookUpAll(const StitchingBlendData &data, int y, int x0, int n, SpanLookup *found, std::vector<size_t> &active)
{
    active.clear();
    for (size_t k = 0; k < data.images.size(); ++k)
        if (lookUpSpan(data, k, y, x0, n, found[k]))
            active.push_back(k);
}
} // namespace

int blendSingleBandRow(const StitchingBlendData &data, cv::Mat &output, int y)
{
    const double threshold = static_cast<double>(0.001f);
    const size_t count = data.images.size();
    if (count == 0)
        return y;
    std::unique_ptr<SpanLookup[]> found(new SpanLookup[count]); // no clearing: written before read
    std::vector<size_t> active;
    active.reserve(count);
    auto *out = output.ptr<cv::Vec3b>(y);
    for (int x0 = 0; x0 < output.cols; x0 += kSpan) {
        const int n = std::min(kSpan, output.cols - x0);
        lookUpAll(data, y, x0, n, found.get(), active);
        if (active.empty())
            continue;
        for (int i = 0; i < n; ++i) {
            double best = 0.0;
            size_t winner = count;
            for (const size_t k : active) {
                const double w = found[k].weight[i];
                if (winner == count || w > best) { // the earlier picture wins a tie
                    best = w;
                    winner = k;
                }
            }
            if (best > threshold)
                out[x0 + i] = data.images[winner].ptr<cv::Vec3b>(found[winner].y[i])[found[winner].x[i]];
        }
    }
    return y;
}

int blendTwoBandsRow(const StitchingBlendData &data, cv::Mat &lowPassOutput, cv::Mat &highPassOutput, int y)
{
    const size_t count = data.images.size();
    if (count == 0)
        return y;
    std::unique_ptr<SpanLookup[]> found(new SpanLookup[count]); // no clearing: written before read
    std::vector<size_t> active;
    active.reserve(count);
    auto *low = lowPassOutput.ptr<cv::Vec3b>(y);
    auto *high = highPassOutput.ptr<cv::Vec3s>(y);
    for (int x0 = 0; x0 < lowPassOutput.cols; x0 += kSpan) {
        const int n = std::min(kSpan, lowPassOutput.cols - x0);
        lookUpAll(data, y, x0, n, found.get(), active);
        if (active.empty()) {
            std::fill(low + x0, low + x0 + n, cv::Vec3b(0, 0, 0));
            std::fill(high + x0, high + x0 + n, cv::Vec3s(0, 0, 0));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            size_t winner = active[0];
            for (const size_t k : active) {
                sum += found[k].weight[i];
                if (found[k].weight[i] > found[winner].weight[i])
                    winner = k;
            }
            if (!(found[winner].weight[i] > 0.0)) {
                low[x0 + i] = cv::Vec3b(0, 0, 0);
                high[x0 + i] = cv::Vec3s(0, 0, 0);
                continue;
            }
            cv::Vec3b mixed(0, 0, 0);
            for (const size_t k : active) {
                const double wk = found[k].weight[i] / sum;
                if (!(wk > 0.0))
                    continue;
                const cv::Vec3b &p = data.lowPassImages[k].ptr<cv::Vec3b>(found[k].y[i])[found[k].x[i]];
                for (int c = 0; c < 3; ++c)
                    mixed[c] = cv::saturate_cast<uchar>(mixed[c] + cv::saturate_cast<uchar>(p[c] * wk));
            }
            low[x0 + i] = mixed;
            high[x0 + i] = data.highPassImages[winner].ptr<cv::Vec3s>(found[winner].y[i])[found[winner].x[i]];
        }
    }
    return y;
}
