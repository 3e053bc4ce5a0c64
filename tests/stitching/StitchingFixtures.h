#pragma once
// Synthetic stitching input made in the test: a seeded texture (blurred
// noise with blobs, rich in SIFT features), crops of it at known offsets and
// perspective views with known homographies, written to a folder.
#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace stitchfix {

// A file-size limit for settings files on a full disk: room for Qt's lock
// file, not for the settings (about 190 bytes), so the cut comes at the end
// of the settings text where Qt's buffered save did not see it.
constexpr unsigned kSettingsRoomBytes = 128;

inline cv::Mat texture(cv::Size size, std::uint64_t seed)
{
    cv::RNG rng(seed);
    cv::Mat noise(size, CV_8UC3);
    rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 1.2);
    for (int i = 0; i < size.area() / 900; ++i) {
        const cv::Point c(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Scalar colour(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
        if (i % 2)
            cv::circle(noise, c, rng.uniform(3, 14), colour, cv::FILLED, cv::LINE_AA);
        else
            cv::rectangle(noise, cv::Rect(c, cv::Size(rng.uniform(4, 20), rng.uniform(4, 20))), colour, cv::FILLED);
    }
    return noise;
}

// The picture seen through h (scene -> picture coordinates), size out.
inline cv::Mat view(const cv::Mat &scene, const cv::Matx33d &h, cv::Size out)
{
    cv::Mat picture;
    cv::warpPerspective(scene, picture, cv::Mat(h), out, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    return picture;
}

inline cv::Matx33d shift(double dx, double dy) { return cv::Matx33d(1, 0, dx, 0, 1, dy, 0, 0, 1); }

inline QString write(const QString &folder, const QString &name, const cv::Mat &picture)
{
    const QString path = folder + "/" + name;
    cv::imwrite(path.toStdString(), picture, {cv::IMWRITE_JPEG_QUALITY, 97});
    return path;
}

// How far (px, the larger of the two axes) the patch of result at topLeft
// lies from where the scene has it (sceneTopLeft): the best match of the
// patch within +-radius. The blends truncate positions to whole pixels, so
// a perfect result may be one pixel off on either axis, never more.
inline double patchDisplacement(const cv::Mat &result, cv::Point topLeft, const cv::Mat &scene, cv::Point2d sceneTopLeft,
                                int patch = 24, int radius = 6)
{
    const cv::Rect window(cv::Point(int(std::lround(sceneTopLeft.x)) - radius, int(std::lround(sceneTopLeft.y)) - radius),
                          cv::Size(patch + 2 * radius, patch + 2 * radius));
    if ((window & cv::Rect(0, 0, scene.cols, scene.rows)) != window ||
        (cv::Rect(topLeft, cv::Size(patch, patch)) & cv::Rect(0, 0, result.cols, result.rows)).area() != patch * patch)
        return -1;
    cv::Mat score;
    cv::matchTemplate(scene(window), result(cv::Rect(topLeft, cv::Size(patch, patch))), score, cv::TM_SQDIFF);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, &best);
    const cv::Point2d found(window.x + best.x, window.y + best.y);
    return std::max(std::abs(found.x - sceneTopLeft.x), std::abs(found.y - sceneTopLeft.y));
}

} // namespace stitchfix
