#include "pipeline/OpRasToRasCameraCalib.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QXmlStreamReader>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "drawing/AppSettings.h"
#include "drawing/ProgramSettings.h"
#include "drawing/StoredValue.h"
#include "drawing/PictureHeader.h"

namespace {
constexpr const char *kActiveKey = "cameraCalibrationActive";
constexpr const char *kPathKey = "cameraCalibrationCalibFilePathAndName";
constexpr const char *kLastDirectoryKey = "LastCalibationFileDirectory"; // sic: the stored key

// In the order they are checked.
const char *const kRequiredElements[] = {"image_width", "image_height", "square_size", "camera_matrix",
                                         "distortion_coefficients"};

// The module writes three levels (root, matrix, data). Far deeper files are
// refused before any parser recurses through them.
constexpr int kMaxElementDepth = 64;

// Real lenses stay far inside this; it keeps the distortion polynomial clear
// of overflow.
constexpr double kMaxDistortion = 1e6;

// How far beyond the picture's edges, in picture sizes, the principal point
// may lie.
constexpr double kPrincipalPointReach = 2.0;

bool isNumber(const cv::FileNode &node) { return node.isInt() || node.isReal(); }

// The rows and columns a matrix node declares, read before OpenCV allocates
// them. Only the two-dimensional form the module writes.
bool declaredShape(const cv::FileNode &node, int &rows, int &cols)
{
    if (!node.isMap() || !node["sizes"].empty())
        return false;
    const cv::FileNode r = node["rows"];
    const cv::FileNode c = node["cols"];
    if (!r.isInt() || !c.isInt())
        return false;
    rows = static_cast<int>(r);
    cols = static_cast<int>(c);
    return true;
}

bool isDistortionCount(int n) { return n == 4 || n == 5 || n == 8 || n == 12 || n == 14; }

bool isDistortionShape(int rows, int cols)
{
    return (rows == 1 && isDistortionCount(cols)) || (cols == 1 && isDistortionCount(rows));
}

// Values that give a picture: a camera matrix of the form
// [fx s cx; 0 fy cy; 0 0 1] with positive focal lengths and the principal
// point near the picture, and finite distortion of a sane size. Other
// values leave no usable picture, often one of a single colour.
bool hasUsableValues(const OpRasToRasCameraCalib::Calibration &calibration)
{
    if (!std::isfinite(calibration.squareSize)) {
        qWarning().noquote() << "Calibration refused: the square size is not a finite number";
        return false;
    }
    const cv::Mat &k = calibration.cameraMatrix;
    const double w = calibration.imageSize.width;
    const double h = calibration.imageSize.height;
    const auto within = [](double v, double size) {
        return v >= -kPrincipalPointReach * size && v <= (1.0 + kPrincipalPointReach) * size;
    };
    if (!cv::checkRange(k) || !(k.at<double>(0, 0) > 0.0) || !(k.at<double>(1, 1) > 0.0) ||
        k.at<double>(1, 0) != 0.0 || k.at<double>(2, 0) != 0.0 || k.at<double>(2, 1) != 0.0 ||
        k.at<double>(2, 2) != 1.0 || !within(k.at<double>(0, 2), w) || !within(k.at<double>(1, 2), h)) {
        qWarning().noquote() << "Calibration refused: unusable camera matrix";
        return false;
    }
    if (!cv::checkRange(calibration.distortionCoefficients, true, nullptr, -kMaxDistortion, kMaxDistortion)) {
        qWarning().noquote() << "Calibration refused: distortion coefficients not finite or beyond"
                             << kMaxDistortion;
        return false;
    }
    return true;
}
} // namespace

OpRasToRasCameraCalib::OpRasToRasCameraCalib(const QString &name)
    : OpRasToRas(name),
      m_calibrationFilePath(std::make_unique<rx::BehaviorSubject<QString>>(QString())),
      m_imageSizeValid(std::make_unique<rx::BehaviorSubject<bool>>(true)),
      m_parametersValid(std::make_unique<rx::BehaviorSubject<bool>>(true)),
      m_calibrationFileExists(std::make_unique<rx::BehaviorSubject<bool>>(true))
{
    loadSettings();
}

