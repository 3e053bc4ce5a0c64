#include "modules/markers/ControllerArucoMarkerIS.h"

#include <QCamera>
#include <QCameraImageCapture>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QMimeData>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/videoio.hpp>

#include "cloud/daoBack4App.h"
#include "drawing/AppSettings.h"
#include "drawing/EventPump.h"
#include "drawing/MatImage.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/ModuleRunGuard.h"
#include "drawing/UserDialogs.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerImagePreviewer.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/markers/ViewArucoMarkerIS.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "pipeline/ControllerPipelineTwo.h"
#include "pipeline/ModelPipelineTwo.h"

namespace {

constexpr const char *kSettingsApplication = "ArucoMarkerISModule";
constexpr const char *kSettingsGroup = "ArucoMarkerISSettings";
constexpr const char *kTemplateIdKey = "selectedTemplateObjectId";
// Generous bounds for sizes from the backend (the size spin boxes' range).
constexpr int kMaxStitchedSide = 100000;

// Why a download brought no template, from what the cloud client reported.
QString templateProblem(const daoBack4App *cloud, const QString &token, int status, int code, const QString &message,
                        const QStringList &leftOut)
{
    if (!cloud->hasBackend())
        return ControllerArucoMarkerIS::tr("No cloud backend is configured.");
    if (status == 0)
        return ControllerArucoMarkerIS::tr("The cloud backend did not answer.");
    // Parse: 119 operation forbidden, 209 invalid session token.
    if (status == 401 || status == 403 || code == 119 || code == 209 || (status >= 400 && token.isEmpty()))
        return token.isEmpty() ? ControllerArucoMarkerIS::tr("You are not signed in, or the cloud backend denied the "
                                                             "templates to this session. Please sign in.")
                               : ControllerArucoMarkerIS::tr("The cloud backend denied the templates to this "
                                                             "session. Please sign in again.");
    if (!leftOut.isEmpty())
        return ControllerArucoMarkerIS::tr("None of the templates can be used:") + '\n' + leftOut.join('\n');
    if (status == 200)
        return ControllerArucoMarkerIS::tr("The cloud backend holds no templates.");
    return ControllerArucoMarkerIS::tr("The cloud backend answered with an error (HTTP %1): %2").arg(status).arg(message);
}

ControllerArucoMarkerIS::TemplateDownload downloadTemplates()
{
    daoBack4App *cloud = daoBack4App::instance();
    const QString token = cloud->getSessionToken();
    int status = 0;
    int code = 0;
    QString message;
    ControllerArucoMarkerIS::TemplateDownload download;
    download.templates = cloud->getArucoMarkerTemplates(token, status, code, message, &download.leftOut);
    if (download.templates.isEmpty())
        download.problem = templateProblem(cloud, token, status, code, message, download.leftOut);
    return download;
}

QList<QSize> probeResolutions(const QCameraInfo &info, bool &available)
{
    QCamera camera(info);
    camera.load();
    // Loading is asynchronous on some back ends: wait a little for it.
    QElapsedTimer clock;
    clock.start();
    while (camera.status() == QCamera::LoadingStatus && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QList<QSize> sizes;
    available = camera.status() != QCamera::UnavailableStatus;
    if (available) {
        QCameraImageCapture capture(&camera);
        sizes = capture.supportedResolutions(QImageEncoderSettings());
    }
    camera.unload();
    return sizes;
}

ControllerArucoMarkerIS::TemplateLoader &templateLoader()
{
    static ControllerArucoMarkerIS::TemplateLoader loader;
    return loader;
}
ControllerArucoMarkerIS::CameraLister &cameraLister()
{
    static ControllerArucoMarkerIS::CameraLister lister;
    return lister;
}
ControllerArucoMarkerIS::ResolutionProbe &resolutionProbe()
{
    static ControllerArucoMarkerIS::ResolutionProbe probe;
    return probe;
}
ControllerArucoMarkerIS::UrlOpener &urlOpener()
{
    static ControllerArucoMarkerIS::UrlOpener opener;
    return opener;
}

QList<QCameraInfo> listCameras()
{
    return cameraLister() ? cameraLister()() : QCameraInfo::availableCameras();
}

const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBlack(0, 0, 0);

// A picture the pipeline and the files can take: 8-bit, three channels.
cv::Mat asBgr(const cv::Mat &image)
{
    if (image.empty() || image.channels() == 3)
        return image;
    cv::Mat out;
    if (image.channels() == 1)
        cv::cvtColor(image, out, cv::COLOR_GRAY2BGR);
    else if (image.channels() == 4)
        cv::cvtColor(image, out, cv::COLOR_BGRA2BGR);
    else
        return image;
    return out;
}

} // namespace

void ControllerArucoMarkerIS::setTemplateLoader(TemplateLoader loader) { templateLoader() = std::move(loader); }
void ControllerArucoMarkerIS::setCameraLister(CameraLister lister) { cameraLister() = std::move(lister); }
void ControllerArucoMarkerIS::setResolutionProbe(ResolutionProbe probe) { resolutionProbe() = std::move(probe); }
void ControllerArucoMarkerIS::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
bool ControllerArucoMarkerIS::openUrl(const QUrl &url)
{
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

ControllerArucoMarkerIS::ControllerArucoMarkerIS(QObject *parent, const QString &appDir, const QString &workDir)
    : QObject(parent)
{
    const QString installDir = appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
    helperGCodeFilePath = installDir + helperGCodeFileName;
    // Machine-driving files are written where only this user can write,
    // never beside the program.
    QString scanDir = workDir;
    if (scanDir.isEmpty())
        scanDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/ASP";
    if (QDir().mkpath(scanDir))
        QFile::setPermissions(scanDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    tempGCodeFilePath = QDir(scanDir).absolutePath() + tempGCodeFileName;

    timerASPHome = new QTimer(this);
    timerASPDefaultGCode = new QTimer(this);
    timerASPGeneratedGCode = new QTimer(this);

    model = new ModelArucoMarkerIS(nullptr);
    business = new BusinessArucoMarkerIS(model, appDir);
    modelScaleFactor = new ModelScaleFactor("ArucoMarkerImageStitchingModule");

    {
        QSettings settings(vx::kOrganisation, kSettingsApplication);
        settings.beginGroup(kSettingsGroup);
        selectedTemplateObjectId = settings.value(kTemplateIdKey).toString();
    }

    view = new ViewArucoMarkerIS(this, nullptr);
    view->show();

    model->getGraphicsScene()->addItem(&stitchedImageItem);

    subscriptions.push_back(business->getObservableStitchedImage().subscribe(
        [this](const cv::Mat &image) { updateSceneImage(image); }));
    subscriptions.push_back(IsImageStitchingProcessRunning.observable().subscribe(
        [this](const bool &on) { updateStitchingPreviewer(on); }));
    subscriptions.push_back(
        model->getObservableIsCameraViewEnabled().subscribe([this](const bool &on) { updateStitchingPreviewer(on); }));
    subscriptions.push_back(model->getObservablePreviewImage().subscribe([this](const cv::Mat &frame) {
        if (stitchingPreviewer)
            stitchingPreviewer->setImage(frame);
    }));
    subscriptions.push_back(modelScaleFactor->getObservableActionScaleFactorChecked().subscribe([this](const bool &on) {
        QGraphicsScene *scene = model->getGraphicsScene();
        if (on || !scene || !scene->items().isEmpty())
            return;
        const QSignalBlocker blocker(scene);
        scene->addItem(&stitchedImageItem);
    }));
    subscriptions.push_back(OnOffAutomatedPortalWindow.observable().subscribe([this](const bool &on) {
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (on)
            portal->showViewASP();
        else
            portal->closeViewASP();
    }));
    subscriptions.push_back(
        OnOffCameraViewWindow.observable().subscribe([this](const bool &on) { switchLiveCameraView(on); }));
    subscriptions.push_back(model->getObservablePreviewImageLiveCamera().subscribe([this](const cv::Mat &frame) {
        if (liveCameraPreviewer)
            liveCameraPreviewer->setImage(frame);
    }));

    // Last, with the window up: the download may wait for the backend's
    // time-out, and the window shows that it waits.
    const TemplateDownload download = fetchTemplates();
    setTemplateList(download.templates);
    selectRememberedTemplate();
    checkSelectedTemplate();
    reportLeftOutTemplates(download.leftOut);
}

ControllerArucoMarkerIS::~ControllerArucoMarkerIS()
{
    for (auto &subscription : subscriptions)
        subscription.unsubscribe();
    subscriptions.clear();
    for (QTimer *timer : {timerASPHome, timerASPDefaultGCode, timerASPGeneratedGCode})
        timer->stop();
    disconnectScanTimers();
    if (stitchingPreviewer)
        stitchingPreviewer->closeView();
    stitchingPreviewer = nullptr;
    closeLiveCameraPreviewer();
    delete controllerASP;
    controllerASP = nullptr;
    delete business;
    // The item must leave the scene before the model deletes the scene.
    if (stitchedImageItem.scene())
        stitchedImageItem.scene()->removeItem(&stitchedImageItem);
    delete model;
    delete modelScaleFactor;
}

template <typename Fn> auto ControllerArucoMarkerIS::nested(Fn fn) -> decltype(fn())
{
    ++nestingDepth;
    auto result = fn();
    --nestingDepth;
    // A close accepted while this ran: the window has let go of us.
    if (nestingDepth == 0 && deleteWhenReturned) {
        deleteWhenReturned = false;
        deleteLater();
    }
    return result;
}

void ControllerArucoMarkerIS::releaseAfterClose(bool stopped)
{
    view = nullptr;
    if (nestingDepth > 0) {
        qInfo().noquote() << "ControllerArucoMarkerIS: closed while a run or the live view was going (stopped:"
                          << stopped << "); released when it returns";
        deleteWhenReturned = true;
        return;
    }
    delete this;
}

QWidget *ControllerArucoMarkerIS::dialogParent() const { return view; }

void ControllerArucoMarkerIS::warn(const QString &title, const QString &text)
{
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
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return;
    const QString suffix = QFileInfo(mime->urls().first().toLocalFile()).suffix().toLower();
    if (suffix == "mp4" || suffix == "mov")
        event->acceptProposedAction();
}

void ControllerArucoMarkerIS::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!mime || mime->urls().isEmpty())
        return;
    setSelectedVideoNameNPath(QFileInfo(mime->urls().first().toLocalFile()).absoluteFilePath());
}

void ControllerArucoMarkerIS::rightMouseClickReleaseEvent(QMouseEvent *, QPointF)
{
    logRightClickNotHandled("ControllerArucoMarkerIS");
}

void ControllerArucoMarkerIS::redrawGraphicsScene()
{
    QGraphicsScene *scene = model->getGraphicsScene();
    if (!scene) {
        qInfo() << "QGraphicScene is not set";
        return;
    }
    redrawModuleScene(scene, nullptr, QImage(), false);
    updateSceneImage(business->getStitchedImage());
}

QGraphicsScene *ControllerArucoMarkerIS::getGraphicsScene() { return model->getGraphicsScene(); }

bool ControllerArucoMarkerIS::getIsClosingPortalWindow() const { return isClosingPortalWindow; }

void ControllerArucoMarkerIS::updateSceneImage(const cv::Mat &image)
{
    // One-channel pictures are shown as grey, never misread as colour.
    stitchedImageItem.setPixmap(QPixmap::fromImage(vx::matToDisplayImage(image)));
}

// ---- runs ----------------------------------------------------------------

bool ControllerArucoMarkerIS::startImageStitching()
{
    // Its own events reach the Generate command too, also in the moment
    // between a stop and the run's return.
    if (IsImageStitchingProcessRunning.getValue() || runActive)
        return false;
    if (model->getTemplateList().isEmpty()) {
        warn(tr("No Template Selected"), tr("Please select a template to continue!"));
        return false;
    }
    const int option = model->getImageStitchingInputOption();
    if (option == 0 && model->getSelectedVideoNameNPath().isEmpty()) {
        warn(tr("No Video Selected"), tr("Please select a video file to continue!"));
        return false;
    }
    if (option == 1 && model->getCamerasInfoList().isEmpty()) {
        warn(tr("No Video Camera Found"), tr("Please click detect cameras and select a video camera from the camera "
                                             "input drop down menu to continue!"));
        return false;
    }
    if ((option == 2 || option == 3) && !model->getIsIndustrialCamera()) {
        const QList<QCameraInfo> cameras = listCameras();
        if (!cameras.isEmpty()) {
            model->setCamerasInfoList(cameras);
            setSelectedCameraIndex(0);
            updateSelectedCameraResolutions();
        }
        bool found = false;
        const QList<QCameraInfo> known = model->getCamerasInfoList();
        for (int i = 0; i < known.size(); ++i) {
            if (!known.at(i).description().contains(industrialCameraVendorName, Qt::CaseSensitive))
                continue;
            found = true;
            setSelectedCameraIndex(i);
            updateSelectedCameraResolutions();
        }
        if (!found) {
            warn(tr("Industrial camera not connected"),
                 tr("Please check the connection for the area scan portal industrial camera and continue!"));
            return false;
        }
    }
    if (option == 0)
        outputImageBaseName = "/" + QFileInfo(model->getSelectedVideoNameNPath()).baseName();
    else
        outputImageBaseName = "/VX_" + QDateTime::currentDateTime().toString("yyyy-MM-dd_HH-mm-ss");

    if (OnOffCameraViewWindow.getValue()) {
        model->setStopLiveCamera(true);
        closeLiveCameraPreviewer();
    }

    return nested([this, option] {
        {
            const ModuleRunGuard guard(runActive);
            if (option == 3) {
                startAutomatedAreaScan();
            } else {
                setIsImageStitchingProcessRunning(true);
                model->setStopStitching(false);
                business->runImageStitching();
                setIsImageStitchingProcessRunning(false);
            }
        }
        if (deleteWhenReturned)
            return false;
        if (OnOffCameraViewWindow.getValue() && !liveCameraPreviewer) {
            liveCameraPreviewer = new ControllerImagePreviewer(nullptr);
            model->setStopLiveCamera(false);
            return runLiveCameraPreview();
        }
        return OnOffCameraViewWindow.getValue();
    });
}

bool ControllerArucoMarkerIS::closeViewRequest(bool &stopped)
{
    stopped = false;
    if (IsImageStitchingProcessRunning.getValue()) {
        if (UserDialogs::instance()->question(dialogParent(), tr("Close Module"),
                                              tr("Module is still running, do you want to close?"),
                                              QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::NoButton) != QMessageBox::Yes)
            return false;
        model->setStopStitching(true);
        stopped = true;
    } else if (UserDialogs::instance()->question(dialogParent(), tr("Close Module"),
                                                 tr("Are you sure you want to close the module?"),
                                                 QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::NoButton) != QMessageBox::Yes) {
        return false;
    }
    // An automated scan must not drive the gantry once the module is gone.
    for (QTimer *timer : {timerASPHome, timerASPDefaultGCode, timerASPGeneratedGCode})
        timer->stop();
    disconnectScanTimers();
    if (OnOffCameraViewWindow.getValue()) {
        setOnOffCameraViewWindow(false);
        stopped = true;
    }
    getControllerAreaScanPortal()->stopConnection();
    isClosingPortalWindow = true;
    setOnOffAutomatedPortalWindow(false);
    return true;
}

// ---- cameras -------------------------------------------------------------

void ControllerArucoMarkerIS::detectCameras()
{
    const QList<QCameraInfo> cameras = listCameras();
    if (cameras.isEmpty())
        return;
    model->setCamerasInfoList(cameras);
    setSelectedCameraIndex(0);
    updateSelectedCameraResolutions();
}

void ControllerArucoMarkerIS::updateSelectedCameraResolutions()
{
    const QList<QCameraInfo> cameras = model->getCamerasInfoList();
    if (cameras.isEmpty())
        return;
    const int index = model->getSelectedCameraIndex();
    QList<QSize> reported;
    bool available = false;
    if (index >= 0 && index < cameras.size()) {
        reported = resolutionProbe() ? resolutionProbe()(cameras.at(index), available)
                                     : probeResolutions(cameras.at(index), available);
    }
    if (!available) {
        reported.clear();
        model->setDialogBoxMessage(tr("The camera or camera backend is not available."));
    }
    QList<QSize> sizes;
    for (const QSize &size : reported)
        sizes.prepend(size);
    model->setSelectedCameraResolutionsList(sizes);
    if (!sizes.isEmpty())
        model->setVideoResolution(sizes.first());
}

// ---- templates -----------------------------------------------------------

QVector<ModelArucoMarkerTemplate> ControllerArucoMarkerIS::loadArucoMarkerTemplates()
{
    return fetchTemplates().templates;
}

ControllerArucoMarkerIS::TemplateDownload ControllerArucoMarkerIS::fetchTemplates()
{
    // The download blocks this thread up to the backend's time-out.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (view) {
        view->showStatusMessage(tr("Loading templates..."));
        // Paint the waiting state now; no user input may run in here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    TemplateDownload download = templateLoader() ? templateLoader()() : downloadTemplates();
    QApplication::restoreOverrideCursor();
    // The backend's order is arbitrary: the list is shown by name.
    std::stable_sort(download.templates.begin(), download.templates.end(),
                     [](const ModelArucoMarkerTemplate &a, const ModelArucoMarkerTemplate &b) {
                         return a.getName().compare(b.getName(), Qt::CaseInsensitive) < 0;
                     });
    if (download.templates.isEmpty() && download.problem.isEmpty())
        download.problem = tr("No template was found.");
    if (view)
        view->showStatusMessage(download.templates.isEmpty() ? tr("Templates not loaded: ") + download.problem
                                                             : tr("Templates loaded."),
                                10000);
    return download;
}

void ControllerArucoMarkerIS::reportLeftOutTemplates(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return;
    inform(tr("Templates Left Out"),
           tr("These templates cannot be used and are not offered:") + '\n' + leftOut.join('\n'));
}

void ControllerArucoMarkerIS::selectRememberedTemplate()
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    if (selectedTemplateObjectId.isEmpty())
        return;
    for (int i = 0; i < templates.size(); ++i)
        if (templates.at(i).getObjectId() == selectedTemplateObjectId) {
            model->setSelectedTemplateIndex(i);
            return;
        }
}

