#pragma once
// The real program as the road tests start and stop it: met as after its
// first start (What's New seen, no update check), every dialog scripted.

#include <QCoreApplication>
#include <QSettings>
#include <QtTest>
#include <memory>
#include <utility>

#include "ScriptedUserDialogs.h"
#include "settings/AppSettings.h"
#include "shell/App.h"
#include "shell/Startup.h"

namespace roadtest {

inline void startProgram(std::unique_ptr<ScriptedUserDialogs> &dialogs, std::unique_ptr<Startup> &startup)
{
    QSettings(vx::kOrganisation, "Velorix-WhatsNew").setValue("lastSavedAppVersion", App::getVersion());
    App::instance()->setUpdateChecker([](bool) {});
    dialogs = std::make_unique<ScriptedUserDialogs>();
    startup = std::make_unique<Startup>(0);
    startup->start();
}

// Shuts down as the exit does, then runs the deferred deletes of the windows.
inline void stopProgram(std::unique_ptr<ScriptedUserDialogs> &dialogs, std::unique_ptr<Startup> &startup)
{
    if (startup)
        startup->shutDown();
    startup.reset();
    dialogs.reset();
    App::instance()->setUpdateChecker(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fails the current test when a dialog came up that no script answered.
inline void verifyNoUnexpectedDialogs(ScriptedUserDialogs &dialogs)
{
    const QStringList unexpected = std::exchange(dialogs.unexpected, {});
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join("; ")));
}

} // namespace roadtest
