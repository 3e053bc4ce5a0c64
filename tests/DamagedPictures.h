#pragma once
// Picture files as they arrive damaged or hostile: a JPEG cut short or with
// bytes overwritten (the decoder fills in grey and only warns), a PNG whose
// header declares far more pixels than the file holds, a named pipe and an
// empty file. Each kind is made from a good picture by name, so that the
// tables of several readers share it.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sys/stat.h>
#include <vector>

namespace damaged {

// A 16 x 16 PNG followed by 1.9 GB of zero bytes, made sparse: cheap to
// make, and a reader that reads the whole file pays for all of it.
inline const char *kPaddedPicture = "16 x 16 picture padded to 1.9 GB";
constexpr qint64 kPaddedSize = 1900000000;

// The kinds every reader refuses.
inline QStringList kinds()
{
    return {"cut in half", "400 bytes overwritten in the middle", "end cut off", "400 bytes overwritten near the end",
            "header of 30000 x 30000 pixels", "named pipe", "empty file"};
}

// How the picture reader explains its refusal of each kind (the start of
// the text; every reader that refuses a kind gives this reason).
inline QString reason(const QString &kind)
{
    const QString damage = "The picture is damaged: ";
    if (kind == "cut in half" || kind == "end cut off")
        return damage + "Premature end of JPEG file";
    if (kind == "400 bytes overwritten in the middle" || kind == "400 bytes overwritten near the end")
        return damage;
    if (kind == "header of 30000 x 30000 pixels")
        return "The picture is 30000 x 30000 pixels (900.0 megapixels); pictures above 250 megapixels are not "
               "opened.";
    if (kind == "named pipe")
        return "It is not a regular file.";
    if (kind == "empty file")
        return "The file is empty.";
    return QString();
}

inline QByteArray encoded(const cv::Mat &picture, const char *suffix)
{
    std::vector<uchar> bytes;
    cv::imencode(suffix, picture, bytes, {cv::IMWRITE_JPEG_QUALITY, 95});
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// Writes `picture` to `path` damaged as `kind` says; false when the kind is
// unknown or the file cannot be made.
inline bool write(const QString &path, const cv::Mat &picture, const QString &kind)
{
    if (kind == kPaddedPicture) { // made of its own picture
        QFile file(path);
        const QByteArray small = encoded(cv::Mat(16, 16, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
        return file.open(QIODevice::WriteOnly) && file.write(small) == small.size() && file.resize(kPaddedSize);
    }
    QByteArray bytes = encoded(picture, ".jpg");
    const auto overwrite = [&bytes](int at) {
        cv::RNG rng(400);
        for (int i = at; i < at + 400 && i < bytes.size(); ++i)
            bytes[i] = char(rng.uniform(0, 256));
    };
    if (kind == "cut in half") {
        bytes.truncate(bytes.size() / 2);
    } else if (kind == "400 bytes overwritten in the middle") {
        overwrite(bytes.size() / 2);
    } else if (kind == "end cut off") {
        bytes.truncate(bytes.size() * 19 / 20); // the last rows are missing
    } else if (kind == "400 bytes overwritten near the end") {
        overwrite(bytes.size() * 19 / 20);
    } else if (kind == "header of 30000 x 30000 pixels") {
        bytes = encoded(picture, ".png");
        for (int k = 0; k < 4; ++k) { // width and height, big-endian
            bytes[16 + k] = char(30000u >> (24 - 8 * k));
            bytes[20 + k] = char(30000u >> (24 - 8 * k));
        }
    } else if (kind == "named pipe") {
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    } else if (kind == "empty file") {
        bytes.clear();
    } else {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace damaged
