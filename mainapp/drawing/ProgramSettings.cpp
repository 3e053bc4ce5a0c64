/*
 * Registers the program's own reader and writer with QSettings as a custom "conf" format, once per
 * process, and gives every ProgramSettings that format. The organisation-and-application
 * constructor first runs preparedFormat, which checks each file path QSettings will open for those
 * names, so the check is done before the QSettings base opens anything. readOwnFormat and
 * writeOwnFormat are the callbacks QSettings uses for every file of the format.
 */
#include "drawing/ProgramSettings.h"

#include <QDebug>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include "drawing/SettingsFileCheck.h"
#include "drawing/SettingsReader.h"
#include "drawing/SettingsWriter.h"

namespace {
// Names the device in log lines; a device that is not a file, such as a buffer, is logged as
// "settings".
QString fileNameOf(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file ? file->fileName() : QString("settings");
}

bool readOwnFormat(QIODevice &device, QSettings::SettingsMap &map)
{
    // An oversized file is not read at all, and false makes QSettings treat the file as
    // unreadable.
    if (device.size() > vx::kMaxSettingsFileBytes) {
        qWarning().noquote() << "Settings file" << fileNameOf(device) << "not read - it is too large for a settings file";
        return false;
    }
    // Entries the reader refuses are only logged; the values it accepts are still used.
    const vx::SettingsText text = vx::readSettingsText(device.read(device.size()));
    if (!text.refused.isEmpty()) {
        QStringList keys;
        for (const vx::RefusedSetting &entry : text.refused)
            keys << entry.key;
        qWarning().noquote() << "Settings values" << keys.join(", ") << "of" << fileNameOf(device)
                             << "not read - they are not values the program stores";
    }
    map = text.values;
    return true;
}

// True only when every byte of the text reached the device; a short write counts as failure.
bool writeOwnFormat(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray text = vx::settingsText(map);
    return device.write(text) == text.size();
}

QString userConfigFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString systemConfigFolder() { return QLibraryInfo::location(QLibraryInfo::SettingsPath); }
} // namespace

namespace vx {
// preparedFormat runs in the initializer list, so the paths are checked before the QSettings base
// opens them.
ProgramSettings::ProgramSettings(const QString &organisation, const QString &application, QObject *parent)
    : QSettings(preparedFormat(organisation, application), QSettings::UserScope, organisation, application, parent)
{
}

// No paths are checked here: the chosen file is opened as given, in the own format.
ProgramSettings::ProgramSettings(const QString &filePath, QObject *parent)
    : QSettings(filePath, format(), parent)
{
}

QSettings::Format ProgramSettings::format()
{
    // The static local is initialised once, on first call, so the format is registered once and
    // the system path is set once.
    static const QSettings::Format own = [] {
        const QSettings::Format registered =
            QSettings::registerFormat("conf", readOwnFormat, writeOwnFormat, Qt::CaseSensitive);
        QSettings::setPath(registered, QSettings::SystemScope, systemConfigFolder());
        return registered;
    }();
    return own;
}

QSettings::Format ProgramSettings::preparedFormat(const QString &organisation, const QString &application)
{
    const QSettings::Format own = format();
    // Every file QSettings opens for these names, in its order.
    const QString user = userConfigFolder() + '/';
    refuseIrregularSettingsFile(user + organisation + '/' + application + ".conf");
    refuseIrregularSettingsFile(user + organisation + ".conf");
    const QString system = systemConfigFolder() + '/';
    // Once a system file is reported and still exists, the system scope is pointed into the user's
    // organisation folder, so the system fallbacks are not read.
    for (const QString &path : {system + organisation + '/' + application + ".conf", system + organisation + ".conf"}) {
        // The system's files cannot be set aside: its fallbacks are given up.
        if (refuseIrregularSettingsFile(path) && QFileInfo::exists(path))
            QSettings::setPath(own, QSettings::SystemScope, user + organisation + "/.no-system-settings");
    }
    return own;
}
} // namespace vx
