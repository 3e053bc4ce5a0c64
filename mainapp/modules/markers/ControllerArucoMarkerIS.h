#pragma once
// One marker-based stitching module: creates and owns its model, the run
// (BusinessArucoMarkerIS), its scale factor ("ArucoMarkerImageStitchingModule"),
// the gantry controller and the scan timers, and creates and shows its window,
// which deletes this controller when it closes. Holds the module's flow:
// templates (sorted by name, the choice remembered by object id; a failed
// reload keeps the list and says why), cameras
// and their resolutions, the start of a run with its preconditions, the
// clean-up and saving of the stitched picture, the live camera view and the
// automated area scan with the gantry. Everything runs on the GUI thread;
// a run lets events through, so slots are entered again while it runs.
// Reaches the user only through UserDialogs and the window's status bar.

#include <QCameraInfo>
#include <QGraphicsPixmapItem>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVector>
#include <functional>
#include <vector>
#include <opencv2/core.hpp>

#include "drawing/ControllerGraphicsViewVX.h"
#include "modules/markers/ModelArucoMarkerTemplate.h"
#include "modules/portal/PortalWindowOwner.h"
#include "rx/Rx.h"

class BusinessArucoMarkerIS;
class ControllerAreaScanPortal;
class ControllerImagePreviewer;
class ModelArucoMarkerIS;
class ModelScaleFactor;
class ViewArucoMarkerIS;

class ControllerArucoMarkerIS : public QObject, public ControllerGraphicsViewVX, public PortalWindowOwner {
    Q_OBJECT
public:
    // What one template download brought: the templates, or why there are
    // none; and the templates it left out as unusable, one line each.
    struct TemplateDownload {
        TemplateDownload() = default;
        TemplateDownload(QVector<ModelArucoMarkerTemplate> list) : templates(std::move(list)) {}
        QVector<ModelArucoMarkerTemplate> templates;
        QString problem;
        QStringList leftOut;
    };
    // Where templates come from (the cloud client by default).
    using TemplateLoader = std::function<TemplateDownload()>;
    // The cameras the platform lists.
    using CameraLister = std::function<QList<QCameraInfo>()>;
    // A camera's still resolutions as the camera reports them; available
    // false when the camera or its back end cannot be loaded.
    using ResolutionProbe = std::function<QList<QSize>(const QCameraInfo &camera, bool &available)>;
    // Opens an address in the desktop's browser.
    using UrlOpener = std::function<bool(const QUrl &url)>;

    // Seams for tests; an empty function restores the platform's.
    static void setTemplateLoader(TemplateLoader loader);
    static void setCameraLister(CameraLister lister);
    static void setResolutionProbe(ResolutionProbe probe);
    static void setUrlOpener(UrlOpener opener);
    // Opens url in the desktop's browser (through the seam).
    static bool openUrl(const QUrl &url);

    // appDir: the installation folder that holds helpers/ (empty: the
    // program's). workDir: where scans write their files (empty: the user's
    // data folder).
    explicit ControllerArucoMarkerIS(QObject *parent = nullptr, const QString &appDir = QString(),
                                     const QString &workDir = QString());
    ~ControllerArucoMarkerIS() override;

