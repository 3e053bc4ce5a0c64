#include "pipeline/OpRasToRasCameraCalib.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QXmlStreamReader>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "drawing/FailureText.h"
#include "drawing/LocaleNumber.h"
#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"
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

// Focal lengths (px) between these fractions of the picture's larger side:
// from a field of view just short of 180 degrees to the narrowest telephoto
// or telecentric set-up.
constexpr double kMinFocalPerSide = 0.01;
constexpr double kMaxFocalPerSide = 1.0e4;
// Samples per side of the grid on which the undistortion map is checked.
constexpr int kMapSamples = 33;

// Sets *problem (when given) and gives false.
bool refuse(QString *problem, const QString &why)
{
    qWarning().noquote() << "Calibration refused:" << why;
    if (problem)
        *problem = why;
    return false;
}

QString number(double v) { return vx::localNumber(v, 'g', 6); }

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

// Where the undistortion takes each pixel of a grid over the picture from:
// the same arithmetic as cv::initUndistortRectifyMap (or its fisheye
// counterpart) with the camera matrix as the new one (the skew enters
// through its inverse only).
bool sampleUndistortionMap(const OpRasToRasCameraCalib::Calibration &calibration, std::vector<cv::Point2d> &sources)
{
    const cv::Size size = calibration.imageSize;
    const cv::Mat inverse = calibration.cameraMatrix.inv(cv::DECOMP_LU);
    const double *ir = inverse.ptr<double>();
    std::vector<cv::Point3d> rays;
    rays.reserve(kMapSamples * kMapSamples);
    for (int r = 0; r < kMapSamples; ++r) {
        const double v = (size.height - 1) * double(r) / (kMapSamples - 1);
        for (int c = 0; c < kMapSamples; ++c) {
            const double u = (size.width - 1) * double(c) / (kMapSamples - 1);
            const double w = ir[6] * u + ir[7] * v + ir[8];
            rays.emplace_back((ir[0] * u + ir[1] * v + ir[2]) / w, (ir[3] * u + ir[4] * v + ir[5]) / w, 1.0);
        }
    }
    for (const cv::Point3d &ray : rays)
        if (!std::isfinite(ray.x) || !std::isfinite(ray.y))
            return false;
    std::vector<cv::Point2d> projected;
    if (calibration.fisheye) {
        std::vector<cv::Point2d> normalised;
        normalised.reserve(rays.size());
        for (const cv::Point3d &ray : rays)
            normalised.emplace_back(ray.x, ray.y);
        cv::fisheye::distortPoints(normalised, projected, calibration.cameraMatrix,
                                   calibration.distortionCoefficients);
    } else {
        cv::projectPoints(rays, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), calibration.cameraMatrix,
                          calibration.distortionCoefficients, projected);
    }
    for (const cv::Point2d &p : projected)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    sources = std::move(projected);
    return true;
}

