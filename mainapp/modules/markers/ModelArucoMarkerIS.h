/*
 * Shares every value between the marker stitching window and its controller: each value has a
 * getter and a setter, and most also have an observable, so views subscribe while workers read or
 * write directly. Values without an observable are only read by polling, such as the two stop
 * flags, the two weight maps, the real-time weighted picture, the ended flag and the two paths.
 * The progress message works the other way round: it can be set and observed but not read back.
 * setSettings and getSettings must name the same keys, or a saved value is never read back.
 */
#pragma once
// State of one marker stitching module: the input choice with its camera and
// video settings, the stitched picture's size, the templates and the chosen
// one, the clean-up options, stop requests, progress and the pictures the
// run and the live preview produce, each a reactive property with a lock of
// its own (row tasks read StopStitching from pool threads). A setter
// publishes even an unchanged value. Sixteen values are kept in
// QSettings("BRELTAQ", "ArucoMarkerISModule"), group "ArucoMarkerISSettings":
// loaded by the constructor, saved by the destructor.

#include <QCameraInfo>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVector>
#include <opencv2/core.hpp>

#include "modules/markers/ModelArucoMarkerTemplate.h"
#include "rx/Rx.h"

// Only held and returned by pointer, so a forward declaration is enough and no include is needed.
class QGraphicsScene;
// Only passed by pointer to the settings pair, so the declaration suffices here.
class QSettings;

