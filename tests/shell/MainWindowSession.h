#pragma once
// One pipeline with its main window, built and torn down as main does:
// what a start and an end of the program are to the main window's tests.
#include <QCoreApplication>
#include <QDialog>
#include <QSettings>
#include <optional>

#include "ScriptedUserDialogs.h"
#include "SettingsStore.h"
#include "settings/AppSettings.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"

namespace vxtest {

struct Session {
    // answerWhatsNew: the What's New dialog is expected and closed.
    explicit Session(ScriptedUserDialogs &dialogs, bool answerWhatsNew = false)
    {
        if (answerWhatsNew)
            dialogs.dialogScripts << [](QDialog *) { return int(QDialog::Accepted); };
        startup.start();
    }
    ~Session() { startup.shutDown(); }
    ControllerMainWindow *controller() const { return startup.getControllerMainWindow(); }
    ViewMainWindow *window() const { return controller()->getMainWindow(); }
    ModelPipeline *model() const { return startup.getModelPipeline(); }
    Startup startup{0};
};

// Around every function of a main-window test: a settings store of its own
// in which What's New was already seen for this version, and scripted
// dialogs of which none may come unasked.
struct MainWindowFixture {
    std::optional<ScriptedUserDialogs> dialogs;

    void begin()
    {
        clearSettingsStore();
        QSettings(vx::kOrganisation, "Velorix-WhatsNew").setValue("lastSavedAppVersion", App::getVersion());
        dialogs.emplace();
    }
    // Returns the dialogs that came unasked, joined (empty when none did).
    QString end()
    {
        const QString unexpected = dialogs ? dialogs->unexpected.join("; ") : QString();
        dialogs.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return unexpected;
    }
};

} // namespace vxtest
