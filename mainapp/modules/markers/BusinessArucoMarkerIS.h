#pragma once
// The marker stitching run: builds one picture of a marker board from the
// frames of a video file or a camera. Per usable frame it detects the ArUco
// markers, estimates the frame-to-board transform from their corners and
// copies the frame's central window into the canvas wherever the frame
// weighs more than what the canvas holds. Settings come from the module's
// model and everything is reported there (a run that merged no frame ends
// with a message that says why); the run holds the GUI thread and
// lets the event loop run once per frame. Industrial cameras are set up
// through the plug-in Ferolin, loaded by its absolute path beside the
// program and never unloaded.

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <vector>

#include "rx/Rx.h"

class ModelArucoMarkerIS;

class BusinessArucoMarkerIS : public QObject {
    Q_OBJECT

public:
    // Opens camera index into capture; the platform's capture by default.
    // Tests put frames of their own behind a camera index here.
    using CameraOpener = std::function<void(cv::VideoCapture &capture, int index)>;

    // appDir: where the plug-in lies (empty: the program's folder).
    explicit BusinessArucoMarkerIS(ModelArucoMarkerIS *model, const QString &appDir = QString());
    ~BusinessArucoMarkerIS() override;

    // One run on the calling thread; reports only through the model.
    void runImageStitching();
    // Sets up the selected industrial camera through the plug-in; true only
    // when the plug-in's function was called.
    bool applyIndustrialCameraSettings();
    // Asks the capture for the camera driver's settings dialog (only while
    // a run holds a camera open; nothing on back ends without one).
    void openCameraDriverSettings();
    // The template index the last run used.
    int getSelectedTemplateIndex() const;

    cv::Mat getStitchedImage() const;
    // 8 bits, 255 where the run of the current canvas placed a frame pixel
    // (its weight above 0), 0 elsewhere; empty while no such run's canvas is
    // published (publishing another picture drops it).
    cv::Mat getCoveredArea() const;
    void setStitchedImage(const cv::Mat &image);
    rx::Observable<cv::Mat> getObservableStitchedImage() const;

    void setCameraOpener(CameraOpener opener);
    // Opens camera index the way the run does (the live view shares it).
    void openCamera(cv::VideoCapture &capture, int index) const { m_cameraOpener(capture, index); }

    // Frame to canvas, from corner pairs (frame list, template list), four
    // per marker as the run pairs them; a marker whose corners lie far off
    // the fit of the others is left out (see estimateRobustBoardTransform).
    static std::vector<double> estimateTransform(std::vector<cv::Point2f> framePoints,
                                                 std::vector<cv::Point2f> templatePoints);
    static std::vector<double> invertHomography(const std::vector<double> &h);
    static cv::Mat createWeightMask(int width, int height);
    // Copies the frame's window of half-size a into canvas where its weight
    // is higher, one pool task per canvas row; returns when all have ended.
    // A transform that maps the window to no finite box skips the frame, and
    // so does a mask not of the frame's size; one- and four-channel frames
    // are taken as colour. True when the frame's window reached the canvas.
    bool warpIntoCanvas(cv::Mat frame, const cv::Mat &mask, cv::Mat &canvas, cv::Mat &weights,
                        const std::vector<double> &frameToCanvas, int a);
    // Publishes both colour-map pictures of the final weight map; false when
    // they could not be made, with the reason kept for
    // getWeightsColorMapProblem.
    bool createWeightsColorMaps(cv::Mat weights);
    // Why the last run's colour maps could not be made (translated); empty
    // when they were, or no run made any.
    QString getWeightsColorMapProblem() const { return weightsColorMapProblem; }
    // An error of OpenCV or the library as the user reads it (translated):
    // memory running out is named as such.
    static QString failureReason(const std::exception &error);
    // Why no run can make a canvas of this size here (a side outside the
    // canvas bounds, or more memory than the machine has left, with both
    // figures); empty when it can.
    static QString canvasProblem(int width, int height);
    // The same against `available` bytes.
    static QString canvasProblem(int width, int height, std::uint64_t available);

private:
    // Ends a run with "Image stitching failed: " and the reason.
    void fail(const QString &reason);

    QString dllFileName;
    QString dllFilePath;
    cv::VideoCapture capture;
    int selectedTemplateIndex = 0;
    ModelArucoMarkerIS *model;
    rx::BehaviorSubject<cv::Mat> StitchedImage;
    cv::Mat coveredArea;
    QString weightsColorMapProblem;
    CameraOpener m_cameraOpener;
};