// Getters and setters are public slots, so Qt connections can call them directly. No Qt signals
// are declared; change notices travel through the subjects instead.
class ModelArucoMarkerIS : public QObject {
    Q_OBJECT

public:
    // A value not found in settings keeps the braced default declared with its member below, for
    // example a stitched size of 2770 × 1900.
    explicit ModelArucoMarkerIS(QObject *parent = nullptr);
    ~ModelArucoMarkerIS() override;

public slots:
    // An index into getInputSelectionNames; the default 1 selects the second entry, "Camera".
    int getImageStitchingInputOption() const;
    void setImageStitchingInputOption(int value);
    // The value is backed by a BehaviorSubject, so a subscriber receives the current value at once
    // and then each later set.
    rx::Observable<int> getObservableImageStitchingInputOption() const;
    QString getSelectedVideoNameNPath() const;
    void setSelectedVideoNameNPath(const QString &value);
    rx::Observable<QString> getObservableSelectedVideoNameNPath() const;
    int getStitchedImageWidth() const;
    void setStitchedImageWidth(int value);
    rx::Observable<int> getObservableStitchedImageWidth() const;
    int getStitchedImageHeight() const;
    void setStitchedImageHeight(int value);
    rx::Observable<int> getObservableStitchedImageHeight() const;
    int getVideoFrameSkipBy() const;
    void setVideoFrameSkipBy(int value);
    rx::Observable<int> getObservableVideoFrameSkipBy() const;
    int getVideoCaptureSizePx() const;
    void setVideoCaptureSizePx(int value);
    rx::Observable<int> getObservableVideoCaptureSizePx() const;
    cv::Mat getPreviewImageLiveCamera() const;
    void setPreviewImageLiveCamera(const cv::Mat &value);
    rx::Observable<cv::Mat> getObservablePreviewImageLiveCamera() const;
    // Readers must poll this flag; it has no observable.
    bool getStopLiveCamera() const;
    void setStopLiveCamera(bool value);
    cv::Mat getPreviewImage() const;
    void setPreviewImage(const cv::Mat &value);
    rx::Observable<cv::Mat> getObservablePreviewImage() const;
    // Also polled. Nothing here clears it, so a true value stays until something sets it back to
    // false.
    bool getStopStitching() const;
    void setStopStitching(bool value);
    // These two maps have no observable and are fetched through their getters when needed.
    cv::Mat getWeightsColorMapImage() const;
    void setWeightsColorMapImage(const cv::Mat &value);
    cv::Mat getWeightsBNWColorMapImage() const;
    void setWeightsBNWColorMapImage(const cv::Mat &value);
    cv::Mat getWeightedImage() const;
    void setWeightedImage(const cv::Mat &value);
    rx::Observable<cv::Mat> getObservableWeightedImage() const;
    // Unlike the weighted image, this one has no observable.
    cv::Mat getRealTimeWeightedImage() const;
    void setRealTimeWeightedImage(const cv::Mat &value);
    double getAlphaValue() const;
    void setAlphaValue(double value);
    rx::Observable<double> getObservableAlphaValue() const;
    bool getImageStitchingEnded() const;
    void setImageStitchingEnded(bool value);
    bool getChangeSavedImageBGColor() const;
    void setChangeSavedImageBGColor(bool value);
    rx::Observable<bool> getObservableChangeSavedImageBGColor() const;
    bool getIsRemoveArucoMarkers() const;
    void setIsRemoveArucoMarkers(bool value);
    rx::Observable<bool> getObservableIsRemoveArucoMarkers() const;
    bool getIsRemoveTemplateDetails() const;
    void setIsRemoveTemplateDetails(bool value);
    rx::Observable<bool> getObservableIsRemoveTemplateDetails() const;
    bool getIsHealAndRemoveTemplateDetails() const;
    void setIsHealAndRemoveTemplateDetails(bool value);
    rx::Observable<bool> getObservableIsHealAndRemoveTemplateDetails() const;
    QString getVideoLoadPath() const;
    void setVideoLoadPath(const QString &value);
    QString getStitchedImageSaveNameNPath() const;
    void setStitchedImageSaveNameNPath(const QString &value);
    // Write-only from here: readers get the text only by subscribing.
    void setProgressMessage(const QString &value);
    rx::Observable<QString> getObservableProgressMessage() const;
    int getProgressCount() const;
    void setProgressCount(int value);
    rx::Observable<int> getObservableProgressCount() const;
    QList<QCameraInfo> getCamerasInfoList() const;
    void setCamerasInfoList(const QList<QCameraInfo> &value);
    rx::Observable<QList<QCameraInfo>> getObservableCamerasInfoList() const;
    // An index into getCamerasInfoList, default 0. The list starts empty, so check the index
    // against its size before use.
    int getSelectedCameraIndex() const;
    void setSelectedCameraIndex(int value);
    rx::Observable<int> getObservableSelectedCameraIndex() const;
    QString getSelectedCameraName() const;
    void setSelectedCameraName(const QString &value);
    QList<QSize> getSelectedCameraResolutionsList() const;
    void setSelectedCameraResolutionsList(const QList<QSize> &value);
    rx::Observable<QList<QSize>> getObservableSelectedCameraResolutionsList() const;
    // Defaults to 1920 × 1080 and has no observable.
    QSize getVideoResolution() const;
    void setVideoResolution(const QSize &value);
    // Returns the whole vector by value; changing one template means setting a new vector.
    QVector<ModelArucoMarkerTemplate> getTemplateList() const;
    void setTemplateList(const QVector<ModelArucoMarkerTemplate> &value);
    rx::Observable<QVector<ModelArucoMarkerTemplate>> getObservableTemplateList() const;
    // An index into getTemplateList, which starts empty, so index 0 names nothing until the list
    // is filled.
    int getSelectedTemplateIndex() const;
    void setSelectedTemplateIndex(int value);
    rx::Observable<int> getObservableSelectedTemplateIndex() const;
    float getSelectedTemplateRatio() const;
    void setSelectedTemplateRatio(float value);
    rx::Observable<float> getObservableSelectedTemplateRatio() const;
    bool getIsIndustrialCamera() const;
    void setIsIndustrialCamera(bool value);
    rx::Observable<bool> getObservableIsIndustrialCamera() const;
    float getExposureTime() const;
    void setExposureTime(float value);
    rx::Observable<float> getObservableExposureTime() const;
    int getBalanceWhiteAuto() const;
    void setBalanceWhiteAuto(int value);
    rx::Observable<int> getObservableBalanceWhiteAuto() const;
    QString getDialogBoxMessage() const;
    void setDialogBoxMessage(const QString &value);
    rx::Observable<QString> getObservableDialogBoxMessage() const;
    bool getIsCameraViewEnabled() const;
    void setIsCameraViewEnabled(bool value);
    rx::Observable<bool> getObservableIsCameraViewEnabled() const;
    int getAutomatedPortalIterationCount() const;
    void setAutomatedPortalIterationCount(int value);
    rx::Observable<int> getObservableAutomatedPortalIterationCount() const;
    // "Video", "Camera" and the two gantry operations, by input index.
    QList<QString> getInputSelectionNames() const;
    // Height × width, four 8-bit channels, all 0 (transparent black).
    cv::Mat createTransparentOutputImage() const;
    // The chosen template rescaled to the stitched picture's size, its
    // corners in canvas pixels; "nullTemplate" without a usable template.
    ModelArucoMarkerTemplate getUpdatedArucoMakerTemplate() const;
    // Returns the stored pointer itself; callers share the scene rather than receive a copy.
    QGraphicsScene *getGraphicsScene() const;

