/*
 * Gives the marker module's controller and window tests a rig in which ControllerArucoMarkerIS's
 * static hooks (template loader, camera lister, resolution probe, URL opener) are lambdas reading
 * the rig's own fields at each call, so a test may change those fields before or after create().
 * The rig owns a temporary work folder handed to the controller and scripted dialogs that answer
 * its questions. destroy() closes the window with a queued Yes and drains deferred deletions; the
 * destructor calls it before clearing the hooks, so no hook outlives the rig it captures. Free
 * helpers build a one-marker board template, write a scan installation and empty the module's
 * settings stores.
 */
#pragma once
// Shared by the marker module's controller and window tests: a module with
// fixed templates (no backend), scripted dialogs, no platform cameras, and
// its scan files in a temporary folder.
#include <QCameraInfo>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "AddressSpaceLimit.h"
#include "BuildPaths.h"
#include "ScriptedUserDialogs.h"
#include "settings/AppSettings.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "modules/markers/ModelArucoMarkerIS.h"
#include "modules/markers/ViewArucoMarkerIS.h"

namespace vxtest {

// A board of w x h with one marker of side 40 at (5, 5).
inline ModelArucoMarkerTemplate boardTemplate(const QString &name, const QString &id, float w = 100, float h = 100,
                                              const QString &url = QString())
{
    // Only marker id 0 is placed, so every board from this helper carries exactly one marker
    // whatever its size.
    QHash<int, cv::Point_<float>> positions;
    positions.insert(0, cv::Point_<float>(5.0f, 5.0f));
    return ModelArucoMarkerTemplate(name, w, h, 40.0f, positions, url, 1, 0.5, w, h, id);
}

// An installation for the automated scan in `install`: the gantry's helper
// program at `helperName`, the camera plug-in of this build, and one
// simulated industrial camera with the given serial number.
inline bool writeScanInstallation(const QTemporaryDir &install, const QString &helperName,
                                  const QByteArray &helperProgram, const QString &serial)
{
    // QFile does not create folders, so a helper name lying under helpers/ASP can only be opened
    // once this folder exists.
    if (!QDir(install.path()).mkpath("helpers/ASP"))
        return false;
    QFile helper(install.filePath(helperName));
    // A short write counts as failure: the written byte count must equal the program's size.
    if (!helper.open(QIODevice::WriteOnly) || helper.write(helperProgram) != helperProgram.size())
        return false;
    helper.close();
    // The plug-in built into binDir is linked, not copied; QFile::link returns false when the link
    // name already exists, so each call needs a fresh installation folder.
    if (!QFile::link(vxpaths::binDir() + "/libFerolin.so", install.filePath("libFerolin.so")))
        return false;
    const QString cameras = install.filePath("cameras.json");
    QFile file(cameras);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{"cameras", QJsonArray{QJsonObject{{"vendor", "Daheng Imaging"},
                                                                          {"serial", serial}}}}})
                   .toJson());
    file.close();
    // The camera list reaches the plug-in through the environment, and the variable stays set for
    // the rest of the process, so later tests in the same run see it too.
    qputenv("FEROLIN_SIMULATED_CAMERAS", cameras.toLocal8Bit());
    return true;
}

inline void clearModuleStores()
{
    // Each listed application's store under the shared organisation is emptied and synced to disk
    // at once, so layouts or choices stored by one test do not reach the next.
    for (const char *application : {"ArucoMarkerISModule", "Velorix-AMIS", "Velorix-ImagePreviewer",
                                    "ModelAreaScanPortal", "Velorix-AIS"}) {
        QSettings settings(vx::kOrganisation, application);
        settings.clear();
        settings.sync();
    }
}

// The fields are read by the hooks at call time: templates, cameras, resolutions and
// probeAvailable can be changed between controller calls, openedUrls records every URL the
// controller asks to open, and the opener always reports success.
struct MarkerModuleRig {
    QTemporaryDir work;
    ScriptedUserDialogs dialogs;
    QVector<ModelArucoMarkerTemplate> templates{boardTemplate("Board B", "idB", 100, 75),
                                                boardTemplate("Board A", "idA", 100, 100)};
    QList<QCameraInfo> cameras;
    QList<QSize> resolutions;
    bool probeAvailable = true;
    QList<QUrl> openedUrls;
    // A QPointer becomes null once the controller is deleted elsewhere, which lets destroy() stop
    // waiting and skip a second delete.
    QPointer<ControllerArucoMarkerIS> controller;

    MarkerModuleRig()
    {
        // The hooks are static, so they are set before any controller exists and act on every
        // controller created while this rig lives.
        ControllerArucoMarkerIS::setTemplateLoader([this] { return templates; });
        ControllerArucoMarkerIS::setCameraLister([this] { return cameras; });
        ControllerArucoMarkerIS::setResolutionProbe([this](const QCameraInfo &, bool &available) {
            available = probeAvailable;
            return resolutions;
        });
        ControllerArucoMarkerIS::setUrlOpener([this](const QUrl &url) {
            openedUrls << url;
            return true;
        });
    }
    ~MarkerModuleRig()
    {
        // The controller goes first: the hooks capture this, and clearing them afterwards means
        // nothing can call into a rig that is being torn down.
        destroy();
        ControllerArucoMarkerIS::setTemplateLoader({});
        ControllerArucoMarkerIS::setCameraLister({});
        ControllerArucoMarkerIS::setResolutionProbe({});
        ControllerArucoMarkerIS::setUrlOpener({});
    }
    ControllerArucoMarkerIS *create(const QString &appDir = QString())
    {
        // Each call replaces the pointer, and destroy() only reaches the controller created last,
        // so call this once per rig.
        controller = new ControllerArucoMarkerIS(nullptr, appDir, work.path());
        return controller.data();
    }
    // Both accessors dereference the controller, so they are valid only between create() and
    // destroy().
    ModelArucoMarkerIS *model() const { return controller->getModel(); }
    ViewArucoMarkerIS *view() const { return controller->getView(); }
    // Closes the window with "Yes" and lets deferred deletions run.
    void destroy()
    {
        if (!controller)
            return;
        if (ViewArucoMarkerIS *window = controller->getView()) {
            // Yes is queued before the close so any confirmation question the window asks while
            // closing is answered instead of waiting.
            dialogs.buttons.append(QMessageBox::Yes);
            window->close();
        }
        // Each round delivers posted deferred deletions explicitly, then processes other events,
        // which can post further deletions; the loop stops early once the QPointer is null and is
        // bounded at five rounds.
        for (int i = 0; i < 5 && controller; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        // If the window's close already deleted the controller, data() is null here and the delete
        // does nothing.
        delete controller.data();
    }
};

} // namespace vxtest