void ControllerArucoMarkerIS::rememberSelectedTemplate()
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    const int index = model->getSelectedTemplateIndex();
    if (index < 0 || index >= templates.size())
        return;
    selectedTemplateObjectId = templates.at(index).getObjectId();
    QSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kTemplateIdKey, selectedTemplateObjectId);
}

void ControllerArucoMarkerIS::reloadArucoMarkerTemplates()
{
    const TemplateDownload download = fetchTemplates();
    if (download.templates.isEmpty()) {
        // The list loaded before stays usable, with its choice.
        QString text = tr("The templates could not be loaded.") + "\n\n" + download.problem;
        if (!model->getTemplateList().isEmpty())
            text += "\n\n" + tr("The templates loaded before stay in the list.");
        warn(tr("Templates Not Loaded"), text);
        return;
    }
    setTemplateList(download.templates);
    // The chosen board stays chosen when it is still offered.
    model->setSelectedTemplateIndex(0);
    selectRememberedTemplate();
    rememberSelectedTemplate();
    applyTemplateDefaultSettings();
    reportLeftOutTemplates(download.leftOut);
}

void ControllerArucoMarkerIS::checkSelectedTemplate()
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    if (templates.isEmpty())
        return;
    int index = model->getSelectedTemplateIndex();
    if (index < 0 || index >= templates.size()) {
        index = 0;
        model->setSelectedTemplateIndex(0);
    }
    const ModelArucoMarkerTemplate &t = templates.at(index);
    model->setSelectedTemplateRatio(t.getTemplateHeight() / t.getTemplateWidth());
}

