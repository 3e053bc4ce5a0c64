// Cost of passing images down the chain and of showing them.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "drawing/MatImage.h"
#include "rx/Rx.h"

namespace {

// One publish through a chain of ten linked properties, per hop.
void BM_BehaviorSubjectChainHop(benchmark::State &state)
{
    constexpr int kHops = 10;
    std::vector<std::unique_ptr<rx::BehaviorSubject<cv::Mat>>> chain;
    for (int i = 0; i < kHops; ++i)
        chain.push_back(std::make_unique<rx::BehaviorSubject<cv::Mat>>());
    for (int i = 0; i + 1 < kHops; ++i) {
        auto *next = chain[i + 1].get();
        chain[i]->observable().subscribe([next](const cv::Mat &m) { next->onNext(m); });
    }
    const uchar *seen = nullptr;
    chain.back()->observable().subscribe([&seen](const cv::Mat &m) { seen = m.data; });
    const cv::Mat image(5472, 3648, CV_8UC3, cv::Scalar::all(0));
    for (auto _ : state) {
        chain.front()->onNext(image);
        benchmark::DoNotOptimize(seen);
    }
    if (seen != image.data)
        state.SkipWithError("pixels were copied on the way");
    state.SetItemsProcessed(state.iterations() * kHops);
    state.counters["ns_per_hop"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kHops), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BehaviorSubjectChainHop);

cv::Mat photo20mp()
{
    cv::Mat m(3648, 5472, CV_8UC3); // 20 megapixels
    cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(255));
    return m;
}

void BM_MatToQImage20MP(benchmark::State &state)
{
    const cv::Mat m = photo20mp();
    for (auto _ : state) {
        QImage image = vx::matToQImage(m);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MatToQImage20MP)->Unit(benchmark::kMillisecond);

// A bare swap into a fresh matrix each time, as the display needs a new image.
void BM_BareCvtColor20MP(benchmark::State &state)
{
    const cv::Mat m = photo20mp();
    for (auto _ : state) {
        cv::Mat out;
        cv::cvtColor(m, out, cv::COLOR_BGR2RGB);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_BareCvtColor20MP)->Unit(benchmark::kMillisecond);

// The same into a reused buffer: the floor, without first-touch page faults.
void BM_BareCvtColorReusedBuffer20MP(benchmark::State &state)
{
    const cv::Mat m = photo20mp();
    cv::Mat out;
    for (auto _ : state) {
        cv::cvtColor(m, out, cv::COLOR_BGR2RGB);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_BareCvtColorReusedBuffer20MP)->Unit(benchmark::kMillisecond);

// The Qt way of swapping, for comparison with the conversion we use.
void BM_QImageRgbSwapped20MP(benchmark::State &state)
{
    const cv::Mat m = photo20mp();
    for (auto _ : state) {
        const QImage wrapped(m.data, m.cols, m.rows, static_cast<int>(m.step), QImage::Format_RGB888);
        QImage image = wrapped.rgbSwapped();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QImageRgbSwapped20MP)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
