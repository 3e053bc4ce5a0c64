#pragma once
// One pipeline with its main window, built and torn down as main does:
// what a start and an end of the program are to the main window's tests.
#include <QDialog>

#include "ScriptedUserDialogs.h"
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

} // namespace vxtest
