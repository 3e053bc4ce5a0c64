#pragma once
// State of one image stitching module: the picture list, the output file,
// the seven algorithm settings, the run's progress and the folders of the
// window's dialogs, each a reactive property; the run data of a stitching
// run; the scene the window shows; the run log. Settings live in
// QSettings("BRELTAQ", "imageStitchingModule"), group
// "ImageStitchingSettings", and travel as INI files. The run
// (stitchImages, ModelImageStitchingRun.cpp) holds the calling GUI thread
// and lets the event loop run whenever it publishes progress; it refuses to
// start inside another run. Shows no dialogs.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

#include "rx/Rx.h"

class QGraphicsScene;
class QSettings;
namespace spdlog {
class logger;
}

class ModelImageStitching : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kSettingsApplication = "imageStitchingModule";
    static constexpr const char *kSettingsGroup = "ImageStitchingSettings";
    static constexpr const char *kSuccessful = "Successful";
    // Pairs with fewer good matches are refused.
    static constexpr int kMinimumMatches = 20;
    static constexpr int kRansacIterations = 10001;
    // The RANSAC inlier distance (px): default and the window's range.
    static constexpr double kDefaultMaxFeatureDistanceInPx = 6.0;
    static constexpr double kMinMaxFeatureDistanceInPx = 0.1;
    static constexpr double kMaxMaxFeatureDistanceInPx = 20.0;
    // Largest output canvas by default (megapixels); a setting, since what
    // memory allows differs between machines.
    static constexpr double kDefaultMaxCanvasMegapixels = 400.0;

    explicit ModelImageStitching(QObject *parent = nullptr);
    ~ModelImageStitching() override;

    QGraphicsScene *getGraphicsScene() const;

    // The stitching run: "Successful" or a failure text naming the cause.
    QString stitchImages(QStringList imagePaths);
    bool isRunning() const;

    QStringList getImageList() const;
    void setImageList(const QStringList &list);
    rx::Observable<QStringList> getObservableImageList() const;
    void setResultPathAndName(const QString &path);
    QString getResultPath() const;
    void setResultPath(const QString &path);
    bool getSaveMatchingResults() const;
    void setSaveMatchingResults(bool value);
    rx::Observable<bool> getObservableSaveMatchingResults() const;
    void setSaveHPResult(bool value);
    rx::Observable<bool> getObservableSaveHPResult() const;
    void setSaveLPResult(bool value);
    rx::Observable<bool> getObservableSaveLPResult() const;
    bool getWithMultiBandBlending() const;
    void setWithMultiBandBlending(bool value);
    rx::Observable<bool> getObservableWithMultiBandBlending() const;
    double getMaxFeatureDistanceInPx() const;
    void setMaxFeatureDistanceInPx(double value);
    rx::Observable<double> getObservableMaxFeatureDistanceInPx() const;
    bool getSaveLog() const;
    void setSaveLog(bool value);
    rx::Observable<bool> getObservableSaveLog() const;
    void setSaveSettings(bool value);
    rx::Observable<bool> getObservableSaveSettings() const;
    // Publish, then let the event loop run for 2 ms (pumpEvents).
    void setProgressMessage(const QString &message);
    rx::Observable<QString> getObservableProgressMessage() const;
    int getProgress() const;
    // Values above 100 are ignored.
    void setProgress(int value);
    rx::Observable<int> getObservableProgress() const;
    QString getLastImagePath() const;
    void setLastImagePath(const QString &path);
    QString getLastSaveSettingsPath() const;
    void setLastSaveSettingsPath(const QString &path);
    QString getLastLoadSettingsPath() const;
    void setLastLoadSettingsPath(const QString &path);
    // Canvas limit in megapixels (settings store only, "setMaxCanvasMegapixels");
    // values that are not finite and positive keep the current one.
    double getMaxCanvasMegapixels() const;
    void setMaxCanvasMegapixels(double value);

    void loadSettings();
    void saveSettings();
    void readAlgorithmSettings(QSettings &settings);
    void writeAlgorithmSettings(QSettings &settings);
    // The seven algorithm keys with their current values, in their order.
    std::vector<std::pair<const char *, QVariant>> algorithmSettings() const;
    void loadSettingsFile(const QString &path);
    // True when the whole file was written; else an earlier file stays as it
    // was and *failure says why.
    bool saveSettingsFile(const QString &path, QString *failure = nullptr);
    void restoreDefaultSettings();
    void clearStitchingData();

    // The run's base name: ResultPathAndName with every ".word" removed from
    // its file name, folders unchanged.
    QString getBaseName() const;
    static QString baseNameOf(const QString &resultPathAndName);
    // Writes base name (+ "_" + time stamp) + suffix + ".jpg", whole or not
    // at all; false when the picture could not be written, which the run's
    // result then names with the reason.
    bool saveResultImage(const cv::Mat &image, const QString &suffix, bool withTimeStamp) const;
    // The name saveResultImage writes: the base name, the time stamp when
    // asked for, the suffix and ".jpg".
    QString resultImageName(const QString &suffix, bool withTimeStamp) const;
    // Opens the run log (CR LF line ends), written into a temporary file
    // beside it and renamed over it when the run ends (clearStitchingData),
    // so a log that could not be written whole leaves an earlier one as it
    // was. A log that cannot be written is named in the run's result; the
    // run goes on without it.
    void createRunLogger(const QString &path);
    // The files of the run that could not be written, each with why; empties
    // the list.
    QStringList takeUnwrittenFiles() const;
    // True when the last run wrote its stitched picture, also when other
    // files of it could not be written.
    bool resultImageWritten() const;
    // Task body: writes the match picture of picture j (1 to n-1).
    void drawPairMatches(int j, const QStringList &imagePaths) const;

    // Run data (empty between runs), public for the tests of the run.
    std::vector<cv::Mat> colorImages;
    std::vector<cv::Mat> grayImages;
    // Per picture: 255 where it shows something, 0 where a PNG is fully
    // transparent; empty for a picture without transparent pixels.
    std::vector<cv::Mat> visibleMasks;
    std::vector<std::vector<cv::KeyPoint>> keyPoints;
    std::vector<cv::Mat> descriptors;
    std::vector<std::vector<cv::DMatch>> goodMatches;
    std::vector<std::vector<cv::Point2f>> firstImagePoints;
    std::vector<std::vector<cv::Point2f>> otherImagePoints;
    std::vector<cv::Mat> lowPassImages;
    std::vector<cv::Mat> highPassImages;
    std::vector<std::vector<double>> homographies;
    std::vector<std::vector<double>> inverseHomographies;
    int offsetX = 0;
    int offsetY = 0;
    cv::Mat outputImage;
    cv::Mat lowPassOutputImage;
    cv::Mat highPassOutputImage;
    std::vector<cv::Mat> weightMatrices;

