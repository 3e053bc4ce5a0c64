#pragma once
// A home of its own for one run of the real program: configuration and data
// folders in a temporary folder, What's New already seen (so no modal dialog
// waits), no start-up pause, the offscreen platform.
#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/App.h"

struct ProgramHome {
    QTemporaryDir dir;

    // False when the folders cannot be made.
    bool prepare()
    {
        if (!dir.isValid() || !QDir(dir.path()).mkpath("config/BRELTAQ"))
            return false;
        QSettings seen(dir.filePath("config/BRELTAQ/Velorix-WhatsNew.conf"), QSettings::IniFormat);
        seen.setValue("lastSavedAppVersion", App::getVersion());
        seen.sync();
        return seen.status() == QSettings::NoError;
    }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
    QString logPath() const { return dir.filePath("data/BRELTAQ/Velorix/Velorix.log"); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_DATA_HOME", dir.filePath("data"));
        environment.insert("VELORIX_STARTUP_PAUSE_MS", "0");
        return environment;
    }
};
