#pragma once
// Grouping of several QtTest classes into one test program per area.
// Each test source registers its class with VX_REGISTER_TEST(Class); the
// program's main is VX_TEST_MAIN(), which runs every class in turn with a
// QApplication (pixmaps need one) and fails when any class fails. An
// exception escaping a reactive subscriber fails the running test.
//
// A class with a static runsHere() that answers false is left out of this
// run (one program run twice, each run with its own classes); with
// VX_TEST_CLASS set, every class but the one it names is left out. Functions
// named "Class::function" (QtTest's data tag may follow) run only in their
// class; with such names, the other classes do not run. A name whose class
// is not in the program, or is left out of this run, fails the program
// before anything runs: it would otherwise pass having run nothing.
//
// Each class starts from an empty settings store (SettingsStore.h), made
// before the class is; a program started without a settings folder of its
// own (not through CTest or cmake/run-isolated.sh) makes a temporary one, so
// the tests never clear the user's settings.
//
// No test lists, opens or writes a device of the machine it runs on (a
// gantry on its serial port, a camera): the machine's devices are switched
// off for the whole process, and the programs it starts, before anything
// runs (switchMachineDevicesOff).
//
// A test that cannot run because a tool is missing that the test command
// installs skips with VX_SKIP_MISSING_TOOL: the program then ends with
// kMissingToolExit, which CTest reports as skipped and the test command
// counts as a failure. A plain QSKIP (this machine cannot make the fault)
// leaves the program passing.
#include <algorithm>
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "SettingsStore.h"
#include "rx/Rx.h"

// A wait for a condition without a bound of its own waits 30 s, not QtTest's
// 5 s: what threads or child programs produce may come seconds late on a
// loaded computer, and a condition that holds ends the wait at once.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 30000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 30000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 30000)

namespace vxtest {
using Factory = std::function<std::unique_ptr<QObject>()>;

struct RegisteredClass {
    QString name;
    std::function<bool()> runsHere; // false: left out of this run
    Factory make;
};

// The exit status of a program that passed but left out a test for a missing tool.
constexpr int kMissingToolExit = 77;

inline std::vector<RegisteredClass> &registry()
{
    static std::vector<RegisteredClass> classes;
    return classes;
}

inline bool &missingToolSkipped()
{
    static bool skipped = false;
    return skipped;
}

// For a class whose work is long enough to want a time limit of its own: it
// runs only in the CTest entry that names it in VX_TEST_CLASS, which runs
// that class alone (static bool runsHere() { return vxtest::inOwnEntry(...); }).
inline bool inOwnEntry(const char *className)
{
    return qEnvironmentVariable("VX_TEST_CLASS") == QLatin1String(className);
}

template <typename T> auto runsHere(int) -> decltype(T::runsHere()) { return T::runsHere(); }
template <typename T> bool runsHere(long) { return true; }

template <typename T> struct Registration {
    Registration()
    {
        registry().push_back({QString::fromLatin1(T::staticMetaObject.className()), [] { return runsHere<T>(0); },
                              [] { return std::unique_ptr<QObject>(new T); }});
    }
};

// The arguments for one class: "Class::function" becomes "function" in its
// class and goes from the others. Empty when the class has no function named
// so while others do.
inline QStringList argumentsFor(const QStringList &arguments, const QString &className)
{
    QStringList own;
    bool named = false;
    bool ownNamed = false;
    for (const QString &argument : arguments) {
        const int colons = argument.indexOf(QLatin1String("::"));
        if (argument.startsWith(QLatin1Char('-')) || colons <= 0) {
            own << argument;
            continue;
        }
        named = true;
        if (argument.left(colons) == className) {
            own << argument.mid(colons + 2);
            ownNamed = true;
        }
    }
    return named && !ownNamed ? QStringList() : own;
}

// What is wrong with the classes the "Class::function" arguments name: a
// class the program does not have, or one left out of this run. Empty when
// each named class runs.
inline QString namedClassProblems(const QStringList &arguments)
{
    QStringList known;
    QStringList running;
    for (const RegisteredClass &registered : registry()) {
        known << registered.name;
        if (registered.runsHere())
            running << registered.name;
    }
    QStringList problems;
    for (const QString &argument : arguments) {
        const int colons = argument.indexOf(QLatin1String("::"));
        if (argument.startsWith(QLatin1Char('-')) || colons <= 0)
            continue;
        const QString name = argument.left(colons);
        if (!known.contains(name))
            problems << QStringLiteral("\"%1\" names no test class of this program (its classes: %2)")
                            .arg(argument, known.join(QLatin1String(", ")));
        else if (!running.contains(name))
            problems << QStringLiteral("\"%1\" names %2, which is left out of this run").arg(argument, name);
    }
    problems.removeDuplicates();
    return problems.join(QLatin1Char('\n'));
}

// Runs every registered class under the application already made.
inline int runRegistered()
{
    rx::setErrorHook([](const std::string &what) { QFAIL(("subscriber threw: " + what).c_str()); });
    const QStringList arguments = QCoreApplication::arguments();
    const QString problems = namedClassProblems(arguments.mid(1));
    if (!problems.isEmpty()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(problems));
        return 1;
    }
    int failures = 0;
    const QString ownEntry = qEnvironmentVariable("VX_TEST_CLASS");
    if (!ownEntry.isEmpty() && std::none_of(registry().begin(), registry().end(), [&](const RegisteredClass &c) {
            return c.name == ownEntry && c.runsHere();
        })) {
        // It would pass having run nothing.
        std::fprintf(stderr, "FAIL: VX_TEST_CLASS names %s, which this program does not run\n", qPrintable(ownEntry));
        return 1;
    }
    for (const RegisteredClass &registered : registry()) {
        if (!registered.runsHere() || (!ownEntry.isEmpty() && registered.name != ownEntry))
            continue;
        const QStringList own = argumentsFor(arguments, registered.name);
        if (own.isEmpty())
            continue;
        clearSettingsStore();
        const std::unique_ptr<QObject> test = registered.make();
        failures |= QTest::qExec(test.get(), own);
    }
    if (failures != 0)
        return 1;
    return missingToolSkipped() ? kMissingToolExit : 0;
}

