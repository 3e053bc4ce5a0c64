/*
 * Checks the organisation's settings files before the program opens them, and repairs what it can.
 * A file's kind and size are checked before any byte is read. readSettingsText then judges the
 * bytes: an unreadable file is set aside as "<path>.damaged", and refused keys are cut out by
 * their byte ranges. The cut text replaces the file only when all of it reached the disk, with the
 * old file kept beside it as ".damaged".
 */
#include "settings/SettingsFileCheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>

#include "settings/AppSettings.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

namespace {
// rename(2) itself: QFile::rename falls back to copying, which opens the
// file and blocks on a pipe.
bool renameInPlace(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Missing also covers a file that exists but cannot be opened; Irregular is anything that is not a
// regular file.
enum class Content { Missing, Read, TooLarge, Irregular };

// Writes `bytes` over `path` when all of them reached the disk, the file as
// it was then renamed to `keptAs`; else the reason, and nothing changed.
QString replaceKeeping(const QString &path, const QByteArray &bytes, const QString &keptAs)
{
    // Until commit, the bytes go to a temporary file and the file at path is untouched.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    if (const QString failure = vx::writeWholeToDisk(out, bytes); !failure.isEmpty())
        return failure;
    // The old file moves to keptAs before commit renames the temporary into place. On failure,
    // errno still holds the rename's reason, and the uncommitted save file is discarded.
    if (!renameInPlace(path, keptAs))
        return qt_error_string(errno);
    // Commit failed: the old file is renamed back, so path holds it again.
    if (!out.commit()) {
        const QString reason = out.errorString();
        renameInPlace(keptAs, path);
        return reason;
    }
    return {};
}

// The bytes of the regular file at `path`, its size checked first.
Content readSettingsFile(const QString &path, QByteArray *bytes)
{
    const QFileInfo info(path);
    // A dangling link does not exist for QFileInfo but is a link, so it reaches isFile, which is
    // false, and counts as Irregular.
    if (!info.exists() && !info.isSymLink())
        return Content::Missing;
    if (!info.isFile())
        return Content::Irregular;
    if (info.size() > vx::kMaxSettingsFileBytes)
        return Content::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Content::Missing;
    // The size is taken again from the opened file, so a file that grew after the first look is
    // still refused.
    if (file.size() > vx::kMaxSettingsFileBytes)
        return Content::TooLarge;
    *bytes = file.read(file.size());
    return Content::Read;
}

} // namespace

namespace vx {
bool setSettingsFileAside(const QString &path, const QString &reason)
{
    const QString aside = path + ".damaged";
    if (renameInPlace(path, aside)) {
        qWarning().noquote() << "Settings file" << path << "not read -" << reason << "- it is set aside as" << aside;
        return true;
    }
    qWarning().noquote() << "Settings file" << path << "not read -" << reason << "- and it cannot be set aside -"
                         << qt_error_string(errno);
    return false;
}

// True for anything at path that is neither missing nor a regular file, even when renaming it
// failed.
bool refuseIrregularSettingsFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return false;
    setSettingsFileAside(path, "it is not a regular file");
    return true;
}

// Returns a null string when the file is missing or nothing is refused. It returns an empty,
// non-null string when the file as a whole cannot be read, else the first refused key.
QString firstUnsafeSerialisedKey(const QString &path)
{
    QByteArray bytes;
    switch (readSettingsFile(path, &bytes)) {
    case Content::Missing:
        return {};
    case Content::TooLarge:
    case Content::Irregular:
        return QString("");
    case Content::Read:
        break;
    }
    const SettingsText text = readSettingsText(bytes);
    if (!text.unreadable.isEmpty())
        return QString("");
    return text.refused.isEmpty() ? QString() : text.refused.first().key;
}

// Returns the keys cut out; empty when nothing was cut, including when the file was set aside or
// could not be replaced.
QStringList dropUnsafeSerialisedSettings(const QString &path)
{
    QByteArray content;
    switch (readSettingsFile(path, &content)) {
    case Content::Missing:
        return {};
    case Content::Irregular:
        setSettingsFileAside(path, "it is not a regular file");
        return {};
    case Content::TooLarge:
        setSettingsFileAside(path, "it is too large for a settings file");
        return {};
    case Content::Read:
        break;
    }
    const SettingsText text = readSettingsText(content);
    if (!text.unreadable.isEmpty()) {
        setSettingsFileAside(path, text.unreadable);
        return {};
    }
    if (text.refused.isEmpty())
        return {};
    QStringList dropped;
    QByteArray kept;
    kept.reserve(content.size());
    // The ranges are taken in list order, each [start, end). For example, 10–20 and 30–35 in a
    // 50-byte file keep bytes 0–9, 20–29 and 35–49.
    int from = 0;
    for (const RefusedSetting &entry : text.refused) {
        kept += content.mid(from, entry.start - from);
        from = entry.end;
        dropped << entry.key;
    }
    kept += content.mid(from);
    // What is cut out counted in the file's size: the rest may hold too
    // many key characters for its own.
    if (const SettingsText rest = readSettingsText(kept); !rest.unreadable.isEmpty()) {
        setSettingsFileAside(path, rest.unreadable);
        return {};
    }

    // A link stays: the file it leads to is cut, and kept beside itself.
    const QString target = QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath() : path;
    // For a link, the copy lands beside the file it leads to, not beside the link.
    const QString copy = target + ".damaged";
    if (const QString failure = replaceKeeping(target, kept, copy); !failure.isEmpty()) {
        qWarning().noquote() << "Settings values" << dropped.join(", ") << "of" << path
                             << "are not values the program stores and are not read; they cannot be cut out -"
                             << failure << "- the file is left as it was";
        return {};
    }
    qWarning().noquote() << "Settings values" << dropped.join(", ") << "dropped from" << path
                         << "- they are not values the program stores; the file as it was is kept as" << copy;
    return dropped;
}

void dropUnsafeSerialisedSettingsOfOrganisation()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QDir dir(config + '/' + kOrganisation);
    // Pipes and folders named like a settings file too.
    const auto entries =
        dir.entryInfoList({"*.conf"}, QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Every *.conf entry of the organisation folder is checked, whatever its kind, so pipes and
    // folders get set aside.
    for (const QFileInfo &info : entries)
        dropUnsafeSerialisedSettings(info.absoluteFilePath());
    // The organisation's own file beside the folder is checked last.
    dropUnsafeSerialisedSettings(config + '/' + kOrganisation + ".conf");
}
} // namespace vx
