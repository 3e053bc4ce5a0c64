// The main chain's recompute on a 20-megapixel photo-like picture: a new
// blur deviation runs through threshold, inversion, edges (off, as stored by
// default) and contour detection, linked by subscriptions as the pipeline
// links them, against the same OpenCV calls made bare. The colour exchange,
// mask and undistortion stages are left out: with their defaults they pass
// the picture's header on without touching a pixel. Also: the blur slider's preview (blur plus one display
// conversion to a pixmap) against its bare kernel, and the heap the chain holds after a
// recompute against the picture's size. BM_ProgramChain is the same recompute
// through the program's own wiring (pipeline model and controller with the
// real docks, the picture loaded from a file, the Blur layer shown in the
// program's view at the main window's size) until the view has painted the
// new layer and nothing more is pending, against the bare calls plus the one
// display conversion the view needs, shown in a plain view until it has
// painted likewise, at 5, 20 and 50 megapixels; BM_ProgramMemory the heap
// the program holds for one loaded picture.
#include <QApplication>
#include <QDockWidget>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "docks/ViewMyDockWidget.h"
#include "settings/AppSettings.h"
#include "drawing/QtUserDialogs.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxGraphicsElementSet.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

#include "BenchCompare.h"
#include "BenchPhoto.h"
#include "BenchMain.h"
#include "BenchShownView.h"

namespace {

using vxbench::compare;
using vxbench::makePhotoOfMegapixels;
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