OpRasToRasCameraCalib::~OpRasToRasCameraCalib()
{
    if (persistsSettings())
        saveSettings();
}

void OpRasToRasCameraCalib::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_active->resetValue(vx::storedBool(settings, kActiveKey, false));
    m_calibrationFilePath->resetValue(settings.value(kPathKey, QString()).toString());
    m_lastCalibrationFileDirectory = settings.value(kLastDirectoryKey, QString()).toString();
}

void OpRasToRasCameraCalib::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
    settings.setValue(kPathKey, getCalibrationFilePath());
    settings.setValue(kLastDirectoryKey, m_lastCalibrationFileDirectory);
}

QString OpRasToRasCameraCalib::getCalibrationFilePath() const { return m_calibrationFilePath->getValue(); }
QString OpRasToRasCameraCalib::getLastCalibrationFileDirectory() const { return m_lastCalibrationFileDirectory; }
bool OpRasToRasCameraCalib::isImageSizeValid() const { return m_imageSizeValid->getValue(); }
bool OpRasToRasCameraCalib::isParametersValid() const { return m_parametersValid->getValue(); }
bool OpRasToRasCameraCalib::isCalibrationFileExists() const { return m_calibrationFileExists->getValue(); }

rx::Observable<QString> OpRasToRasCameraCalib::getObservableCalibrationFilePath() const
{
    return m_calibrationFilePath->observable();
}
rx::Observable<bool> OpRasToRasCameraCalib::getObservableImageSizeValid() const { return m_imageSizeValid->observable(); }
rx::Observable<bool> OpRasToRasCameraCalib::getObservableParametersValid() const
{
    return m_parametersValid->observable();
}
rx::Observable<bool> OpRasToRasCameraCalib::getObservableCalibrationFileExists() const
{
    return m_calibrationFileExists->observable();
}

void OpRasToRasCameraCalib::setCalibrationFilePath(const QString &path)
{
    if (path == getCalibrationFilePath())
        return;
    m_calibrationFilePath->onNext(path);
    reprocess();
}

int OpRasToRasCameraCalib::calibrationFileLimitMB()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    return vx::storedLimit(settings, QStringLiteral("maxCalibrationFileMB"), kDefaultCalibrationFileMB,
                           kCalibrationFileCeilingMB);
}

bool OpRasToRasCameraCalib::hasCalibrationElements(const QByteArray &xml)
{
    // A stream reader keeps no tree and no recursion, so the depth is known
    // before anything deeper is parsed.
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QStringList rootChildren;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxElementDepth) {
                qWarning().noquote() << "Calibration file refused: elements nested deeper than" << kMaxElementDepth;
                return false;
            }
            if (depth == 2)
                rootChildren << reader.qualifiedName().toString();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return false;
    for (const char *name : kRequiredElements) {
        if (!rootChildren.contains(QLatin1String(name)))
            return false;
    }
    return true;
}

