// Cost of drawing and exporting long splines: sampling into a polyline and
// conversion to Bézier segments, on a generated contour of 1,000 control points.
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

#include "spline/BSpline2D.h"

namespace {

using vx::BSpline2D;

// A wobbly closed contour as a closed spline element passes it: the first
// three points repeated, uniform knots, degree 3; count control points in all.
BSpline2D contourSpline(std::size_t count)
{
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> wobble(-5.0, 5.0);
    const std::size_t contour = count - 3;
    std::vector<BSpline2D::Point> points;
    for (std::size_t i = 0; i < contour; ++i) {
        const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(contour);
        points.push_back({500.0 + 400.0 * std::cos(angle) + wobble(gen), 500.0 + 400.0 * std::sin(angle) + wobble(gen)});
    }
    for (std::size_t i = 0; i < 3; ++i)
        points.push_back(points[i]);
    return BSpline2D(points, 3, BSpline2D::KnotType::Opened);
}

// Granularity 10 on 1,000 control points: 10,000 samples per call.
void BM_SampleGranularity10(benchmark::State &state)
{
    const BSpline2D spline = contourSpline(static_cast<std::size_t>(state.range(0)));
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto polyline = spline.sample(10);
        samples = polyline.size();
        benchmark::DoNotOptimize(polyline.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples));
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * samples),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleGranularity10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The curve item rebuilds its Bézier form at every paint.
void BM_ToBeziers(benchmark::State &state)
{
    const BSpline2D spline = contourSpline(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto segments = spline.toBeziers();
        benchmark::DoNotOptimize(segments.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(spline.controlPointCount() - spline.degree()));
}
BENCHMARK(BM_ToBeziers)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
