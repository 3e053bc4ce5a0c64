#pragma once
// Picture size from the file's header, before anything is decoded: a small
// file can declare a picture of billions of pixels, and the chain holds tens
// of bytes per pixel. Covers every format the program offers to open (PNG,
// JPEG, BMP, TIFF, WebP, JPEG 2000, netpbm and PAM, PFM, Sun raster,
// Radiance HDR).

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <opencv2/core.hpp>

namespace vx {

// The size the header declares; nullopt when the format is not recognised or
// the header is cut short.
std::optional<cv::Size> pictureSizeFromHeader(const char *data, std::size_t size);
inline std::optional<cv::Size> pictureSizeFromHeader(const QByteArray &bytes)
{
    return pictureSizeFromHeader(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Largest picture the program opens, in megapixels: the setting
// "maxPictureMegapixels" (default 250, at least 1), cleaned to the ceiling
// when it is above it. The main chain holds about 14 bytes per pixel: a
// picture at the ceiling peaks near 7 GB.
constexpr int kDefaultPictureLimitMegapixels = 250;
constexpr int kPictureLimitCeilingMegapixels = 500;
int pictureLimitMegapixels();

// Empty when a picture of this size may be opened, else the message that
// names the size and the limit.
QString pictureSizeRefusal(const cv::Size &size, int limitMegapixels);

} // namespace vx
