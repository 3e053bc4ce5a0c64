// The main chain's recompute on a 20-megapixel photo-like picture: a new
// blur deviation runs through threshold, inversion, edges (off, as stored by
// default) and contour detection, linked by subscriptions as the pipeline
// links them, against the same OpenCV calls made bare. The colour exchange,
// mask and undistortion stages are left out: with their defaults they pass
// the picture's header on without touching a pixel. Also: the blur slider's preview (blur plus one display
// conversion to a pixmap) against its bare kernel, and the heap the chain holds after a
// recompute against the picture's size.
#include <QApplication>
#include <QGraphicsScene>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <opencv2/imgproc.hpp>

#include "drawing/VxGraphicsElementSet.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

#include "BenchCompare.h"
#include "BenchPhoto.h"
#include "BenchMain.h"

namespace {

using vxbench::compare;
using vxbench::photo20mp;

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Blur to contours, each output the first subscriber's input.
struct Chain {
    OpRasToRasBlur blur{"Blur_1"};
    OpRasToRasBinary binary{"BinaryBW_1"};
    OpRasToRasInvertColors invert{"InvertColors_1"};
    OpRasToRasCanny canny{"Canny_1"};
    OpRasToVecFindAndApproxContours contours{"FindAndApproxContours_1"};
    QList<rx::Subscription> links;

    Chain()
    {
        links << blur.getObservableOutputImage().subscribe([this](const cv::Mat &m) { binary.setInput(m); });
        links << binary.getObservableOutputImage().subscribe([this](const cv::Mat &m) { invert.setInput(m); });
        links << invert.getObservableOutputImage().subscribe([this](const cv::Mat &m) { canny.setInput(m); });
        links << canny.getObservableOutputImage().subscribe([this](const cv::Mat &m) { contours.setInput(m); });
    }
    ~Chain()
    {
        for (const rx::Subscription &link : links)
            link.unsubscribe();
    }
};

// The calls the chain makes with its default settings, bare. Each result is
// a new buffer kept until the next one exists, as the output properties keep
// the operators' results.
struct BareChain {
    cv::Mat heldBlurred, heldBlackWhite, heldInverted;
    std::vector<std::vector<cv::Point>> polygons;

    void run(const cv::Mat &photo, double sigma)
    {
        cv::Mat blurred, blackWhite, inverted;
        cv::GaussianBlur(photo, blurred, cv::Size(0, 0), sigma, 0, cv::BORDER_DEFAULT);
        cv::Mat grey;
        cv::cvtColor(blurred, grey, cv::COLOR_BGR2GRAY);
        cv::threshold(grey, grey, 125, 255, cv::THRESH_BINARY);
        cv::cvtColor(grey, blackWhite, cv::COLOR_GRAY2BGR);
        cv::bitwise_not(blackWhite, inverted);
        cv::Mat contourGrey;
        cv::cvtColor(inverted, contourGrey, cv::COLOR_RGB2GRAY);
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::findContours(contourGrey, contours, hierarchy, cv::RETR_LIST, cv::CHAIN_APPROX_TC89_KCOS);
        polygons.clear();
        std::vector<cv::Point> approximation;
        for (const auto &contour : contours) {
            cv::approxPolyDP(contour, approximation, 3.0, true);
            if (approximation.size() >= 3)
                polygons.push_back(approximation);
        }
        heldBlurred = blurred;
        heldBlackWhite = blackWhite;
        heldInverted = inverted;
    }
};

void BM_ChainRecompute(benchmark::State &state)
{
    const cv::Mat photo = photo20mp();
    Chain chain;
    chain.blur.setInput(photo);
    BareChain bare;
    // Each side alternates its own deviation, so both run the same sequence
    // of kernels whichever of them goes first.
    double operatorSigma = 1.0;
    double bareSigma = 1.0;
    compare(
        state,
        [&] {
            chain.blur.setKernelDeviation(operatorSigma);
            operatorSigma = operatorSigma == 1.0 ? 1.5 : 1.0;
        },
        [&] {
            bare.run(photo, bareSigma);
            bareSigma = bareSigma == 1.0 ? 1.5 : 1.0;
        },
        [] { QCoreApplication::processEvents(); }); // the detected sets given up are freed here
    state.counters["polygons"] = static_cast<double>(bare.polygons.size());
    state.counters["elements"] = static_cast<double>(chain.contours.getOutput().size());
}
BENCHMARK(BM_ChainRecompute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_BlurSliderPreview(benchmark::State &state)
{
    const cv::Mat photo = photo20mp();
    Chain chain;
    chain.blur.setInput(photo);
    chain.blur.setPreview(true);
    QGraphicsScene scene;
    cv::Mat bareHeld;
    QPixmap bareShown;
    double operatorSigma = 1.0;
    double bareSigma = 1.0;
    compare(
        state,
        [&] {
            chain.blur.setKernelDeviation(operatorSigma);
            operatorSigma = operatorSigma == 1.0 ? 1.5 : 1.0;
            scene.clear();
            chain.blur.addToScene(&scene, 10);
        },
        [&] {
            cv::Mat blurred;
            cv::GaussianBlur(photo, blurred, cv::Size(0, 0), bareSigma, 0, cv::BORDER_DEFAULT);
            // What the user waits for is a pixmap: one pass from BGR into
            // the pixmaps' own format (0xffRRGGBB), which the pixmap then shares.
            QImage shown(blurred.cols, blurred.rows, QImage::Format_RGB32);
            cv::Mat target(blurred.rows, blurred.cols, CV_8UC4, shown.bits(), static_cast<size_t>(shown.bytesPerLine()));
            cv::cvtColor(blurred, target, cv::COLOR_BGR2BGRA);
            bareShown = QPixmap::fromImage(std::move(shown));
            bareHeld = blurred;
            bareSigma = bareSigma == 1.0 ? 1.5 : 1.0;
        });
}
BENCHMARK(BM_BlurSliderPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// Heap held by the chain after a recompute, in units of the picture's size.
void BM_ChainMemory(benchmark::State &state)
{
    for (auto _ : state) {
        const cv::Mat photo = photo20mp();
        const double pictureBytes = static_cast<double>(photo.total() * photo.elemSize());
        const size_t before = heapInUse();
        {
            Chain chain;
            chain.blur.setInput(photo);
            chain.blur.setKernelDeviation(1.5);
            QCoreApplication::processEvents();
            const double held = static_cast<double>(heapInUse() - before);
            state.counters["pictureMB"] = pictureBytes / 1e6;
            state.counters["heldMB"] = held / 1e6;
            state.counters["pictures"] = held / pictureBytes;
        }
    }
}
BENCHMARK(BM_ChainMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
