#pragma once
// The 20-megapixel test picture the raster benchmarks share: a smooth colour
// gradient with filled shapes, sensor noise and a slight lens softness, so it
// has edges and flat areas as in a photo of parts on a table. Made once.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace vxbench {

inline const cv::Mat &photo20mp()
{
    static const cv::Mat photo = [] {
        const int rows = 3648;
        const int cols = 5472;
        cv::Mat m(rows, cols, CV_8UC3);
        for (int y = 0; y < rows; ++y) {
            auto *row = m.ptr<cv::Vec3b>(y);
            for (int x = 0; x < cols; ++x)
                row[x] = cv::Vec3b(static_cast<uchar>(90 + 60 * x / cols), static_cast<uchar>(110 + 50 * y / rows),
                                   static_cast<uchar>(140 + 40 * (x + y) / (rows + cols)));
        }
        cv::RNG rng(20240101);
        for (int i = 0; i < 400; ++i) {
            const cv::Point c(rng.uniform(0, cols), rng.uniform(0, rows));
            const cv::Scalar colour(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
            if (i % 2)
                cv::circle(m, c, rng.uniform(20, 300), colour, cv::FILLED, cv::LINE_AA);
            else
                cv::rectangle(m, cv::Rect(c, cv::Size(rng.uniform(40, 600), rng.uniform(40, 600))), colour, cv::FILLED);
        }
        cv::Mat noise(m.size(), CV_8UC3);
        rng.fill(noise, cv::RNG::NORMAL, 0, 6);
        cv::add(m, noise, m, cv::noArray(), CV_8UC3);
        cv::GaussianBlur(m, m, cv::Size(3, 3), 0);
        return m;
    }();
    return photo;
}

} // namespace vxbench
