#include "drawing/PictureReader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
// jpeglib.h needs size_t and FILE declared before it, and jerror.h its
// configuration.
#include <jpeglib.h>
#include <jerror.h>

#include "drawing/FailureText.h"
#include "drawing/LocaleNumber.h"
#include "drawing/PictureHeader.h"

namespace vx {

namespace {

// libjpeg reports a damaged stream as warnings and decodes on, filling what
// is missing; these are the warnings that mean the picture data is not all
// there. Others (an unknown JFIF revision, an Adobe transform code) do not.
bool isDamageWarning(int code)
{
    switch (code) {
#if JPEG_LIB_VERSION >= 70 || defined(C_ARITH_CODING_SUPPORTED) || defined(D_ARITH_CODING_SUPPORTED)
    case JWRN_ARITH_BAD_CODE: // only in builds with arithmetic coding
#endif
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

struct DamageReport {
    jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf leave;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    auto *report = reinterpret_cast<DamageReport *>(info->err);
    info->err->format_message(info, report->text);
    std::longjmp(report->leave, 1);
}

void leaveOnDamage(j_common_ptr info, int level)
{
    // level < 0: a warning; the rest is tracing.
    if (level >= 0 || !isDamageWarning(info->err->msg_code))
        return;
    auto *report = reinterpret_cast<DamageReport *>(info->err);
    info->err->format_message(info, report->text);
    std::longjmp(report->leave, 1);
}

// Runs the whole stream through libjpeg's entropy decoder, which is where
// damage shows. Scaled to 1/8 without fancy upsampling, so that hardly any
// inverse transform or colour work is done and the row buffer stays small.
// Plain C data only between setjmp and longjmp. Returns false with the
// decoder's report in `report.text`.
bool jpegIsWhole(const unsigned char *data, unsigned long size, DamageReport &report)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info); // destroying it is safe whenever we leave
    info.err = jpeg_std_error(&report.manager);
    report.manager.error_exit = leaveOnError;
    report.manager.emit_message = leaveOnDamage;
    report.text[0] = '\0';
    if (setjmp(report.leave)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        ERREXIT(&info, JERR_NO_IMAGE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    info.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    jpeg_finish_decompress(&info); // reads on to the end marker
    jpeg_destroy_decompress(&info);
    return true;
}

constexpr qint64 kBytesPerPixelAtLimit = 6;
constexpr qint64 kMetadataAllowance = qint64(64) << 20;
// A QByteArray holds a little less than 2 GiB.
constexpr qint64 kLargestBuffer = qint64(2000) * 1000000;

QString megabytes(qint64 bytes) { return vx::localNumber(double(bytes) / 1e6, 'f', 1); }

} // namespace

qint64 pictureFileSizeLimit(int limitMegapixels)
{
    const qint64 bound = qint64(std::max(limitMegapixels, 1)) * 1000000 * kBytesPerPixelAtLimit + kMetadataAllowance;
    return std::min(bound, kLargestBuffer);
}

QString pictureFileSizeRefusal(qint64 bytes, int limitMegapixels)
{
    const qint64 limit = pictureFileSizeLimit(limitMegapixels);
    if (bytes <= limit)
        return QString();
    return QCoreApplication::translate("vx::PictureReader",
                                       "The file is %1 MB; with the picture limit of %2 megapixels, picture files "
                                       "above %3 MB are not opened.")
        .arg(megabytes(bytes), QString::number(limitMegapixels), megabytes(limit));
}

QString pictureDamage(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (bytes.size() < 3 || data[0] != 0xFF || data[1] != 0xD8)
        return QString();
    DamageReport report;
    if (jpegIsWhole(data, static_cast<unsigned long>(bytes.size()), report))
        return QString();
    return QString::fromLatin1(report.text);
}

std::vector<cv::Mat> readPictureAs(const QString &path, std::initializer_list<int> decodings, QString *failure,
                                   const PictureReadOptions &options)
{
    const auto fail = [failure](const QString &why) {
        if (failure)
            *failure = why;
        return std::vector<cv::Mat>();
    };
    if (failure)
        failure->clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(QCoreApplication::translate("vx::PictureReader", "The file does not exist."));
    // A device or pipe could be read without end.
    if (!info.isFile())
        return fail(QCoreApplication::translate("vx::PictureReader", "It is not a regular file."));
    // Before anything is read: the size alone can say the file is no picture
    // the limit allows.
    const int limit = options.limitMegapixels > 0 ? options.limitMegapixels : pictureLimitMegapixels();
    const QString tooLarge = pictureFileSizeRefusal(info.size(), limit);
    if (!tooLarge.isEmpty())
        return fail(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(
            QCoreApplication::translate("vx::PictureReader", "The file cannot be read: %1").arg(file.errorString()));
    // Read through QFile so non-ASCII paths work; decoded from memory.
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return fail(QCoreApplication::translate("vx::PictureReader", "The file is empty."));

    // What the header declares too large is refused before decoding.
    if (const std::optional<cv::Size> declared = pictureSizeFromHeader(bytes)) {
        const QString refusal = pictureSizeRefusal(*declared, limit);
        if (!refusal.isEmpty())
            return fail(refusal);
    }
    if (options.refuseDamaged) {
        const QString damage = pictureDamage(bytes);
        if (!damage.isEmpty())
            return fail(QCoreApplication::translate("vx::PictureReader", "The picture is damaged: %1").arg(damage));
    }

    const QString unreadable = QCoreApplication::translate(
        "vx::PictureReader", "It is not a picture the program can read, or it is damaged.");
    std::vector<cv::Mat> pictures;
    pictures.reserve(decodings.size());
    try {
        const cv::Mat buffer(1, bytes.size(), CV_8UC1, const_cast<char *>(bytes.constData()));
        for (const int decoding : decodings) {
            const cv::Mat picture = cv::imdecode(buffer, decoding);
            if (picture.empty())
                return fail(unreadable);
            // A format whose header was not read above is checked once decoded.
            const QString refusal = pictureSizeRefusal(picture.size(), limit);
            if (!refusal.isEmpty())
                return fail(refusal);
            pictures.push_back(picture);
        }
    } catch (const std::exception &e) {
        const bool library = dynamic_cast<const cv::Exception *>(&e) != nullptr;
        qWarning().noquote() << (library ? "Exception caught: cv::Exception: " : "Exception caught:") << e.what();
        // The file may be fine: it is memory that ran out (OpenCV's
        // allocator or std::bad_alloc).
        if (isOutOfMemory(e))
            return fail(QCoreApplication::translate("vx::PictureReader",
                                                    "There is not enough memory to decode the picture."));
        if (library)
            return fail(unreadable);
        return fail(QCoreApplication::translate("vx::PictureReader", "The picture could not be decoded: %1")
                        .arg(QString::fromLocal8Bit(e.what())));
    }
    return pictures;
}

cv::Mat readPicture(const QString &path, int decoding, QString *failure, const PictureReadOptions &options)
{
    std::vector<cv::Mat> pictures = readPictureAs(path, {decoding}, failure, options);
    return pictures.empty() ? cv::Mat() : pictures.front();
}

} // namespace vx