// A temporary settings folder for a program started without one of its own;
// false when it cannot be made. Called before the application is made: Qt
// reads the folder when the first settings object is made.
inline bool useOwnSettingsFolder(std::unique_ptr<QTemporaryDir> &folder)
{
    if (!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        return true;
    folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        std::fprintf(stderr, "FAIL: no temporary settings folder: %s\n", qPrintable(folder->errorString()));
        return false;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path()));
    return true;
}

// The machine's devices, off for this process and the programs it starts:
// the program's own listing and opening of serial ports and cameras
// (io/MachineDevices.h), and OpenCV's gphoto2 camera backend, which takes
// any name a video is opened by with CAP_ANY for a camera's and looks for it
// through the machine's USB bus, disks and serial ports. OpenCV reads its
// backends' priorities once, at its first video capture: called before
// anything runs.
inline void switchMachineDevicesOff()
{
    qputenv("VELORIX_NO_MACHINE_DEVICES", "1");
    qputenv("OPENCV_VIDEOIO_PRIORITY_GPHOTO2", "0");
}

// The whole program: devices off, its own settings folder, then every
// registered class under an application of class `Application` (a program
// that runs on its own application class names it).
template <typename Application = QApplication> int runAll(int argc, char **argv)
{
    switchMachineDevicesOff();
    std::unique_ptr<QTemporaryDir> settingsFolder;
    if (!useOwnSettingsFolder(settingsFolder))
        return 1;
    Application app(argc, argv);
    return runRegistered();
}
} // namespace vxtest

#define VX_REGISTER_TEST(Class) static vxtest::Registration<Class> vxRegistration##Class;
#define VX_TEST_MAIN()                                                                                                 \
    int main(int argc, char **argv) { return vxtest::runAll(argc, argv); }
// Skips the running test because a tool that the test command installs is
// missing; the whole program then counts as skipped, not passed.
#define VX_SKIP_MISSING_TOOL(reason)                                                                                   \
    do {                                                                                                               \
        vxtest::missingToolSkipped() = true;                                                                           \
        QSKIP(qPrintable(QStringLiteral("missing tool: ") + (reason)));                                               \
    } while (false)
