#include "modules/calibration/BusinessCameraCalibration.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <deque>
#include <exception>
#include <iostream>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "drawing/EventPump.h"
#include "drawing/FailureText.h"
#include "drawing/LocaleNumber.h"
#include "drawing/ModuleRunGuard.h"
#include "drawing/PictureHeader.h"
#include "drawing/PictureReader.h"
#include "drawing/SaveTarget.h"

namespace {
// One picture's pattern search, done on a pool thread.
struct Detection {
    cv::Mat image;
    std::vector<cv::Point2f> points;
    bool found = false;
    std::exception_ptr error; // what the search threw, as it threw it
    QString unread; // why the picture was not read
};
} // namespace

BusinessCameraCalibration::BusinessCameraCalibration(ModelCameraCalibration *model) : QObject(nullptr), m_model(model)
{
}

BusinessCameraCalibration::~BusinessCameraCalibration() = default;

rx::Observable<QString> BusinessCameraCalibration::getObservableMessage() const { return m_message.observable(); }
rx::Observable<cv::Mat> BusinessCameraCalibration::getObservableImage() const { return m_image.observable(); }
bool BusinessCameraCalibration::isRunning() const { return m_running; }

void BusinessCameraCalibration::publishMessage(const QString &message) { m_message.onNext(message); }

QString BusinessCameraCalibration::createCalibrationFile()
{
    ModuleRunGuard guard(m_running);
    if (!guard.acquired())
        return QString();
    QString failure;
    try {
        return runCalibration();
    } catch (const std::exception &e) {
        // The library's text to the log; "there is not enough memory" in
        // the user's language to the message.
        qWarning().noquote() << "Calibration run stopped by an exception:" << e.what();
        failure = vx::failureReason(e);
    } catch (...) {
        failure = vx::failureReason(std::current_exception());
        qWarning().noquote() << "Calibration run stopped by an exception:" << failure;
    }
    publishMessage(tr("Calibration failed!"));
    return tr("Calibration failed!") + "\n" + failure;
}

QString BusinessCameraCalibration::runCalibration()
{
    publishMessage(tr("Calibration started, please wait!"));
    vx::pumpEvents(kMessagePauseMs);
    m_model->validateSettings();

    const cv::Size boardSize = m_model->getBoardSize();
    const int patternKind = m_model->getPatternKind();
    const bool fisheye = m_model->getUseFisheyeModel();
    // A copy: the records stay alive whatever happens to the model's map.
    const CalibrationPictureMap pictures = m_model->getCalibrationPictures();

    // The pattern search runs ahead on the thread pool, a few pictures at a
    // time (bounded memory); results are taken and shown in key order here.
    // The pictures stay decoded for the undistorted display while they fit
    // the budget; later ones are read again there.
    const QStringList paths = pictures.keys();
    // A picture that is damaged, above the picture limit or no regular file
    // counts as failed.
    vx::PictureReadOptions reading;
    reading.limitMegapixels = vx::pictureLimitMegapixels();
    const auto search = [boardSize, patternKind, fisheye, reading](const QString &path) {
        Detection d;
        try {
            d.image = vx::readPicture(path, cv::IMREAD_COLOR, &d.unread, reading);
            if (!d.image.empty())
                d.found = calibration::findPattern(d.image, boardSize, patternKind, fisheye, d.points);
        } catch (...) {
            d.error = std::current_exception();
        }
        return d;
    };
    const int window = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    std::deque<QFuture<Detection>> ahead;
    // A run that ends early (a picture's search failed) still waits for the
    // searches under way: nothing of it goes on after it returned.
    struct WaitForSearches {
        std::deque<QFuture<Detection>> &searches;
        ~WaitForSearches()
        {
            for (QFuture<Detection> &search : searches)
                search.waitForFinished();
        }
    } waitForSearches{ahead};
    int launched = 0;

    QMap<QString, cv::Mat> decoded;
    size_t decodedBytes = 0;
    std::vector<std::vector<cv::Point2f>> imagePoints;
    std::vector<cv::Size> sizes;
    QStringList foundPaths;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        while (int(ahead.size()) < window && launched < paths.size())
            ahead.push_back(QtConcurrent::run(search, paths[launched++]));
        Detection detection = ahead.front().result();
        ahead.pop_front();
        if (detection.error)
            std::rethrow_exception(detection.error);

        const QString &path = it.key();
        cv::Mat image = detection.image;
        std::vector<cv::Point2f> points = std::move(detection.points);
        const bool found = detection.found;
        if (image.empty())
            qInfo().noquote() << "Calibration picture cannot be read:" << path << detection.unread;

        const size_t bytes = image.total() * image.elemSize();
        if (!image.empty() && m_model->getShowUndistorsed() && decodedBytes + bytes <= kDecodedBudgetBytes) {
            decoded.insert(path, image);
            decodedBytes += bytes;
            // The corners go on a copy: the kept picture stays as read.
            if (found)
                image = image.clone();
        }

        const QString fileName = QFileInfo(path).fileName();
        if (found) {
            it.value()->imagePoints = points;
            imagePoints.push_back(std::move(points));
            sizes.push_back(image.size());
            foundPaths << path;
            cv::drawChessboardCorners(image, boardSize, imagePoints.back(), true);
            publishMessage(tr("Picture succeeded: ") + fileName);
            m_model->setPictureReprojectionError(path, ModelCameraCalibration::kPatternFound);
        } else {
            publishMessage(tr("Picture failed: ") + fileName);
            m_model->setPictureReprojectionError(path, ModelCameraCalibration::kPatternNotFound);
        }
        vx::pumpEvents(kMessagePauseMs);
        m_image.onNext(image);
        vx::pumpEvents(kPicturePauseMs);
    }

    // One calibration is for one picture size: the size most found pictures
    // have (the first of them on a tie). Found pictures of other sizes
    // count as failed.
    cv::Size imageSize;
    int best = 0;
    for (const cv::Size &size : sizes) {
        const int count = int(std::count(sizes.begin(), sizes.end(), size));
        if (count > best) {
            best = count;
            imageSize = size;
        }
    }
    for (int i = int(sizes.size()) - 1; i >= 0; --i) {
        if (sizes[size_t(i)] == imageSize)
            continue;
        qInfo().noquote() << "Calibration picture of another size than most others:" << foundPaths[i];
        publishMessage(tr("Picture failed: ") + QFileInfo(foundPaths[i]).fileName());
        m_model->setPictureReprojectionError(foundPaths[i], ModelCameraCalibration::kPatternNotFound);
        vx::pumpEvents(kMessagePauseMs);
        imagePoints.erase(imagePoints.begin() + i);
        foundPaths.removeAt(i);
    }

    if (imagePoints.empty()) {
        if (pictures.size() >= kRecommendedPictures)
            return tr("Calibration failed, please use a set of images on which a chessboard pattern can be seen for "
                      "calibration.");
        return tr("Calibration failed, please use at least 10 images to improve the calibration.");
    }

    calibration::Result result;
    const QString text = calibrateAndWriteFile(imageSize, imagePoints, foundPaths, pictures.size(), result);
    if (m_model->getShowUndistorsed())
        showUndistortedPictures(pictures, decoded, result, imageSize);
    return text;
}