private:
    QString runStitching(const QStringList &imagePaths);
    QString readImages(const QStringList &imagePaths);
    // Empty, or the failure text naming the input picture a file of the run
    // would replace.
    QString inputOverwrittenBy(const QStringList &imagePaths) const;
    // Empty on success, else the failure text.
    QString calculateOutputImage(const QStringList &imagePaths);
    bool blendSingleBand();
    bool blendTwoBands();
    void reportRowProgress(int row, int rows, int startProgress);
    void advanceProgress();
    // Bytes of run data held now (pictures, masks, descriptors, weights).
    qint64 heldBytes() const;
    // A failed run writes its failure into its log, removes the other files
    // it created and puts back those it replaced.
    void endFailedRun(const QString &failure);
    // Drops the earlier files a successful run kept aside.
    void forgetEarlierFiles();
    // Writes one file of the run with write(&reason). An earlier file of that
    // name is kept aside until the run ends, so that a failed run can put it
    // back; the file is noted as written, or as unwritten with why.
    bool writeRunFile(const QString &path, const std::function<bool(QString *)> &write) const;
    void logInfo(const QString &line) const;

    rx::BehaviorSubject<QStringList> m_imageList;
    rx::BehaviorSubject<QString> m_resultPathAndName;
    rx::BehaviorSubject<QString> m_resultPath;
    rx::BehaviorSubject<bool> m_saveMatchingResults{false};
    rx::BehaviorSubject<bool> m_saveHPResult{false};
    rx::BehaviorSubject<bool> m_saveLPResult{false};
    rx::BehaviorSubject<bool> m_withMultiBandBlending{true};
    rx::BehaviorSubject<double> m_maxFeatureDistanceInPx{kDefaultMaxFeatureDistanceInPx};
    rx::BehaviorSubject<bool> m_saveLog{false};
    rx::BehaviorSubject<bool> m_saveSettings{false};
    rx::BehaviorSubject<QString> m_progressMessage;
    rx::BehaviorSubject<int> m_progress{0};
    rx::BehaviorSubject<QString> m_lastImagePath;
    rx::BehaviorSubject<QString> m_lastSaveSettingsPath;
    rx::BehaviorSubject<QString> m_lastLoadSettingsPath;
    rx::BehaviorSubject<double> m_maxCanvasMegapixels{kDefaultMaxCanvasMegapixels};

    std::unique_ptr<QGraphicsScene> m_graphicsScene;
    std::shared_ptr<spdlog::logger> runLogger;
    bool m_running = false;
    // Files this run wrote besides its log (with where the file it replaced
    // is kept, if any), and those it could not write (each with why); match
    // pictures are written by tasks.
    struct WrittenFile {
        QString path;
        QString replaced; // the file written over (links resolved)
        QString earlier;  // where its earlier content is kept; empty when new
    };
    mutable std::mutex m_filesMutex;
    mutable std::vector<WrittenFile> m_writtenFiles;
    mutable QStringList m_unwrittenFiles;
    bool m_resultImageWritten = false;

    void noteUnwrittenFile(const QString &path, const QString &reason) const;
    void finishRunLog();
    QString m_logTarget;
    QString m_logTemporary;
    QString m_logFailure; // set by the logger's error handler
};
