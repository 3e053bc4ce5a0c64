#pragma once
// Where the program may write a file the user named. A save goes through a
// temporary file that is then renamed over the target, so an existing device
// node, pipe or folder of that name would be replaced by a regular file:
// such targets are refused. A symbolic link to a regular file stays allowed.

#include <QSaveFile>
#include <QString>

namespace vx {

// Empty when path may be written, else the reason.
QString saveTargetRefusal(const QString &path);

// A QSaveFile whose open() refuses such targets, with the reason as its
// errorString().
class TargetSaveFile : public QSaveFile {
public:
    explicit TargetSaveFile(const QString &name) : QSaveFile(name) {}
    bool open(OpenMode mode) override;
};

} // namespace vx
