// Velorix: no command-line options of its own; the arguments go to Qt.
#include "shell/ProgramMain.h"

int main(int argc, char **argv) { return runProgram(argc, argv); }
