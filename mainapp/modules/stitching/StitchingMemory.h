#pragma once
// How much memory a stitching run takes, and how much the machine can still
// give it. A run is refused before a step whose estimate does not fit, not
// ended by a failed allocation half-way (or by the system's out-of-memory
// killer, which ends the whole program).

#include <QString>
#include <QtGlobal>
#include <functional>
#include <opencv2/core.hpp>
#include <vector>

namespace stitching {

// Bytes the machine can still give the process (availableProcessMemory:
// free memory and what the system can drop at once, within an address-space
// limit); negative when it cannot be told, which refuses nothing.
qint64 availableMemoryBytes();

// Puts f in force in place of asking the system (an empty one restores
// that) and returns the function that was in force.
using AvailableMemoryFunction = std::function<qint64()>;
AvailableMemoryFunction setAvailableMemoryFunction(AvailableMemoryFunction f);

// The feature step describes one picture at a time: the SIFT scale space of
// the picture doubled in size (float, six blurred layers and five
// differences per octave) takes about this much per pixel of the picture.
constexpr qint64 kFeatureBytesPerPixel = 230;
// Key points and descriptors kept for the matching, per picture pixel
// (textured photographs: about one key point per 100 pixels, 540 bytes each).
constexpr qint64 kKeyPointBytesPerPixel = 6;

// A decoded picture is held in colour (3 bytes a pixel) and grey (1); a PNG
// may add its visibility mask (1).
constexpr qint64 kDecodedBytesPerPixel = 4;
constexpr qint64 kMaskBytesPerPixel = 1;

// The picture size the file's header declares (read from the file's
// beginning, nothing decoded); empty when the header does not tell, or the
// path is no regular file.
cv::Size declaredSize(const QString &path);

// What the feature step takes on top of the decoded pictures the run holds,
// for pictures of these many pixels: the scale space of the largest picture
// and every picture's key points.
qint64 featureStepExtraBytes(const std::vector<qint64> &picturePixels);
// Bytes the blend allocates: the canvas (and, with two bands, the two band
// canvases and every picture's two bands).
qint64 blendBytes(cv::Size canvas, const std::vector<cv::Mat> &colorImages, bool twoBands);

// Empty when `more` further bytes fit what the machine can give (or that is
// unknown), else the text naming the run's estimate (`held` is what the run
// already holds) and what is available.
QString memoryRefusal(qint64 held, qint64 more);

} // namespace stitching
