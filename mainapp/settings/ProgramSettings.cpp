#include "settings/ProgramSettings.h"

#include <QCoreApplication>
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

// What the write function did in the last save of each file: no entry
// when Qt stopped before calling it (or nothing was pending), else the
// reason it failed or the text it handed back to be committed.
struct WriteRecord {
    QString failure;
    QByteArray text;
};

QHash<QString, WriteRecord> &writeRecords()
{
    static auto *records = new QHash<QString, WriteRecord>;
    return *records;
}

void forgetWrite(const QString &path)
{
    QMutexLocker lock(&filesMutex());
    writeRecords().remove(path);
}

void recordWrite(const QString &path, const WriteRecord &record)
{
    QMutexLocker lock(&filesMutex());
    writeRecords().insert(path, record);
}

bool lastWriteOf(const QString &path, WriteRecord *record)
{
    QMutexLocker lock(&filesMutex());
    const auto found = writeRecords().constFind(path);
    if (found == writeRecords().constEnd())
        return false;
    *record = *found;
    return true;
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
            return QCoreApplication::translate("vx::ProgramSettings", "it was not read, so it is not replaced");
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
    WriteRecord record;
    record.text = vx::settingsText(map);
    record.failure = writeFailure(device, map, record.text);
    recordWrite(fileNameOf(device), record);
    return record.failure.isEmpty();
}

QString lockFileFailure(const QString &path)
{
    QLockFile lock(path + ".lock");
    if (lock.tryLock(0))
        return {};
    // Another program's lock: Qt waits for it rather than fail.
    if (lock.error() == QLockFile::LockFailedError)
        return {};
    // QLockFile keeps the system's reason to itself: a file made in its
    // place, as it makes it, meets the same.
    QString reason;
    QFile probe(path + ".lock");
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        reason = probe.errorString();
    } else {
        const QByteArray line = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (probe.write(line) != line.size() || !probe.flush())
            reason = probe.errorString();
        // QFile::remove keeps a file whose last bytes it cannot flush.
        probe.close();
        QFile::remove(probe.fileName());
    }
    // A window shows the reasons: they are translated.
    if (reason.isEmpty())
        return QCoreApplication::translate("vx::ProgramSettings", "its lock file cannot be made");
    return QCoreApplication::translate("vx::ProgramSettings", "its lock file cannot be made: %1").arg(reason);
}

// The step at which Qt stops before it hands the settings to the write
// function, found by taking its steps again in its order: the file opened
// for writing (or a new one made beside it), its lock file, the save file.
// Empty when each of them works now.
QString blockedSaveStep(const QString &path)
{
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadWrite))
            return existing.errorString();
        existing.close();
    } else {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile fresh(path);
        if (!fresh.open(QIODevice::WriteOnly))
            return fresh.errorString();
        fresh.cancelWriting();
    }
    if (const QString lock = lockFileFailure(path); !lock.isEmpty())
        return lock;
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    return {};
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    forgetWrite(path);
    sync();
    // Qt keeps the first failure it met, also one of an earlier save of
    // keys it still holds for the file (made when this object was made):
    // what happened to this save is read from the write function's record
    // and the file itself.
    QString reason;
    WriteRecord written;
    if (lastWriteOf(path, &written)) {
        reason = written.failure;
        if (reason.isEmpty() && status() != QSettings::NoError && contentOf(path) != written.text)
            reason = QCoreApplication::translate("vx::ProgramSettings", "it cannot be replaced");
    } else if (status() == QSettings::AccessError) {
        // Qt writes no file it cannot read, and stops at the first of its
        // steps towards the save that fails.
        reason = whyNotReadable(path);
        if (reason.isEmpty())
            reason = blockedSaveStep(path);
    }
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