    // ControllerGraphicsViewVX
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos) override;
    void redrawGraphicsScene() override;
    QGraphicsScene *getGraphicsScene() override;

    // PortalWindowOwner
    bool getIsClosingPortalWindow() const override;

    bool startImageStitching();
    // stopped: a run or the live view had to be stopped; the window must
    // then leave the controller alive (it deletes itself once they return).
    // ask false (the program ends): closes without a question.
    bool closeViewRequest(bool &stopped, bool ask = true);
    // Called by the window after an accepted close: deletes the controller
    // now, or once the run or live view on the stack has returned.
    void releaseAfterClose(bool stopped);
    void detectCameras();
    void updateSelectedCameraResolutions();
    QVector<ModelArucoMarkerTemplate> loadArucoMarkerTemplates();
    // Nothing while a download is under way (the window stays usable during
    // one).
    void reloadArucoMarkerTemplates();
    bool isLoadingTemplates() const { return templatesLoading; }
    void checkSelectedTemplate();
    void applyTemplateDefaultSettings();
    void openTemplateFile();
    int getStitchedImageHeightForWidth(int width) const;
    int getStitchedImageWidthForHeight(int height) const;
    // A warning that the stitched size (what the run uses) has another
    // ratio than the chosen template, so the board is stretched; empty when
    // it matches or no template is chosen.
    QString getCanvasRatioNote() const;
    // Warns and returns false when no canvas of the stitched size can be
    // made here (its sides, or the memory it needs).
    bool checkStitchedImageSize();
    void clearStitchedImage();
    // With sayWhyNot (the user asked for it), a stitched image whose heat
    // map cannot be shown gets a warning saying why.
    bool showWeightsColorMapImage(bool sayWhyNot = false);
    cv::Mat createTransparentOutputImage() const;
    void openCameraSettings();
    QList<QString> getInputSelectionNames() const;
    ModelScaleFactor *getModelScaleFactor() const;
    ControllerAreaScanPortal *getControllerAreaScanPortal();
    void updateSceneImage(const cv::Mat &image);
    ViewArucoMarkerIS *getView() const { return view; }
    ModelArucoMarkerIS *getModel() const { return model; }
    BusinessArucoMarkerIS *getBusiness() const { return business; }

    // Where frames were placed in the stitched picture (non-zero): the run's
    // own coverage for the canvas it made, else the weights' colour map.
    cv::Mat placedFramesMap(const cv::Mat &stitched) const;
    // Clean-up of the stitched picture; each works on a copy and replaces
    // image only when it succeeded. On failure the reason goes to *why
    // (translated).
    static cv::Mat createBackgroundMask(const cv::Mat &image, const cv::Mat &map, bool white);
    static bool changeBackgroundColor(cv::Mat &image, const cv::Mat &map, const cv::Scalar &colour,
                                      QString *why = nullptr);
    // Marker squares from the chosen template rescaled to image's own size.
    bool maskArucoMarkers(cv::Mat &image, const cv::Scalar &colour, cv::Mat &mask, QString *why = nullptr) const;
    static bool maskArucoMarkers(cv::Mat &image, const ModelArucoMarkerTemplate &board, const cv::Scalar &colour,
                                 cv::Mat &mask, QString *why = nullptr);
    static bool removeTemplateDetails(cv::Mat &image, const cv::Scalar &colour, cv::Mat &mask,
                                      QString *why = nullptr);
    static bool healRemovedDetails(cv::Mat &image, cv::Mat mask, bool whiteBackground, QString *why = nullptr);
    // Warns (title) that the clean-up step failed, why, and what was
    // therefore not done; false.
    bool cleanUpStepFailed(const QString &title, const QString &step, const QString &why, const QString &notDone);
    // A template rescaled to a width x height picture ("nullTemplate" when
    // it has no size).
    static ModelArucoMarkerTemplate rescaleTemplate(const ModelArucoMarkerTemplate &board, int width, int height);

    bool saveStitchedImage();
    bool writeStitchedImage();
    bool generateGCode();
    bool openVideo();

    // Live camera view and the stitching preview.
    bool runLiveCameraPreview();
    ControllerImagePreviewer *getStitchingPreviewer() const { return stitchingPreviewer; }
    ControllerImagePreviewer *getLiveCameraPreviewer() const { return liveCameraPreviewer; }

    // Automated area scan.
    void startAutomatedAreaScan();
    void stopAutomatedAreaScan();
    bool checkControllerASP(ControllerAreaScanPortal *controller, QTimer *timer);
    void nextStage();
    bool generateNextStageGCode(const QString &path);
    // After Run of a scan program: false when the gantry refused to start it;
    // the scan is then stopped.
    bool programStarted(ControllerAreaScanPortal *portal);
    // The scan ends on whatever ended the gantry's work (a Stop, a run that
    // ended without reaching its end, a closed connection): stopped, and the
    // user told which pass it reached and why. True when it ended.
    bool scanEndedByGantry(ControllerAreaScanPortal *portal);
    void endScan(const QString &why);
    void setAutomatedScanTimerInterval(int ms) { automatedScanTimerInterval = ms; }
    QString getHelperGCodeFilePath() const { return helperGCodeFilePath; }
    QString getTempGCodeFilePath() const { return tempGCodeFilePath; }
    int getAutomatedScanPass() const { return automatedScanPass; }

    rx::Observable<double> getObservableAlphaValue() const;
    rx::Observable<int> getObservableAutomatedPortalIterationCount() const;
    rx::Observable<int> getObservableBalanceWhiteAuto() const;
    rx::Observable<QList<QCameraInfo>> getObservableCamerasInfoList() const;
    rx::Observable<bool> getObservableChangeSavedImageBGColor() const;
    rx::Observable<QString> getObservableDialogBoxMessage() const;
    rx::Observable<float> getObservableExposureTime() const;
    rx::Observable<int> getObservableImageStitchingInputOption() const;
    rx::Observable<bool> getObservableIsCameraViewEnabled() const;
    rx::Observable<bool> getObservableIsHealAndRemoveTemplateDetails() const;
    rx::Observable<bool> getObservableIsImageStitchingProcessRunning() const;
    rx::Observable<bool> getObservableIsIndustrialCamera() const;
    rx::Observable<bool> getObservableIsRemoveArucoMarkers() const;
    rx::Observable<bool> getObservableIsRemoveTemplateDetails() const;
    rx::Observable<bool> getObservableOnOffAutomatedPortalWindow() const;
    rx::Observable<bool> getObservableOnOffCameraViewWindow() const;
    rx::Observable<int> getObservableProgressCount() const;
    rx::Observable<QString> getObservableProgressMessage() const;
    rx::Observable<int> getObservableSelectedCameraIndex() const;
    rx::Observable<QList<QSize>> getObservableSelectedCameraResolutionsList() const;
    rx::Observable<int> getObservableSelectedTemplateIndex() const;
    rx::Observable<float> getObservableSelectedTemplateRatio() const;
    rx::Observable<QString> getObservableSelectedVideoNameNPath() const;
    rx::Observable<int> getObservableStitchedImageHeight() const;
    rx::Observable<int> getObservableStitchedImageWidth() const;
    rx::Observable<QVector<ModelArucoMarkerTemplate>> getObservableTemplateList() const;
    rx::Observable<int> getObservableVideoCaptureSizePx() const;
    rx::Observable<int> getObservableVideoFrameSkipBy() const;
    rx::Observable<cv::Mat> getObservableWeightedImage() const;

