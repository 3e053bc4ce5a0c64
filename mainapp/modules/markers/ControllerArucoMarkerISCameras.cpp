/*
 * Lists the cameras and probes the chosen camera's still resolutions. A stored CameraLister
 * replaces the platform list, and a stored ResolutionProbe replaces opening the camera; both are
 * empty until they are set. detectCameras fills the model's list, selects the first camera and
 * probes it. updateSelectedCameraResolutions stores the sizes and takes the first one as the video
 * resolution.
 */
#include "modules/markers/ControllerArucoMarkerIS.h"

// Cameras: the platform's list (or the test's), and the chosen camera's still
// resolutions, largest first.

#include <QCamera>
#include <QCameraImageCapture>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "io/MachineDevices.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ModelArucoMarkerIS.h"

namespace {

QList<QSize> probeResolutions(const QCameraInfo &info, bool &available)
{
    available = false;
    // When device access is not allowed, the result is an empty list with the camera reported as
    // unavailable.
    if (!vx::machineDevicesAllowed("camera opened"))
        return {};
    QCamera camera(info);
    camera.load();
    // Loading is asynchronous on some back ends: wait a little for it.
    QElapsedTimer clock;
    clock.start();
    // Events are processed in slices of up to 20 ms, without user input, for at most 2000 ms. A
    // camera still loading after that counts as available.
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

ControllerArucoMarkerIS::CameraLister &cameraLister()
{
    // Function-local statics keep each hook for the life of the program.
    static ControllerArucoMarkerIS::CameraLister lister;
    return lister;
}
ControllerArucoMarkerIS::ResolutionProbe &resolutionProbe()
{
    static ControllerArucoMarkerIS::ResolutionProbe probe;
    return probe;
}

} // namespace

namespace markerscontroller {

QList<QCameraInfo> listCameras()
{
    // A lister that is set replaces the platform listing entirely, including the device-access
    // check.
    if (cameraLister())
        return cameraLister()();
    return vx::machineDevicesAllowed("camera listing") ? QCameraInfo::availableCameras() : QList<QCameraInfo>();
}

} // namespace markerscontroller

using markerscontroller::listCameras;

void ControllerArucoMarkerIS::setCameraLister(CameraLister lister) { cameraLister() = std::move(lister); }
void ControllerArucoMarkerIS::setResolutionProbe(ResolutionProbe probe) { resolutionProbe() = std::move(probe); }

void ControllerArucoMarkerIS::detectCameras()
{
    const QList<QCameraInfo> cameras = listCameras();
    // An empty list leaves the previous list and selection as they were.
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
    // An index out of range leaves available false, so it gets the same message as an unavailable
    // camera.
    if (!available) {
        reported.clear();
        model->setDialogBoxMessage(tr("The camera or camera backend is not available."));
    }
    QList<QSize> sizes;
    // Prepending reverses the reported order: a report of a, b, c is stored as c, b, a.
    for (const QSize &size : reported)
        sizes.prepend(size);
    model->setSelectedCameraResolutionsList(sizes);
    if (!sizes.isEmpty())
        model->setVideoResolution(sizes.first());
}

void ControllerArucoMarkerIS::openCameraSettings() { business->openCameraDriverSettings(); }
