/*
 * Holds the stitching module's state as observable values. Fields are read and written through
 * getters and setters, and a setter also hands the new value to subscribers of the field's
 * observable, where one exists. Settings are read from the program settings in the constructor and
 * written back in the destructor, under the module's organisation, application and group names.
 * Numbers read back are kept within the range of the control that edits them. The model also
 * builds an empty transparent canvas and the selected template scaled to the canvas size.
 */
#include "modules/markers/ModelArucoMarkerIS.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QSettings>
#include <climits>
#include <cmath>

#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace {
// The application and group names are the same ones the controller uses for the remembered
// template id, so that key sits beside these values.
const char *const kOrganisation = "BRELTAQ";
const char *const kApplication = "ArucoMarkerISModule";
const char *const kGroup = "ArucoMarkerISSettings";
} // namespace

// The scene is created here and deleted in the destructor. Loading in the constructor means the
// getters return stored values from the start.
ModelArucoMarkerIS::ModelArucoMarkerIS(QObject *parent) : QObject(parent), m_scene(new QGraphicsScene())
{
    loadSettingsOnRegistry();
}

// Settings are saved before the scene is deleted; saving reads only the value fields.
ModelArucoMarkerIS::~ModelArucoMarkerIS()
{
    saveSettingsOnRegistry();
    delete m_scene;
}

