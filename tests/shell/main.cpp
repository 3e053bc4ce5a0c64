// The shell's tests run on the program's own application class, with its
// guard of the event loop; otherwise as VX_TEST_MAIN.
#include "TestMain.h"
#include "shell/GuardedApplication.h"

int main(int argc, char **argv) { return vxtest::runAll<GuardedApplication>(argc, argv); }
