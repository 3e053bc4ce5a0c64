/*
 * Writes files the user named through a temporary file that is renamed over the target, refusing
 * targets that hold something other than a regular file. writePictureWhole encodes into memory and
 * hands the bytes to writeFileWhole, which uses TargetSaveFile; TargetSaveFile::open does the
 * refusal check and makes writes unbuffered, and writeData keeps writing until all bytes are out.
 * unusedNameBeside and replaceFile serve callers that manage their own temporary name and rename.
 */
#include "drawing/SaveTarget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "drawing/FailureText.h"

namespace vx {

// An empty or missing path is not refused, since QFileInfo reports it as not existing.
QString saveTargetRefusal(const QString &path)
{
    const QFileInfo info(path);
    // exists() and isFile() follow links: a link to a regular file passes, a
    // dangling link is replaced like a missing file.
    if (!info.exists() || info.isFile())
        return QString();
    return QCoreApplication::translate("vx::SaveTarget",
                                       "\"%1\" exists and is not a regular file; it is not overwritten.")
        .arg(QDir::toNativeSeparators(path));
}

bool TargetSaveFile::open(OpenMode mode)
{
    const QString refusal = saveTargetRefusal(fileName());
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
        return false;
    }
    // Unbuffered makes every write() reach writeData at once instead of waiting in Qt's buffer.
    return QSaveFile::open(mode | QIODevice::Unbuffered);
}

// Loops until all bytes are out: for len 100 written as 60 and then 40, it returns 100; a write of
// 0 or less returns -1 at once.
qint64 TargetSaveFile::writeData(const char *data, qint64 len)
{
    qint64 done = 0;
    while (done < len) {
        // A short write is retried: the retry fails with the system's
        // reason, which marks the file so that commit() refuses it.
        const qint64 written = QSaveFile::writeData(data + done, len - done);
        if (written <= 0)
            return -1;
        done += written;
    }
    return done;
}

bool writeFileWhole(const QString &path, const char *data, qint64 size, QString *failure)
{
    TargetSaveFile file(path);
    QString reason;
    // A refused target fails here, with the refusal as the error string.
    if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else if (file.write(data, size) != size || !file.commit())
        reason = file.errorString(); // the temporary file is removed with `file`
    if (reason.isEmpty())
        return true;
    qWarning().noquote() << "Could not write" << path << "-" << reason;
    if (failure)
        *failure = reason;
    return false;
}

bool writePictureWhole(const QString &path, const cv::Mat &picture, QString *failure, const QString &format,
                       bool *outOfMemory)
{
    if (outOfMemory)
        *outOfMemory = false;
    // The suffix is lowercased: "photo.JPG" with no format gives ".jpg"; an explicit format such
    // as "png" wins over the path's suffix.
    const QString suffix = (format.isEmpty() ? QFileInfo(path).suffix() : format).toLower();
    const auto fail = [&](const QString &reason) {
        qWarning().noquote() << "Could not write" << path << "-" << reason;
        if (failure)
            *failure = reason;
        return false;
    };
    if (picture.empty())
        return fail(QCoreApplication::translate("vx::SaveTarget", "There is no picture to write."));
    std::vector<uchar> encoded;
    try {
        const std::string extension = "." + suffix.toStdString();
        // Checked inside try, since OpenCV calls may throw; an empty suffix gets an empty name in
        // the message.
        if (suffix.isEmpty() || !cv::haveImageWriter(extension))
            return fail(QCoreApplication::translate("vx::SaveTarget", "The file type \"%1\" is not known.")
                            .arg(suffix.isEmpty() ? QString() : "." + suffix));
        if (!cv::imencode(extension, picture, encoded))
            return fail(
                QCoreApplication::translate("vx::SaveTarget", "The picture could not be encoded as \"%1\".")
                    .arg("." + suffix));
    } catch (const std::exception &e) {
        // The encoder's buffer is as large as the file: memory may run out.
        qWarning().noquote() << "Encoding" << path << "failed:" << e.what();
        if (isOutOfMemory(e)) {
            if (outOfMemory)
                *outOfMemory = true;
            return fail(failureReason(e));
        }
        return fail(QCoreApplication::translate("vx::SaveTarget", "The picture could not be encoded as \"%1\": %2")
                        .arg("." + suffix, failureReason(e)));
    }
    // Only a fully encoded buffer reaches the file; any encoding failure returned before this.
    return writeFileWhole(path, reinterpret_cast<const char *>(encoded.data()), qint64(encoded.size()), failure);
}

QString unusedNameBeside(const QString &path)
{
    QString name;
    do {
        // The number is below 0x1000000, so it takes one to five base-36 characters, e.g. "a.png"
        // becomes "a.png." followed by them.
        name = path + "." + QString::number(QRandomGenerator::global()->generate() % 0x1000000, 36);
    } while (QFileInfo(name).exists() || QFileInfo(name).isSymLink());
    return name;
}

bool replaceFile(const QString &from, const QString &to, QString *reason)
{
    // Paths are converted with QFile::encodeName to the form the C library expects.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString writeFailureText(const QString &path, const QString &reason)
{
    // The path is shown with the platform's separators.
    return QCoreApplication::translate("vx::SaveTarget", "The file \"%1\" could not be written: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace vx
