#pragma once
// The one way the program reads a picture file: only a regular, non-empty
// file; a picture whose header declares more than the picture limit is
// refused before anything is decoded (formats whose header is not read are
// checked once decoded); the file is read once and decoded from memory as
// often as the caller asks (colour, grey, unchanged). A JPEG whose decoder
// reports damage (data cut short, corrupt entropy data) decodes without an
// error, grey or colour-shifted where the data is missing, so it is refused
// unless the caller accepts damaged pictures. Other formats fail to decode
// when damaged. Thread-safe once the limit is given.

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <opencv2/core.hpp>
#include <vector>

namespace vx {

struct PictureReadOptions {
    // Megapixels; 0 reads the setting (pictureLimitMegapixels), which a
    // worker thread should rather have read for it.
    int limitMegapixels = 0;
    bool refuseDamaged = true;
};

// One picture per cv::imdecode flag of `decodings`, in that order; empty with
// *failure set to why when the file is refused or cannot be decoded.
std::vector<cv::Mat> readPictureAs(const QString &path, std::initializer_list<int> decodings, QString *failure,
                                   const PictureReadOptions &options = {});
cv::Mat readPicture(const QString &path, int decoding, QString *failure = nullptr,
                    const PictureReadOptions &options = {});

// Largest picture file read at this picture limit: an uncompressed picture
// at the limit with 16-bit colour (6 bytes a pixel) and room for metadata,
// and never more than one buffer can hold. A larger file is refused before
// it is read: trailing bytes would otherwise all be read into memory.
qint64 pictureFileSizeLimit(int limitMegapixels);
// Empty when a file of this many bytes may be read, else the reason.
QString pictureFileSizeRefusal(qint64 bytes, int limitMegapixels);

// Empty when the decoder reports no damage, else its report (for example
// "Premature end of JPEG file"). Only JPEG is examined.
QString pictureDamage(const QByteArray &bytes);

} // namespace vx
