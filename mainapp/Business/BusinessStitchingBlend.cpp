#include "Business/BusinessStitchingBlend.h"

#include <algorithm>
#include <cmath>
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
    cv::subtract(image, lowPass, highPass); // 8-bit: negative differences become 0
}

namespace {
struct Lookup {
    int x = 0;
    int y = 0;
    double weight = 0.0;
};

// Position and weight of canvas pixel (x, y) in picture k: the first
// picture by offset, the others through their homography in double,
// rounded to single precision and truncated toward zero (-0.5 is column 0).
inline Lookup lookUp(const StitchingBlendData &data, size_t k, int x, int y)
{
    Lookup found;
    const cv::Mat &weights = data.weightMatrices[k];
    float px = static_cast<float>(x + data.offsetX);
    float py = static_cast<float>(y + data.offsetY);
    if (k > 0) {
        const double *h = data.homographies[k - 1].data();
        const double dx = px, dy = py;
        double w = h[6] * dx + h[7] * dy + h[8];
        if (w == 0.0)
            w = 1.0;
        px = static_cast<float>((h[0] * dx + h[1] * dy + h[2]) / w);
        py = static_cast<float>((h[3] * dx + h[4] * dy + h[5]) / w);
    }
    // Compared before the cast, so that far-off and non-finite positions
    // never reach an integer conversion.
    if (!(px > -1.0f && py > -1.0f && px < static_cast<float>(weights.cols) && py < static_cast<float>(weights.rows)))
        return found;
    found.x = static_cast<int>(px);
    found.y = static_cast<int>(py);
    found.weight = weights.at<double>(found.y, found.x);
    return found;
}
} // namespace

int blendSingleBandRow(const StitchingBlendData &data, cv::Mat &output, int y)
{
    const double threshold = static_cast<double>(0.001f);
    const size_t count = data.images.size();
    if (count == 0)
        return y;
    auto *out = output.ptr<cv::Vec3b>(y);
    for (int x = 0; x < output.cols; ++x) {
        Lookup best = lookUp(data, 0, x, y);
        size_t winner = 0;
        for (size_t k = 1; k < count; ++k) {
            const Lookup l = lookUp(data, k, x, y);
            if (l.weight > best.weight) { // the earlier picture wins a tie
                best = l;
                winner = k;
            }
        }
        if (best.weight > threshold)
            out[x] = data.images[winner].at<cv::Vec3b>(best.y, best.x);
    }
    return y;
}

int blendTwoBandsRow(const StitchingBlendData &data, cv::Mat &lowPassOutput, cv::Mat &highPassOutput, int y)
{
    const size_t count = data.images.size();
    if (count == 0)
        return y;
    std::vector<Lookup> found(count);
    auto *low = lowPassOutput.ptr<cv::Vec3b>(y);
    auto *high = highPassOutput.ptr<cv::Vec3b>(y);
    for (int x = 0; x < lowPassOutput.cols; ++x) {
        double sum = 0.0;
        size_t winner = 0;
        for (size_t k = 0; k < count; ++k) {
            found[k] = lookUp(data, k, x, y);
            sum += found[k].weight;
            if (found[k].weight > found[winner].weight)
                winner = k;
        }
        if (!(found[winner].weight > 0.0))
            continue;
        cv::Vec3b mixed(0, 0, 0);
        for (size_t k = 0; k < count; ++k) {
            const double wk = found[k].weight / sum;
            if (!(wk > 0.0))
                continue;
            const cv::Vec3b &p = data.lowPassImages[k].at<cv::Vec3b>(found[k].y, found[k].x);
            for (int c = 0; c < 3; ++c)
                mixed[c] = cv::saturate_cast<uchar>(mixed[c] + cv::saturate_cast<uchar>(p[c] * wk));
        }
        low[x] = mixed;
        high[x] = data.highPassImages[winner].at<cv::Vec3b>(found[winner].y, found[winner].x);
    }
    return y;
}
