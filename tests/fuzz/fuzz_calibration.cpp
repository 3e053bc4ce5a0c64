// Fuzz target of the calibration file: the bytes, written as a file, are
// chosen in the undistortion operator, which checks them, reads them and
// builds its undistortion maps for a small picture.
#include <QFile>
#include <QSettings>
#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>

#include "FuzzSupport.h"
#include "drawing/AppSettings.h"
#include "pipeline/OpRasToRasCameraCalib.h"

namespace {
OpRasToRasCameraCalib *g_operator = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    // Maps of at most 2 megapixels keep each input quick.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("maxPictureMegapixels", 2);
    g_operator = new OpRasToRasCameraCalib("CameraCalibration_1");
    g_operator->setActive(true);
    g_operator->setInput(cv::Mat(30, 40, CV_8UC3, cv::Scalar(10, 120, 240)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two names in turn: the operator runs only when the path changes.
    static bool flip = false;
    flip = !flip;
    const QString path = vxfuzz::folder()->filePath(flip ? "calibration-a.xml" : "calibration-b.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    g_operator->setCalibrationFilePath(path);
    return 0;
}
