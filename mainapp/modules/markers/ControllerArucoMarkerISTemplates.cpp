/*
 * Downloads the marker templates through the cloud client on a pool thread, while a nested event
 * loop keeps the window responsive, then sorts them by name and explains in words why none
 * arrived. The chosen template is remembered by object id in the program settings, so a reload can
 * find it again after the list changes order. The selected template's height/width ratio is stored
 * in the model; it couples the two canvas sides and drives a note when they disagree. The
 * template's own defaults fill in the canvas sizes and the scale factor. Static seams let a loader
 * and a URL opener be swapped in.
 */
#include "modules/markers/ControllerArucoMarkerIS.h"

// Templates: the download with the reason when none came, the list sorted by
// name, the choice remembered by object id, reload, the template's sizes and
// ratio, and a template rescaled to a picture's size.

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSettings>
#include <QtConcurrent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "cloud/daoBack4App.h"
#include "drawing/LocaleNumber.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "settings/ProgramSettings.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/markers/ViewArucoMarkerIS.h"

using markerscontroller::kSettingsApplication;
using markerscontroller::kSettingsGroup;
using markerscontroller::kTemplateIdKey;

namespace {

// The size spin boxes' range.
constexpr int kMaxStitchedSide = ModelArucoMarkerTemplate::kLargestCanvasSide;

// Why a download brought no template, from what the cloud client reported.
QString templateProblem(const daoBack4App *cloud, const QString &token, int status, int code, const QString &message,
                        const QStringList &leftOut)
{
    // The checks run in order: a missing backend, then no answer (status 0), then a refused
    // session, then only left-out templates, then an empty successful answer, then any other HTTP
    // error. Status 200 with nothing left out gives "holds no templates". Status 500 with a token
    // and an unlisted code gives the HTTP message.
    if (!cloud->hasBackend())
        return cloud->backendProblem();
    if (status == 0)
        return ControllerArucoMarkerIS::tr("The cloud backend did not answer.");
    // Parse: 119 operation forbidden, 209 invalid session token.
    if (status == 401 || status == 403 || code == 119 || code == 209 || (status >= 400 && token.isEmpty()))
        return token.isEmpty() ? ControllerArucoMarkerIS::tr("You are not signed in, or the cloud backend denied the "
                                                             "templates to this session. Please sign in.")
                               : ControllerArucoMarkerIS::tr("The cloud backend denied the templates to this "
                                                             "session. Please sign in again.");
    // This function is only called with an empty template list, so a non-empty leftOut means every
    // template that came back was left out. Their reasons are listed one per line.
    if (!leftOut.isEmpty())
        return ControllerArucoMarkerIS::tr("None of the templates can be used:") + '\n' + leftOut.join('\n');
    if (status == 200)
        return ControllerArucoMarkerIS::tr("The cloud backend holds no templates.");
    return ControllerArucoMarkerIS::tr("The cloud backend answered with an error (HTTP %1): %2").arg(status).arg(message);
}

// The default loader, run on a pool thread. It reads the session token and asks for the templates;
// the cloud call fills leftOut. problem is set only when the list comes back empty.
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

// Function-local statics hold the seams. An empty loader or opener means the real download or the
// desktop opener is used.
ControllerArucoMarkerIS::TemplateLoader &templateLoader()
{
    static ControllerArucoMarkerIS::TemplateLoader loader;
    return loader;
}
ControllerArucoMarkerIS::UrlOpener &urlOpener()
{
    static ControllerArucoMarkerIS::UrlOpener opener;
    return opener;
}

} // namespace

// The storage is static, so the swap applies to every controller. Passing an empty function
// restores the default.
void ControllerArucoMarkerIS::setTemplateLoader(TemplateLoader loader) { templateLoader() = std::move(loader); }
void ControllerArucoMarkerIS::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
bool ControllerArucoMarkerIS::openUrl(const QUrl &url)
{
    // Falls back to QDesktopServices when no opener has been set.
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

// Returns only the list; the problem text and the left-out names are dropped here.
QVector<ModelArucoMarkerTemplate> ControllerArucoMarkerIS::loadArucoMarkerTemplates()
{
    return fetchTemplates().templates;
}

// Blocks the caller until the download ends, while a local QEventLoop keeps events flowing. nested
// counts the depth, so a close accepted meanwhile deletes the controller only after this returns.
// templatesLoading stays set for the whole wait, which lets reloadArucoMarkerTemplates refuse a
// second download.
ControllerArucoMarkerIS::TemplateDownload ControllerArucoMarkerIS::fetchTemplates()
{
    // The download waits up to the backend's time-out on a pool thread; the
    // window stays usable meanwhile, and shows that it waits.
    templatesLoading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (view)
        view->showStatusMessage(tr("Loading templates..."));
    // The loader is fixed in a local before the pool thread starts, so a seam swapped during a
    // download does not affect the one running.
    const TemplateLoader loader = templateLoader() ? templateLoader() : TemplateLoader(downloadTemplates);
    TemplateDownload download = nested([&loader] {
        QFuture<TemplateDownload> future = QtConcurrent::run(loader);
        QFutureWatcher<TemplateDownload> watcher;
        QEventLoop loop;
        // The loop quits on the watcher's finished signal. The loop is not entered at all when the
        // future has already finished by the time the watcher is set.
        QObject::connect(&watcher, &QFutureWatcher<TemplateDownload>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
        return future.result();
    });
    QApplication::restoreOverrideCursor();
    templatesLoading = false;
    // The backend's order is arbitrary: the list is shown by name.
    std::stable_sort(download.templates.begin(), download.templates.end(),
                     [](const ModelArucoMarkerTemplate &a, const ModelArucoMarkerTemplate &b) {
                         return a.getName().compare(b.getName(), Qt::CaseInsensitive) < 0;
                     });
    // A swapped-in loader may return an empty list with no reason. This fills in a generic one, so
    // the status line and the warning always have text.
    if (download.templates.isEmpty() && download.problem.isEmpty())
        download.problem = tr("No template was found.");
    // The view may be gone if the window closed during the wait.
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
    // Informs rather than warns: the templates that could be used are already in the list.
    inform(tr("Templates Left Out"),
           tr("These templates cannot be used and are not offered:") + '\n' + leftOut.join('\n'));
}

// Leaves the index untouched when no id is remembered or the id is not in the list. With duplicate
// ids, the first match wins.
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

// Stores the id both in the member and in the program settings under the module's group, so the
// choice survives a restart. An index outside the list changes nothing.
void ControllerArucoMarkerIS::rememberSelectedTemplate()
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    const int index = model->getSelectedTemplateIndex();
    if (index < 0 || index >= templates.size())
        return;
    selectedTemplateObjectId = templates.at(index).getObjectId();
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kTemplateIdKey, selectedTemplateObjectId);
}

