#pragma once
// Reads the tracer's input picture with libpng or libjpeg alone (OpenCV's
// image codecs would load about 140 libraries, GDAL and its kin, at every
// start of the tracer), or as binary netpbm (P4 bitmap, P5 grey, P6 colour,
// 8 bits) by hand. Grey pictures come back as 8-bit grey, all others (PNG
// with palette, alpha or 16 bits too) as 8-bit BGR; transparent pixels are
// laid on white, the paper the tracer assumes. Plain 8-bit PNGs (what the
// vectorizer writes) are decoded row by row straight into the result.

#include <cstdint>
#include <string>

#include "Raster.h"

namespace itv {

// Empty with a reason in error when the file is missing, damaged or of
// another format. grey: black-and-white mode, which needs grey alone; a
// plain colour PNG then comes back grey (greyOf), a third of the pixels to
// write and keep.
// Pictures of more than maxPixels pixels are refused from their header, and
// so is a path that is not a regular file.
constexpr std::uint64_t kDefaultMaxPixels = 250000000;
Picture readPicture(const std::string &path, std::string &error, bool grey = false,
                    std::uint64_t maxPixels = kDefaultMaxPixels);

} // namespace itv
