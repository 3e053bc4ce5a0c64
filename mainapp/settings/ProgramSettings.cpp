#include "settings/ProgramSettings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include "settings/SettingsFileCheck.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

namespace {
QString fileNameOf(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file ? file->fileName() : QString("settings");
}

// What follows is never destroyed: settings are saved at process exit too,
// by singletons destroyed after main returned.
QMutex &filesMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

// Files the reader refused whole and that stay where they are: the session's
// keys alone must not replace them.
QSet<QString> &refusedFiles()
{
    static auto *files = new QSet<QString>;
    return *files;
}

// The files whose failure was said this run: once each.
bool firstTimeSaid(const QString &path)
{
    static auto *said = new QSet<QString>;
    QMutexLocker lock(&filesMutex());
    if (said->contains(path))
        return false;
    said->insert(path);
    return true;
}

// Why the last write of each file failed in the write function; no entry
// after one that succeeded.
QHash<QString, QString> &writeFailures()
{
    static auto *failures = new QHash<QString, QString>;
    return *failures;
}

void setWriteFailure(const QString &path, const QString &failure)
{
    QMutexLocker lock(&filesMutex());
    if (failure.isEmpty())
        writeFailures().remove(path);
    else
        writeFailures().insert(path, failure);
}

QString writeFailureOf(const QString &path)
{
    QMutexLocker lock(&filesMutex());
    return writeFailures().value(path);
}

bool readSettings(QIODevice &device, QSettings::SettingsMap &map, bool programFile)
{
    const QString path = fileNameOf(device);
    vx::SettingsText text;
    // The size first: a file of gigabytes is not read into memory.
    text.unreadable = vx::settingsFileRefusal(device.size(), 0);
    if (text.unreadable.isEmpty())
        text = vx::readSettingsText(device.read(device.size()));
    if (!text.unreadable.isEmpty()) {
        if (programFile && vx::setSettingsFileAside(path, text.unreadable))
            return true; // the session starts a new file, as after the start-up check
        if (!programFile)
            qWarning().noquote() << "Settings file" << path << "not read -" << text.unreadable
                                 << "- it is left as it is and not replaced";
        QMutexLocker lock(&filesMutex());
        refusedFiles().insert(path);
        return false;
    }
    {
        QMutexLocker lock(&filesMutex());
        refusedFiles().remove(path);
    }
    if (!text.refused.isEmpty()) {
        QStringList keys;
        for (const vx::RefusedSetting &entry : text.refused)
            keys << entry.key;
        qWarning().noquote() << "Settings values" << keys.join(", ") << "of" << path
                             << "not read - they are not values the program stores";
    }
    map = text.values;
    return true;
}

bool readProgramFile(QIODevice &device, QSettings::SettingsMap &map) { return readSettings(device, map, true); }

bool readChosenFile(QIODevice &device, QSettings::SettingsMap &map) { return readSettings(device, map, false); }

// Why `text` of `map` cannot replace the file behind `device`; empty when
// all of it is on the disk. A failure here keeps the file as it was: Qt
// then drops its save file.
QString writeFailure(QIODevice &device, const QSettings::SettingsMap &map, const QByteArray &text)
{
    {
        QMutexLocker lock(&filesMutex());
        if (refusedFiles().contains(fileNameOf(device)))
            return QStringLiteral("it was not read, so it is not replaced");
    }
    // The reader would refuse the file: it is not written.
    if (const QString refusal = vx::settingsTextRefusal(map, text); !refusal.isEmpty())
        return refusal;
    // Qt hands over its save file.
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        return vx::writeWholeToDisk(*file, text);
    return device.write(text) == text.size() ? QString() : device.errorString();
}

bool writeSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QString failure = writeFailure(device, map, vx::settingsText(map));
    setWriteFailure(fileNameOf(device), failure);
    return failure.isEmpty();
}

