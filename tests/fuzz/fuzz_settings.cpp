// Fuzz target of the settings files: the bytes become every settings file
// the program reads (the main program's and each module's), and then the
// main chain with its docks and every module's model are built, which load
// their stored values, and torn down again, which stores them. The image
// stitching run's own settings file is read as well.
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "drawing/AppSettings.h"
#include "io/ModuleWindowLayout.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/portal/ModelAreaScanPortal.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/vectorizer/ModelImageVectorizer.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"

namespace {
const char *const kApplications[] = {"Velorix", "ArucoMarkerISModule", "ImageVectorizerModule",
                                     "imageStitchingModule", "ModelAreaScanPortal", "Velorix-WhatsNew"};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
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
        // Torn down in the program's order: the controller, then its docks,
        // then the model.
        ModelPipeline model;
        auto controller = std::make_unique<ControllerPipeline>(&model);
        model.loadSettings();
        const QList<QDockWidget *> docks = controller->getDockWidgets();
        controller.reset();
        qDeleteAll(docks);
        QMainWindow window;
        vx::restoreModuleWindowLayout(&window, "ImageStitchingModule");
        ModelImageVectorizer vectorizer;
        ModelImageStitching stitching;
        stitching.loadSettingsFile(runSettings);
        ModelArucoMarkerIS markers;
        ModelAreaScanPortal portal;
        ModelCameraCalibration calibration;
    }
    return 0;
}
