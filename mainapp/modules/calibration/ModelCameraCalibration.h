#pragma once
// Settings and pictures of one camera calibration module: the board and
// pattern, the calibration flags built from the settings, which optional
// entries the calibration file gets, the file to write, the two folders of
// the module's dialogs (QSettings("BRELTAQ", "Velorix"), no group), the scene
// the window shows, and the map of calibration pictures keyed by full path,
// the one reactive property. A plain class: the settings are fixed at
// construction (the program takes the defaults; tests pass others). The
// records are shared, so a map copy held by a subscriber or a run stays
// valid after a removal. Shows nothing, knows nothing of the run.

#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "rx/Rx.h"

class QGraphicsScene;

// One listed picture. reprojectionError: -1 not calibrated yet, 0 pattern
// found, -2 pattern not found, any other value the picture's error.
struct ModelCalibrationPicture {
    QString path;
    double reprojectionError = -1.0;
    std::vector<cv::Point2f> imagePoints;
};

using CalibrationPictureMap = QMap<QString, QSharedPointer<ModelCalibrationPicture>>;

// The calibration settings; the program uses the defaults.
struct CalibrationSettings {
    cv::Size boardSize{9, 6};
    int patternKind = 1; // 1 chessboard, 2 symmetric, 3 asymmetric circle grid
    float squareSize = 25.0f;
    float aspectRatio = 1.0f;
    bool writeImagePoints = true;
    bool writeExtrinsicParameters = true;
    bool writeGridPoints = true;
    bool zeroTangentDist = true;
    bool fixPrincipalPoint = true;
    bool showUndistorsed = true;
    bool useFisheyeModel = false;
    bool fixK1 = false;
    bool fixK2 = false;
    bool fixK3 = false;
    bool fixK4 = true;
    bool fixK5 = true;
};

class ModelCameraCalibration {
public:
    static constexpr double kNotCalibrated = -1.0;
    static constexpr double kPatternFound = 0.0;
    static constexpr double kPatternNotFound = -2.0;

    using Settings = CalibrationSettings;

    ModelCameraCalibration();
    explicit ModelCameraCalibration(const Settings &settings);
    ~ModelCameraCalibration();
    ModelCameraCalibration(const ModelCameraCalibration &) = delete;
    ModelCameraCalibration &operator=(const ModelCameraCalibration &) = delete;

    // Writes the two diagnostics to stderr (never stops anything) and builds
    // the flag word from the settings.
    void validateSettings();

    // A listed path gets a fresh record (-1, no points); one publication.
    void addCalibrationPictures(const QStringList &paths);
    // Publishes also when the path was not listed.
    void removeCalibrationPicture(const QString &path);
    void removeAllCalibrationPictures();
    // Unlisted paths are ignored.
    void setPictureReprojectionError(const QString &path, double value);
    CalibrationPictureMap getCalibrationPictures() const;
    rx::Observable<CalibrationPictureMap> getObservableCalibrationPictures() const;

    cv::Size getBoardSize() const;
    int getPatternKind() const;
    float getSquareSize() const;
    float getAspectRatio() const;
    int getCalibrationFlags() const;
    bool getUseFisheyeModel() const;
    bool getShowUndistorsed() const;
    bool getWriteImagePoints() const;
    bool getWriteExtrinsicParameters() const;
    bool getWriteGridPoints() const;
    std::string getCalibrationFilePath() const;
    void setCalibrationFilePath(const std::string &path);
    QString getLastOpendPathOfModelCalibrationPictures() const;
    void setLastOpendPathOfModelCalibrationPictures(const QString &path);
    QString getLastOpendPathOfCalibrationFile() const;
    void setLastOpendPathOfCalibrationFile(const QString &path);
    QGraphicsScene *getGraphicsScene() const;

private:
    void loadSettings();
    void saveSettings() const;
    void publish();

    Settings m_settings;
    int m_calibrationFlags = 0;
    std::string m_calibrationFilePath;
    CalibrationPictureMap m_calibrationPictures;
    std::unique_ptr<rx::BehaviorSubject<CalibrationPictureMap>> m_observableCalibrationPictures;
    QString m_lastOpendPathOfModelCalibrationPictures;
    QString m_lastOpendPathOfCalibrationFile;
    std::unique_ptr<QGraphicsScene> m_graphicsScene;
};
