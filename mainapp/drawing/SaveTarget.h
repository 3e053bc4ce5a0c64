#pragma once
// Where the program may write a file the user named. A save goes through a
// temporary file that is then renamed over the target, so an existing device
// node, pipe or folder of that name would be replaced by a regular file:
// such targets are refused. A symbolic link to a regular file stays allowed.

#include <QSaveFile>
#include <QString>
#include <opencv2/core.hpp>

namespace vx {

// Empty when path may be written, else the reason.
QString saveTargetRefusal(const QString &path);

// A QSaveFile whose open() refuses such targets, with the reason as its
// errorString().
class TargetSaveFile : public QSaveFile {
public:
    explicit TargetSaveFile(const QString &name) : QSaveFile(name) {}
    // Unbuffered, and every write goes on until all is written or the
    // system refuses with a reason: a buffered write cut short by a full
    // disk was committed as a cut-off file.
    bool open(OpenMode mode) override;

protected:
    qint64 writeData(const char *data, qint64 len) override;
};

// Writes the bytes whole or not at all: into a temporary file beside path,
// renamed over it only when everything was written, so a failed write (no
// space, no permission, folder gone) leaves an earlier file as it was. On
// failure: false, *failure set to the reason, and a log line with the path.
bool writeFileWhole(const QString &path, const char *data, qint64 size, QString *failure);

// Encodes the picture in the format its suffix names (or `format`, as
// "png", when the path's suffix is not the format) and writes it whole. The
// encoded picture is held in memory once, never a half-written file. Memory
// running out while encoding is a failure like any other (nothing thrown);
// *outOfMemory (when given) tells it apart.
bool writePictureWhole(const QString &path, const cv::Mat &picture, QString *failure,
                       const QString &format = QString(), bool *outOfMemory = nullptr);

// A name beside path that no file (or link) holds now: path, a dot and a
// few random letters; for a file written first and renamed over path.
QString unusedNameBeside(const QString &path);

// rename(2): replaces `to` in one step (QFile::rename does not replace, and
// falls back to copying, which opens the file and blocks on a pipe; the
// settings check, which cannot link this, has the same call). False
// with the system's reason in *reason.
bool replaceFile(const QString &from, const QString &to, QString *reason = nullptr);

// "The file "<path>" could not be written: <reason>", for message boxes.
QString writeFailureText(const QString &path, const QString &reason);

} // namespace vx
