#include "shell/ProgramMain.h"

#include <QtGlobal>

#include "shell/DiagnosticsLog.h"
#include "shell/EndStages.h"
#include "shell/GuardedApplication.h"
#include "shell/Startup.h"

int runProgram(int argc, char **argv)
{
    // No window of ours draws with OpenGL; on X11 the GLX integration would
    // load Mesa and LLVM at the first window, a few hundred ms of start-up.
    // A value the user set stays in force.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    int status = 0;
    {
        GuardedApplication application(argc, argv);
        DiagnosticsLog::install(DiagnosticsLog::defaultFilePath(), stderr, DiagnosticsLog::verboseFromEnvironment());
        Startup startup(Startup::pauseFromEnvironment());
        startup.takeSignalsUntilExit();
        startup.start();
        status = startup.run();
    }
    EndStages::reach("application deleted");
    return status;
}
