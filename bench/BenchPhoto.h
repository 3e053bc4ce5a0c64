#pragma once
// The photo-like test pictures the raster benchmarks share: a smooth colour
// gradient with filled shapes, sensor noise and a slight lens softness, so
// they have edges and flat areas as in a photo of parts on a table. The
// 20-megapixel one is made once; other sizes scale the shapes' number with
// the area and their size with the side, so every size looks alike.
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace vxbench {

inline cv::Mat makePhoto(int cols, int rows)
{
    // 1 for the 20-megapixel picture (5472 x 3648), which keeps its shapes.
    const double side = std::sqrt(static_cast<double>(cols) * rows / (5472.0 * 3648.0));
    const int shapes = static_cast<int>(std::lround(400 * side * side));
    const auto scaled = [side](int v) { return static_cast<int>(std::lround(v * side)); };
    cv::Mat m(rows, cols, CV_8UC3);
    for (int y = 0; y < rows; ++y) {
        auto *row = m.ptr<cv::Vec3b>(y);
        for (int x = 0; x < cols; ++x)
            row[x] = cv::Vec3b(static_cast<uchar>(90 + 60 * x / cols), static_cast<uchar>(110 + 50 * y / rows),
                               static_cast<uchar>(140 + 40 * (x + y) / (rows + cols)));
    }
    cv::RNG rng(20240101);
    for (int i = 0; i < shapes; ++i) {
        const cv::Point c(rng.uniform(0, cols), rng.uniform(0, rows));
        const cv::Scalar colour(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
        if (i % 2)
            cv::circle(m, c, rng.uniform(scaled(20), scaled(300)), colour, cv::FILLED, cv::LINE_AA);
        else
            cv::rectangle(m, cv::Rect(c, cv::Size(rng.uniform(scaled(40), scaled(600)), rng.uniform(scaled(40), scaled(600)))),
                          colour, cv::FILLED);
    }
    cv::Mat noise(m.size(), CV_8UC3);
    rng.fill(noise, cv::RNG::NORMAL, 0, 6);
    cv::add(m, noise, m, cv::noArray(), CV_8UC3);
    cv::GaussianBlur(m, m, cv::Size(3, 3), 0);
    return m;
}

// About the given number of megapixels, at the 3:2 sides of a camera.
inline cv::Mat makePhotoOfMegapixels(double megapixels)
{
    const int rows = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 / 1.5)));
    return makePhoto(static_cast<int>(std::lround(rows * 1.5)), rows);
}

inline const cv::Mat &photo20mp()
{
    static const cv::Mat photo = makePhoto(5472, 3648);
    return photo;
}

} // namespace vxbench
