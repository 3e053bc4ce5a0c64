#include "drawing/SaveTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vx {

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
    return QSaveFile::open(mode);
}

} // namespace vx