// Why Qt could not open the file for saving (before any byte of it was
// written), found by taking its steps again.
QString whyNotWritable(const QString &path)
{
    QFile existing(path);
    if (existing.exists() && !existing.open(QIODevice::ReadWrite))
        return existing.errorString();
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    QLockFile lock(path + ".lock");
    if (!lock.tryLock(0))
        return QStringLiteral("its lock file cannot be made");
    return QStringLiteral("it cannot be replaced");
}

QString whyNotReadable(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.open(QIODevice::ReadOnly))
        return {};
    return file.errorString();
}

QString userConfigFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString systemConfigFolder() { return QLibraryInfo::location(QLibraryInfo::SettingsPath); }
} // namespace

namespace vx {
ProgramSettings::ProgramSettings(const QString &organisation, const QString &application, QObject *parent)
    : QSettings(preparedFormat(organisation, application), QSettings::UserScope, organisation, application, parent),
      m_statusAtStart(status())
{
    sayReadFailure();
}

ProgramSettings::ProgramSettings(const QString &filePath, QObject *parent)
    : QSettings(filePath, chosenFileFormat(), parent), m_statusAtStart(status())
{
    sayReadFailure();
}

ProgramSettings::~ProgramSettings() { saveFailure(); }

QString ProgramSettings::saveFailure()
{
    const QString path = fileName();
    setWriteFailure(path, QString());
    sync();
    QString reason = writeFailureOf(path);
    // Qt writes no file it could not read; that was said at the start.
    if (reason.isEmpty() && status() == QSettings::AccessError)
        reason = m_statusAtStart == QSettings::AccessError ? whyNotReadable(path) : whyNotWritable(path);
    if (!reason.isEmpty() && firstTimeSaid(path))
        qWarning().noquote() << "Settings file" << path << "cannot be saved -" << reason
                             << (QFileInfo::exists(path) ? "- nothing will be stored; the file as it was is kept"
                                                         : "- nothing will be stored");
    return reason;
}

void ProgramSettings::sayReadFailure() const
{
    if (m_statusAtStart != QSettings::AccessError)
        return;
    const QString path = fileName();
    if (const QString reason = whyNotReadable(path); !reason.isEmpty()) {
        if (firstTimeSaid(path))
            qWarning().noquote() << "Settings file" << path << "cannot be read -" << reason
                                 << "- nothing will be stored; the file is left as it is";
        return;
    }
    const QString fallback = userConfigFolder() + '/' + organizationName() + ".conf";
    if (const QString reason = whyNotReadable(fallback); !reason.isEmpty() && firstTimeSaid(fallback))
        qWarning().noquote() << "Settings file" << fallback << "cannot be read -" << reason
                             << "- it is left as it is";
}

QSettings::Format ProgramSettings::format()
{
    static const QSettings::Format own = [] {
        const QSettings::Format registered =
            QSettings::registerFormat("conf", readProgramFile, writeSettings, Qt::CaseSensitive);
        QSettings::setPath(registered, QSettings::SystemScope, systemConfigFolder());
        return registered;
    }();
    return own;
}

QSettings::Format ProgramSettings::chosenFileFormat()
{
    static const QSettings::Format chosen =
        QSettings::registerFormat("conf", readChosenFile, writeSettings, Qt::CaseSensitive);
    return chosen;
}

QSettings::Format ProgramSettings::preparedFormat(const QString &organisation, const QString &application)
{
    const QSettings::Format own = format();
    // Every file QSettings opens for these names, in its order.
    const QString user = userConfigFolder() + '/';
    refuseIrregularSettingsFile(user + organisation + '/' + application + ".conf");
    refuseIrregularSettingsFile(user + organisation + ".conf");
    const QString system = systemConfigFolder() + '/';
    for (const QString &path : {system + organisation + '/' + application + ".conf", system + organisation + ".conf"}) {
        // The system's files cannot be set aside: its fallbacks are given up.
        if (refuseIrregularSettingsFile(path) && QFileInfo::exists(path))
            QSettings::setPath(own, QSettings::SystemScope, user + organisation + "/.no-system-settings");
    }
    return own;
}
} // namespace vx
