/*
 * Builds and tears down the marker stitching module and answers the window's calls. The
 * constructor creates the model, the business object bound to it, the scale-factor model and the
 * window. It then subscribes the stitched-image, run-state, preview, portal and camera-view
 * streams to the scene item and the previewers, and finally downloads the templates. Closing goes
 * through closeViewRequest, which stops a run, the scan timers, the live view and the portal, and
 * then through releaseAfterClose, which deletes the controller at once or defers that while a run
 * or the live view is on the stack. Most setters and getters forward to the model; the run flag
 * and the two window switches are subjects held here, and the stitched picture lives in the
 * business object.
 */
#include "modules/markers/ControllerArucoMarkerIS.h"

// Life cycle, the window's call-backs and the plain setters and getters. The
// module's flows each have a file of their own: ControllerArucoMarkerIS
// Templates, Cameras, Run, CleanUp, Saving, LiveView and AreaScan.

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QMimeData>
#include <QPixmap>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>

#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "drawing/ModelScaleFactor.h"
#include "settings/ProgramSettings.h"
#include "drawing/UserDialogs.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ControllerImagePreviewer.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/markers/ViewArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"

using markerscontroller::kSettingsApplication;
using markerscontroller::kSettingsGroup;
using markerscontroller::kTemplateIdKey;

