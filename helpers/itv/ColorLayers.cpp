#include "ColorLayers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <opencv2/imgproc.hpp>

namespace itv {
namespace {

int channelDistance(const cv::Vec3i &a, const cv::Vec3i &b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

} // namespace

ColorLayers::ColorLayers(const cv::Mat &picture, const ItvOptions &options)
{
    CV_Assert(picture.type() == CV_8UC3);
    if (options.colorMode) {
        clusterColors(picture, options.colorPrecision, options.gradientStep);
        return;
    }
    // Dark: grey below 128 (OpenCV's vectorised conversion and threshold),
    // row by row, so that no grey copy of the whole picture is made.
    m_labelsAreMask = true;
    m_colors.assign(1, cv::Vec3b(0, 0, 0));
    m_labels.create(picture.size());
    cv::Mat grey;
    for (int y = 0; y < picture.rows; ++y) {
        cv::cvtColor(picture.row(y), grey, cv::COLOR_BGR2GRAY);
        cv::Mat labelRow = m_labels.row(y);
        cv::threshold(grey, labelRow, 127, 255, cv::THRESH_BINARY_INV);
    }
}

void ColorLayers::mask(std::size_t layer, cv::Mat1b &out) const
{
    if (m_labelsAreMask)
        out = m_labels;
    else
        cv::compare(m_labels, cv::Scalar(double(layer)), out, cv::CMP_EQ);
}

cv::Mat1b ColorLayers::mask(std::size_t layer) const
{
    cv::Mat1b out;
    mask(layer, out);
    return out;
}

void ColorLayers::clusterColors(const cv::Mat &picture, int colorPrecision, int gradientStep)
{
    const int bits = std::clamp(colorPrecision, 1, 8); // 0 bits would merge every colour
    const int shift = 8 - bits;
    const int half = shift > 0 ? 1 << (shift - 1) : 0; // bucket centre
    const auto keyOf = [bits, shift](const cv::Vec3b &p) {
        return (std::uint32_t(p[0] >> shift) << (2 * bits)) | (std::uint32_t(p[1] >> shift) << bits) |
               std::uint32_t(p[2] >> shift);
    };
    const auto colorOf = [bits, shift, half](std::uint32_t key) {
        const std::uint32_t m = (1u << bits) - 1;
        return cv::Vec3i(int((key >> (2 * bits)) & m) << shift | half, int((key >> bits) & m) << shift | half,
                         int(key & m) << shift | half);
    };

    // Histogram of quantised colours, counted in runs of equal pixels; the
    // same table later maps key -> layer.
    std::vector<std::uint32_t> table(std::size_t(1) << (3 * bits), 0);
    for (int y = 0; y < picture.rows; ++y) {
        const auto *row = picture.ptr<cv::Vec3b>(y);
        int start = 0;
        for (int x = 1; x <= picture.cols; ++x)
            if (x == picture.cols || row[x] != row[start]) {
                table[keyOf(row[start])] += std::uint32_t(x - start);
                start = x;
            }
    }
    std::vector<std::uint32_t> keys;
    for (std::uint32_t k = 0; k < table.size(); ++k)
        if (table[k])
            keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(), [&table](std::uint32_t a, std::uint32_t b) { return table[a] > table[b]; });

    // Most frequent colours open layers; a colour closer than the gradient
    // step to a layer's first colour joins it; beyond the cap, the nearest.
    std::vector<cv::Vec3i> seeds;
    for (std::uint32_t key : keys) {
        const cv::Vec3i c = colorOf(key);
        int nearest = -1;
        int nearestDistance = 1 << 30;
        for (int i = 0; i < int(seeds.size()); ++i) {
            const int d = channelDistance(c, seeds[std::size_t(i)]);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = i;
            }
        }
        if (nearest < 0 || (nearestDistance >= gradientStep && int(seeds.size()) < kMaxLayers)) {
            seeds.push_back(c);
            nearest = int(seeds.size()) - 1;
        }
        table[key] = std::uint32_t(nearest);
    }

    // Labels, and each layer's colour as the mean of its pixels' own colours
    // (a white background stays white at any precision), summed per run.
    m_labels.create(picture.size());
    std::vector<std::array<std::uint64_t, 4>> sums(seeds.size(), {0, 0, 0, 0});
    for (int y = 0; y < picture.rows; ++y) {
        const auto *row = picture.ptr<cv::Vec3b>(y);
        uchar *out = m_labels.ptr<uchar>(y);
        int start = 0;
        for (int x = 1; x <= picture.cols; ++x)
            if (x == picture.cols || row[x] != row[start]) {
                const std::uint32_t label = table[keyOf(row[start])];
                const std::uint64_t n = std::uint64_t(x - start);
                std::fill(out + start, out + x, uchar(label));
                auto &sum = sums[label];
                sum[0] += row[start][0] * n;
                sum[1] += row[start][1] * n;
                sum[2] += row[start][2] * n;
                sum[3] += n;
                start = x;
            }
    }
    m_colors.clear();
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (sums[i][3] > sums[m_dominant][3])
            m_dominant = i;
    for (const auto &sum : sums) {
        const double n = double(std::max<std::uint64_t>(sum[3], 1));
        m_colors.emplace_back(cv::saturate_cast<uchar>(double(sum[0]) / n), cv::saturate_cast<uchar>(double(sum[1]) / n),
                              cv::saturate_cast<uchar>(double(sum[2]) / n));
    }
}

} // namespace itv
