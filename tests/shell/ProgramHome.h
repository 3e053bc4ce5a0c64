#pragma once
// A home of its own for one run of the real program: configuration and data
// folders in a temporary folder, What's New already seen (so no modal dialog
// waits), no start-up pause, the offscreen platform.
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include "BuildPaths.h"
#include "shell/App.h"

// A trace the main window writes at every start.
inline const QString kStartTrace = "getObservableImageInViewIndex() index : 0";

// The whole file as UTF-8 text; empty when it cannot be read.
inline QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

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
    // Starts the installed program (or the tests' own build of it) in this
    // home, its terminal output read from the process.
    void start(QProcess &velorix, const QProcessEnvironment &environment, const QString &build = program()) const
    {
        velorix.setProcessEnvironment(environment);
        velorix.setWorkingDirectory(dir.path());
        velorix.setProcessChannelMode(QProcess::MergedChannels);
        velorix.start(build, QStringList());
    }
    static QString program() { return vxpaths::binDir() + "/Velorix"; }
    // Waits until this home's log holds trace or the program ended (a minute
    // at most); true while it still runs.
    bool waitForTrace(QProcess &velorix, const QString &trace) const
    {
        QElapsedTimer clock;
        clock.start();
        while (!readAll(logPath()).contains(trace) && clock.elapsed() < 60000 &&
               velorix.state() == QProcess::Running)
            velorix.waitForReadyRead(200);
        return velorix.state() == QProcess::Running;
    }
};
