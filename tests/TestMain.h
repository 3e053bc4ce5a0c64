#pragma once
// Grouping of several QtTest classes into one test program per area.
// Each test source registers its class with VX_REGISTER_TEST(Class); the
// program's main is VX_TEST_MAIN(), which runs every class in turn with a
// QApplication (pixmaps need one) and fails when any class fails. An
// exception escaping a reactive subscriber fails the running test.
#include <QApplication>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "rx/Rx.h"

namespace vxtest {
using Factory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<Factory> &registry()
{
    static std::vector<Factory> factories;
    return factories;
}

template <typename T> struct Registration {
    Registration() { registry().push_back([] { return std::unique_ptr<QObject>(new T); }); }
};

inline int runAll(int argc, char **argv)
{
    QApplication app(argc, argv);
    rx::setErrorHook([](const std::string &what) { QFAIL(("subscriber threw: " + what).c_str()); });
    int status = 0;
    for (const auto &make : registry()) {
        auto test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
} // namespace vxtest

#define VX_REGISTER_TEST(Class) static vxtest::Registration<Class> vxRegistration##Class;
#define VX_TEST_MAIN()                                                                                                 \
    int main(int argc, char **argv) { return vxtest::runAll(argc, argv); }