// Returns at once while a download is running. On success the steps go in order: reset the index
// to 0, so a template that has gone falls back to the first; let the remembered id override that;
// store the resulting choice again; apply the template's sizes and scale factor; show any left-out
// names.
void ControllerArucoMarkerIS::reloadArucoMarkerTemplates()
{
    // The window's events run during a download: one at a time.
    if (templatesLoading)
        return;
    const TemplateDownload download = fetchTemplates();
    // Closed while it waited: nothing is left to show the templates.
    if (!view)
        return;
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

// Resets an index outside the list to 0 and stores the chosen template's height/width ratio in the
// model. An empty list changes nothing. A zero template width makes the ratio infinite or NaN,
// which the side couplings below check for.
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

// checkSelectedTemplate runs first so that the index read next lies inside the list. Sizes that
// are NaN or infinite become 0. Other sizes are clamped to 0..kMaxStitchedSide and cut towards
// zero: 1234.9 gives 1234, and -5 gives 0.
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

// Does nothing when no template is chosen or the chosen one has no file address.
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

// height = ratio × width, cut towards zero and clamped to 0..kMaxStitchedSide. Ratio 0.75 and
// width 1001 give 750, cut from 750.75. A result that is not finite, or too large for an int,
// keeps the current height.
int ControllerArucoMarkerIS::getStitchedImageHeightForWidth(int width) const
{
    const float value = model->getSelectedTemplateRatio() * static_cast<float>(width);
    if (!std::isfinite(value) || std::fabs(value) >= float(INT_MAX))
        return model->getStitchedImageHeight();
    // Within what a canvas can be, like the side typed.
    return qBound(0, static_cast<int>(value), kMaxStitchedSide);
}

// width = height ÷ ratio, cut and clamped like the height: ratio 0.75 and height 600 give 800. A
// result that is not finite, or too large for an int, also keeps the current width.
int ControllerArucoMarkerIS::getStitchedImageWidthForHeight(int height) const
{
    const float ratio = model->getSelectedTemplateRatio();
    const float value = static_cast<float>(height) / ratio;
    // No template ratio yet: the width stays as it is.
    if (ratio == 0.0f || !std::isfinite(value) || std::fabs(value) >= float(INT_MAX))
        return model->getStitchedImageWidth();
    return qBound(0, static_cast<int>(value), kMaxStitchedSide);
}

// The ratio is recomputed from the template itself rather than read from the model. The note is
// empty unless the ratio and both sides are positive and the height is more than one pixel from
// ratio × width. With ratio 0.5 and width 1000, a height of 500 or 501 gives no note; 600 gives a
// note comparing 0.6 with 0.5.
QString ControllerArucoMarkerIS::getCanvasRatioNote() const
{
    const QVector<ModelArucoMarkerTemplate> templates = model->getTemplateList();
    const int index = model->getSelectedTemplateIndex();
    if (index < 0 || index >= templates.size())
        return QString();
    const ModelArucoMarkerTemplate &t = templates.at(index);
    const float ratio = t.getTemplateHeight() / t.getTemplateWidth();
    const int width = model->getStitchedImageWidth();
    const int height = model->getStitchedImageHeight();
    if (!std::isfinite(ratio) || ratio <= 0.0f || width <= 0 || height <= 0)
        return QString();
    // The coupling cuts the other side to whole pixels: one pixel is no
    // stretch.
    if (std::fabs(double(height) - double(ratio) * double(width)) <= 1.0)
        return QString();
    return tr("The merged image's height / width is %1, the template's is %2: the run stretches the board unevenly. "
              "\"Set Template Default Settings\" sets the template's size.")
        .arg(vx::localNumber(double(height) / double(width), 'g', 6), vx::localNumber(double(ratio), 'g', 6));
}

// Returns true when the business layer finds no problem with the canvas size; otherwise warns with
// its reason and returns false.
bool ControllerArucoMarkerIS::checkStitchedImageSize()
{
    const QString problem =
        BusinessArucoMarkerIS::canvasProblem(model->getStitchedImageWidth(), model->getStitchedImageHeight());
    if (problem.isEmpty())
        return true;
    warn(tr("Stitched Image Too Large"), tr("Image stitching failed: %1").arg(problem));
    return false;
}

// Each marker position is multiplied by width/templateWidth on x and height/templateHeight on y;
// the marker size uses the x factor only. A 1000×500 board rescaled to 2000×1500 moves (100, 100)
// to (200, 300). A zero template side gives a non-finite factor and returns a default template.
// The new size is also stored as the output image size.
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

