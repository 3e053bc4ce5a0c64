// Velorix: no command-line options of its own; the arguments go to Qt.
#include <QApplication>

#include "shell/Startup.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Startup startup(Startup::pauseFromEnvironment());
    startup.start();
    const int status = Startup::exitStatus(application.exec());
    startup.shutDown();
    return status;
}
