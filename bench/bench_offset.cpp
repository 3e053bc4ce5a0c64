// The Offset's geometry on outlines whose edges cross each other everywhere
// (random corners in a 200 px square, a star whose every edge reaches a third
// of the way around), an open zigzag of many points, a spiky star and stars
// of spokes from one centre (corners alternating between the centre and a
// circle): the offset alone (the worker's call, no window) with the longest
// stretch between two of its progress reports (the thread's CPU time and the
// wall clock) and the most work between two reports in the tests' units; a
// Cancel half way through, until the call has returned; beside it, in the
// same run, Clipper's own offset of the same outline (one ClipperOffset call,
// as the program made before, with the same arc tolerance), in a child
// process ended after kPeerLimitS since it cannot be stopped. The time to the
// painted result and the window's pauses are BM_ManyCorners' (bench_editor).
#include <QElapsedTimer>
#include <QVector>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <polyclipping/clipper.hpp>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "BenchMain.h"
#include "OffsetStageHold.h"
#include "OffsetWorkCount.h"
#include "editor/DrawingGeometry.h"

namespace {

namespace geo = vx::geometry;

struct Case {
    const char *name;
    QVector<QPointF> outline;
    geo::OffsetKind kind;
    double distance;
    int join;
};

// The tests' outlines (TestOffsetCorners::everyStepIsBounded), the spoked
// star also at the sizes where its steps were long.
Case caseAt(int index)
{
    const auto closed = geo::OffsetKind::Closed;
    switch (index) {
    case 0: return {"random 2000 by 100000 round", vxtest::randomCorners(2000, 200, 2000), closed, 100000.0, 1};
    case 1: return {"random 3000 by 100000 round", vxtest::randomCorners(3000, 200, 3000), closed, 100000.0, 1};
    case 2: return {"random 3000 by 10 sharp", vxtest::randomCorners(3000, 200, 3001), closed, 10.0, 0};
    case 3: return {"random 2000 by -10 round", vxtest::randomCorners(2000, 200, 2001), closed, -10.0, 1};
    case 4: return {"star 4000 a third around by 10 sharp", vxtest::spikes(4000, 150, 200, 1333), closed, 10.0, 0};
    case 5: return {"star 4000 three times around by 10 sharp", vxtest::spikes(4000, 150, 200, 3), closed, 10.0, 0};
    case 6: return {"open zigzag 10000 by 1 round", vxtest::zigzag(10000, 2, 10), geo::OffsetKind::Open, 1.0, 1};
    case 7: return {"spiky star 10000 by 10 sharp", vxtest::spikes(10000, 20, 40), closed, 10.0, 0};
    case 8: return {"spoked star 4000 by 100000 round", vxtest::spikes(4000, 0, 200), closed, 100000.0, 1};
    case 9: return {"spoked star 16000 by 100000 round", vxtest::spikes(16000, 0, 200), closed, 100000.0, 1};
    default: return {"spoked star 32000 by 100000 round", vxtest::spikes(32000, 0, 200), closed, 100000.0, 1};
    }
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

constexpr int kPeerLimitS = 60;

// Clipper's own offset, one call, in a child process ended after
// kPeerLimitS: seconds (negative when ended unfinished).
double clippersOwn(const Case &c)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0.0;
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        ClipperLib::Path path;
        for (const QPointF &p : c.outline)
            path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(p.x() * 1000.0),
                                                static_cast<ClipperLib::cInt>(p.y() * 1000.0)));
        const double delta = (c.kind == geo::OffsetKind::Closed ? c.distance : std::abs(c.distance)) * 1000.0;
        const double step = geo::offsetArcStep(c.outline, c.kind, c.distance);
        const auto start = std::chrono::steady_clock::now();
        ClipperLib::ClipperOffset offset;
        offset.MiterLimit = 5.0;
        offset.ArcTolerance = std::max(0.25, std::abs(delta) * (1.0 - std::cos(step / 2.0)));
        const ClipperLib::JoinType joins[] = {ClipperLib::jtMiter, ClipperLib::jtRound, ClipperLib::jtSquare};
        offset.AddPath(path, joins[c.join],
                       c.kind == geo::OffsetKind::Closed ? ClipperLib::etClosedPolygon : ClipperLib::etOpenButt);
        ClipperLib::Paths solution;
        offset.Execute(solution, delta);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const ssize_t written = write(fds[1], &seconds, sizeof seconds);
        _exit(written == sizeof seconds ? 0 : 1);
    }
    ::close(fds[1]);
    double seconds = -kPeerLimitS;
    pollfd wait{fds[0], POLLIN, 0};
    if (child > 0 && poll(&wait, 1, kPeerLimitS * 1000) == 1 && read(fds[0], &seconds, sizeof seconds) == sizeof seconds) {
        waitpid(child, nullptr, 0);
    } else if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        seconds = -kPeerLimitS;
    }
    ::close(fds[0]);
    return seconds;
}

