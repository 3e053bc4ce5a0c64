#pragma once
// main() of the benchmarks that build widgets or operators: their settings go
// to a temporary folder, never the user's, and no screen is needed.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace vxbench {

inline int runWithApplication(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.filePath("config").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vxbench