    // What the view needs to show a layer: one pass from BGR into the
    // pixmaps' own format (0xffRRGGBB), which the pixmap then shares.
    QPixmap shown;
    void show(const cv::Mat &layer)
    {
        QImage image(layer.cols, layer.rows, QImage::Format_RGB32);
        cv::Mat target(layer.rows, layer.cols, CV_8UC4, image.bits(), static_cast<size_t>(image.bytesPerLine()));
        cv::cvtColor(layer, target, cv::COLOR_BGR2BGRA);
        shown = QPixmap::fromImage(std::move(image));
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
    BareChain bare;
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
            // What the user waits for is a pixmap.
            bare.show(blurred);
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

// The user answers the question about a large detection with Yes: the
// editor takes every contour, as with the program's defaults.
class AnsweringYes : public QtUserDialogs {
public:
    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
};

// The main pipeline as the program builds it, with its default settings and
// the Blur layer shown (as while the blur dock has the focus); with a view,
// the main scene in the program's view, shown at the main window's size.
struct ProgramChain {
    QTemporaryDir dir;
    AnsweringYes dialogs;
    UserDialogs *previousDialogs = nullptr;
    std::unique_ptr<ModelPipeline> model;
    std::unique_ptr<ControllerPipeline> controller;
    std::unique_ptr<vxbench::ViewController> viewController;
    std::unique_ptr<ViewGraphicsViewVX> view;
    std::unique_ptr<vxbench::PaintCounter> paints;

    explicit ProgramChain(bool withView = false)
    {
        QSettings settings(vx::kOrganisation, vx::kApplication);
        settings.clear();
        settings.sync();
        previousDialogs = UserDialogs::install(&dialogs);
        model = std::make_unique<ModelPipeline>();
        controller = std::make_unique<ControllerPipeline>(model.get());
        if (withView) {
            viewController =
                std::make_unique<vxbench::ViewController>(model->getScene(), [this] { controller->updateView(); });
            view = std::make_unique<ViewGraphicsViewVX>(viewController.get(), model->getScaleFactor(),
                                                        QStringLiteral("MainWindow"), true, false, false, false);
            paints = std::make_unique<vxbench::PaintCounter>(view->viewport());
            vxbench::showLikeMainView(*view);
        }
        model->setImageInViewIndex(4);
        model->setVectorInViewIndex(0);
        settle();
    }
    ~ProgramChain()
    {
        paints.reset();
        view.reset();
        // The program's order: the controller before the model; the docks
        // (the main window's by then) go before the operators they show.
        const QList<QDockWidget *> docks = controller->getDockWidgets();
        controller.reset();
        qDeleteAll(docks);
        model.reset();
        UserDialogs::install(previousDialogs);
    }
    static void settle() { QCoreApplication::processEvents(); }
    // Written as a file and opened, as the user opens a picture; a view
    // then shows all of it.
    bool open(const cv::Mat &photo)
    {
        const QString path = dir.filePath("photo.bmp");
        if (!cv::imwrite(path.toStdString(), photo))
            return false;
        const bool loaded = model->getOpInpToRasImage()->loadImage(path);
        settle();
        if (view) {
            view->zoomToFit();
            paints->waitForPaint();
        }
        return loaded;
    }
};

// The bare side's display: the converted layer as a pixmap item in a plain
// view with the program's view settings, shown like the main view.
struct BareShownLayer {
    QGraphicsScene scene;
    QGraphicsView view;
    QGraphicsPixmapItem *item = nullptr;
    std::unique_ptr<vxbench::PaintCounter> paints;

    BareShownLayer()
    {
        vxbench::applyProgramViewSettings(view);
        view.setScene(&scene);
        item = scene.addPixmap(QPixmap());
        paints = std::make_unique<vxbench::PaintCounter>(view.viewport());
        vxbench::showLikeMainView(view);
    }
    ~BareShownLayer() { view.setScene(nullptr); }
    void show(const QPixmap &pixmap)
    {
        const bool first = item->pixmap().isNull();
        item->setPixmap(pixmap);
        if (first)
            view.fitInView(item, Qt::KeepAspectRatio);
    }
};

// A new blur deviation, from the blur through the contours, the editor, the
// export and the redraw of the Blur layer until the view has painted it and
// nothing more is pending (paints counted), against the bare OpenCV calls
// and the one conversion the shown layer needs, shown as a pixmap in a plain
// view until it has painted and nothing more is pending. Each side
// alternates its own deviation.
void BM_ProgramChain(benchmark::State &state)
{
    const double megapixels = static_cast<double>(state.range(0));
    const cv::Mat photo = megapixels == 20 ? photo20mp() : makePhotoOfMegapixels(megapixels);
    ProgramChain program(true);
    if (!program.open(photo)) {
        state.SkipWithError("the picture could not be opened");
        return;
    }
    OpRasToRasBlur *blur = program.model->getOpRasToRasBlur();
    BareChain bare;
    BareShownLayer bareView;
    bare.run(photo, 1.5);
    bare.show(bare.heldBlurred);
    bareView.show(bare.shown);
    bareView.paints->waitForIdle();
    double operatorSigma = 1.0;
    double bareSigma = 1.0;
    bool painted = true;
    const int redrawsBefore = program.controller->getRedrawCount();
    const int paintsBefore = program.paints->count();
    const int barePaintsBefore = bareView.paints->count();
    compare(
        state,
        [&] {
            blur->setKernelDeviation(operatorSigma);
            operatorSigma = operatorSigma == 1.0 ? 1.5 : 1.0;
            painted = program.paints->waitForIdle() && painted;
        },
        [&] {
            bare.run(photo, bareSigma);
            bare.show(bare.heldBlurred);
            bareView.show(bare.shown);
            bareSigma = bareSigma == 1.0 ? 1.5 : 1.0;
            painted = bareView.paints->waitForIdle() && painted;
        });
    if (!painted)
        state.SkipWithError("a view did not paint the new layer");
    const double n = static_cast<double>(state.iterations());
    state.counters["megapixels"] = static_cast<double>(photo.total()) / 1e6;
    state.counters["redraws"] = static_cast<double>(program.controller->getRedrawCount() - redrawsBefore) / n;
    state.counters["paints"] = static_cast<double>(program.paints->count() - paintsBefore) / n;
    state.counters["bare_paints"] = static_cast<double>(bareView.paints->count() - barePaintsBefore) / n;
    state.counters["polygons"] = static_cast<double>(bare.polygons.size());
    state.counters["elements"] =
        static_cast<double>(program.model->getOpVecToVecDrawing()->getDisplayElements().size());
}
BENCHMARK(BM_ProgramChain)
    ->ArgName("MP")
    ->Arg(5)
    ->Arg(20)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// Heap the program holds for one opened picture after a recompute, in units
// of the picture's size: from the built program without a picture to the
// one showing the picture's Blur layer; with layers:1 after the user has
// looked at every raster layer in turn before coming back to the blur.
void BM_ProgramMemory(benchmark::State &state)
{
    const bool everyLayer = state.range(0) != 0;
    for (auto _ : state) {
        const cv::Mat photo = photo20mp();
        const double pictureBytes = static_cast<double>(photo.total() * photo.elemSize());
        ProgramChain program;
        const size_t before = heapInUse();
        if (!program.open(photo)) {
            state.SkipWithError("the picture could not be opened");
            return;
        }
        program.model->getOpRasToRasBlur()->setKernelDeviation(1.5);
        ProgramChain::settle();
        if (everyLayer) {
            for (int layer = 1; layer <= 8; ++layer) {
                program.model->setImageInViewIndex(layer);
                ProgramChain::settle();
            }
            program.model->setImageInViewIndex(4);
            ProgramChain::settle();
        }
        const double held = static_cast<double>(heapInUse() - before);
        state.counters["pictureMB"] = pictureBytes / 1e6;
        state.counters["heldMB"] = held / 1e6;
        state.counters["pictures"] = held / pictureBytes;
    }
}
BENCHMARK(BM_ProgramMemory)->ArgName("layers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
