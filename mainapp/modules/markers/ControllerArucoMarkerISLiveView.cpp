/*
 * Opens and closes the previewer windows for the live camera and for a running stitching, and runs
 * the live camera loop. A previewer pointer is always cleared before its view is closed. The loop
 * ends when the stop flag in the model is set, which switchLiveCameraView does before closing the
 * window.
 */
#include "modules/markers/ControllerArucoMarkerIS.h"

// The live camera view and the preview of a running stitching.

#include <QDebug>
#include <opencv2/videoio.hpp>

#include "drawing/EventPump.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerArucoMarkerISShared.h"
#include "modules/markers/ControllerImagePreviewer.h"
#include "modules/markers/ModelArucoMarkerIS.h"

void ControllerArucoMarkerIS::updateStitchingPreviewer(bool on)
{
    if (!on) {
        if (stitchingPreviewer) {
            // The member is cleared before closeView, so any call made while the view closes finds
            // it null and cannot close it twice.
            ControllerImagePreviewer *previewer = stitchingPreviewer;
            stitchingPreviewer = nullptr;
            previewer->closeView();
        }
        return;
    }
    // A stitching previewer is created only while the camera view is enabled and a run is going
    // on, and never a second one.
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
        // The stop flag is set first, so the capture loop leaves at its next grab once the window
        // is gone.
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
    // Industrial camera settings are applied before the camera is opened.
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
        // The loop ends when a grab fails or the stop flag is set. pumpEvents(1) lets the switch
        // that sets that flag be handled in the meantime.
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

