// Fuzz target of the settings files as the program's parts take them (the
// reader alone is fuzzed, much faster, by fuzz_settings): the bytes become
// every settings file the program reads (the main program's, each module's and each window
// layout's). Then what reads them is built as the program builds it: the
// application object (language), the pipeline with the main window and its
// controller (theme, docks, layout, What's New; only for files that name
// one of its keys, since it is slow to build), the backend settings, the
// module windows' stored layouts and every module's model; tearing them
// down again stores their values. The image stitching run's own settings
// file is read as well. Every number read lies within the range of the
// control that edits it (or of the program that takes it); a value cleaned
// on reading is stored cleaned, so it reads back the same.
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "FuzzSupport.h"
#include "cloud/CloudBackendSettings.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/PictureHeader.h"
#include "io/ModuleWindowLayout.h"
#include "io/OpVecToOutPullExport.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/portal/ModelAreaScanPortal.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/vectorizer/ModelImageVectorizer.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"

namespace {
// Every settings application the program opens.
const char *const kApplications[] = {"Velorix",
                                     "ArucoMarkerISModule",
                                     "ImageVectorizerModule",
                                     "imageStitchingModule",
                                     "ModelAreaScanPortal",
                                     "Velorix-WhatsNew",
                                     "Velorix-ImageStitching",
                                     "Velorix-CameraCalibration",
                                     "Velorix-ImagePreviewer",
                                     "Velorix-AMIS",
                                     "Velorix-AIS",
                                     "Velorix-ImageVectorizer"};
// Keys the main window and its controller read. The window costs most of
// an input, so it is built only for files that name one of them.
const char *const kMainWindowKeys[] = {"MainWindow", "MainAppVX", "Settings_", "ruler", "currentThemeFile",
                                       "lastView", "restoreView", "lastSavedAppVersion"};
// The module windows that keep their layout through the shared reader.
const char *const kLayoutApplications[] = {"Velorix-ImageStitching", "Velorix-CameraCalibration",
                                           "Velorix-ImagePreviewer", "Velorix-ImageVectorizer"};

// A value read from the settings and the range it must lie in.
struct Bounded {
    const char *name;
    double value, lowest, highest;
};
using Values = std::vector<Bounded>;

void checkRanges(const Values &values)
{
    for (const Bounded &b : values)
        VX_FUZZ_CHECK(b.value >= b.lowest && b.value <= b.highest,
                      (std::string(b.name) + " read lies within its range").c_str());
}

bool sameValues(const Values &a, const Values &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Bounded &x, const Bounded &y) { return x.value == y.value; });
}

// The limits the program takes from its own settings file.
Values limits()
{
    return {{"maxPictureMegapixels", double(vx::pictureLimitMegapixels()), 1, 500},
            {"maxCalibrationFileMB", double(OpRasToRasCameraCalib::calibrationFileLimitMB()), 1, 64},
            {"cloudTimeoutSeconds", double(CloudBackendSettings::load().timeoutSeconds), 1, 300}};
}

Values scaleFactorValues(const ModelScaleFactor &m)
{
    return {{"scale factor", m.getScaleFactor(), 0.000001, 99999999.0},
            {"export unit", double(m.getExportUnit()), 0, double(m.getUnitNames().size() - 1)}};
}

Values pipelineValues(const ModelPipeline &m)
{
    const OpRasToRasCanny &canny = *m.getOpRasToRasCanny();
    const OpRasToVecFindAndApproxContours &contours = *m.getOpRasToVecFindAndApproxContours();
    Values values = scaleFactorValues(*m.getScaleFactor());
    values.insert(values.end(),
                  {{"picture in view", double(m.getImageInViewIndex()), 0, double(m.getImageInViewNames().size() - 1)},
                   {"drawing in view", double(m.getVectorInViewIndex()), 0,
                    double(m.getVectorInViewNames().size() - 1)},
                   {"blur deviation", m.getOpRasToRasBlur()->getKernelDeviation(), 0, 30},
                   {"binary threshold", m.getOpRasToRasBinary()->getThreshold(), 0, 255},
                   {"edge threshold 1", canny.getThreshold1(), 0, 1000},
                   {"edge threshold 2", canny.getThreshold2(), 0, 1000},
                   {"edge aperture", double(canny.getApertureSizeIndex()), 0, 2},
                   {"contour retrieval", double(contours.getRetrievalMode()), 0, 1},
                   {"contour approximation", double(contours.getApproximationMethod()), 0, 3},
                   {"contour epsilon", contours.getEpsilon(), 0, 99},
                   {"contour line thickness", contours.getLineThickness(), 0, 10},
                   {"export spline granularity",
                    double(m.getOpVecToOutPullExport()->getSplineAsPolylinieGranularityValue()), 1, 20}});
    return values;
}