void ControllerArucoMarkerIS::applyTemplateDefaultSettings()
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    if (templates.isEmpty())
        return;
    checkSelectedTemplate();
    const ModelArucoMarkerTemplate &t = templates.at(model->getSelectedTemplateIndex());
    const auto side = [](float value) {
        return std::isfinite(value) ? static_cast<int>(qBound(0.0f, value, float(kMaxStitchedSide))) : 0;
    };
    model->setStitchedImageWidth(side(t.getOutputImageWidth()));
    model->setStitchedImageHeight(side(t.getOutputImageHeight()));
    modelScaleFactor->setExportUnit(t.getScaleFactorUnit());
    modelScaleFactor->setScaleFactor(t.getScaleFactor());
}

void ControllerArucoMarkerIS::openTemplateFile()
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    const int index = model->getSelectedTemplateIndex();
    if (templates.isEmpty() || index < 0 || index >= templates.size())
        return;
    const QString text = templates.at(index).getTemplateFileUrl();
    if (text.isEmpty())
        return;
    const QUrl url(text);
    // The address comes from the backend: only a web page may be opened,
    // never a local file or another program's scheme.
    if (!url.isValid() || url.scheme().compare("https", Qt::CaseInsensitive) != 0) {
        qWarning().noquote() << "Template file address refused:" << text;
        warn(tr("Download Template"), tr("The template file address is not a secure web address (https) and is "
                                         "not opened."));
        return;
    }
    openUrl(url);
}

