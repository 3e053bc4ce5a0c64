/*
 * Checks a stitching run's preconditions, starts it, and may reopen the live camera view once it
 * returns. Input option 0 is a video file, 1 a listed camera, and 2 and 3 a camera whose
 * description contains the industrial vendor name; option 3 runs the automated area scan instead
 * of a plain run. Also blends the stitched picture with the weights colour map for display and
 * lets the user choose a video.
 */
#include "modules/markers/ControllerArucoMarkerIS.h"

// The stitching run: its preconditions and start, the chosen video, and the
// result shown with the weights' colour map.

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <opencv2/imgproc.hpp>

#include "drawing/ModuleRunGuard.h"
#include "drawing/UserDialogs.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ControllerImagePreviewer.h"
#include "modules/markers/ModelArucoMarkerIS.h"

using markerscontroller::asBgr;
using markerscontroller::listCameras;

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
    // Unless the industrial flag is set, the cameras are listed again and searched with a
    // case-sensitive match. The loop does not stop at a match, so the last matching camera stays
    // selected.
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
    if (!checkStitchedImageSize())
        return false;
    if (option == 0)
        outputImageBaseName = "/" + QFileInfo(model->getSelectedVideoNameNPath()).baseName();
    else
        outputImageBaseName = "/VX_" + QDateTime::currentDateTime().toString("yyyy-MM-dd_HH-mm-ss");

    // The live camera view is stopped and closed before the run starts.
    if (OnOffCameraViewWindow.getValue()) {
        model->setStopLiveCamera(true);
        closeLiveCameraPreviewer();
    }

    return nested([this, option] {
        {
            // The guard's scope covers only the run itself and ends before the live view is
            // considered.
            const ModuleRunGuard guard(runActive);
            if (option == 3) {
                startAutomatedAreaScan();
            } else {
                setIsImageStitchingProcessRunning(true);
                model->setStopStitching(false);
                business->runImageStitching();
                // A plain run clears the flag itself. The scan clears it through
                // stopAutomatedAreaScan.
                setIsImageStitchingProcessRunning(false);
            }
        }
        // When deleteWhenReturned is set, the function returns without touching the live view.
        if (deleteWhenReturned)
            return false;
        // The live view is reopened after the run if its window switch is still on and no
        // previewer exists.
        if (OnOffCameraViewWindow.getValue() && !liveCameraPreviewer) {
            liveCameraPreviewer = new ControllerImagePreviewer(nullptr);
            model->setStopLiveCamera(false);
            return runLiveCameraPreview();
        }
        return OnOffCameraViewWindow.getValue();
    });
}

void ControllerArucoMarkerIS::clearStitchedImage()
{
    if (!business->getStitchedImage().empty())
        business->setStitchedImage(cv::Mat());
}

bool ControllerArucoMarkerIS::showWeightsColorMapImage(bool sayWhyNot)
{
    const cv::Mat stitched = business->getStitchedImage();
    const cv::Mat colourMap = model->getWeightsColorMapImage();
    // An empty stitched picture returns false without a warning, even when sayWhyNot is set.
    if (stitched.empty())
        return false;
    const auto cannotShow = [this, sayWhyNot](const QString &why) {
        if (sayWhyNot)
            warn(tr("Heat Map"), tr("The heat map cannot be shown: %1").arg(why));
        return false;
    };
    if (colourMap.empty()) {
        const QString problem = business->getWeightsColorMapProblem();
        // An empty problem text means no map was made yet; otherwise the map failed at the end of
        // the run.
        return cannotShow(problem.isEmpty() ? tr("the stitched image has none yet.")
                                            : tr("it could not be made at the end of the run: %1").arg(problem));
    }
    try {
        cv::Mat a;
        cv::Mat b;
        cv::cvtColor(asBgr(stitched), a, cv::COLOR_BGR2BGRA);
        cv::cvtColor(asBgr(colourMap), b, cv::COLOR_BGR2BGRA);
        // The sizes are compared only after both pictures are converted to four channels.
        if (a.size() != b.size())
            return cannotShow(tr("it was made for another stitched image."));
        const double alpha = model->getAlphaValue();
        cv::Mat weighted;
        // With an alpha of 0.7, each pixel is 70% stitched picture and 30% colour map.
        cv::addWeighted(a, alpha, b, 1.0 - alpha, 0.0, weighted, -1);
        model->setWeightedImage(weighted);
        return true;
    } catch (const std::exception &e) {
        qWarning() << "Cannot blend the weights colour map:" << e.what();
        return cannotShow(BusinessArucoMarkerIS::failureReason(e));
    }
}

bool ControllerArucoMarkerIS::openVideo()
{
    const QString path = UserDialogs::instance()->getOpenFileName(dialogParent(), tr("Open Input Video"),
                                                                  model->getVideoLoadPath(),
                                                                  tr("Videos") + "(*.mp4 *.MOV)");
    // A cancelled dialog leaves the chosen video and the load folder unchanged.
    if (path.isEmpty())
        return false;
    model->setSelectedVideoNameNPath(path);
    // The folder is remembered so the next dialog opens there.
    model->setVideoLoadPath(QFileInfo(path).absolutePath());
    return true;
}

