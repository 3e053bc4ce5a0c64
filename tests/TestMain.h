#pragma once
// Grouping of several QtTest classes into one test program per area.
// Each test source registers its class with VX_REGISTER_TEST(Class); the
// program's main is VX_TEST_MAIN(), which runs every class in turn with a
// QApplication (pixmaps need one) and fails when any class fails. An
// exception escaping a reactive subscriber fails the running test.
//
// A class with a static runsHere() that answers false is left out of this
// run (one program run twice, each run with its own classes). Functions
// named "Class::function" (QtTest's data tag may follow) run only in their
// class; with such names, the other classes do not run.
//
// A test that cannot run because a tool is missing that the test command
// installs skips with VX_SKIP_MISSING_TOOL: the program then ends with
// kMissingToolExit, which CTest reports as skipped and the test command
// counts as a failure. A plain QSKIP (this machine cannot make the fault)
// leaves the program passing.
#include <QApplication>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "rx/Rx.h"

namespace vxtest {
using Factory = std::function<std::unique_ptr<QObject>()>;

// The exit status of a program that passed but left out a test for a missing tool.
constexpr int kMissingToolExit = 77;

inline std::vector<Factory> &registry()
{
    static std::vector<Factory> factories;
    return factories;
}

inline bool &missingToolSkipped()
{
    static bool skipped = false;
    return skipped;
}

template <typename T> auto runsHere(int) -> decltype(T::runsHere()) { return T::runsHere(); }
template <typename T> bool runsHere(long) { return true; }

template <typename T> struct Registration {
    Registration()
    {
        registry().push_back([]() -> std::unique_ptr<QObject> {
            if (!runsHere<T>(0))
                return nullptr;
            return std::unique_ptr<QObject>(new T);
        });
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

// Runs every registered class under the application already made.
inline int runRegistered()
{
    rx::setErrorHook([](const std::string &what) { QFAIL(("subscriber threw: " + what).c_str()); });
    const QStringList arguments = QCoreApplication::arguments();
    int failures = 0;
    for (const auto &make : registry()) {
        auto test = make();
        if (!test)
            continue;
        const QStringList own = argumentsFor(arguments, QString::fromLatin1(test->metaObject()->className()));
        if (!own.isEmpty())
            failures |= QTest::qExec(test.get(), own);
    }
    if (failures != 0)
        return 1;
    return missingToolSkipped() ? kMissingToolExit : 0;
}

inline int runAll(int argc, char **argv)
{
    QApplication app(argc, argv);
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