int ControllerArucoMarkerIS::getStitchedImageHeightForWidth(int width) const
{
    const float value = model->getSelectedTemplateRatio() * static_cast<float>(width);
    if (!std::isfinite(value) || std::fabs(value) >= float(INT_MAX))
        return model->getStitchedImageHeight();
    return static_cast<int>(value);
}

int ControllerArucoMarkerIS::getStitchedImageWidthForHeight(int height) const
{
    const float ratio = model->getSelectedTemplateRatio();
    const float value = static_cast<float>(height) / ratio;
    // No template ratio yet: the width stays as it is.
    if (ratio == 0.0f || !std::isfinite(value) || std::fabs(value) >= float(INT_MAX))
        return model->getStitchedImageWidth();
    return static_cast<int>(value);
}

void ControllerArucoMarkerIS::clearStitchedImage()
{
    if (!business->getStitchedImage().empty())
        business->setStitchedImage(cv::Mat());
}

bool ControllerArucoMarkerIS::showWeightsColorMapImage()
{
    const cv::Mat stitched = business->getStitchedImage();
    const cv::Mat colourMap = model->getWeightsColorMapImage();
    if (stitched.empty() || colourMap.empty())
        return false;
    try {
        cv::Mat a;
        cv::Mat b;
        cv::cvtColor(asBgr(stitched), a, cv::COLOR_BGR2BGRA);
        cv::cvtColor(asBgr(colourMap), b, cv::COLOR_BGR2BGRA);
        if (a.size() != b.size())
            return false;
        const double alpha = model->getAlphaValue();
        cv::Mat weighted;
        cv::addWeighted(a, alpha, b, 1.0 - alpha, 0.0, weighted, -1);
        model->setWeightedImage(weighted);
        return true;
    } catch (const cv::Exception &e) {
        qWarning() << "Cannot blend the weights colour map:" << e.what();
        return false;
    }
}

