// G-code streaming throughput against our Grbl emulator (its planner takes
// each line at once), through the program's own controller (file run on the
// pool, poll task running beside it; the run ends when the machine rests),
// with its peer in the same run: the same lines written and answered over a
// bare serial port object, one at a time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "GrblEmulator.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "modules/portal/GrblSerial.h"

namespace {
constexpr int kLines = 10000;

QByteArray gcodeLines()
{
    QByteArray content;
    for (int i = 0; i < kLines; ++i)
        content += "G1 X" + QByteArray::number(i % 200) + " Y" + QByteArray::number(i) + " ; step\n";
    return content;
}

void BM_StreamThroughController(benchmark::State &state)
{
    QLoggingCategory::setFilterRules("velorix.portal.info=false");
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.gcode");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(gcodeLines());
    file.close();
    GrblEmulator emulator;
    emulator.start();
    ControllerAreaScanPortal controller;
    controller.setSerialPortNameList({emulator.portName()});
    controller.setSelectedSerialPortIndex(0);
    controller.setBootWaitMs(1000);
    controller.setStartSerialPortConnection(true);
    // The device is asked whether it is Grbl off the GUI thread.
    QElapsedTimer clock;
    clock.start();
    while (!controller.getIsSerialPortOpen() && controller.getIsConnecting() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!controller.getIsDeviceIdentified()) {
        state.SkipWithError("emulator not identified");
        return;
    }
    controller.setSelectedGCodeFileNameNPath(path);
    for (auto _ : state) {
        controller.runInSeperateThread();
        controller.waitForSender(600000);
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(kLines) * state.iterations(), benchmark::Counter::kIsRate);
    controller.setStartSerialPortConnection(false);
}
BENCHMARK(BM_StreamThroughController)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamBarePort(benchmark::State &state)
{
    GrblEmulator emulator;
    emulator.setWelcomeOnOpen(false);
    emulator.start();
    serial::Serial port(emulator.portName().toStdString(), 115200, serial::Timeout(serial::Timeout::max(), 25, 0, 25, 0));
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            port.write("G1X" + std::to_string(i % 200) + "Y" + std::to_string(i) + "\n");
            while (port.readline().find("ok") == std::string::npos) {
            }
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(kLines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamBarePort)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
