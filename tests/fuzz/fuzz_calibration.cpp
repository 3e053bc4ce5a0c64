// Fuzz target of the calibration file: the bytes, written as a file, are
// chosen in the undistortion operator, which checks them, reads them and
// builds its undistortion maps for a small picture. Each run gives one
// result: none for a file without usable parameters, else a picture of the
// calibration's size; what the file reader accepts has the promised shape.
#include <QFile>
#include <QSettings>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>

#include "FuzzSupport.h"
#include "settings/AppSettings.h"
#include "pipeline/OpRasToRasCameraCalib.h"

namespace {
// Maps of at most 2 megapixels keep each input quick.
constexpr int kLimitMegapixels = 2;
const cv::Size kPictureSize(40, 30);

OpRasToRasCameraCalib *g_operator = nullptr;

bool isDistortionCount(int n) { return n == 4 || n == 5 || n == 8 || n == 12 || n == 14; }

// A camera matrix [fx s cx; 0 fy cy; 0 0 1] with fx, fy > 0, finite
// distortion coefficients in one row, a finite square size and a size
// within the picture limit.
bool isUsable(const OpRasToRasCameraCalib::Calibration &c)
{
    const cv::Mat &k = c.cameraMatrix;
    const cv::Mat &d = c.distortionCoefficients;
    if (k.rows != 3 || k.cols != 3 || k.type() != CV_64F || !cv::checkRange(k))
        return false;
    if (!(k.at<double>(0, 0) > 0.0) || !(k.at<double>(1, 1) > 0.0) || k.at<double>(1, 0) != 0.0 ||
        k.at<double>(2, 0) != 0.0 || k.at<double>(2, 1) != 0.0 || k.at<double>(2, 2) != 1.0)
        return false;
    if (d.rows != 1 || !isDistortionCount(d.cols) || d.type() != CV_64F || !cv::checkRange(d))
        return false;
    return std::isfinite(c.squareSize) && c.imageSize.width > 0 && c.imageSize.height > 0 &&
           double(c.imageSize.width) * c.imageSize.height <= kLimitMegapixels * 1e6;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vxfuzz::initialise(argc, argv);
    QSettings(vx::kOrganisation, vx::kApplication).setValue("maxPictureMegapixels", kLimitMegapixels);
    g_operator = new OpRasToRasCameraCalib("CameraCalibration_1");
    g_operator->setActive(true);
    g_operator->setInput(cv::Mat(kPictureSize, CV_8UC3, cv::Scalar(10, 120, 240)));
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
    const std::uint64_t published = g_operator->getObservableOutputImage().publicationCount();
    g_operator->setCalibrationFilePath(path);
    VX_FUZZ_CHECK(g_operator->getObservableOutputImage().publicationCount() == published + 1,
                  "each run publishes one result");
    VX_FUZZ_CHECK(g_operator->isCalibrationFileExists(), "the file written is found");

    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    OpRasToRasCameraCalib::Calibration calibration;
    const bool readable = OpRasToRasCameraCalib::hasCalibrationElements(xml) &&
                          OpRasToRasCameraCalib::readCalibration(xml, calibration);
    VX_FUZZ_CHECK(!readable || isUsable(calibration), "what the reader accepts has the promised shape and values");

    const cv::Mat out = g_operator->getOutputImage();
    if (!g_operator->isParametersValid()) {
        VX_FUZZ_CHECK(out.empty(), "a file without usable parameters gives no picture");
        return 0;
    }
    VX_FUZZ_CHECK(readable, "the operator runs only on a file the reader accepts");
    VX_FUZZ_CHECK(out.size() == calibration.imageSize && out.type() == CV_8UC3,
                  "the result has the calibration's size and the picture's type");
    VX_FUZZ_CHECK(g_operator->isImageSizeValid() == (calibration.imageSize == kPictureSize),
                  "the size flag says whether the picture has the calibration's size");
    return 0;
}
