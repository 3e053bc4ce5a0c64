/*
 * Screens the program's INI settings files before Qt opens them. readSettingsFile reads a file
 * only when it is regular and within kMaxSettingsFileBytes, and readSettingsText then lists the
 * refused entries with their byte spans and keys. firstUnsafeSerialisedKey reports only the first
 * of them. dropUnsafeSerialisedSettings rewrites the file without those spans and keeps a
 * ".damaged" copy. When the file is irregular, too large or cannot be rewritten, setAside renames
 * the file itself to that name.
 */
#include "drawing/SettingsFileCheck.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>

#include "drawing/AppSettings.h"
#include "drawing/SettingsReader.h"

namespace {
// rename(2) itself: QFile::rename falls back to copying, which opens the
// file and blocks on a pipe.
bool renameInPlace(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

enum class Content { Missing, Read, TooLarge, Irregular };

// The bytes of the regular file at `path`, its size checked first.
Content readSettingsFile(const QString &path, QByteArray *bytes)
{
    const QFileInfo info(path);
    // A dangling symlink does not exist, yet it is not treated as missing: it goes on to be
    // reported as Irregular.
    if (!info.exists() && !info.isSymLink())
        return Content::Missing;
    if (!info.isFile())
        return Content::Irregular;
    if (info.size() > vx::kMaxSettingsFileBytes)
        return Content::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Content::Missing;
    // The size is checked again on the opened file, which may have grown since the QFileInfo was
    // taken.
    if (file.size() > vx::kMaxSettingsFileBytes)
        return Content::TooLarge;
    *bytes = file.read(file.size());
    return Content::Read;
}

void setAside(const QString &path, const char *reason)
{
    const QString aside = path + ".damaged";
    if (renameInPlace(path, aside))
        qWarning().noquote() << "Settings file" << path << "not read -" << reason << "- it is set aside as" << aside;
    else
        qWarning().noquote() << "Settings file" << path << "not read -" << reason << "- and it cannot be set aside";
}
} // namespace

namespace vx {
bool refuseIrregularSettingsFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return false;
    setAside(path, "it is not a regular file");
    return true;
}

QString firstUnsafeSerialisedKey(const QString &path)
{
    QByteArray bytes;
    switch (readSettingsFile(path, &bytes)) {
    case Content::Missing:
        return {};
    case Content::TooLarge:
    case Content::Irregular:
        // This string is empty but not null, so a caller can tell a file that cannot be checked
        // from a clean or missing one, which give the null string.
        return QString("");
    case Content::Read:
        break;
    }
    const SettingsText text = readSettingsText(bytes);
    return text.refused.isEmpty() ? QString() : text.refused.first().key;
}

QStringList dropUnsafeSerialisedSettings(const QString &path)
{
    QByteArray content;
    switch (readSettingsFile(path, &content)) {
    case Content::Missing:
        return {};
    case Content::Irregular:
        setAside(path, "it is not a regular file");
        return {};
    case Content::TooLarge:
        setAside(path, "it is too large for a settings file");
        return {};
    case Content::Read:
        break;
    }
    const SettingsText text = readSettingsText(content);
    if (text.refused.isEmpty())
        return {};
    QStringList dropped;
    QByteArray kept;
    kept.reserve(content.size());
    // Copies the bytes between refused spans. With one entry spanning 4 to 18 in 30 bytes, kept is
    // bytes 0–3 followed by bytes 18–29. This relies on the entries being in file order and not
    // overlapping.
    int from = 0;
    for (const RefusedSetting &entry : text.refused) {
        kept += content.mid(from, entry.start - from);
        from = entry.end;
        dropped << entry.key;
    }
    kept += content.mid(from);

    const QString copy = path + ".damaged";
    // QFile::copy does not replace an existing file, so a copy left from an earlier run is removed
    // first.
    QFile::remove(copy);
    const bool copied = QFile::copy(path, copy);
    // QSaveFile writes beside the file and replaces it only at commit, so a failed write leaves
    // the original whole.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit()) {
        // The damaged entries must not stay: set the whole file aside.
        QFile::remove(copy);
        setAside(path, "it holds values the program never stores and cannot be rewritten");
        return dropped;
    }
    qWarning().noquote() << "Settings values" << dropped.join(", ") << "dropped from" << path
                         << "- they are not values the program stores;"
                         << (copied ? "the file as it was is kept as " + copy : QString("no copy could be kept"));
    return dropped;
}

void dropUnsafeSerialisedSettingsOfOrganisation()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QDir dir(config + '/' + kOrganisation);
    // Pipes and folders named like a settings file too.
    const auto entries =
        dir.entryInfoList({"*.conf"}, QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Irregular entries among these are set aside by the call rather than skipped.
    for (const QFileInfo &info : entries)
        dropUnsafeSerialisedSettings(info.absoluteFilePath());
    dropUnsafeSerialisedSettings(config + '/' + kOrganisation + ".conf");
}
} // namespace vx
