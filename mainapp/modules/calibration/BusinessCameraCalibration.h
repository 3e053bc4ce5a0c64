#pragma once
// One calibration run over the pictures of a ModelCameraCalibration: finds
// the pattern in every picture (key order), calibrates the camera from the
// pictures that show it, writes each picture's result into the model, writes
// the calibration file and, when the settings ask for it, shows every
// picture undistorted. The searches run ahead on the global thread pool (a
// few pictures at a time); everything else, every publication and every
// model change happen on the calling GUI thread, which the run holds for
// its whole length but lets the event loop run at fixed pauses (pumpEvents:
// 20 ms after each message, 3000 ms after each picture, 750 ms after each
// undistorted one), publishing its messages and pictures on two plain
// subjects meanwhile. isRunning() tells the controller and the window to
// keep their hands off. Library exceptions end the run with a failure text;
// nothing escapes.

#include <QMap>
#include <QObject>
#include <QString>
#include <opencv2/core.hpp>
#include <vector>

#include "Business/CameraCalibration.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "rx/Rx.h"

class BusinessCameraCalibration : public QObject {
    Q_OBJECT
public:
    static constexpr int kMessagePauseMs = 20;
    static constexpr int kPicturePauseMs = 3000;
    static constexpr int kUndistortedPauseMs = 750;
    // Fewer listed pictures than this get a note (and a question beforehand).
    static constexpr int kRecommendedPictures = 10;
    // Decoded pictures kept from the search for the undistorted display.
    static constexpr size_t kDecodedBudgetBytes = size_t(512) << 20;

    // model: not owned, outlives this object.
    explicit BusinessCameraCalibration(ModelCameraCalibration *model);
    ~BusinessCameraCalibration() override;

    rx::Observable<QString> getObservableMessage() const;
    rx::Observable<cv::Mat> getObservableImage() const;

    // The whole run; returns the text for the user. Needs the model's file
    // path set. A call during a run returns an empty text at once.
    QString createCalibrationFile();
    bool isRunning() const;

    void publishMessage(const QString &message);

private:
    QString runCalibration();
    // Calibrates, gives the found pictures their errors and writes the file;
    // returns the result text, and the calibration in result.
    QString calibrateAndWriteFile(cv::Size imageSize, const std::vector<std::vector<cv::Point2f>> &imagePoints,
                                  const QStringList &foundPaths, int pictureCount, calibration::Result &result);
    void showUndistortedPictures(const CalibrationPictureMap &pictures, const QMap<QString, cv::Mat> &decoded,
                                 const calibration::Result &result, cv::Size imageSize);

    ModelCameraCalibration *m_model;
    rx::Subject<QString> m_message;
    rx::Subject<cv::Mat> m_image;
    bool m_running = false;
};