public slots:
    void setImageStitchingInputOption(int value);
    void setCamerasInfoList(QList<QCameraInfo> value);
    void setSelectedCameraIndex(int value);
    void setSelectedCameraName(QString value);
    void setSelectedCameraResolutionsList(QList<QSize> value);
    void setVideoResolution(QSize value);
    void setSelectedVideoNameNPath(QString value);
    void setStitchedImageWidth(int value);
    void setStitchedImageHeight(int value);
    void setVideoFrameSkipBy(int value);
    void setVideoCaptureSizePx(int value);
    void setPreviewImageLiveCamera(cv::Mat value);
    void setStopLiveCamera(bool value);
    void setPreviewImage(cv::Mat value);
    void setStitchedImage(cv::Mat value);
    void setStopStitching(bool value);
    void setWeightsColorMapImage(cv::Mat value);
    void setWeightsBNWColorMapImage(cv::Mat value);
    void setWeightedImage(cv::Mat value);
    void setRealTimeWeightedImage(cv::Mat value);
    void setAlphaValue(double value);
    void setImageStitchingEnded(bool value);
    void setChangeSavedImageBGColor(bool value);
    void setIsRemoveArucoMarkers(bool value);
    void setIsRemoveTemplateDetails(bool value);
    void setIsHealAndRemoveTemplateDetails(bool value);
    void setTemplateList(QVector<ModelArucoMarkerTemplate> value);
    void setSelectedTemplateIndex(int value);
    void setSelectedTemplateRatio(float value);
    void setVideoLoadPath(QString value);
    void setStitchedImageSaveNameNPath(QString value);
    void setProgressMessage(QString value);
    void setProgressCount(int value);
    void setIsIndustrialCamera(bool value);
    void setExposureTime(float value);
    void setBalanceWhiteAuto(int value);
    void setDialogBoxMessage(QString value);
    void setIsCameraViewEnabled(bool value);
    void setAutomatedPortalIterationCount(int value);
    void setIsImageStitchingProcessRunning(bool value);
    void setOnOffAutomatedPortalWindow(bool value) override;
    void setOnOffCameraViewWindow(bool value);

    int getImageStitchingInputOption() const;
    QList<QCameraInfo> getCamerasInfoList() const;
    int getSelectedCameraIndex() const;
    QString getSelectedCameraName() const;
    QList<QSize> getSelectedCameraResolutionsList() const;
    QString getSelectedVideoNameNPath() const;
    int getStitchedImageWidth() const;
    int getStitchedImageHeight() const;
    int getVideoFrameSkipBy() const;
    int getVideoCaptureSizePx() const;
    cv::Mat getPreviewImageLiveCamera() const;
    bool getStopLiveCamera() const;
    cv::Mat getPreviewImage() const;
    cv::Mat getStitchedImage() const;
    bool getStopStitching() const;
    cv::Mat getWeightsColorMapImage() const;
    cv::Mat getWeightsBNWColorMapImage() const;
    cv::Mat getRealTimeWeightedImage() const;
    double getAlphaValue() const;
    bool getImageStitchingEnded() const;
    bool getChangeSavedImageBGColor() const;
    bool getIsRemoveArucoMarkers() const;
    bool getIsRemoveTemplateDetails() const;
    bool getIsHealAndRemoveTemplateDetails() const;
    QVector<ModelArucoMarkerTemplate> getTemplateList() const;
    int getSelectedTemplateIndex() const;
    float getSelectedTemplateRatio() const;
    QString getVideoLoadPath() const;
    QString getStitchedImageSaveNameNPath() const;
    bool getIsIndustrialCamera() const;
    float getExposureTime() const;
    int getBalanceWhiteAuto() const;
    bool getIsCameraViewEnabled() const;
    int getAutomatedPortalIterationCount() const;
    bool getIsImageStitchingProcessRunning() const;
    bool getOnOffAutomatedPortalWindow() const;
    bool getOnOffCameraViewWindow() const;

