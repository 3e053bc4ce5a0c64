#include "ColorLayers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <opencv2/imgproc.hpp>

namespace itv {
namespace {

struct Cluster {
    cv::Vec3i seed;          // quantised colour that opened the cluster
    std::uint64_t count = 0; // pixels
};

int channelDistance(const cv::Vec3i &a, const cv::Vec3i &b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

} // namespace

void clusterColors(const cv::Mat &picture, int colorPrecision, int gradientStep, cv::Mat1b &labels,
                   std::vector<cv::Vec3b> &colors)
{
    CV_Assert(picture.type() == CV_8UC3);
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

    // Histogram of quantised colours; the same table later maps key -> cluster.
    std::vector<std::uint32_t> table(std::size_t(1) << (3 * bits), 0);
    for (int y = 0; y < picture.rows; ++y) {
        const auto *row = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x)
            ++table[keyOf(row[x])];
    }
    std::vector<std::uint32_t> keys;
    for (std::uint32_t k = 0; k < table.size(); ++k)
        if (table[k])
            keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(), [&table](std::uint32_t a, std::uint32_t b) { return table[a] > table[b]; });

    // Most frequent colours open clusters; a colour closer than the gradient
    // step to a cluster's seed joins it; beyond the cap, the nearest one.
    std::vector<Cluster> clusters;
    for (std::uint32_t key : keys) {
        const cv::Vec3i c = colorOf(key);
        int nearest = -1;
        int nearestDistance = 1 << 30;
        for (int i = 0; i < int(clusters.size()); ++i) {
            const int d = channelDistance(c, clusters[i].seed);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = i;
            }
        }
        if (nearest < 0 || (nearestDistance >= gradientStep && int(clusters.size()) < kMaxLayers)) {
            clusters.push_back(Cluster{c});
            nearest = int(clusters.size()) - 1;
        }
        clusters[std::size_t(nearest)].count += table[key];
        table[key] = std::uint32_t(nearest);
    }

    // A layer's colour is the mean of its pixels' own colours, so a white
    // background stays white at any precision.
    labels.create(picture.size());
    std::vector<std::array<double, 3>> sums(clusters.size(), {0.0, 0.0, 0.0});
    for (int y = 0; y < picture.rows; ++y) {
        const auto *row = picture.ptr<cv::Vec3b>(y);
        auto *out = labels.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x) {
            const std::uint32_t label = table[keyOf(row[x])];
            out[x] = uchar(label);
            for (int ch = 0; ch < 3; ++ch)
                sums[label][std::size_t(ch)] += row[x][ch];
        }
    }
    colors.clear();
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const double n = double(clusters[i].count);
        colors.emplace_back(cv::saturate_cast<uchar>(sums[i][0] / n), cv::saturate_cast<uchar>(sums[i][1] / n),
                            cv::saturate_cast<uchar>(sums[i][2] / n));
    }
}

std::vector<ColorLayer> makeColorLayers(const cv::Mat &picture, const ItvOptions &options)
{
    CV_Assert(picture.type() == CV_8UC3);
    std::vector<ColorLayer> layers;

    if (!options.colorMode) {
        cv::Mat gray;
        cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
        ColorLayer black;
        black.color = cv::Vec3b(0, 0, 0);
        cv::compare(gray, 128, black.mask, cv::CMP_LT);
        if (cv::countNonZero(black.mask) > 0)
            layers.push_back(std::move(black));
        return layers;
    }

    cv::Mat1b labels;
    std::vector<cv::Vec3b> colors;
    clusterColors(picture, options.colorPrecision, options.gradientStep, labels, colors);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        ColorLayer layer;
        layer.color = colors[i];
        cv::compare(labels, double(i), layer.mask, cv::CMP_EQ);
        layers.push_back(std::move(layer));
    }
    return layers;
}

} // namespace itv