void BM_CrossingOffsets(benchmark::State &state)
{
    const Case c = caseAt(static_cast<int>(state.range(0)));
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    double longestCpu = 0.0;
    double longestWall = 0.0;
    int reports = 0;
    int points = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadSeconds();
        double lastCpu = cpuStart;
        qint64 lastWall = 0;
        reports = 0;
        const QVector<QVector<QPointF>> result =
            geo::offsetOutline(c.outline, c.kind, c.join, c.distance, [&](geo::OffsetStage, double) {
                const double cpu = threadSeconds();
                const qint64 now = wall.nsecsElapsed();
                longestCpu = std::max(longestCpu, cpu - lastCpu);
                longestWall = std::max(longestWall, (now - lastWall) / 1e9);
                lastCpu = cpu;
                lastWall = now;
                ++reports;
                return true;
            });
        seconds = wall.nsecsElapsed() / 1e9;
        cpuSeconds = threadSeconds() - cpuStart;
        state.SetIterationTime(seconds);
        points = 0;
        for (const QVector<QPointF> &path : result)
            points += path.size();
    }

    // The most work between two reports, in the tests' units (a run of its
    // own: counting costs time).
    double mostWork = 0.0;
    {
        vxtest::OffsetWorkCount work;
        geo::offsetOutline(c.outline, c.kind, c.join, c.distance, [&work](geo::OffsetStage, double) {
            work.report();
            return true;
        });
        mostWork = work.mostBetweenReports();
    }

    // Cancelled half way: from the cancel until the call has returned.
    std::atomic<bool> cancel{false};
    std::atomic<qint64> cancelledAt{0};
    QElapsedTimer clock;
    clock.start();
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 2));
        cancelledAt = clock.nsecsElapsed();
        cancel = true;
    });
    geo::offsetOutline(c.outline, c.kind, c.join, c.distance,
                       [&cancel](geo::OffsetStage, double) { return !cancel.load(); });
    const qint64 returned = clock.nsecsElapsed();
    user.join();
    // Not measured (-1) when the call returned before the cancel came.
    const double cancelToReturn = cancel && cancelledAt <= returned ? (returned - cancelledAt) / 1e6 : -1.0;

    const double peer = clippersOwn(c);
    state.SetLabel(c.name);
    state.counters["ours_ms"] = seconds * 1e3;
    state.counters["ours_cpu_ms"] = cpuSeconds * 1e3;
    state.counters["ours_points"] = points;
    state.counters["reports"] = reports;
    state.counters["longest_step_cpu_ms"] = longestCpu * 1e3;
    state.counters["longest_step_wall_ms"] = longestWall * 1e3;
    state.counters["most_work_between_reports"] = mostWork;
    state.counters["cancel_to_return_ms"] = cancelToReturn;
    state.counters["clipper_ms"] = peer * 1e3; // negative: ended unfinished after that long
}
BENCHMARK(BM_CrossingOffsets)
    ->ArgName("outline")
    ->DenseRange(0, 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