cv::Mat ControllerArucoMarkerIS::createTransparentOutputImage() const { return model->createTransparentOutputImage(); }
void ControllerArucoMarkerIS::openCameraSettings() { business->openCameraDriverSettings(); }
QList<QString> ControllerArucoMarkerIS::getInputSelectionNames() const { return model->getInputSelectionNames(); }
ModelScaleFactor *ControllerArucoMarkerIS::getModelScaleFactor() const { return modelScaleFactor; }

ControllerAreaScanPortal *ControllerArucoMarkerIS::getControllerAreaScanPortal()
{
    if (!controllerASP)
        controllerASP = new ControllerAreaScanPortal(this, nullptr);
    return controllerASP;
}

// ---- clean-up and saving -------------------------------------------------

cv::Mat ControllerArucoMarkerIS::placedFramesMap(const cv::Mat &stitched) const
{
    // The colour map is normalised to 8 bits: a pixel covered once where the
    // centre was covered many times may read 0 there. Only the run's own
    // weights say exactly where no frame was placed.
    const cv::Mat covered = business->getCoveredArea();
    if (!covered.empty() && covered.size() == stitched.size())
        return covered;
    return model->getWeightsBNWColorMapImage();
}

cv::Mat ControllerArucoMarkerIS::createBackgroundMask(const cv::Mat &image, const cv::Mat &map, bool white)
{
    cv::Mat w(image.size(), CV_8UC3, kWhite);
    cv::Mat b(image.size(), CV_8UC3, kBlack);
    if (white) {
        b.copyTo(w, map);
        return w;
    }
    w.copyTo(b, map);
    return b;
}

bool ControllerArucoMarkerIS::changeBackgroundColor(cv::Mat &image, const cv::Mat &map, const cv::Scalar &colour)
{
    try {
        cv::Mat out(image.size(), CV_8UC3, colour);
        image.copyTo(out, map);
        image = out;
        return true;
    } catch (...) {
        return false;
    }
}

ModelArucoMarkerTemplate ControllerArucoMarkerIS::rescaleTemplate(const ModelArucoMarkerTemplate &t, int width,
                                                                  int height)
{
    const float sx = static_cast<float>(width) / t.getTemplateWidth();
    const float sy = static_cast<float>(height) / t.getTemplateHeight();
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return ModelArucoMarkerTemplate();
    QHash<int, cv::Point_<float>> positions = t.getArucoMarkerPositions();
    for (auto it = positions.begin(); it != positions.end(); ++it)
        it.value() = cv::Point_<float>(sx * it.value().x, sy * it.value().y);
    return ModelArucoMarkerTemplate(t.getName(), float(width), float(height),
                                    sx * static_cast<float>(t.getMarkerSizeInPx()), positions, t.getTemplateFileUrl(),
                                    t.getScaleFactorUnit(), t.getScaleFactor(), float(width), float(height),
                                    t.getObjectId());
}

bool ControllerArucoMarkerIS::maskArucoMarkers(cv::Mat &image, const cv::Scalar &colour, cv::Mat &mask) const
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    const int index = model->getSelectedTemplateIndex();
    if (templates.isEmpty() || index < 0 || index >= templates.size())
        return maskArucoMarkers(image, ModelArucoMarkerTemplate(), colour, mask);
    // The squares follow the picture being cleaned, whatever size is set now.
    return maskArucoMarkers(image, rescaleTemplate(templates.at(index), image.cols, image.rows), colour, mask);
}

bool ControllerArucoMarkerIS::maskArucoMarkers(cv::Mat &image, const ModelArucoMarkerTemplate &board,
                                               const cv::Scalar &colour, cv::Mat &mask)
{
    try {
        if (image.empty())
            return false;
        const int s = board.getMarkerSizeInPx() + 20;
        cv::Mat out = image.clone();
        const cv::Rect bounds(0, 0, out.cols, out.rows);
        const bool paintMask = !mask.empty() && mask.size() == out.size();
        for (const cv::Point_<float> &p : board.getArucoMarkerPositionList()) {
            const cv::Rect square(static_cast<int>(p.x) - 10, static_cast<int>(p.y) - 10, s, s);
            const cv::Rect inside = square & bounds;
            if (inside.empty())
                continue;
            out(inside).setTo(colour);
            if (paintMask)
                mask(inside).setTo(colour);
        }
        image = out;
        return true;
    } catch (...) {
        return false;
    }
}

bool ControllerArucoMarkerIS::removeTemplateDetails(cv::Mat &image, const cv::Scalar &colour, cv::Mat &mask)
{
    try {
        if (image.empty())
            return false;
        const int w = image.cols * 20 / 100;
        const int h = image.rows * 2 / 100;
        cv::Mat out = image.clone();
        if (w > 0 && h > 0) {
            const bool paintMask = !mask.empty() && mask.size() == out.size();
            for (const cv::Point corner : {cv::Point(0, 0), cv::Point(out.cols - w, 0), cv::Point(0, out.rows - h),
                                           cv::Point(out.cols - w, out.rows - h)}) {
                const cv::Rect strip(corner, cv::Size(w, h));
                out(strip).setTo(colour);
                if (paintMask)
                    mask(strip).setTo(colour);
            }
        }
        image = out;
        return true;
    } catch (...) {
        return false;
    }
}