// Empty when the values give a picture, else why not: a camera matrix of the
// form [fx s cx; 0 fy cy; 0 0 1] with focal lengths of the picture's scale,
// a skew below the focal length and the principal point on the picture;
// finite distortion of a sane size that neither folds the picture over
// itself nor moves most of it out of its frame (the corrected picture would
// then be mostly its edge's colour).
QString undistortionProblem(const OpRasToRasCameraCalib::Calibration &calibration)
{
    if (!std::isfinite(calibration.squareSize))
        return QCoreApplication::translate("OpRasToRasCameraCalib", "The square size is not a finite number.");
    const cv::Mat &k = calibration.cameraMatrix;
    const double w = calibration.imageSize.width;
    const double h = calibration.imageSize.height;
    if (!cv::checkRange(k) || k.at<double>(1, 0) != 0.0 || k.at<double>(2, 0) != 0.0 || k.at<double>(2, 1) != 0.0 ||
        k.at<double>(2, 2) != 1.0 || !(k.at<double>(0, 0) > 0.0) || !(k.at<double>(1, 1) > 0.0))
        return QCoreApplication::translate("OpRasToRasCameraCalib", "The camera matrix is not of the form [fx s cx; 0 fy cy; 0 0 1] with finite values and "
                           "positive focal lengths.");
    const double fx = k.at<double>(0, 0);
    const double fy = k.at<double>(1, 1);
    const double side = std::max(w, h);
    if (std::min(fx, fy) < kMinFocalPerSide * side || std::max(fx, fy) > kMaxFocalPerSide * side)
        return QCoreApplication::translate("OpRasToRasCameraCalib", "The focal length (%1, %2 px) is far outside the scale of the %3 x %4 px picture.")
            .arg(number(fx), number(fy))
            .arg(calibration.imageSize.width)
            .arg(calibration.imageSize.height);
    if (std::abs(k.at<double>(0, 1)) > fx)
        return QCoreApplication::translate("OpRasToRasCameraCalib", "The skew (%1) would shear the picture out of itself.").arg(number(k.at<double>(0, 1)));
    const double cx = k.at<double>(0, 2);
    const double cy = k.at<double>(1, 2);
    if (cx < 0.0 || cx > w || cy < 0.0 || cy > h)
        return QCoreApplication::translate("OpRasToRasCameraCalib", "The principal point (%1, %2) lies outside the %3 x %4 px picture.")
            .arg(number(cx), number(cy))
            .arg(calibration.imageSize.width)
            .arg(calibration.imageSize.height);
    if (!cv::checkRange(calibration.distortionCoefficients, true, nullptr, -kMaxDistortion, kMaxDistortion))
        return QCoreApplication::translate("OpRasToRasCameraCalib", "A distortion coefficient is not a finite number or beyond %1.").arg(number(kMaxDistortion));

    std::vector<cv::Point2d> sources;
    if (!sampleUndistortionMap(calibration, sources))
        return QCoreApplication::translate("OpRasToRasCameraCalib", "The undistortion of these values is not a finite number.");
    // Without a fold (or collapse) every grid cell keeps its orientation and
    // its rows and columns run the picture's way; a cell turned over or
    // mirrored (the map's scale gone negative) is a fold.
    int inside = 0;
    for (int r = 0; r < kMapSamples; ++r) {
        for (int c = 0; c < kMapSamples; ++c) {
            const cv::Point2d &p = sources[size_t(r * kMapSamples + c)];
            if (p.x >= 0.0 && p.x <= w - 1 && p.y >= 0.0 && p.y <= h - 1)
                ++inside;
            if (r + 1 == kMapSamples || c + 1 == kMapSamples)
                continue;
            const cv::Point2d along = sources[size_t(r * kMapSamples + c + 1)] - p;
            const cv::Point2d down = sources[size_t((r + 1) * kMapSamples + c)] - p;
            if (!(along.x > 0.0) || !(down.y > 0.0) || !(along.x * down.y - along.y * down.x > 0.0))
                return QCoreApplication::translate("OpRasToRasCameraCalib", "The distortion folds the picture over itself.");
        }
    }
    if (2 * inside < kMapSamples * kMapSamples)
        return QCoreApplication::translate("OpRasToRasCameraCalib", "The distortion moves most of the picture out of its frame: the corrected picture would "
                           "show mostly the colour of its edge.");
    return QString();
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
QString OpRasToRasCameraCalib::getParametersProblem() const { return m_parametersProblem; }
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

bool OpRasToRasCameraCalib::hasCalibrationElements(const QByteArray &xml, QString *problem)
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
            if (++depth > kMaxElementDepth)
                return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "Its elements are nested deeper than %1 levels.").arg(kMaxElementDepth));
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
        return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "It is not a well-formed XML file."));
    for (const char *name : kRequiredElements) {
        if (!rootChildren.contains(QLatin1String(name)))
            return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "The element \"%1\" is missing.").arg(QLatin1String(name)));
    }
    return true;
}

