// Fuzz target of the settings files: the bytes become every settings file
// the program reads (the main program's, each module's and each window
// layout's). Then what reads them is built as the program builds it: the
// application object (language), the pipeline with the main window and its
// controller (theme, docks, layout, What's New; only for files that name
// one of its keys, since it is slow to build), the backend settings, the
// module windows' stored layouts and every module's model; tearing them
// down again stores their values. The image stitching run's own settings
// file is read as well.
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "cloud/CloudBackendSettings.h"
#include "drawing/AppSettings.h"
#include "io/ModuleWindowLayout.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/portal/ModelAreaScanPortal.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/vectorizer/ModelImageVectorizer.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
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
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    // The installation folder with the themes, at a fixed place so that a
    // stored theme path in a seed names one of them.
    const QString installation = QDir::temp().filePath("velorix-fuzz-installation");
    QDir().mkpath(installation + "/themes");
    for (const QFileInfo &theme : QDir(VX_FUZZ_THEMES_DIR).entryInfoList({"*.thm"}, QDir::Files)) {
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
        CloudBackendSettings::load();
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
        delete pipeline;
        qDeleteAll(docks);
        delete model;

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
    }
    return 0;
}
