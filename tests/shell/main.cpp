// The shell's tests run on the program's own application class, with its
// guard of the event loop; otherwise as VX_TEST_MAIN.
#include "TestMain.h"
#include "shell/GuardedApplication.h"

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    rx::setErrorHook([](const std::string &what) { QFAIL(("subscriber threw: " + what).c_str()); });
    int status = 0;
    for (const auto &make : vxtest::registry()) {
        auto test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