private slots:
    void runOnTimerASPHome();
    void runOnTimerASPDefaultGCode();
    void runOnTimerASPGeneratedGCode();

private:
    // Opens or closes the stitching preview after a change of either switch.
    void updateStitchingPreviewer(bool on);
    // The live view switch's reaction.
    void switchLiveCameraView(bool on);
    void closeLiveCameraPreviewer();
    // Runs fn with the nesting depth raised; a close accepted meanwhile
    // deletes the controller once the outermost one returns.
    template <typename Fn> auto nested(Fn fn) -> decltype(fn());
    void connectScanTimers();
    void disconnectScanTimers();
    // Downloads the templates, sorted by name, showing that it waits.
    TemplateDownload fetchTemplates();
    void reportLeftOutTemplates(const QStringList &leftOut);
    // The chosen template's object id, kept across sessions.
    void rememberSelectedTemplate();
    void selectRememberedTemplate();
    void warn(const QString &title, const QString &text);
    void inform(const QString &title, const QString &text);
    QWidget *dialogParent() const;

    QString helperGCodeFileName = "/helpers/ASP/ASP - A2 - 4 Rows in X - Rectangle size 300.gcode";
    QString tempGCodeFileName = "/Temp_Gcode.gcode";
    QString helperGCodeFilePath;
    QString tempGCodeFilePath;
    int automatedScanTimerInterval = 1000;
    int savedVideoCaptureSizePx = 0;
    bool isClosingPortalWindow = false;
    QString outputImageBaseName;
    BusinessArucoMarkerIS *business = nullptr;
    ModelArucoMarkerIS *model = nullptr;
    ModelScaleFactor *modelScaleFactor = nullptr;
    ViewArucoMarkerIS *view = nullptr;
    QGraphicsPixmapItem stitchedImageItem;
    ControllerImagePreviewer *stitchingPreviewer = nullptr;
    ControllerImagePreviewer *liveCameraPreviewer = nullptr;
    QString industrialCameraVendorName = "Daheng Imaging";
    ControllerAreaScanPortal *controllerASP = nullptr;
    QTimer *timerASPHome = nullptr;
    QTimer *timerASPDefaultGCode = nullptr;
    QTimer *timerASPGeneratedGCode = nullptr;
    int automatedScanPass = 1;
    bool scanTimersConnected = false;
    // Helper stage: ticks in a row that found the machine in alarm, and
    // whether the user is told that the scan waits for the machine.
    int scanAlarmTicks = 0;
    bool scanWaiting = false;
    // The user declined to sweep from a position no homing referenced.
    bool scanUnreferencedDeclined = false;
    // The gantry's Stops when the scan began: one more ends the scan.
    int scanStopCount = 0;
    // The generated pass under way (0: the helper program's sweep).
    int scanGeneratedPass = 0;
    // A run of the scan's programs was started: how the last one ended is this scan's.
    bool scanRunStarted = false;
    rx::BehaviorSubject<bool> IsImageStitchingProcessRunning{false};
    rx::BehaviorSubject<bool> OnOffAutomatedPortalWindow{false};
    rx::BehaviorSubject<bool> OnOffCameraViewWindow{false};
    std::vector<rx::Subscription> subscriptions;
    QString selectedTemplateObjectId;
    // Runs and live loops on the stack, and whether a close waits for them.
    int nestingDepth = 0;
    // A stitching run is on the stack (its stop clears the running flag first).
    bool runActive = false;
    bool deleteWhenReturned = false;
    // A template download is under way.
    bool templatesLoading = false;
};
