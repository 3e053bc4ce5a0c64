// G-code streaming throughput against our Grbl emulator (its planner takes
// each line at once, its receive buffer holds 128 bytes), through the
// program's own controller (file run on the pool, poll task running beside
// it; the run ends when the machine rests), also with one damaged status
// report in 40, with its peer in the same run: the same lines written and
// answered over a bare serial port object, one at a time. A run that was
// refused, or that did not deliver every line once and in order, is an error.
// Also the whole-file check that runs before a run (lines Grbl would refuse)
// on a million-line file and on files that are one line without line ends,
// each against a plain read of the same file in the same run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <benchmark/benchmark.h>
#include <vector>

#include "BenchCompare.h"
#include "BenchMain.h"
#include "GrblEmulator.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "modules/portal/GrblProtocol.h"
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

// Lost, duplicated, reordered and foreign lines of one run, by the unique Y word of each line.
struct Delivery {
    int lost = 0;
    int duplicated = 0;
    int reordered = 0;
    int foreign = 0; // arrived, but not a line of the file (merged or cut)
};

Delivery compareDelivery(const QList<QByteArray> &received)
{
    Delivery d;
    std::vector<int> seen(kLines, 0);
    int last = -1;
    for (const QByteArray &line : received) {
        const int y = line.indexOf('Y');
        bool ok = false;
        const int i = y < 0 ? -1 : line.mid(y + 1).toInt(&ok);
        if (!ok || i < 0 || i >= kLines || line != "G1X" + QByteArray::number(i % 200) + "Y" + QByteArray::number(i)) {
            ++d.foreign;
            continue;
        }
        if (seen[size_t(i)]++ > 0)
            ++d.duplicated;
        if (i < last)
            ++d.reordered;
        last = i;
    }
    for (int count : seen)
        d.lost += count == 0 ? 1 : 0;
    return d;
}

// Arg: one damaged status report in that many (0: none). Grbl's receive buffer holds 128 bytes.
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
    emulator.setReceiveBufferBytes(128);
    emulator.start();
    // The emulator's port is the only one listed: the machine's own are never touched.
    const QString portName = emulator.portName();
    ControllerAreaScanPortal::setPortLister(
        [portName] { return QList<ControllerAreaScanPortal::PortInfo>{{portName, "Emulated Grbl"}}; });
    ControllerAreaScanPortal controller;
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
        ControllerAreaScanPortal::setPortLister({});
        return;
    }
    emulator.damageEveryNthReport(int(state.range(0)));
    controller.setSelectedGCodeFileNameNPath(path);
    // Any fault ends the loop, so the last run's delivery is the one shown.
    Delivery d;
    for (auto _ : state) {
        const int before = emulator.lines().size();
        controller.runInSeperateThread();
        if (!controller.isSenderRunning() || !controller.waitForSender(600000)) {
            state.SkipWithError("the run was refused or did not end");
            break;
        }
        // The check is ours, not part of what the user waits for.
        state.PauseTiming();
        d = compareDelivery(emulator.lines().mid(before));
        state.ResumeTiming();
        if (d.lost || d.duplicated || d.reordered || d.foreign) {
            state.SkipWithError("the machine did not receive the file whole and in order");
            break;
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(kLines) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["lost"] = d.lost;
    state.counters["duplicated"] = d.duplicated;
    state.counters["reordered"] = d.reordered;
    state.counters["foreign"] = d.foreign;
    state.counters["max_in_flight"] = emulator.maxLinesInFlight();
    state.counters["damaged_reports"] = emulator.damagedReports();
    state.counters["dropped_bytes"] = emulator.droppedBytes();
    controller.setStartSerialPortConnection(false);
    ControllerAreaScanPortal::setPortLister({});
}
BENCHMARK(BM_StreamThroughController)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamBarePort(benchmark::State &state)
{
    GrblEmulator emulator;
    emulator.setWelcomeOnOpen(false);
    emulator.setReceiveBufferBytes(128);
    emulator.start();
    serial::Serial port(emulator.portName().toStdString(), 115200, serial::Timeout(serial::Timeout::max(), 25, 0, 25, 0));
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            port.write("G1X" + std::to_string(i % 200) + "Y" + std::to_string(i) + "\n");
            while (port.readline().find("ok") == std::string::npos) {
            }
        }
        // As the program's run does, the file is done once two status
        // reports in a row, asked for as often as the program asks, say Idle.
        int idle = 0;
        while (idle < 2) {
            port.write("?");
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const std::string line = port.readline();
            idle = line.find("<Idle") != std::string::npos ? idle + 1 : 0;
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(kLines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamBarePort)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the file read in the same chunks, every byte looked at once.
void plainRead(const QString &path, benchmark::State &state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open the file");
        return;
    }
    long long lineEnds = 0;
    for (QByteArray chunk = file.read(65536); !chunk.isEmpty(); chunk = file.read(65536))
        lineEnds += std::count(chunk.cbegin(), chunk.cend(), '\n');
    benchmark::DoNotOptimize(lineEnds);
}

void checkFile(const QString &path, grbl::FileCheck::Verdict expected, benchmark::State &state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || grbl::checkGCodeFile(&file).verdict != expected)
        state.SkipWithError("the check did not give the verdict expected");
}

// 1,000,000 lines of about 40 bytes (38 MB), with comments.
void BM_FileCheckMillionLines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("million.gcode");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray chunk;
        for (int i = 0; i < 1000000; ++i) {
            chunk += "G1 X" + QByteArray::number(i % 500) + ".125 Y" + QByteArray::number(i % 300) +
                     ".5 F3000 (pass " + QByteArray::number(i % 7) + ")\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        state.counters["MB"] = double(file.size()) / 1e6;
    }
    vxbench::compare(
        state, [&] { checkFile(path, grbl::FileCheck::Verdict::Runs, state); }, [&] { plainRead(path, state); });
}
BENCHMARK(BM_FileCheckMillionLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Arg: megabytes of one line without line ends (Grbl refuses it for its length, found at its end).
void BM_FileCheckOneLine(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("oneline.gcode");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray block = QByteArray("G1 X10 Y20 ").repeated(1 << 16);
        while (file.size() < state.range(0) * 1000000)
            file.write(block);
    }
    vxbench::compare(
        state, [&] { checkFile(path, grbl::FileCheck::Verdict::LineTooLong, state); },
        [&] { plainRead(path, state); });
}
BENCHMARK(BM_FileCheckOneLine)->Arg(8)->Arg(16)->Arg(40)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
