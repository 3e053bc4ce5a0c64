// The tracer itv on 4-megapixel pictures: a two-colour drawing in black-
// and-white and colour mode, and a photo in colour mode. Each whole trace
// (layers, potrace or pixel outlines, SVG text) is set against potrace
// alone on the same layer masks, which is the floor (goal for black-and-
// white: at most 1.3 times potrace alone).
#include <benchmark/benchmark.h>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <potracelib.h>

#include "ColorLayers.h"
#include "Itv.h"
#include "LayerTracer.h"

namespace {

constexpr int kSide = 2000; // 4 megapixels

// Black parts on white: plates with holes, rings, thick polylines.
const cv::Mat &drawing()
{
    static const cv::Mat picture = [] {
        cv::Mat m(kSide, kSide, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::RNG rng(4242);
        for (int i = 0; i < 120; ++i) {
            const cv::Point c(rng.uniform(100, kSide - 100), rng.uniform(100, kSide - 100));
            const int r = rng.uniform(20, 90);
            switch (i % 3) {
            case 0:
                cv::rectangle(m, cv::Rect(c.x - r, c.y - r / 2, 2 * r, r), cv::Scalar(0, 0, 0), cv::FILLED);
                cv::circle(m, c, r / 4, cv::Scalar(255, 255, 255), cv::FILLED);
                break;
            case 1:
                cv::circle(m, c, r, cv::Scalar(0, 0, 0), cv::FILLED);
                cv::circle(m, c, r / 2, cv::Scalar(255, 255, 255), cv::FILLED);
                break;
            default: {
                std::vector<cv::Point> line;
                for (int k = 0; k < 5; ++k)
                    line.emplace_back(c.x + rng.uniform(-r, r), c.y + rng.uniform(-r, r));
                cv::polylines(m, line, false, cv::Scalar(0, 0, 0), 6);
            }
            }
        }
        return m;
    }();
    return picture;
}

// A smooth gradient with coloured parts, sensor noise and lens softness.
const cv::Mat &photo()
{
    static const cv::Mat picture = [] {
        cv::Mat m(kSide, kSide, CV_8UC3);
        for (int y = 0; y < kSide; ++y) {
            auto *row = m.ptr<cv::Vec3b>(y);
            for (int x = 0; x < kSide; ++x)
                row[x] = cv::Vec3b(uchar(90 + 60 * x / kSide), uchar(110 + 50 * y / kSide),
                                   uchar(140 + 40 * (x + y) / (2 * kSide)));
        }
        cv::RNG rng(20240101);
        for (int i = 0; i < 80; ++i) {
            const cv::Scalar colour(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
            const cv::Point c(rng.uniform(0, kSide), rng.uniform(0, kSide));
            cv::circle(m, c, rng.uniform(20, 150), colour, cv::FILLED);
        }
        cv::Mat noise(m.size(), CV_8UC3);
        rng.fill(noise, cv::RNG::NORMAL, 0, 6);
        m += noise;
        cv::GaussianBlur(m, m, cv::Size(3, 3), 0.8);
        return m;
    }();
    return picture;
}

itv::ItvOptions options(bool colour)
{
    itv::ItvOptions o; // the vectorizer's defaults: stacked, spline, speckle 4
    o.colorMode = colour;
    return o;
}

void traceWhole(benchmark::State &state, const cv::Mat &picture, bool colour)
{
    const itv::ItvOptions o = options(colour);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string svg = itv::traceToSvg(picture, o);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["svg_kB"] = double(bytes) / 1024.0;
}

void potraceAlone(benchmark::State &state, const cv::Mat &picture, bool colour)
{
    const itv::ItvOptions o = options(colour);
    const itv::ColorLayers layers(picture, o);
    std::vector<cv::Mat1b> masks;
    for (std::size_t i = 0; i < layers.size(); ++i)
        masks.push_back(layers.mask(i));
    std::unique_ptr<potrace_param_t, void (*)(potrace_param_t *)> parameters(itv::makePotraceParameters(o),
                                                                            potrace_param_free);
    for (auto _ : state)
        for (const cv::Mat1b &mask : masks)
            benchmark::DoNotOptimize(itv::potraceMask(mask, *parameters));
    state.counters["layers"] = double(masks.size());
}

void BM_DrawingBlackWhite_Itv(benchmark::State &state) { traceWhole(state, drawing(), false); }
void BM_DrawingBlackWhite_PotraceAlone(benchmark::State &state) { potraceAlone(state, drawing(), false); }
void BM_DrawingColour_Itv(benchmark::State &state) { traceWhole(state, drawing(), true); }
void BM_DrawingColour_PotraceAlone(benchmark::State &state) { potraceAlone(state, drawing(), true); }
void BM_PhotoColour_Itv(benchmark::State &state) { traceWhole(state, photo(), true); }
void BM_PhotoColour_PotraceAlone(benchmark::State &state) { potraceAlone(state, photo(), true); }

} // namespace

BENCHMARK(BM_DrawingBlackWhite_Itv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingBlackWhite_PotraceAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingColour_Itv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingColour_PotraceAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoColour_Itv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PhotoColour_PotraceAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