    void saveSettingsOnRegistry();
    void loadSettingsOnRegistry();
    // Writes the sixteen stored values into settings (already in the group).
    void setSettings(QSettings *settings) const;
    // Reads them from settings and publishes each; a missing or unusable
    // value keeps the current one.
    void getSettings(QSettings *settings);

private:
    rx::BehaviorSubject<int> m_imageStitchingInputOption{1};
    rx::BehaviorSubject<QString> m_selectedVideoNameNPath;
    rx::BehaviorSubject<int> m_stitchedImageWidth{2770};
    rx::BehaviorSubject<int> m_stitchedImageHeight{1900};
    rx::BehaviorSubject<int> m_videoFrameSkipBy{0};
    rx::BehaviorSubject<int> m_videoCaptureSizePx{260};
    // Starts as an empty cv::Mat, as do the other picture subjects below, so readers should test
    // empty() before use.
    rx::BehaviorSubject<cv::Mat> m_previewImageLiveCamera;
    rx::BehaviorSubject<bool> m_stopLiveCamera{false};
    rx::BehaviorSubject<cv::Mat> m_previewImage;
    rx::BehaviorSubject<bool> m_stopStitching{false};
    rx::BehaviorSubject<cv::Mat> m_weightsColorMapImage;
    rx::BehaviorSubject<cv::Mat> m_weightsBNWColorMapImage;
    rx::BehaviorSubject<cv::Mat> m_weightedImage;
    rx::BehaviorSubject<cv::Mat> m_realTimeWeightedImage;
    rx::BehaviorSubject<double> m_alphaValue{0.5};
    rx::BehaviorSubject<bool> m_imageStitchingEnded{false};
    rx::BehaviorSubject<bool> m_changeSavedImageBGColor{false};
    rx::BehaviorSubject<bool> m_isRemoveArucoMarkers{false};
    rx::BehaviorSubject<bool> m_isRemoveTemplateDetails{false};
    rx::BehaviorSubject<bool> m_isHealAndRemoveTemplateDetails{false};
    rx::BehaviorSubject<QString> m_videoLoadPath;
    rx::BehaviorSubject<QString> m_stitchedImageSaveNameNPath;
    rx::BehaviorSubject<QString> m_progressMessage;
    rx::BehaviorSubject<int> m_progressCount{0};
    rx::BehaviorSubject<QList<QCameraInfo>> m_camerasInfoList;
    rx::BehaviorSubject<int> m_selectedCameraIndex{0};
    rx::BehaviorSubject<QString> m_selectedCameraName;
    rx::BehaviorSubject<QList<QSize>> m_selectedCameraResolutionsList;
    rx::BehaviorSubject<QSize> m_videoResolution{QSize(1920, 1080)};
    rx::BehaviorSubject<QVector<ModelArucoMarkerTemplate>> m_templateList;
    rx::BehaviorSubject<int> m_selectedTemplateIndex{0};
    rx::BehaviorSubject<float> m_selectedTemplateRatio{0.0f};
    rx::BehaviorSubject<bool> m_isIndustrialCamera{false};
    rx::BehaviorSubject<float> m_exposureTime{10000.0f};
    rx::BehaviorSubject<int> m_balanceWhiteAuto{1};
    rx::BehaviorSubject<QString> m_dialogBoxMessage;
    rx::BehaviorSubject<bool> m_isCameraViewEnabled{true};
    rx::BehaviorSubject<int> m_automatedPortalIterationCount{1};
    // Not a subject: it has no observable and no setter, and getGraphicsScene hands it out.
    QGraphicsScene *m_scene;
};