QString BusinessCameraCalibration::calibrateAndWriteFile(cv::Size imageSize,
                                                         const std::vector<std::vector<cv::Point2f>> &imagePoints,
                                                         const QStringList &foundPaths, int pictureCount,
                                                         calibration::Result &result)
{
    const bool fisheye = m_model->getUseFisheyeModel();
    const int flags = m_model->getCalibrationFlags();
    const std::vector<cv::Point3f> board =
        calibration::boardCornerPositions(m_model->getBoardSize(), m_model->getSquareSize(), m_model->getPatternKind());
    result = calibration::calibrate(imageSize, imagePoints, board, flags, m_model->getAspectRatio(), fisheye);
    std::cout << "Re-projection error reported by CalibrateCamera: " << result.rms << std::endl;
    std::cout << (result.ok ? "Calibration succeeded" : "Calibration failed")
              << ". avg re projection error = " << result.totalAvgErr << std::endl;

    if (!result.ok) {
        publishMessage(tr("Calibration failed!"));
        return tr("Calibration failed!");
    }

    QString text = tr("Calibration succeeded.") + "\n" + tr("Average re-projection error = ") +
                   vx::localNumber(result.totalAvgErr, 'g', 6);
    if (pictureCount < kRecommendedPictures)
        text += "\n" + tr("Use at least 10 images to improve the calibration.");

    // The found pictures in key order are the views in order.
    for (int i = 0; i < foundPaths.size() && size_t(i) < result.perViewErrors.size(); ++i)
        m_model->setPictureReprojectionError(foundPaths[i], result.perViewErrors[size_t(i)]);

    calibration::FileSettings file;
    file.boardSize = m_model->getBoardSize();
    file.squareSize = m_model->getSquareSize();
    file.aspectRatio = m_model->getAspectRatio();
    file.flags = flags;
    file.fisheye = fisheye;
    file.writeImagePoints = m_model->getWriteImagePoints();
    file.writeExtrinsicParameters = m_model->getWriteExtrinsicParameters();
    file.writeGridPoints = m_model->getWriteGridPoints();
    const QString path = QString::fromStdString(m_model->getCalibrationFilePath());
    const std::string fileText = calibration::calibrationFileText(file, imageSize, result, imagePoints);
    // Whole or not at all: a full disk must not leave a cut-off file, nor
    // replace a good one.
    QString reason;
    if (!vx::writeFileWhole(path, fileText.data(), qint64(fileText.size()), &reason)) {
        publishMessage(tr("Calibration failed!"));
        return tr("Calibration failed!") + "\n" + tr("The calibration file cannot be written: ") + path + "\n" +
               reason;
    }
    return text;
}

void BusinessCameraCalibration::showUndistortedPictures(const CalibrationPictureMap &pictures,
                                                        const QMap<QString, cv::Mat> &decoded,
                                                        const calibration::Result &result, cv::Size imageSize)
{
    if (result.cameraMatrix.empty() || result.distCoeffs.empty())
        return;
    vx::PictureReadOptions reading;
    reading.limitMegapixels = vx::pictureLimitMegapixels();
    cv::Mat map1;
    cv::Mat map2;
    calibration::undistortionMaps(result.cameraMatrix, result.distCoeffs, imageSize, m_model->getUseFisheyeModel(),
                                  map1, map2);
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        const cv::Mat kept = decoded.value(it.key());
        const cv::Mat image = kept.empty() ? vx::readPicture(it.key(), cv::IMREAD_COLOR, nullptr, reading) : kept;
        if (image.empty())
            continue;
        cv::Mat undistorted;
        cv::remap(image, undistorted, map1, map2, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar());
        m_image.onNext(undistorted);
        vx::pumpEvents(kUndistortedPauseMs);
    }
}