bool OpRasToRasCameraCalib::readCalibration(const QByteArray &xml, Calibration &calibration)
{
    try {
        cv::FileStorage fs(std::string(xml.constData(), static_cast<size_t>(xml.size())),
                           cv::FileStorage::READ | cv::FileStorage::MEMORY);
        if (!fs.isOpened())
            return false;
        const cv::FileNode width = fs["image_width"];
        const cv::FileNode height = fs["image_height"];
        const cv::FileNode square = fs["square_size"];
        if (!isNumber(width) || !isNumber(height) || !isNumber(square))
            return false;
        calibration.imageSize = cv::Size(static_cast<int>(width), static_cast<int>(height));
        calibration.squareSize = static_cast<double>(square);

        if (calibration.imageSize.width <= 0 || calibration.imageSize.height <= 0)
            return false;
        // The undistortion maps take 8 bytes per pixel of this size.
        const int limit = vx::pictureLimitMegapixels();
        if (double(calibration.imageSize.width) * double(calibration.imageSize.height) > limit * 1e6) {
            qWarning().noquote() << "Calibration refused: its image size" << calibration.imageSize.width << "x"
                                 << calibration.imageSize.height << "is above the limit of" << limit << "megapixels";
            return false;
        }
        // OpenCV allocates what a matrix header declares before it reads the
        // data, so the shapes are checked first.
        const cv::FileNode cameraNode = fs["camera_matrix"];
        const cv::FileNode distortionNode = fs["distortion_coefficients"];
        int rows = 0;
        int cols = 0;
        if (!declaredShape(cameraNode, rows, cols) || rows != 3 || cols != 3)
            return false;
        if (!declaredShape(distortionNode, rows, cols) || !isDistortionShape(rows, cols))
            return false;
        cv::Mat k;
        cv::Mat d;
        cameraNode >> k;
        distortionNode >> d;
        if (k.rows != 3 || k.cols != 3 || k.channels() != 1)
            return false;
        if (d.channels() != 1 || !isDistortionShape(d.rows, d.cols))
            return false;
        k.convertTo(calibration.cameraMatrix, CV_64F);
        d.reshape(1, 1).convertTo(calibration.distortionCoefficients, CV_64F);
        return hasUsableValues(calibration);
    } catch (const cv::Exception &e) {
        qWarning().noquote() << "Unreadable calibration file: cv::Exception: " << e.what();
        return false;
    }
}

void OpRasToRasCameraCalib::setInput(const cv::Mat &input)
{
    // Every run, also an inactive one, remembers the folder of the current path.
    const QString currentPath = getCalibrationFilePath();
    m_lastCalibrationFileDirectory = currentPath.isEmpty() ? QString() : QFileInfo(currentPath).absolutePath();

    processInput(
        input,
        [this](const cv::Mat &in) -> cv::Mat {
            // Subscribers of the flags may change the path: a nested run then
            // supersedes this one, which stops at once (its result is dropped).
            const quint64 run = currentRun();
            const QString path = getCalibrationFilePath();
            if (!QFile::exists(path)) {
                if (!path.isEmpty())
                    m_calibrationFileExists->onNext(false);
                return in;
            }
            m_calibrationFileExists->onNext(true);
            if (currentRun() != run)
                return cv::Mat();

            // A file that cannot be read, parsed, or whose values do not fit
            // counts as one without parameters.
            // Only regular files below a size limit: a device such as the
            // endless zero device would be read for gigabytes.
            QByteArray xml;
            const QFileInfo info(path);
            const qint64 limitBytes = qint64(calibrationFileLimitMB()) * 1024 * 1024;
            if (!info.isFile()) {
                qWarning().noquote() << "Calibration file refused: not a regular file:" << path;
            } else if (info.size() > limitBytes) {
                qWarning().noquote() << "Calibration file refused:" << path << "has" << info.size()
                                     << "bytes, more than the limit of" << calibrationFileLimitMB() << "MB";
            } else {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    xml = file.read(limitBytes + 1);
                if (xml.size() > limitBytes)
                    xml.clear(); // grew while being read
            }
            Calibration calibration;
            bool valid = hasCalibrationElements(xml) && readCalibration(xml, calibration);
            cv::Mat map1;
            cv::Mat map2;
            if (valid) {
                try {
                    cv::initUndistortRectifyMap(calibration.cameraMatrix, calibration.distortionCoefficients,
                                                cv::Mat(), calibration.cameraMatrix, calibration.imageSize,
                                                CV_16SC2, map1, map2);
                } catch (const cv::Exception &e) {
                    qWarning().noquote() << "Unusable calibration: cv::Exception: " << e.what();
                    valid = false;
                }
            }
            m_parametersValid->onNext(valid);
            if (currentRun() != run || !valid)
                return cv::Mat();

            m_imageSizeValid->onNext(in.cols == calibration.imageSize.width &&
                                     in.rows == calibration.imageSize.height);
            if (currentRun() != run)
                return cv::Mat();

            // The result has the calibration's size, whatever the picture's.
            cv::Mat out;
            cv::remap(in, out, map1, map2, cv::INTER_LINEAR, cv::BORDER_REPLICATE, cv::Scalar());
            return out;
        },
        PublishTo::OutputOnly);
}