// The getter returns the value last passed to onNext; onNext also passes it on to every subscriber
// of the observable.
int ModelArucoMarkerIS::getImageStitchingInputOption() const { return m_imageStitchingInputOption.getValue(); }
void ModelArucoMarkerIS::setImageStitchingInputOption(int value) { m_imageStitchingInputOption.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableImageStitchingInputOption() const { return m_imageStitchingInputOption.observable(); }
QString ModelArucoMarkerIS::getSelectedVideoNameNPath() const { return m_selectedVideoNameNPath.getValue(); }
void ModelArucoMarkerIS::setSelectedVideoNameNPath(const QString &value) { m_selectedVideoNameNPath.onNext(value); }
rx::Observable<QString> ModelArucoMarkerIS::getObservableSelectedVideoNameNPath() const { return m_selectedVideoNameNPath.observable(); }
// Canvas sides in pixels. The controller couples them through the template ratio, and both are
// bounded by the largest canvas side when read back.
int ModelArucoMarkerIS::getStitchedImageWidth() const { return m_stitchedImageWidth.getValue(); }
void ModelArucoMarkerIS::setStitchedImageWidth(int value) { m_stitchedImageWidth.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableStitchedImageWidth() const { return m_stitchedImageWidth.observable(); }
int ModelArucoMarkerIS::getStitchedImageHeight() const { return m_stitchedImageHeight.getValue(); }
void ModelArucoMarkerIS::setStitchedImageHeight(int value) { m_stitchedImageHeight.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableStitchedImageHeight() const { return m_stitchedImageHeight.observable(); }
// Frame skip and capture size are kept within 0..1000 when read back.
int ModelArucoMarkerIS::getVideoFrameSkipBy() const { return m_videoFrameSkipBy.getValue(); }
void ModelArucoMarkerIS::setVideoFrameSkipBy(int value) { m_videoFrameSkipBy.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableVideoFrameSkipBy() const { return m_videoFrameSkipBy.observable(); }
int ModelArucoMarkerIS::getVideoCaptureSizePx() const { return m_videoCaptureSizePx.getValue(); }
void ModelArucoMarkerIS::setVideoCaptureSizePx(int value) { m_videoCaptureSizePx.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableVideoCaptureSizePx() const { return m_videoCaptureSizePx.observable(); }
cv::Mat ModelArucoMarkerIS::getPreviewImageLiveCamera() const { return m_previewImageLiveCamera.getValue(); }
void ModelArucoMarkerIS::setPreviewImageLiveCamera(const cv::Mat &value) { m_previewImageLiveCamera.onNext(value); }
rx::Observable<cv::Mat> ModelArucoMarkerIS::getObservablePreviewImageLiveCamera() const { return m_previewImageLiveCamera.observable(); }
// The stop flags and the weight maps have only a getter and a setter; no observable lets a view
// follow them.
bool ModelArucoMarkerIS::getStopLiveCamera() const { return m_stopLiveCamera.getValue(); }
void ModelArucoMarkerIS::setStopLiveCamera(bool value) { m_stopLiveCamera.onNext(value); }
cv::Mat ModelArucoMarkerIS::getPreviewImage() const { return m_previewImage.getValue(); }
void ModelArucoMarkerIS::setPreviewImage(const cv::Mat &value) { m_previewImage.onNext(value); }
rx::Observable<cv::Mat> ModelArucoMarkerIS::getObservablePreviewImage() const { return m_previewImage.observable(); }
bool ModelArucoMarkerIS::getStopStitching() const { return m_stopStitching.getValue(); }
void ModelArucoMarkerIS::setStopStitching(bool value) { m_stopStitching.onNext(value); }
cv::Mat ModelArucoMarkerIS::getWeightsColorMapImage() const { return m_weightsColorMapImage.getValue(); }
void ModelArucoMarkerIS::setWeightsColorMapImage(const cv::Mat &value) { m_weightsColorMapImage.onNext(value); }
cv::Mat ModelArucoMarkerIS::getWeightsBNWColorMapImage() const { return m_weightsBNWColorMapImage.getValue(); }
void ModelArucoMarkerIS::setWeightsBNWColorMapImage(const cv::Mat &value) { m_weightsBNWColorMapImage.onNext(value); }
cv::Mat ModelArucoMarkerIS::getWeightedImage() const { return m_weightedImage.getValue(); }
void ModelArucoMarkerIS::setWeightedImage(const cv::Mat &value) { m_weightedImage.onNext(value); }
rx::Observable<cv::Mat> ModelArucoMarkerIS::getObservableWeightedImage() const { return m_weightedImage.observable(); }
cv::Mat ModelArucoMarkerIS::getRealTimeWeightedImage() const { return m_realTimeWeightedImage.getValue(); }
void ModelArucoMarkerIS::setRealTimeWeightedImage(const cv::Mat &value) { m_realTimeWeightedImage.onNext(value); }
// The blending alpha is a double kept within 0..1 when read back.
double ModelArucoMarkerIS::getAlphaValue() const { return m_alphaValue.getValue(); }
void ModelArucoMarkerIS::setAlphaValue(double value) { m_alphaValue.onNext(value); }
rx::Observable<double> ModelArucoMarkerIS::getObservableAlphaValue() const { return m_alphaValue.observable(); }
bool ModelArucoMarkerIS::getImageStitchingEnded() const { return m_imageStitchingEnded.getValue(); }
void ModelArucoMarkerIS::setImageStitchingEnded(bool value) { m_imageStitchingEnded.onNext(value); }
// These four clean-up switches decide which steps writeStitchedImage runs; generateGCode ignores
// them. The remove-template-details switch is not among the stored keys.
bool ModelArucoMarkerIS::getChangeSavedImageBGColor() const { return m_changeSavedImageBGColor.getValue(); }
void ModelArucoMarkerIS::setChangeSavedImageBGColor(bool value) { m_changeSavedImageBGColor.onNext(value); }
rx::Observable<bool> ModelArucoMarkerIS::getObservableChangeSavedImageBGColor() const { return m_changeSavedImageBGColor.observable(); }
bool ModelArucoMarkerIS::getIsRemoveArucoMarkers() const { return m_isRemoveArucoMarkers.getValue(); }
void ModelArucoMarkerIS::setIsRemoveArucoMarkers(bool value) { m_isRemoveArucoMarkers.onNext(value); }
rx::Observable<bool> ModelArucoMarkerIS::getObservableIsRemoveArucoMarkers() const { return m_isRemoveArucoMarkers.observable(); }
bool ModelArucoMarkerIS::getIsRemoveTemplateDetails() const { return m_isRemoveTemplateDetails.getValue(); }
void ModelArucoMarkerIS::setIsRemoveTemplateDetails(bool value) { m_isRemoveTemplateDetails.onNext(value); }
rx::Observable<bool> ModelArucoMarkerIS::getObservableIsRemoveTemplateDetails() const { return m_isRemoveTemplateDetails.observable(); }
bool ModelArucoMarkerIS::getIsHealAndRemoveTemplateDetails() const { return m_isHealAndRemoveTemplateDetails.getValue(); }
void ModelArucoMarkerIS::setIsHealAndRemoveTemplateDetails(bool value) { m_isHealAndRemoveTemplateDetails.onNext(value); }
rx::Observable<bool> ModelArucoMarkerIS::getObservableIsHealAndRemoveTemplateDetails() const { return m_isHealAndRemoveTemplateDetails.observable(); }
QString ModelArucoMarkerIS::getVideoLoadPath() const { return m_videoLoadPath.getValue(); }
void ModelArucoMarkerIS::setVideoLoadPath(const QString &value) { m_videoLoadPath.onNext(value); }
// The saved picture path is kept in settings, so the save dialog can reopen in its folder next
// session.
QString ModelArucoMarkerIS::getStitchedImageSaveNameNPath() const { return m_stitchedImageSaveNameNPath.getValue(); }
void ModelArucoMarkerIS::setStitchedImageSaveNameNPath(const QString &value) { m_stitchedImageSaveNameNPath.onNext(value); }
// The progress message has no getter; views follow it only through its observable.
void ModelArucoMarkerIS::setProgressMessage(const QString &value) { m_progressMessage.onNext(value); }
rx::Observable<QString> ModelArucoMarkerIS::getObservableProgressMessage() const { return m_progressMessage.observable(); }
int ModelArucoMarkerIS::getProgressCount() const { return m_progressCount.getValue(); }
void ModelArucoMarkerIS::setProgressCount(int value) { m_progressCount.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableProgressCount() const { return m_progressCount.observable(); }
QList<QCameraInfo> ModelArucoMarkerIS::getCamerasInfoList() const { return m_camerasInfoList.getValue(); }
void ModelArucoMarkerIS::setCamerasInfoList(const QList<QCameraInfo> &value) { m_camerasInfoList.onNext(value); }
rx::Observable<QList<QCameraInfo>> ModelArucoMarkerIS::getObservableCamerasInfoList() const { return m_camerasInfoList.observable(); }
// The camera index and name are separate values; setting one does not update the other.
int ModelArucoMarkerIS::getSelectedCameraIndex() const { return m_selectedCameraIndex.getValue(); }
void ModelArucoMarkerIS::setSelectedCameraIndex(int value) { m_selectedCameraIndex.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableSelectedCameraIndex() const { return m_selectedCameraIndex.observable(); }
QString ModelArucoMarkerIS::getSelectedCameraName() const { return m_selectedCameraName.getValue(); }
void ModelArucoMarkerIS::setSelectedCameraName(const QString &value) { m_selectedCameraName.onNext(value); }
QList<QSize> ModelArucoMarkerIS::getSelectedCameraResolutionsList() const { return m_selectedCameraResolutionsList.getValue(); }
void ModelArucoMarkerIS::setSelectedCameraResolutionsList(const QList<QSize> &value) { m_selectedCameraResolutionsList.onNext(value); }
rx::Observable<QList<QSize>> ModelArucoMarkerIS::getObservableSelectedCameraResolutionsList() const { return m_selectedCameraResolutionsList.observable(); }
QSize ModelArucoMarkerIS::getVideoResolution() const { return m_videoResolution.getValue(); }
void ModelArucoMarkerIS::setVideoResolution(const QSize &value) { m_videoResolution.onNext(value); }
// The list and the selected index are separate values, and setting the index does not check it
// against the list. Readers therefore check the range themselves, as getUpdatedArucoMakerTemplate
// does.
QVector<ModelArucoMarkerTemplate> ModelArucoMarkerIS::getTemplateList() const { return m_templateList.getValue(); }
void ModelArucoMarkerIS::setTemplateList(const QVector<ModelArucoMarkerTemplate> &value) { m_templateList.onNext(value); }
rx::Observable<QVector<ModelArucoMarkerTemplate>> ModelArucoMarkerIS::getObservableTemplateList() const { return m_templateList.observable(); }
int ModelArucoMarkerIS::getSelectedTemplateIndex() const { return m_selectedTemplateIndex.getValue(); }
void ModelArucoMarkerIS::setSelectedTemplateIndex(int value) { m_selectedTemplateIndex.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableSelectedTemplateIndex() const { return m_selectedTemplateIndex.observable(); }
// Height/width of the selected template, set by the controller's checkSelectedTemplate; it may be
// 0 before any template has been checked.
float ModelArucoMarkerIS::getSelectedTemplateRatio() const { return m_selectedTemplateRatio.getValue(); }
void ModelArucoMarkerIS::setSelectedTemplateRatio(float value) { m_selectedTemplateRatio.onNext(value); }
rx::Observable<float> ModelArucoMarkerIS::getObservableSelectedTemplateRatio() const { return m_selectedTemplateRatio.observable(); }
bool ModelArucoMarkerIS::getIsIndustrialCamera() const { return m_isIndustrialCamera.getValue(); }
void ModelArucoMarkerIS::setIsIndustrialCamera(bool value) { m_isIndustrialCamera.onNext(value); }
rx::Observable<bool> ModelArucoMarkerIS::getObservableIsIndustrialCamera() const { return m_isIndustrialCamera.observable(); }
// The exposure time is kept within 28..1000000 when read back from settings.
float ModelArucoMarkerIS::getExposureTime() const { return m_exposureTime.getValue(); }
void ModelArucoMarkerIS::setExposureTime(float value) { m_exposureTime.onNext(value); }
rx::Observable<float> ModelArucoMarkerIS::getObservableExposureTime() const { return m_exposureTime.observable(); }
int ModelArucoMarkerIS::getBalanceWhiteAuto() const { return m_balanceWhiteAuto.getValue(); }
void ModelArucoMarkerIS::setBalanceWhiteAuto(int value) { m_balanceWhiteAuto.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableBalanceWhiteAuto() const { return m_balanceWhiteAuto.observable(); }
// The dialog-box text is set, for example, when a save is refused over a template mismatch; views
// follow it through the observable.
QString ModelArucoMarkerIS::getDialogBoxMessage() const { return m_dialogBoxMessage.getValue(); }
void ModelArucoMarkerIS::setDialogBoxMessage(const QString &value) { m_dialogBoxMessage.onNext(value); }
rx::Observable<QString> ModelArucoMarkerIS::getObservableDialogBoxMessage() const { return m_dialogBoxMessage.observable(); }
bool ModelArucoMarkerIS::getIsCameraViewEnabled() const { return m_isCameraViewEnabled.getValue(); }
void ModelArucoMarkerIS::setIsCameraViewEnabled(bool value) { m_isCameraViewEnabled.onNext(value); }
rx::Observable<bool> ModelArucoMarkerIS::getObservableIsCameraViewEnabled() const { return m_isCameraViewEnabled.observable(); }
// The portal iteration count is kept within 0..5 when read back.
int ModelArucoMarkerIS::getAutomatedPortalIterationCount() const { return m_automatedPortalIterationCount.getValue(); }
void ModelArucoMarkerIS::setAutomatedPortalIterationCount(int value) { m_automatedPortalIterationCount.onNext(value); }
rx::Observable<int> ModelArucoMarkerIS::getObservableAutomatedPortalIterationCount() const { return m_automatedPortalIterationCount.observable(); }
// Four translated names, matching the four values 0..3 that getSettings allows for the input
// option.
QList<QString> ModelArucoMarkerIS::getInputSelectionNames() const
{
    return {tr("Video"), tr("Camera"), tr("Area Scan Portal \u2013 Manual Operation"),
            tr("Area Scan Portal \u2013 Automatic Operation")};
}

// A fully transparent four-channel canvas. cv::Mat takes rows first, so height comes before width;
// a 0 side gives an empty Mat.
cv::Mat ModelArucoMarkerIS::createTransparentOutputImage() const
{
    return cv::Mat::zeros(getStitchedImageHeight(), getStitchedImageWidth(), CV_8UC4);
}

// Scales the selected template to the current canvas. A 1000×500 template on a 3000×1000 canvas
// gives factors 3 and 2, so a marker at (10, 20) moves to (30, 40) and a 50 px marker becomes 150.
// An empty list, an out-of-range index or a zero template side gives a default template.
ModelArucoMarkerTemplate ModelArucoMarkerIS::getUpdatedArucoMakerTemplate() const
{
    const QVector<ModelArucoMarkerTemplate> templates = getTemplateList();
    if (templates.isEmpty())
        return ModelArucoMarkerTemplate();
    const int index = getSelectedTemplateIndex();
    if (index < 0 || index >= templates.size()) {
        qWarning() << "Template index" << index << "is outside the" << templates.size() << "templates";
        return ModelArucoMarkerTemplate();
    }
    const ModelArucoMarkerTemplate t = templates.at(index);
    const auto width = static_cast<float>(getStitchedImageWidth());
    const auto height = static_cast<float>(getStitchedImageHeight());
    const float sx = width / t.getTemplateWidth();
    const float sy = height / t.getTemplateHeight();
    // A board without a size cannot be scaled; nothing may be built from
    // infinite factors.
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        qWarning().noquote() << "Template" << t.getName() << "has no usable size";
        return ModelArucoMarkerTemplate();
    }
    QHash<int, cv::Point_<float>> positions = t.getArucoMarkerPositions();
    for (auto it = positions.begin(); it != positions.end(); ++it)
        it.value() = cv::Point_<float>(sx * it.value().x, sy * it.value().y);
    // The side is cut to whole pixels first and follows the horizontal factor.
    return ModelArucoMarkerTemplate(t.getName(), width, height, sx * static_cast<float>(t.getMarkerSizeInPx()),
                                    positions, t.getTemplateFileUrl(), t.getScaleFactorUnit(), t.getScaleFactor(),
                                    width, height, t.getObjectId());
}

QGraphicsScene *ModelArucoMarkerIS::getGraphicsScene() const { return m_scene; }

// The group scopes the keys, and sync writes them at once rather than when the settings object
// goes.
void ModelArucoMarkerIS::saveSettingsOnRegistry()
{
    vx::ProgramSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
    settings.beginGroup(QString::fromLatin1(kGroup));
    setSettings(&settings);
    settings.endGroup();
    settings.sync();
}

// Keys never written keep the model's defaults, because each read is given the current value as
// its fallback.
void ModelArucoMarkerIS::loadSettingsOnRegistry()
{
    vx::ProgramSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
    settings.beginGroup(QString::fromLatin1(kGroup));
    getSettings(&settings);
    settings.endGroup();
    settings.sync();
}

// Each key is the setter's name as a string, and getSettings must read the same string; renaming
// one side alone loses the stored value. Pictures, camera lists and the template list are not
// stored.
void ModelArucoMarkerIS::setSettings(QSettings *settings) const
{
    settings->setValue(QStringLiteral("setImageStitchingInputOption"), getImageStitchingInputOption());
    settings->setValue(QStringLiteral("setStitchedImageWidth"), getStitchedImageWidth());
    settings->setValue(QStringLiteral("setStitchedImageHeight"), getStitchedImageHeight());
    settings->setValue(QStringLiteral("setVideoFrameSkipBy"), getVideoFrameSkipBy());
    settings->setValue(QStringLiteral("setVideoCaptureSizePx"), getVideoCaptureSizePx());
    settings->setValue(QStringLiteral("setAlphaValue"), getAlphaValue());
    // The index is stored as a number. The controller also remembers the template's object id,
    // which survives a change in list order.
    settings->setValue(QStringLiteral("setSelectedTemplateIndex"), getSelectedTemplateIndex());
    settings->setValue(QStringLiteral("setChangeSavedImageBGColor"), getChangeSavedImageBGColor());
    settings->setValue(QStringLiteral("setIsRemoveArucoMarkers"), getIsRemoveArucoMarkers());
    settings->setValue(QStringLiteral("setIsHealAndRemoveTemplateDetails"), getIsHealAndRemoveTemplateDetails());
    settings->setValue(QStringLiteral("setVideoLoadPath"), getVideoLoadPath());
    settings->setValue(QStringLiteral("setStitchedImageSaveNameNPath"), getStitchedImageSaveNameNPath());
    settings->setValue(QStringLiteral("setExposureTime"), getExposureTime());
    settings->setValue(QStringLiteral("setBalanceWhiteAuto"), getBalanceWhiteAuto());
    settings->setValue(QStringLiteral("setIsCameraViewEnabled"), getIsCameraViewEnabled());
    settings->setValue(QStringLiteral("setAutomatedPortalIterationCount"), getAutomatedPortalIterationCount());
}

void ModelArucoMarkerIS::getSettings(QSettings *settings)
{
    // Each value within the range of the control that edits it.
    const QSettings &s = *settings;
    // The current value is passed as the fallback, and 0..3 as the range for the input option.
    setImageStitchingInputOption(
        vx::storedInt(s, QStringLiteral("setImageStitchingInputOption"), getImageStitchingInputOption(), 0, 3));
    // The canvas sides share the template's largest canvas side as their bound, the same bound the
    // controller gives its size spin boxes.
    const int largest = ModelArucoMarkerTemplate::kLargestCanvasSide;
    setStitchedImageWidth(vx::storedInt(s, QStringLiteral("setStitchedImageWidth"), getStitchedImageWidth(), 0, largest));
    setStitchedImageHeight(
        vx::storedInt(s, QStringLiteral("setStitchedImageHeight"), getStitchedImageHeight(), 0, largest));
    setVideoFrameSkipBy(vx::storedInt(s, QStringLiteral("setVideoFrameSkipBy"), getVideoFrameSkipBy(), 0, 1000));
    setVideoCaptureSizePx(
        vx::storedInt(s, QStringLiteral("setVideoCaptureSizePx"), getVideoCaptureSizePx(), 0, 1000));
    setAlphaValue(vx::storedDouble(s, QStringLiteral("setAlphaValue"), getAlphaValue(), 0.0, 1.0));
    // The list size is unknown when settings are read, so only 0..INT_MAX is enforced here. The
    // controller's checkSelectedTemplate later resets an index past the list to 0.
    setSelectedTemplateIndex(
        vx::storedInt(s, QStringLiteral("setSelectedTemplateIndex"), getSelectedTemplateIndex(), 0, INT_MAX));
    setChangeSavedImageBGColor(
        vx::storedBool(s, QStringLiteral("setChangeSavedImageBGColor"), getChangeSavedImageBGColor()));
    setIsRemoveArucoMarkers(vx::storedBool(s, QStringLiteral("setIsRemoveArucoMarkers"), getIsRemoveArucoMarkers()));
    setIsHealAndRemoveTemplateDetails(vx::storedBool(s, QStringLiteral("setIsHealAndRemoveTemplateDetails"),
                                                     getIsHealAndRemoveTemplateDetails()));
    // Paths are read as plain strings, with no range, and fall back on the current value.
    setVideoLoadPath(s.value(QStringLiteral("setVideoLoadPath"), getVideoLoadPath()).toString());
    setStitchedImageSaveNameNPath(
        s.value(QStringLiteral("setStitchedImageSaveNameNPath"), getStitchedImageSaveNameNPath()).toString());
    setExposureTime(static_cast<float>(
        vx::storedDouble(s, QStringLiteral("setExposureTime"), getExposureTime(), 28.0, 1000000.0)));
    setBalanceWhiteAuto(vx::storedInt(s, QStringLiteral("setBalanceWhiteAuto"), getBalanceWhiteAuto(), 0, 2));
    setIsCameraViewEnabled(vx::storedBool(s, QStringLiteral("setIsCameraViewEnabled"), getIsCameraViewEnabled()));
    setAutomatedPortalIterationCount(vx::storedInt(s, QStringLiteral("setAutomatedPortalIterationCount"),
                                                   getAutomatedPortalIterationCount(), 0, 5));
}
