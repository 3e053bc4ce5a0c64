// Cost of each raster filter's setInput against the bare OpenCV calls it
// makes, on a 20-megapixel photo-like picture. Each iteration times both,
// in alternating order so neither always runs on a warmer machine; the
// counters give the mean times and their ratio (goal: at most 1.10). The
// identity cases (blur deviation 0, Canny off) must publish the input
// itself without touching pixels.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasColorExchange.h"
#include "pipeline/OpRasToRasInvertColors.h"

#include "BenchCompare.h"
#include "BenchPhoto.h"

namespace {

using vxbench::compare;
using vxbench::photo20mp;

QTemporaryDir *g_workDir = nullptr;

// The bare result is kept until the next one exists, as the output property keeps the operator's.
struct BareResult {
    cv::Mat held;
    void keep(const cv::Mat &m) { held = m; }
};

void BM_Binary(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    OpRasToRasBinary op("BinaryBW_1");
    BareResult bare;
    compare(
        state, [&] { op.setInput(photo); },
        [&] {
            cv::Mat grey;
            cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
            cv::threshold(grey, grey, 125, 255, cv::THRESH_BINARY);
            cv::Mat out;
            cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
            bare.keep(out);
        });
}

void BM_Blur(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    const double sigma = static_cast<double>(state.range(0));
    OpRasToRasBlur op("Blur_1");
    op.setKernelDeviation(sigma);
    BareResult bare;
    compare(
        state, [&] { op.setInput(photo); },
        [&] {
            cv::Mat out;
            cv::GaussianBlur(photo, out, cv::Size(0, 0), sigma, 0, cv::BORDER_DEFAULT);
            bare.keep(out);
        });
}

void BM_Canny(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    OpRasToRasCanny op("CannyEdge_1");
    op.setActive(true);
    BareResult bare;
    compare(
        state, [&] { op.setInput(photo); },
        [&] {
            cv::Mat edges;
            cv::Canny(photo, edges, 100, 300, 3, false);
            cv::Mat out;
            cv::cvtColor(edges, out, cv::COLOR_GRAY2BGR);
            bare.keep(out);
        });
}

void BM_InvertColors(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    OpRasToRasInvertColors op("InvertColors_1");
    BareResult bare;
    compare(
        state, [&] { op.setInput(photo); },
        [&] {
            cv::Mat out;
            cv::bitwise_not(photo, out);
            bare.keep(out);
        });
}

void BM_ColorExchange(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    OpRasToRasColorExchange op("Color_1");
    op.setColorToChange({200, 200, 200, 0});
    op.setColorRange({40, 40, 40, 0});
    op.setColorReplacement({255, 255, 255, 0});
    BareResult bare;
    compare(
        state, [&] { op.setInput(photo); },
        [&] {
            cv::Mat out = photo.clone();
            cv::Mat mask;
            cv::inRange(out, cv::Scalar(160, 160, 160, 0), cv::Scalar(240, 240, 240, 0), mask);
            out.setTo(cv::Scalar(255, 255, 255, 0), mask);
            bare.keep(out);
        });
}

// A calibration for the picture's size with moderate barrel distortion.
QString writeCalibration(const cv::Size &size)
{
    const QString path = g_workDir->filePath("camera.xml");
    cv::FileStorage fs(path.toStdString(), cv::FileStorage::WRITE);
    fs << "image_width" << size.width << "image_height" << size.height << "square_size" << 25.0;
    fs << "fisheye_model" << 0;
    fs << "camera_matrix" << (cv::Mat_<double>(3, 3) << 4200, 0, size.width / 2.0, 0, 4200, size.height / 2.0, 0, 0, 1);
    fs << "distortion_coefficients" << (cv::Mat_<double>(1, 5) << -0.12, 0.05, 0.0005, -0.0003, 0);
    return path;
}

void BM_CameraCalib(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    const QString path = writeCalibration(photo.size());
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    op.setCalibrationFilePath(path);
    BareResult bare;
    // Both read the file and compute the maps on every run, as the operator must.
    compare(
        state, [&] { op.setInput(photo); },
        [&] {
            cv::FileStorage fs(path.toStdString(), cv::FileStorage::READ);
            int width = 0;
            int height = 0;
            double square = 0.0;
            cv::Mat k;
            cv::Mat d;
            fs["image_width"] >> width;
            fs["image_height"] >> height;
            fs["square_size"] >> square;
            fs["camera_matrix"] >> k;
            fs["distortion_coefficients"] >> d;
            cv::Mat map1;
            cv::Mat map2;
            cv::initUndistortRectifyMap(k, d, cv::Mat(), k, cv::Size(width, height), CV_16SC2, map1, map2);
            cv::Mat out;
            cv::remap(photo, out, map1, map2, cv::INTER_LINEAR, cv::BORDER_REPLICATE, cv::Scalar());
            bare.keep(out);
        });
}

// Identity parameters: the input itself is published, no pixel is read.
void BM_IdentityBlurDeviationZero(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    OpRasToRasBlur op("Blur_1");
    op.setKernelDeviation(0.0);
    for (auto _ : state)
        op.setInput(photo);
    if (op.getOutputImage().data != photo.data)
        state.SkipWithError("the input was not passed on itself");
}

void BM_IdentityCannyInactive(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    OpRasToRasCanny op("CannyEdge_1");
    op.setActive(false); // the default; an earlier benchmark stored it switched on
    for (auto _ : state)
        op.setInput(photo);
    if (op.getOutputImage().data != photo.data)
        state.SkipWithError("the input was not passed on itself");
}

constexpr double kMinSeconds = 3.0;
BENCHMARK(BM_Binary)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_Blur)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_Canny)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_InvertColors)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_ColorExchange)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_CameraCalib)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_IdentityBlurDeviationZero);
BENCHMARK(BM_IdentityCannyInactive);

} // namespace

int main(int argc, char **argv)
{
    // The operators load and save their settings: keep them away from the user's.
    QTemporaryDir workDir;
    g_workDir = &workDir;
    qputenv("XDG_CONFIG_HOME", workDir.filePath("config").toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