// appDir and workDir may be empty; the program's folder and a per-user data folder are used
// instead.
ControllerArucoMarkerIS::ControllerArucoMarkerIS(QObject *parent, const QString &appDir, const QString &workDir)
    : QObject(parent)
{
    const QString installDir = appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
    // The file name is appended as it stands, with no separator added.
    helperGCodeFilePath = installDir + helperGCodeFileName;
    // Machine-driving files are written where only this user can write,
    // never beside the program.
    QString scanDir = workDir;
    if (scanDir.isEmpty())
        scanDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/ASP";
    // Permissions are narrowed only when the folder exists or was just made, but the path is used
    // either way.
    if (QDir().mkpath(scanDir))
        QFile::setPermissions(scanDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // absolutePath() fixes the folder before the file name is joined, so a relative workDir is
    // resolved once, here.
    tempGCodeFilePath = QDir(scanDir).absolutePath() + tempGCodeFileName;

    // The timers are parented to this, so Qt deletes them with the controller. The destructor
    // still stops them before anything they drive is deleted.
    timerASPHome = new QTimer(this);
    timerASPDefaultGCode = new QTimer(this);
    timerASPGeneratedGCode = new QTimer(this);

    // The model has no parent, so the destructor deletes it by hand, after the business object
    // that points at it.
    model = new ModelArucoMarkerIS(nullptr);
    // appDir tells the business object where the camera plug-in lies.
    business = new BusinessArucoMarkerIS(model, appDir);
    modelScaleFactor = new ModelScaleFactor("ArucoMarkerImageStitchingModule");

    {
        // The scope closes the settings before the window opens. The id read here is what
        // selectRememberedTemplate later looks for in the downloaded list.
        vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
        settings.beginGroup(kSettingsGroup);
        selectedTemplateObjectId = settings.value(kTemplateIdKey).toString();
    }

    // The window is created with this controller and shown before the template download.
    view = new ViewArucoMarkerIS(this, nullptr);
    view->show();

    // The item is a member, not owned by the scene, so the destructor removes it before the model
    // deletes the scene.
    model->getGraphicsScene()->addItem(&stitchedImageItem);

    // Every subscription is kept so the destructor can end it before the objects the callbacks use
    // are gone.
    subscriptions.push_back(business->getObservableStitchedImage().subscribe(
        [this](const cv::Mat &image) { updateSceneImage(image); }));
    // The run flag and the camera-view check both drive updateStitchingPreviewer, each passing its
    // own value.
    subscriptions.push_back(IsImageStitchingProcessRunning.observable().subscribe(
        [this](const bool &on) { updateStitchingPreviewer(on); }));
    subscriptions.push_back(
        model->getObservableIsCameraViewEnabled().subscribe([this](const bool &on) { updateStitchingPreviewer(on); }));
    // The previewer may not exist; a frame that arrives without one is dropped.
    subscriptions.push_back(model->getObservablePreviewImage().subscribe([this](const cv::Mat &frame) {
        if (stitchingPreviewer)
            stitchingPreviewer->setImage(frame);
    }));
    // When the scale-factor action is turned off and the scene holds no item at all, the
    // stitched-picture item is put back. The blocker keeps the scene from signalling that change.
    subscriptions.push_back(modelScaleFactor->getObservableActionScaleFactorChecked().subscribe([this](const bool &on) {
        QGraphicsScene *scene = model->getGraphicsScene();
        if (on || !scene || !scene->items().isEmpty())
            return;
        const QSignalBlocker blocker(scene);
        scene->addItem(&stitchedImageItem);
    }));
    subscriptions.push_back(OnOffAutomatedPortalWindow.observable().subscribe([this](const bool &on) {
        // Asking for the portal creates it on first use, so switching the window on always has one
        // to show.
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (on)
            portal->showViewASP();
        else
            portal->closeViewASP();
    }));
    // The switch's value goes straight to switchLiveCameraView, which opens or closes the live
    // camera view.
    subscriptions.push_back(
        OnOffCameraViewWindow.observable().subscribe([this](const bool &on) { switchLiveCameraView(on); }));
    // As with the stitching previewer, live frames are dropped while no live previewer exists.
    subscriptions.push_back(model->getObservablePreviewImageLiveCamera().subscribe([this](const cv::Mat &frame) {
        if (liveCameraPreviewer)
            liveCameraPreviewer->setImage(frame);
    }));

    // Last, with the window up: the download may wait for the backend's
    // time-out, and the window shows that it waits.
    const TemplateDownload download = fetchTemplates();
    // The list is set before the remembered template is chosen, so the choice has entries to
    // match. Templates the download left out are reported last.
    setTemplateList(download.templates);
    selectRememberedTemplate();
    checkSelectedTemplate();
    reportLeftOutTemplates(download.leftOut);
}

ControllerArucoMarkerIS::~ControllerArucoMarkerIS()
{
    // Unsubscribing first stops callbacks from reaching members that are deleted below.
    for (auto &subscription : subscriptions)
        subscription.unsubscribe();
    subscriptions.clear();
    // The timers are stopped and then disconnected, so no pending scan step drives the gantry
    // during teardown.
    for (QTimer *timer : {timerASPHome, timerASPDefaultGCode, timerASPGeneratedGCode})
        timer->stop();
    disconnectScanTimers();
    // The previewer is closed through its own call and the pointer cleared; it is not deleted
    // here.
    if (stitchingPreviewer)
        stitchingPreviewer->closeView();
    stitchingPreviewer = nullptr;
    closeLiveCameraPreviewer();
    // Deleting null does nothing, so a portal that was never created needs no check.
    delete controllerASP;
    controllerASP = nullptr;
    // The business object goes before the model because it holds the model pointer.
    delete business;
    // The item must leave the scene before the model deletes the scene.
    if (stitchedImageItem.scene())
        stitchedImageItem.scene()->removeItem(&stitchedImageItem);
    // Deleting the model deletes its scene, so the removal above must come first.
    delete model;
    delete modelScaleFactor;
}

void ControllerArucoMarkerIS::releaseAfterClose(bool stopped)
{
    // The window is already closed. Clearing view makes dialogParent return null, so later dialogs
    // get no parent.
    view = nullptr;
    // nestingDepth above 0 means a run or the live view is still on the call stack. Deleting now
    // would remove the controller from under it, so deletion is only marked.
    if (nestingDepth > 0) {
        qInfo().noquote() << "ControllerArucoMarkerIS: closed while a run or the live view was going (stopped:"
                          << stopped << "); released when it returns";
        deleteWhenReturned = true;
        return;
    }
    // Nothing may touch members after this line.
    delete this;
}

// Null once the window has closed.
QWidget *ControllerArucoMarkerIS::dialogParent() const { return view; }

void ControllerArucoMarkerIS::warn(const QString &title, const QString &text)
{
    // A single OK button and no default button; the call returns once the user dismisses the box.
    UserDialogs::instance()->warning(dialogParent(), title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void ControllerArucoMarkerIS::inform(const QString &title, const QString &text)
{
    UserDialogs::instance()->information(dialogParent(), title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

// ---- graphics view call-backs -------------------------------------------

void ControllerArucoMarkerIS::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // Exactly one URL is needed; several files dropped at once are refused.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return;
    const QString suffix = QFileInfo(mime->urls().first().toLocalFile()).suffix().toLower();
    // The suffix is lower-cased, so Clip.MOV and clip.mp4 are both accepted. Any other type gets
    // no drop cursor.
    if (suffix == "mp4" || suffix == "mov")
        event->acceptProposedAction();
}

void ControllerArucoMarkerIS::dropEvent(QDropEvent *event)
{
    // Only the first URL is taken; dragEnterEvent has already refused any other count or suffix.
    const QMimeData *mime = event->mimeData();
    if (!mime || mime->urls().isEmpty())
        return;
    // Stored as an absolute path, so a later change of the current folder does not change it.
    setSelectedVideoNameNPath(QFileInfo(mime->urls().first().toLocalFile()).absoluteFilePath());
}

void ControllerArucoMarkerIS::rightMouseClickReleaseEvent(QMouseEvent *, QPointF)
{
    // Right clicks are only logged.
    logRightClickNotHandled("ControllerArucoMarkerIS");
}

void ControllerArucoMarkerIS::redrawGraphicsScene()
{
    QGraphicsScene *scene = model->getGraphicsScene();
    if (!scene) {
        qInfo() << "QGraphicScene is not set";
        return;
    }
    // The module scene is redrawn without an image of its own, then the current stitched picture
    // is set back on the item.
    redrawModuleScene(scene, nullptr, QImage(), false);
    updateSceneImage(business->getStitchedImage());
}

// The scene belongs to the model, which deletes it; callers must not keep it past the model's
// life.
QGraphicsScene *ControllerArucoMarkerIS::getGraphicsScene() { return model->getGraphicsScene(); }

bool ControllerArucoMarkerIS::getIsClosingPortalWindow() const { return isClosingPortalWindow; }

void ControllerArucoMarkerIS::updateSceneImage(const cv::Mat &image)
{
    // One-channel pictures are shown as grey, never misread as colour.
    stitchedImageItem.setPixmap(QPixmap::fromImage(vx::matToDisplayImage(image)));
}

bool ControllerArucoMarkerIS::closeViewRequest(bool &stopped, bool ask)
{
    // On return, stopped tells the caller whether a run or the live camera view had to be stopped.
    stopped = false;
    if (IsImageStitchingProcessRunning.getValue()) {
        if (ask && UserDialogs::instance()->question(dialogParent(), tr("Close Module"),
                                                     tr("Module is still running, do you want to close?"),
                                                     QMessageBox::Yes | QMessageBox::No,
                                                     QMessageBox::NoButton) != QMessageBox::Yes)
            return false;
        // With ask false the program is ending, so no question is asked and the stop is logged
        // instead. Any active scan timer means the run belongs to an automated scan, and the log
        // says so.
        if (!ask)
            qInfo("The program ends: the position markers' %s is stopped",
                  timerASPHome->isActive() || timerASPDefaultGCode->isActive() || timerASPGeneratedGCode->isActive()
                      ? "automated scan"
                      : "stitching run");
        // This sets the flag the run polls between frames and rows. The run itself returns later,
        // which is why releaseAfterClose may have to defer deletion.
        model->setStopStitching(true);
        stopped = true;
    } else if (ask && UserDialogs::instance()->question(dialogParent(), tr("Close Module"),
                                                        tr("Are you sure you want to close the module?"),
                                                        QMessageBox::Yes | QMessageBox::No,
                                                        QMessageBox::NoButton) != QMessageBox::Yes) {
        return false;
    }
    // An automated scan must not drive the gantry once the module is gone.
    for (QTimer *timer : {timerASPHome, timerASPDefaultGCode, timerASPGeneratedGCode})
        timer->stop();
    // The scan timers are stopped and disconnected whether or not a run was going.
    disconnectScanTimers();
    // The user's capture size is what the module stores, not the scan's.
    if (savedVideoCaptureSizePx != 0)
        model->setVideoCaptureSizePx(savedVideoCaptureSizePx);
    // A non-zero saved size holds the user's size while a scan uses its own. It is cleared so a
    // second close does not restore it again.
    savedVideoCaptureSizePx = 0;
    // Closing the live camera view also counts as stopping.
    if (OnOffCameraViewWindow.getValue()) {
        setOnOffCameraViewWindow(false);
        stopped = true;
    }
    // Asking for the portal may create it only to stop its connection.
    getControllerAreaScanPortal()->stopConnection();
    // Set before the portal switch goes off, and reported by getIsClosingPortalWindow from then
    // on.
    isClosingPortalWindow = true;
    setOnOffAutomatedPortalWindow(false);
    // true lets the module close.
    return true;
}

cv::Mat ControllerArucoMarkerIS::createTransparentOutputImage() const { return model->createTransparentOutputImage(); }
QList<QString> ControllerArucoMarkerIS::getInputSelectionNames() const { return model->getInputSelectionNames(); }
ModelScaleFactor *ControllerArucoMarkerIS::getModelScaleFactor() const { return modelScaleFactor; }

ControllerAreaScanPortal *ControllerArucoMarkerIS::getControllerAreaScanPortal()
{
    // Created on first use with this controller as parent; the destructor deletes it.
    if (!controllerASP)
        controllerASP = new ControllerAreaScanPortal(this, nullptr);
    return controllerASP;
}

// ---- forwarding setters and getters --------------------------------------

void ControllerArucoMarkerIS::setImageStitchingInputOption(int value) { model->setImageStitchingInputOption(value); }
void ControllerArucoMarkerIS::setCamerasInfoList(QList<QCameraInfo> value) { model->setCamerasInfoList(value); }
// The index is stored even when out of range. Only a valid index also updates the industrial flag
// and the camera name.
void ControllerArucoMarkerIS::setSelectedCameraIndex(int value)
{
    model->setSelectedCameraIndex(value);
    const QList<QCameraInfo> cameras = model->getCamerasInfoList();
    if (cameras.isEmpty() || value < 0 || value >= cameras.size())
        return;
    const QString description = cameras.at(value).description();
    // The vendor name must appear in the description with matching case; the same name in other
    // case does not mark the camera as industrial.
    model->setIsIndustrialCamera(description.contains(industrialCameraVendorName, Qt::CaseSensitive));
    model->setSelectedCameraName(description);
}
void ControllerArucoMarkerIS::setSelectedCameraName(QString value) { model->setSelectedCameraName(value); }
void ControllerArucoMarkerIS::setSelectedCameraResolutionsList(QList<QSize> value)
{
    model->setSelectedCameraResolutionsList(value);
}
void ControllerArucoMarkerIS::setVideoResolution(QSize value) { model->setVideoResolution(value); }
void ControllerArucoMarkerIS::setSelectedVideoNameNPath(QString value) { model->setSelectedVideoNameNPath(value); }
void ControllerArucoMarkerIS::setStitchedImageWidth(int value) { model->setStitchedImageWidth(value); }
void ControllerArucoMarkerIS::setStitchedImageHeight(int value) { model->setStitchedImageHeight(value); }
void ControllerArucoMarkerIS::setVideoFrameSkipBy(int value) { model->setVideoFrameSkipBy(value); }
void ControllerArucoMarkerIS::setVideoCaptureSizePx(int value) { model->setVideoCaptureSizePx(value); }
void ControllerArucoMarkerIS::setPreviewImageLiveCamera(cv::Mat value) { model->setPreviewImageLiveCamera(value); }
void ControllerArucoMarkerIS::setStopLiveCamera(bool value) { model->setStopLiveCamera(value); }
void ControllerArucoMarkerIS::setPreviewImage(cv::Mat value) { model->setPreviewImage(value); }
// This goes through the business object so setStitchedImage's coverage rule applies.
void ControllerArucoMarkerIS::setStitchedImage(cv::Mat value) { business->setStitchedImage(value); }
void ControllerArucoMarkerIS::setStopStitching(bool value) { model->setStopStitching(value); }
void ControllerArucoMarkerIS::setWeightsColorMapImage(cv::Mat value) { model->setWeightsColorMapImage(value); }
void ControllerArucoMarkerIS::setWeightsBNWColorMapImage(cv::Mat value) { model->setWeightsBNWColorMapImage(value); }
void ControllerArucoMarkerIS::setWeightedImage(cv::Mat value) { model->setWeightedImage(value); }
void ControllerArucoMarkerIS::setRealTimeWeightedImage(cv::Mat value) { model->setRealTimeWeightedImage(value); }
void ControllerArucoMarkerIS::setAlphaValue(double value) { model->setAlphaValue(value); }
void ControllerArucoMarkerIS::setImageStitchingEnded(bool value) { model->setImageStitchingEnded(value); }
void ControllerArucoMarkerIS::setChangeSavedImageBGColor(bool value) { model->setChangeSavedImageBGColor(value); }
void ControllerArucoMarkerIS::setIsRemoveArucoMarkers(bool value) { model->setIsRemoveArucoMarkers(value); }
void ControllerArucoMarkerIS::setIsRemoveTemplateDetails(bool value) { model->setIsRemoveTemplateDetails(value); }
void ControllerArucoMarkerIS::setIsHealAndRemoveTemplateDetails(bool value)
{
    model->setIsHealAndRemoveTemplateDetails(value);
}
void ControllerArucoMarkerIS::setTemplateList(QVector<ModelArucoMarkerTemplate> value)
{
    model->setTemplateList(value);
}
// Each change of selection is also remembered for the next start.
void ControllerArucoMarkerIS::setSelectedTemplateIndex(int value)
{
    model->setSelectedTemplateIndex(value);
    rememberSelectedTemplate();
}
void ControllerArucoMarkerIS::setSelectedTemplateRatio(float value) { model->setSelectedTemplateRatio(value); }
void ControllerArucoMarkerIS::setVideoLoadPath(QString value) { model->setVideoLoadPath(value); }
void ControllerArucoMarkerIS::setStitchedImageSaveNameNPath(QString value)
{
    model->setStitchedImageSaveNameNPath(value);
}
void ControllerArucoMarkerIS::setProgressMessage(QString value) { model->setProgressMessage(value); }
void ControllerArucoMarkerIS::setProgressCount(int value) { model->setProgressCount(value); }
void ControllerArucoMarkerIS::setIsIndustrialCamera(bool value) { model->setIsIndustrialCamera(value); }
void ControllerArucoMarkerIS::setExposureTime(float value) { model->setExposureTime(value); }
void ControllerArucoMarkerIS::setBalanceWhiteAuto(int value) { model->setBalanceWhiteAuto(value); }
void ControllerArucoMarkerIS::setDialogBoxMessage(QString value) { model->setDialogBoxMessage(value); }
void ControllerArucoMarkerIS::setIsCameraViewEnabled(bool value) { model->setIsCameraViewEnabled(value); }
void ControllerArucoMarkerIS::setAutomatedPortalIterationCount(int value)
{
    model->setAutomatedPortalIterationCount(value);
}
// Held here, not in the model; closeViewRequest reads it to know whether a run is going.
void ControllerArucoMarkerIS::setIsImageStitchingProcessRunning(bool value)
{
    IsImageStitchingProcessRunning.onNext(value);
}
void ControllerArucoMarkerIS::setOnOffAutomatedPortalWindow(bool value) { OnOffAutomatedPortalWindow.onNext(value); }
// Also held here; closeViewRequest turns it off when the module closes.
void ControllerArucoMarkerIS::setOnOffCameraViewWindow(bool value) { OnOffCameraViewWindow.onNext(value); }

int ControllerArucoMarkerIS::getImageStitchingInputOption() const { return model->getImageStitchingInputOption(); }
QList<QCameraInfo> ControllerArucoMarkerIS::getCamerasInfoList() const { return model->getCamerasInfoList(); }
int ControllerArucoMarkerIS::getSelectedCameraIndex() const { return model->getSelectedCameraIndex(); }
QString ControllerArucoMarkerIS::getSelectedCameraName() const { return model->getSelectedCameraName(); }
QList<QSize> ControllerArucoMarkerIS::getSelectedCameraResolutionsList() const
{
    return model->getSelectedCameraResolutionsList();
}
QString ControllerArucoMarkerIS::getSelectedVideoNameNPath() const { return model->getSelectedVideoNameNPath(); }
int ControllerArucoMarkerIS::getStitchedImageWidth() const { return model->getStitchedImageWidth(); }
int ControllerArucoMarkerIS::getStitchedImageHeight() const { return model->getStitchedImageHeight(); }
int ControllerArucoMarkerIS::getVideoFrameSkipBy() const { return model->getVideoFrameSkipBy(); }
int ControllerArucoMarkerIS::getVideoCaptureSizePx() const { return model->getVideoCaptureSizePx(); }
cv::Mat ControllerArucoMarkerIS::getPreviewImageLiveCamera() const { return model->getPreviewImageLiveCamera(); }
bool ControllerArucoMarkerIS::getStopLiveCamera() const { return model->getStopLiveCamera(); }
cv::Mat ControllerArucoMarkerIS::getPreviewImage() const { return model->getPreviewImage(); }
// The picture comes from the business object's subject, not from the model.
cv::Mat ControllerArucoMarkerIS::getStitchedImage() const { return business->getStitchedImage(); }
bool ControllerArucoMarkerIS::getStopStitching() const { return model->getStopStitching(); }
cv::Mat ControllerArucoMarkerIS::getWeightsColorMapImage() const { return model->getWeightsColorMapImage(); }
cv::Mat ControllerArucoMarkerIS::getWeightsBNWColorMapImage() const { return model->getWeightsBNWColorMapImage(); }
cv::Mat ControllerArucoMarkerIS::getRealTimeWeightedImage() const { return model->getRealTimeWeightedImage(); }
double ControllerArucoMarkerIS::getAlphaValue() const { return model->getAlphaValue(); }
bool ControllerArucoMarkerIS::getImageStitchingEnded() const { return model->getImageStitchingEnded(); }
bool ControllerArucoMarkerIS::getChangeSavedImageBGColor() const { return model->getChangeSavedImageBGColor(); }
bool ControllerArucoMarkerIS::getIsRemoveArucoMarkers() const { return model->getIsRemoveArucoMarkers(); }
bool ControllerArucoMarkerIS::getIsRemoveTemplateDetails() const { return model->getIsRemoveTemplateDetails(); }
bool ControllerArucoMarkerIS::getIsHealAndRemoveTemplateDetails() const
{
    return model->getIsHealAndRemoveTemplateDetails();
}
QVector<ModelArucoMarkerTemplate> ControllerArucoMarkerIS::getTemplateList() const { return model->getTemplateList(); }
int ControllerArucoMarkerIS::getSelectedTemplateIndex() const { return model->getSelectedTemplateIndex(); }
float ControllerArucoMarkerIS::getSelectedTemplateRatio() const { return model->getSelectedTemplateRatio(); }
QString ControllerArucoMarkerIS::getVideoLoadPath() const { return model->getVideoLoadPath(); }
QString ControllerArucoMarkerIS::getStitchedImageSaveNameNPath() const
{
    return model->getStitchedImageSaveNameNPath();
}
bool ControllerArucoMarkerIS::getIsIndustrialCamera() const { return model->getIsIndustrialCamera(); }
float ControllerArucoMarkerIS::getExposureTime() const { return model->getExposureTime(); }
int ControllerArucoMarkerIS::getBalanceWhiteAuto() const { return model->getBalanceWhiteAuto(); }
bool ControllerArucoMarkerIS::getIsCameraViewEnabled() const { return model->getIsCameraViewEnabled(); }
int ControllerArucoMarkerIS::getAutomatedPortalIterationCount() const
{
    return model->getAutomatedPortalIterationCount();
}
// Read from this controller's subject, the same value closeViewRequest checks.
bool ControllerArucoMarkerIS::getIsImageStitchingProcessRunning() const
{
    return IsImageStitchingProcessRunning.getValue();
}
bool ControllerArucoMarkerIS::getOnOffAutomatedPortalWindow() const { return OnOffAutomatedPortalWindow.getValue(); }
bool ControllerArucoMarkerIS::getOnOffCameraViewWindow() const { return OnOffCameraViewWindow.getValue(); }

rx::Observable<double> ControllerArucoMarkerIS::getObservableAlphaValue() const
{
    return model->getObservableAlphaValue();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableAutomatedPortalIterationCount() const
{
    return model->getObservableAutomatedPortalIterationCount();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableBalanceWhiteAuto() const
{
    return model->getObservableBalanceWhiteAuto();
}
rx::Observable<QList<QCameraInfo>> ControllerArucoMarkerIS::getObservableCamerasInfoList() const
{
    return model->getObservableCamerasInfoList();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableChangeSavedImageBGColor() const
{
    return model->getObservableChangeSavedImageBGColor();
}
rx::Observable<QString> ControllerArucoMarkerIS::getObservableDialogBoxMessage() const
{
    return model->getObservableDialogBoxMessage();
}
rx::Observable<float> ControllerArucoMarkerIS::getObservableExposureTime() const
{
    return model->getObservableExposureTime();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableImageStitchingInputOption() const
{
    return model->getObservableImageStitchingInputOption();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableIsCameraViewEnabled() const
{
    return model->getObservableIsCameraViewEnabled();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableIsHealAndRemoveTemplateDetails() const
{
    return model->getObservableIsHealAndRemoveTemplateDetails();
}
// The run-state stream comes from this controller's own subject; the constructor also subscribes
// to it for the previewer.
rx::Observable<bool> ControllerArucoMarkerIS::getObservableIsImageStitchingProcessRunning() const
{
    return IsImageStitchingProcessRunning.observable();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableIsIndustrialCamera() const
{
    return model->getObservableIsIndustrialCamera();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableIsRemoveArucoMarkers() const
{
    return model->getObservableIsRemoveArucoMarkers();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableIsRemoveTemplateDetails() const
{
    return model->getObservableIsRemoveTemplateDetails();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableOnOffAutomatedPortalWindow() const
{
    return OnOffAutomatedPortalWindow.observable();
}
rx::Observable<bool> ControllerArucoMarkerIS::getObservableOnOffCameraViewWindow() const
{
    return OnOffCameraViewWindow.observable();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableProgressCount() const
{
    return model->getObservableProgressCount();
}
rx::Observable<QString> ControllerArucoMarkerIS::getObservableProgressMessage() const
{
    return model->getObservableProgressMessage();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableSelectedCameraIndex() const
{
    return model->getObservableSelectedCameraIndex();
}
rx::Observable<QList<QSize>> ControllerArucoMarkerIS::getObservableSelectedCameraResolutionsList() const
{
    return model->getObservableSelectedCameraResolutionsList();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableSelectedTemplateIndex() const
{
    return model->getObservableSelectedTemplateIndex();
}
rx::Observable<float> ControllerArucoMarkerIS::getObservableSelectedTemplateRatio() const
{
    return model->getObservableSelectedTemplateRatio();
}
rx::Observable<QString> ControllerArucoMarkerIS::getObservableSelectedVideoNameNPath() const
{
    return model->getObservableSelectedVideoNameNPath();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableStitchedImageHeight() const
{
    return model->getObservableStitchedImageHeight();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableStitchedImageWidth() const
{
    return model->getObservableStitchedImageWidth();
}
rx::Observable<QVector<ModelArucoMarkerTemplate>> ControllerArucoMarkerIS::getObservableTemplateList() const
{
    return model->getObservableTemplateList();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableVideoCaptureSizePx() const
{
    return model->getObservableVideoCaptureSizePx();
}
rx::Observable<int> ControllerArucoMarkerIS::getObservableVideoFrameSkipBy() const
{
    return model->getObservableVideoFrameSkipBy();
}
// This is the model's weighted-image stream; the run publishes its live weights through
// setRealTimeWeightedImage, which is a separate setter.
rx::Observable<cv::Mat> ControllerArucoMarkerIS::getObservableWeightedImage() const
{
    return model->getObservableWeightedImage();
}