// The tracer's command line takes these and nothing else.
Values vectorizerValues(const ModelImageVectorizer &m)
{
    return {{"speckle filter", double(m.getFilterSpeckle()), 1, 16},
            {"colour precision", double(m.getColorPrecision()), 0, 8},
            {"gradient step", double(m.getGradientStep()), 0, 128},
            {"curve mode", double(m.getMode()), 0, 2},
            {"corner threshold", double(m.getCornerThreshold()), 0, 180},
            {"segment length", double(m.getSegmentLength()), 3.5, 10},
            {"splice threshold", double(m.getSpliceThreshold()), 0, 180}};
}

Values stitchingValues(const ModelImageStitching &m)
{
    return {{"feature distance", m.getMaxFeatureDistanceInPx(), 0.1, 20},
            {"canvas megapixels", m.getMaxCanvasMegapixels(), DBL_MIN, DBL_MAX}};
}

Values markerValues(const ModelArucoMarkerIS &m)
{
    return {{"marker input option", double(m.getImageStitchingInputOption()), 0, 3},
            {"canvas width", double(m.getStitchedImageWidth()), 0, ModelArucoMarkerTemplate::kLargestCanvasSide},
            {"canvas height", double(m.getStitchedImageHeight()), 0, ModelArucoMarkerTemplate::kLargestCanvasSide},
            {"frames skipped", double(m.getVideoFrameSkipBy()), 0, 1000},
            {"capture size", double(m.getVideoCaptureSizePx()), 0, 1000},
            {"alpha", m.getAlphaValue(), 0, 1},
            {"exposure time", double(m.getExposureTime()), 28, 1000000},
            {"white balance", double(m.getBalanceWhiteAuto()), 0, 2},
            {"scan iterations", double(m.getAutomatedPortalIterationCount()), 0, 5}};
}

Values portalValues(const ModelAreaScanPortal &m)
{
    return {{"exchange time-out", double(m.getExchangeTimeoutMs()), 1, INT_MAX}};
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    // The installation folder with the themes, at a fixed place so that a
    // stored theme path in a seed names one of them.
    const QString installation = QDir::temp().filePath("velorix-fuzz-installation");
    QDir().mkpath(installation + "/themes");
    for (const QFileInfo &theme : QDir(vxpaths::fuzzThemesDir()).entryInfoList({"*.thm"}, QDir::Files)) {
        const QString copy = installation + "/themes/" + theme.fileName();
        if (!QFile::exists(copy))
            QFile::copy(theme.filePath(), copy);
    }
    App::setApplicationDirPath(installation);
    App::instance()->setUpdateChecker([](bool) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = vxfuzz::folder()->filePath("config/") + vx::kOrganisation;
    QDir().mkpath(folder);
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const char *application : kApplications) {
        QFile file(folder + "/" + application + ".conf");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    const QString runSettings = vxfuzz::folder()->filePath("stitching-run.ini");
    {
        QFile file(runSettings);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    {
        App application; // reads the language, stores it when it goes
        const Values read = limits();
        checkRanges(read);
        // A limit above its ceiling is stored cleaned: the next read is the same.
        VX_FUZZ_CHECK(sameValues(limits(), read), "limits read again are the same");
        // Built and torn down in the program's start-up and shut-down order.
        auto *model = new ModelPipeline;
        auto *pipeline = new ControllerPipeline(model);
        QList<QDockWidget *> docks;
        if (std::any_of(std::begin(kMainWindowKeys), std::end(kMainWindowKeys),
                        [&bytes](const char *key) { return bytes.contains(key); })) {
            delete new ControllerMainWindow(pipeline);
        } else {
            // What the main window does with the pipeline: loads it and owns
            // its docks, which go after the controller.
            model->loadSettings();
            docks = pipeline->getDockWidgets();
        }
        checkRanges(pipelineValues(*model));
        const Values scale = scaleFactorValues(*model->getScaleFactor());
        delete pipeline;
        qDeleteAll(docks);
        delete model;
        VX_FUZZ_CHECK(sameValues(scaleFactorValues(ModelScaleFactor("MainAppVX")), scale),
                      "the scale factor stored reads back the same");

        for (const char *layout : kLayoutApplications) {
            QMainWindow window;
            auto *dock = new QDockWidget("Dock", &window);
            dock->setObjectName("dock");
            window.addDockWidget(Qt::LeftDockWidgetArea, dock);
            auto *tools = window.addToolBar("Tools");
            tools->setObjectName("tools");
            vx::restoreModuleWindowLayout(&window, layout);
            vx::saveModuleWindowLayout(&window, layout);
        }
        ModelImageVectorizer vectorizer;
        ModelImageStitching stitching;
        stitching.loadSettingsFile(runSettings);
        ModelArucoMarkerIS markers;
        ModelAreaScanPortal portal;
        ModelCameraCalibration calibration;
        for (const Values &values : {vectorizerValues(vectorizer), stitchingValues(stitching), markerValues(markers),
                                     portalValues(portal)})
            checkRanges(values);
    }
    return 0;
}
