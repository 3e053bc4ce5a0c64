#pragma once
// The settings store the tests share with the program's code: every settings
// file of the organisation under the user's config folder (each
// application's, the organisation's own, anything set aside beside them).
// Models and windows read it when they are built and write it when they go,
// so a value one test leaves (a time limit, a folder, a layout) would reach
// every later test of the program. Each test class starts from an empty
// store (TestMain.h clears it before the class is made), and each class
// whose functions build what reads it clears it in init(): every test
// function starts from the store it sets up itself. A function that checks
// what survives a restart builds, ends and builds again within itself.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include "settings/AppSettings.h"

namespace vxtest {

inline QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QString::fromLatin1(vx::kOrganisation);
}

// Removes every settings file of the organisation. Qt notices a file gone
// (its size changed) when the next settings object opens it, so nothing of
// the removed files comes back from its in-process cache.
inline void clearSettingsStore()
{
    const QString folder = settingsFolder();
    QFile::remove(folder); // a file a test put in the folder's place
    QDir(folder).removeRecursively();
    const QFileInfo info(folder);
    QDir config(info.path());
    for (const QString &name :
         config.entryList({info.fileName() + ".conf*"}, QDir::Files | QDir::System | QDir::Hidden))
        config.remove(name);
}

} // namespace vxtest
