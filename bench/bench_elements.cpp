// Cost of an undo snapshot: cloning a whole element set (every element copied
// and its references re-pointed to the copies), against a plain deep copy of
// the same coordinates into standard vectors, and freeing a snapshot again.
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"

namespace {

constexpr int kPolygons = 10000;
constexpr int kPointsPerPolygon = 50;

// 10,000 closed polygons of 50 points each, as a contour detection makes them.
struct Drawing {
    VxGraphicsElementSet set;
    std::vector<std::vector<QPointF>> coordinates;

    Drawing()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(0.0, 5000.0);
        set.reserve(kPolygons * (kPointsPerPolygon + 1));
        coordinates.reserve(kPolygons);
        for (int i = 0; i < kPolygons; ++i) {
            QList<VxGraphicsElementPoint *> points;
            std::vector<QPointF> polygon;
            for (int j = 0; j < kPointsPerPolygon; ++j) {
                auto *p = new VxGraphicsElementPoint(QPointF(coordinate(random), coordinate(random)));
                set.insert(p->getId(), p);
                points << p;
                polygon.push_back(p->getPosition());
            }
            auto *shape = new VxGraphicsElementPolygon(points, true, Qt::red, 1.0, false, QString(), QString());
            set.insert(shape->getId(), shape);
            coordinates.push_back(std::move(polygon));
        }
    }
    ~Drawing() { vx::deleteElementSet(set); }
};

Drawing &drawing()
{
    static Drawing d;
    return d;
}

void BM_CloneElementSet(benchmark::State &state)
{
    const VxGraphicsElementSet &source = drawing().set;
    for (auto _ : state) {
        VxGraphicsElementSet snapshot = vx::cloneElementSet(source);
        benchmark::DoNotOptimize(snapshot.size());
        state.PauseTiming();
        vx::deleteElementSet(snapshot);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_CloneElementSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same coordinates deep-copied, one vector per polygon.
void BM_CopyCoordinates(benchmark::State &state)
{
    const auto &source = drawing().coordinates;
    for (auto _ : state) {
        std::vector<std::vector<QPointF>> copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kPolygons * (kPointsPerPolygon + 1));
}
BENCHMARK(BM_CopyCoordinates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteElementSet(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        VxGraphicsElementSet snapshot = vx::cloneElementSet(drawing().set);
        state.ResumeTiming();
        vx::deleteElementSet(snapshot);
    }
}
BENCHMARK(BM_DeleteElementSet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