bool OpRasToRasCameraCalib::readCalibration(const QByteArray &xml, Calibration &calibration, QString *problem)
{
    try {
        cv::FileStorage fs(std::string(xml.constData(), static_cast<size_t>(xml.size())),
                           cv::FileStorage::READ | cv::FileStorage::MEMORY);
        if (!fs.isOpened())
            return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "It cannot be read as a calibration file."));
        const cv::FileNode width = fs["image_width"];
        const cv::FileNode height = fs["image_height"];
        const cv::FileNode square = fs["square_size"];
        if (!isNumber(width) || !isNumber(height) || !isNumber(square))
            return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "\"image_width\", \"image_height\" and \"square_size\" must be "
                                               "numbers."));
        calibration.imageSize = cv::Size(static_cast<int>(width), static_cast<int>(height));
        calibration.squareSize = static_cast<double>(square);

        if (calibration.imageSize.width <= 0 || calibration.imageSize.height <= 0)
            return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "The image size %1 x %2 is no picture size.")
                                       .arg(calibration.imageSize.width)
                                       .arg(calibration.imageSize.height));
        // The undistortion maps take 8 bytes per pixel of this size.
        const int limit = vx::pictureLimitMegapixels();
        if (double(calibration.imageSize.width) * double(calibration.imageSize.height) > limit * 1e6)
            return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "The image size %1 x %2 is above the limit of %3 megapixels.")
                                       .arg(calibration.imageSize.width)
                                       .arg(calibration.imageSize.height)
                                       .arg(limit));
        // OpenCV allocates what a matrix header declares before it reads the
        // data, so the shapes are checked first.
        const cv::FileNode cameraNode = fs["camera_matrix"];
        const cv::FileNode distortionNode = fs["distortion_coefficients"];
        int rows = 0;
        int cols = 0;
        const QString notCamera = QCoreApplication::translate("OpRasToRasCameraCalib", "\"camera_matrix\" is not a 3 x 3 matrix.");
        const QString notDistortion =
            QCoreApplication::translate("OpRasToRasCameraCalib", "\"distortion_coefficients\" does not hold 4, 5, 8, 12 or 14 numbers.");
        if (!declaredShape(cameraNode, rows, cols) || rows != 3 || cols != 3)
            return refuse(problem, notCamera);
        if (!declaredShape(distortionNode, rows, cols) || !isDistortionShape(rows, cols))
            return refuse(problem, notDistortion);
        // Written by the calibration module; files without it are pinhole.
        const cv::FileNode model = fs["fisheye_model"];
        if (!model.empty()) {
            if (!model.isInt() || (int(model) != 0 && int(model) != 1))
                return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib",
                                                                   "\"fisheye_model\" is neither 0 nor 1."));
            calibration.fisheye = int(model) == 1;
        }
        if (calibration.fisheye && rows * cols != 4)
            return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib",
                                                               "A fisheye calibration needs exactly 4 distortion "
                                                               "coefficients."));
        cv::Mat k;
        cv::Mat d;
        cameraNode >> k;
        distortionNode >> d;
        if (k.rows != 3 || k.cols != 3 || k.channels() != 1)
            return refuse(problem, notCamera);
        if (d.channels() != 1 || !isDistortionShape(d.rows, d.cols))
            return refuse(problem, notDistortion);
        k.convertTo(calibration.cameraMatrix, CV_64F);
        d.reshape(1, 1).convertTo(calibration.distortionCoefficients, CV_64F);
        const QString why = undistortionProblem(calibration);
        return why.isEmpty() || refuse(problem, why);
    } catch (const cv::Exception &e) {
        // Memory running out says nothing about the file.
        if (vx::isOutOfMemory(e))
            throw;
        qWarning().noquote() << "Unreadable calibration file: cv::Exception: " << e.what();
        return refuse(problem, QCoreApplication::translate("OpRasToRasCameraCalib", "It cannot be read as a calibration file."));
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
            QString problem;
            const QFileInfo info(path);
            const int limitMB = calibrationFileLimitMB();
            const qint64 limitBytes = qint64(limitMB) * 1024 * 1024;
            const auto tooLarge = [limitMB] {
                return QCoreApplication::translate("OpRasToRasCameraCalib", "The file is larger than the limit of %1 MB.")
                    .arg(limitMB);
            };
            if (!info.isFile()) {
                problem = QCoreApplication::translate("OpRasToRasCameraCalib", "It is not a regular file.");
            } else if (info.size() > limitBytes) {
                problem = tooLarge();
            } else {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    xml = file.read(limitBytes + 1);
                else
                    problem = QCoreApplication::translate("OpRasToRasCameraCalib", "The file cannot be read: %1").arg(file.errorString());
                if (xml.size() > limitBytes) {
                    xml.clear(); // grew while being read
                    problem = tooLarge();
                }
            }
            if (!problem.isEmpty())
                qWarning().noquote() << "Calibration file refused:" << path << problem;
            Calibration calibration;
            bool valid = problem.isEmpty() && hasCalibrationElements(xml, &problem) &&
                         readCalibration(xml, calibration, &problem);
            cv::Mat map1;
            cv::Mat map2;
            if (valid) {
                try {
                    // The model the lens was calibrated with: four fisheye
                    // coefficients read as k1 k2 p1 p2 fold the picture.
                    if (calibration.fisheye)
                        cv::fisheye::initUndistortRectifyMap(calibration.cameraMatrix,
                                                             calibration.distortionCoefficients, cv::Matx33d::eye(),
                                                             calibration.cameraMatrix, calibration.imageSize,
                                                             CV_16SC2, map1, map2);
                    else
                        cv::initUndistortRectifyMap(calibration.cameraMatrix, calibration.distortionCoefficients,
                                                    cv::Mat(), calibration.cameraMatrix, calibration.imageSize,
                                                    CV_16SC2, map1, map2);
                } catch (const cv::Exception &e) {
                    if (vx::isOutOfMemory(e))
                        throw; // the step failed; the file may well be sound
                    qWarning().noquote() << "Unusable calibration: cv::Exception: " << e.what();
                    problem = QCoreApplication::translate("OpRasToRasCameraCalib", "The undistortion cannot be computed: %1").arg(QString::fromStdString(e.err));
                    valid = false;
                }
            }
            m_parametersProblem = valid ? QString() : problem;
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

QString OpRasToRasCameraCalib::getStepTitle() const { return QCoreApplication::translate("Operator", "The camera undistortion step"); }