bool ControllerArucoMarkerIS::healRemovedDetails(cv::Mat &image, cv::Mat mask, bool whiteBackground)
{
    try {
        if (!whiteBackground)
            cv::bitwise_not(mask, mask);
        cv::Mat gray;
        if (mask.channels() == 1)
            gray = mask;
        else
            cv::cvtColor(mask, gray, cv::COLOR_BGR2GRAY);
        cv::Mat out;
        cv::inpaint(image.clone(), gray, out, 3.0, cv::INPAINT_TELEA);
        image = out;
        return true;
    } catch (...) {
        return false;
    }
}

bool ControllerArucoMarkerIS::saveStitchedImage()
{
    if (business->getStitchedImage().empty()) {
        warn(tr("No Stitched Image"), tr("Please create a stitched image before saving!"));
        return false;
    }
    // Nothing saved yet: not the folder of an empty path (the root).
    const QString saved = model->getStitchedImageSaveNameNPath();
    QString folder = saved.isEmpty() ? QString() : QFileInfo(saved).absolutePath();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString chosenFilter;
    QString path = UserDialogs::instance()->getSaveFileName(dialogParent(), tr("Save Stitched Image"),
                                                            folder + outputImageBaseName,
                                                            tr("*.jpg;;*.jpeg;;*.png;;*.bmp"), &chosenFilter);
    if (path.isEmpty())
        return false;
    // A name typed without an image suffix takes the chosen filter's.
    static const QStringList formats{"jpg", "jpeg", "png", "bmp"};
    static const QRegularExpression filterSuffix(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = filterSuffix.match(chosenFilter);
    if (!formats.contains(QFileInfo(path).suffix().toLower()) && match.hasMatch() &&
        formats.contains(match.captured(1).toLower()))
        path += '.' + match.captured(1).toLower();
    model->setStitchedImageSaveNameNPath(path);
    return writeStitchedImage();
}

bool ControllerArucoMarkerIS::writeStitchedImage()
{
    const QString path = model->getStitchedImageSaveNameNPath();
    const QFileInfo info(path);
    QString ext = info.suffix().toLower();
    QString base = path;
    if (ext.isEmpty())
        ext = "png"; // a name without a suffix is written as PNG
    else
        base.chop(info.suffix().size() + 1);

    if (model->getSelectedTemplateIndex() != business->getSelectedTemplateIndex()) {
        model->setDialogBoxMessage(tr("Wrong template selected, Please select the correct template and try again"));
        return false;
    }
    const cv::Mat stitched = business->getStitchedImage();
    if (stitched.empty())
        return false;
    cv::Mat image = stitched;
    const bool white = model->getChangeSavedImageBGColor();
    const cv::Mat map = placedFramesMap(stitched);
    cv::Mat mask;
    try {
        mask = createBackgroundMask(stitched, map, white);
    } catch (const cv::Exception &e) {
        qWarning() << "Cannot build the background mask:" << e.what();
        return false;
    }
    const cv::Scalar colour = white ? kWhite : kBlack;
    if (white && !changeBackgroundColor(image, map, kWhite))
        return false;
    if (model->getIsRemoveArucoMarkers() && !maskArucoMarkers(image, colour, mask))
        return false;
    if (model->getIsRemoveTemplateDetails() && !removeTemplateDetails(image, colour, mask))
        return false;
    if (model->getIsHealAndRemoveTemplateDetails())
        healRemovedDetails(image, mask, white);
    try {
        return cv::imwrite((base + "." + ext).toStdString(), image);
    } catch (const cv::Exception &e) {
        qWarning() << "Cannot write" << base + "." + ext << e.what();
        return false;
    }
}

bool ControllerArucoMarkerIS::generateGCode()
{
    const cv::Mat stitched = business->getStitchedImage();
    if (stitched.empty()) {
        warn(tr("No Stitched Image"), tr("Please create a stitched image before generating!"));
        return false;
    }
    const QString path =
        UserDialogs::instance()->getSaveFileName(dialogParent(), tr("Save Gcode File"), QString(), tr("*.gcode"));
    if (path.isEmpty())
        return false;
    try {
        const cv::Mat map = placedFramesMap(stitched);
        cv::Mat image = stitched;
        changeBackgroundColor(image, map, kWhite);
        cv::Mat mask = createBackgroundMask(stitched, map, true);
        maskArucoMarkers(image, kWhite, mask);
        removeTemplateDetails(image, kWhite, mask);
        const QFileInfo info(path);
        // The chain is used once and deleted: it stores no settings and
        // leaves the scale factor to us.
        ControllerPipelineTwo chain(new ModelPipelineTwo(modelScaleFactor));
        return chain.executePipeline(asBgr(image), info.absolutePath() + "/", info.completeBaseName());
    } catch (const std::exception &e) {
        qWarning() << "Cannot generate G-code:" << e.what();
        return false;
    }
}

bool ControllerArucoMarkerIS::openVideo()
{
    const QString path = UserDialogs::instance()->getOpenFileName(dialogParent(), tr("Open Input Video"),
                                                                  model->getVideoLoadPath(),
                                                                  tr("Videos") + "(*.mp4 *.MOV)");
    if (path.isEmpty())
        return false;
    model->setSelectedVideoNameNPath(path);
    model->setVideoLoadPath(QFileInfo(path).absolutePath());
    return true;
}

// ---- live camera view and stitching preview -------------------------------

void ControllerArucoMarkerIS::updateStitchingPreviewer(bool on)
{
    if (!on) {
        if (stitchingPreviewer) {
            ControllerImagePreviewer *previewer = stitchingPreviewer;
            stitchingPreviewer = nullptr;
            previewer->closeView();
        }
        return;
    }
    if (model->getIsCameraViewEnabled() && IsImageStitchingProcessRunning.getValue() && !stitchingPreviewer)
        stitchingPreviewer = new ControllerImagePreviewer(nullptr);
}

void ControllerArucoMarkerIS::closeLiveCameraPreviewer()
{
    if (!liveCameraPreviewer)
        return;
    ControllerImagePreviewer *previewer = liveCameraPreviewer;
    liveCameraPreviewer = nullptr;
    previewer->closeView();
}

void ControllerArucoMarkerIS::switchLiveCameraView(bool on)
{
    if (!on) {
        model->setStopLiveCamera(true);
        closeLiveCameraPreviewer();
        return;
    }
    if (liveCameraPreviewer)
        return;
    liveCameraPreviewer = new ControllerImagePreviewer(nullptr);
    model->setStopLiveCamera(false);
    nested([this] { return runLiveCameraPreview(); });
}

bool ControllerArucoMarkerIS::runLiveCameraPreview()
{
    if (model->getIsIndustrialCamera())
        business->applyIndustrialCameraSettings();
    try {
        cv::VideoCapture capture;
        business->openCamera(capture, model->getSelectedCameraIndex());
        if (!capture.isOpened())
            return false;
        const QSize resolution = model->getVideoResolution();
        capture.set(cv::CAP_PROP_FRAME_WIDTH, resolution.width());
        capture.set(cv::CAP_PROP_FRAME_HEIGHT, resolution.height());
        cv::Mat frame;
        while (capture.grab()) {
            if (model->getStopLiveCamera())
                break;
            capture.read(frame);
            vx::pumpEvents(1);
            if (!frame.empty())
                model->setPreviewImageLiveCamera(frame.clone());
        }
        capture.release();
        return true;
    } catch (const std::exception &e) {
        qWarning() << "Live camera view ended:" << e.what();
        return false;
    }
}

// ---- automated area scan -------------------------------------------------

void ControllerArucoMarkerIS::connectScanTimers()
{
    if (scanTimersConnected)
        return;
    scanTimersConnected = true;
    connect(timerASPHome, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPHome);
    connect(timerASPDefaultGCode, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPDefaultGCode);
    connect(timerASPGeneratedGCode, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPGeneratedGCode);
}

void ControllerArucoMarkerIS::disconnectScanTimers()
{
    if (!scanTimersConnected)
        return;
    scanTimersConnected = false;
    disconnect(timerASPHome, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPHome);
    disconnect(timerASPDefaultGCode, &QTimer::timeout, this, &ControllerArucoMarkerIS::runOnTimerASPDefaultGCode);
    disconnect(timerASPGeneratedGCode, &QTimer::timeout, this,
               &ControllerArucoMarkerIS::runOnTimerASPGeneratedGCode);
}

void ControllerArucoMarkerIS::startAutomatedAreaScan()
{
    const QFileInfo helper(helperGCodeFilePath);
    if (!helper.exists() || !helper.isFile()) {
        inform(tr("GCode File"), tr("Helper GCode file was not found!"));
        return;
    }
    setIsImageStitchingProcessRunning(true);
    model->setStopStitching(false);
    ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
    if (portal->getStartSerialPortConnection())
        portal->setStartSerialPortConnection(false);
    portal->setStartSerialPortConnection(true);
    automatedScanPass = 1;
    scanAlarmTicks = 0;
    scanWaiting = false;
    scanUnreferencedDeclined = false;
    connectScanTimers();
    timerASPHome->start(automatedScanTimerInterval);
    business->runImageStitching();
    // The run ended by itself (no camera, no frames): the gantry must not
    // go on scanning with nothing being stitched.
    if (IsImageStitchingProcessRunning.getValue()) {
        qInfo() << "The stitching run ended during an automated scan: the scan stops";
        stopAutomatedAreaScan();
    }
}

void ControllerArucoMarkerIS::stopAutomatedAreaScan()
{
    if (savedVideoCaptureSizePx != 0)
        model->setVideoCaptureSizePx(savedVideoCaptureSizePx);
    for (QTimer *timer : {timerASPHome, timerASPDefaultGCode, timerASPGeneratedGCode})
        if (timer->isActive())
            timer->stop();
    savedVideoCaptureSizePx = 0;
    disconnectScanTimers();
    const bool closing = isClosingPortalWindow;
    isClosingPortalWindow = true;
    setOnOffAutomatedPortalWindow(false);
    isClosingPortalWindow = closing;
    getControllerAreaScanPortal()->stopConnection();
    model->setStopStitching(true);
    setIsImageStitchingProcessRunning(false);
}

bool ControllerArucoMarkerIS::checkControllerASP(ControllerAreaScanPortal *controller, QTimer *timer)
{
    if (!controller)
        qInfo() << "controllerASP: nullptr";
    else if (!controller->getSerial())
        qInfo() << "controllerASP->getSerial(): nullptr";
    else
        return true;
    if (timer && timer->isActive())
        timer->stop();
    return false;
}

void ControllerArucoMarkerIS::runOnTimerASPHome()
{
    try {
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (!checkControllerASP(portal, timerASPHome)) {
            stopAutomatedAreaScan();
            return;
        }
        if (portal->getStatusIndex() != 2)
            return;
        portal->home();
        timerASPHome->stop();
        timerASPDefaultGCode->start(automatedScanTimerInterval);
    } catch (...) {
        qWarning() << "runOnTimerASPHome(): exception ignored";
    }
}

void ControllerArucoMarkerIS::runOnTimerASPDefaultGCode()
{
    try {
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (!checkControllerASP(portal, timerASPDefaultGCode)) {
            stopAutomatedAreaScan();
            return;
        }
        portal->setSelectedGCodeFileNameNPath(helperGCodeFilePath);
        const int status = portal->getStatusIndex();
        if (status == 2) {
            // Homing failed (or a limit alarm came): nothing moves until the
            // user acts. Two ticks, so that a report from before the homing
            // began is not taken for its end.
            scanUnreferencedDeclined = false;
            if (++scanAlarmTicks == 2) {
                scanWaiting = true;
                model->setProgressMessage(
                    tr("Automated scan waits for the gantry: please home or unlock the machine to go on."));
            }
            return;
        }
        scanAlarmTicks = 0;
        if (status != 1)
            return;
        if (!portal->getIsMachineReferenced()) {
            // Unlocked without homing: the sweep would start from an unknown place.
            if (scanUnreferencedDeclined)
                return;
            timerASPDefaultGCode->stop();
            const auto answer = UserDialogs::instance()->question(
                dialogParent(), tr("Automated Scan"),
                tr("The gantry was unlocked without homing, so its position is not referenced.\nSweep the board "
                   "from this position anyway?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (!scanTimersConnected)
                return; // stopped while the question was open
            if (answer != QMessageBox::Yes) {
                scanUnreferencedDeclined = true;
                scanWaiting = true;
                model->setProgressMessage(
                    tr("Automated scan waits for the gantry: please home the machine to go on."));
                timerASPDefaultGCode->start(automatedScanTimerInterval);
                return;
            }
        }
        timerASPDefaultGCode->stop();
        if (scanWaiting)
            model->setProgressMessage(tr("Automated scan: the gantry sweeps the board."));
        portal->runOrResume();
        timerASPGeneratedGCode->start(automatedScanTimerInterval);
    } catch (...) {
        qWarning() << "runOnTimerASPDefaultGCode(): exception ignored";
    }
}

void ControllerArucoMarkerIS::runOnTimerASPGeneratedGCode()
{
    try {
        ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
        if (!checkControllerASP(portal, timerASPGeneratedGCode)) {
            stopAutomatedAreaScan();
            return;
        }
        // The program's end is reported before its run has seen the machine at rest.
        if (!portal->getIsProcessEnded() || portal->getIsFileRunning())
            return;
        portal->setIsProcessEnded(false);
        if (model->getAutomatedPortalIterationCount() < automatedScanPass) {
            stopAutomatedAreaScan();
            return;
        }
        nextStage();
        ++automatedScanPass;
    } catch (...) {
        qWarning() << "runOnTimerASPGeneratedGCode(): exception ignored";
    }
}

void ControllerArucoMarkerIS::nextStage()
{
    qInfo() << "runOnTimerASPGeneratedGCode():nextStage()";
    // Only a program this pass wrote may be streamed: an earlier one goes first.
    QFile::remove(tempGCodeFilePath);
    if (!generateNextStageGCode(tempGCodeFilePath)) {
        inform(tr("GCode Generator"), tr("Failed to generate GCode file!"));
        stopAutomatedAreaScan();
        return;
    }
    const QFileInfo generated(tempGCodeFilePath);
    if (!generated.exists() || !generated.isFile()) {
        inform(tr("GCode File"), tr("Generated GCode file not found!"));
        stopAutomatedAreaScan();
        return;
    }
    if (automatedScanPass == 1) {
        savedVideoCaptureSizePx = model->getVideoCaptureSizePx();
        model->setVideoCaptureSizePx(100);
    }
    ControllerAreaScanPortal *portal = getControllerAreaScanPortal();
    portal->setSelectedGCodeFileNameNPath(tempGCodeFilePath);
    portal->runOrResume();
}

bool ControllerArucoMarkerIS::generateNextStageGCode(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    cv::Mat stitched = business->getStitchedImage().clone();
    if (stitched.empty()) {
        warn(tr("No Stitched Image"), tr("Live stitched image not found!"));
        return false;
    }
    // The live weight map: the run's colour maps exist only once it ended.
    const cv::Mat weights = model->getRealTimeWeightedImage().clone();
    if (weights.empty()) {
        warn(tr("No Weighted Image"), tr("Realtime/result weighted image not found!"));
        return false;
    }
    try {
        cv::imwrite((folder + "/PreviousIterationStitchedImage.jpg").toStdString(), stitched);
        cv::imwrite((folder + "/PreviousIterationRealTimeWeightsImage.jpg").toStdString(), weights);
        const cv::Mat original = stitched;
        changeBackgroundColor(stitched, weights, kWhite);
        cv::Mat mask = createBackgroundMask(original, weights, true);
        maskArucoMarkers(stitched, kWhite, mask);
        cv::imwrite((folder + "/PreviousIterationMaskResult.jpg").toStdString(), stitched);
        removeTemplateDetails(stitched, kWhite, mask);
        cv::imwrite((folder + "/RemoveTemplateDetailsMaskResult.jpg").toStdString(), stitched);
        ControllerPipelineTwo chain(new ModelPipelineTwo(modelScaleFactor));
        return chain.executePipeline(asBgr(stitched), folder + "/", base);
    } catch (const std::exception &e) {
        qWarning() << "generateNextStageGCode():" << e.what();
        return false;
    }
}

// ---- forwarding setters and getters --------------------------------------

void ControllerArucoMarkerIS::setImageStitchingInputOption(int value) { model->setImageStitchingInputOption(value); }
void ControllerArucoMarkerIS::setCamerasInfoList(QList<QCameraInfo> value) { model->setCamerasInfoList(value); }
void ControllerArucoMarkerIS::setSelectedCameraIndex(int value)
{
    model->setSelectedCameraIndex(value);
    const QList<QCameraInfo> cameras = model->getCamerasInfoList();
    if (cameras.isEmpty() || value < 0 || value >= cameras.size())
        return;
    const QString description = cameras.at(value).description();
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
void ControllerArucoMarkerIS::setIsImageStitchingProcessRunning(bool value)
{
    IsImageStitchingProcessRunning.onNext(value);
}
void ControllerArucoMarkerIS::setOnOffAutomatedPortalWindow(bool value) { OnOffAutomatedPortalWindow.onNext(value); }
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
rx::Observable<cv::Mat> ControllerArucoMarkerIS::getObservableWeightedImage() const
{
    return model->getObservableWeightedImage();
}
