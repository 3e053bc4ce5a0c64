/*
 * Runs marker stitching on the calling thread. runImageStitching reads frames from a video file or
 * from a camera opened through the replaceable camera opener, turns each into 8-bit colour,
 * detects 6x6 ArUco markers and pairs their corners with the selected board's corners. It then
 * estimates a frame-to-canvas transform and hands the frame to warpIntoCanvas, which fills canvas
 * rows in pool tasks and waits for all of them. The canvas and a weight map of the same size last
 * for the whole run: the canvas is republished after each frame that reaches the warp, and at the
 * end the weights become the covered area and the colour maps. Progress, previews and the end
 * message go to the model, and the model's stop flag is polled between frames and between queued
 * rows.
 */
#include "modules/markers/BusinessArucoMarkerIS.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QLibrary>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include "Business/BoardTransform.h"
#include "Business/Homography.h"
#include "Business/MarkerCanvas.h"
#include "drawing/EventPump.h"
#include "drawing/FailureText.h"
#include "drawing/FailureText.h"
#include "drawing/LocaleNumber.h"
#include "drawing/MatImage.h"
#include "io/MachineDevices.h"
#include "modules/markers/ModelArucoMarkerIS.h"

namespace {

// The plug-in by the platform's library name, e.g. "libFerolin.so".
QString pluginFileName()
{
#if defined(Q_OS_WIN)
    // Only one of these three branches is compiled. The constructor joins the name to a folder, so
    // the plug-in is always looked up by a path that includes a folder.
    return QStringLiteral("Ferolin.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libFerolin.dylib");
#else
    return QStringLiteral("libFerolin.so");
#endif
}

// When machine devices are not allowed, capture stays closed. runImageStitching then sees
// isOpened() false and reports that the camera cannot be opened.
void openPlatformCamera(cv::VideoCapture &capture, int index)
{
    if (vx::machineDevicesAllowed("camera opened"))
        capture.open(index, cv::CAP_ANY);
}

} // namespace

// dllFilePath reads dllFileName, so dllFileName must stay declared before it in the header,
// because members are initialised in declaration order.
BusinessArucoMarkerIS::BusinessArucoMarkerIS(ModelArucoMarkerIS *model, const QString &appDir)
    : QObject(nullptr), dllFileName(pluginFileName()),
      dllFilePath((appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir) + QLatin1Char('/') +
                  dllFileName),
      model(model), StitchedImage(cv::Mat()), m_cameraOpener(openPlatformCamera)
{
}

BusinessArucoMarkerIS::~BusinessArucoMarkerIS() = default;

int BusinessArucoMarkerIS::getSelectedTemplateIndex() const { return selectedTemplateIndex; }
cv::Mat BusinessArucoMarkerIS::getStitchedImage() const { return StitchedImage.getValue(); }
cv::Mat BusinessArucoMarkerIS::getCoveredArea() const { return coveredArea; }
void BusinessArucoMarkerIS::setStitchedImage(const cv::Mat &image)
{
    // The coverage belongs to the canvas it was taken from: another picture
    // (a new run's canvas, or none) has none yet. While the current picture
    // is held, equal pixels mean the same picture.
    if (image.data != StitchedImage.getValue().data)
        coveredArea.release();
    // Subscribers of getObservableStitchedImage, such as the controller's scene item, get the
    // picture here. The coverage check above must come first so a listener never pairs a new
    // picture with old coverage.
    StitchedImage.onNext(image);
}

QString BusinessArucoMarkerIS::canvasProblem(int width, int height)
{
    // The check uses the memory the process can get at this moment, so the answer can change
    // between calls.
    return canvasProblem(width, height, availableProcessMemory());
}

QString BusinessArucoMarkerIS::canvasProblem(int width, int height, std::uint64_t available)
{
    const int largest = ModelArucoMarkerTemplate::kLargestCanvasSide;
    // The sides are checked before the estimate, so markerRunMemoryEstimate never sees zero,
    // negative or oversized sides.
    if (width < 1 || height < 1 || width > largest || height > largest)
        return tr("the stitched image of %1 x %2 pixels is not between 1 and %3 pixels on each side.")
            .arg(width)
            .arg(height)
            .arg(largest);
    const std::uint64_t needed = markerRunMemoryEstimate(width, height);
    // An empty string means the canvas fits; callers test isEmpty().
    if (needed <= available)
        return QString();
    // Both figures with the digits that tell them apart, in the user's form.
    const auto figure = [](std::uint64_t bytes) {
        // distinctSizeTexts takes qint64, so larger byte counts are clamped instead of wrapping to
        // negative values; for example 2^64-1 becomes 2^63-1.
        return qint64(std::min<std::uint64_t>(bytes, std::uint64_t(std::numeric_limits<qint64>::max())));
    };
    const auto [neededText, availableText] = vx::distinctSizeTexts(figure(needed), figure(available));
    return tr("a stitched image of %1 x %2 pixels needs about %3 of memory, but only %4 are available.")
        .arg(width)
        .arg(height)
        .arg(neededText, availableText);
}
rx::Observable<cv::Mat> BusinessArucoMarkerIS::getObservableStitchedImage() const
{
    return StitchedImage.observable();
}

void BusinessArucoMarkerIS::setCameraOpener(CameraOpener opener)
{
    // An empty function restores the platform opener, so m_cameraOpener is never empty when
    // runImageStitching or openCamera calls it.
    m_cameraOpener = opener ? std::move(opener) : CameraOpener(openPlatformCamera);
}

std::vector<double> BusinessArucoMarkerIS::estimateTransform(std::vector<cv::Point2f> framePoints,
                                                             std::vector<cv::Point2f> templatePoints)
{
    // The run pairs four corners per marker.
    const std::size_t perMarker = framePoints.size() % 4 == 0 ? 4 : 1;
    // For example, three board markers give 12 points, which are grouped by 4. If a board entry
    // held fewer than four corners, the count may not divide by 4, and perMarker 1 then takes
    // every point on its own.
    return estimateRobustBoardTransform(framePoints, templatePoints, perMarker);
}

std::vector<double> BusinessArucoMarkerIS::invertHomography(const std::vector<double> &h)
{
    // The leading :: calls the free function. Without it the call would reach this static member
    // of the same name and recurse.
    return ::invertHomography(h);
}

cv::Mat BusinessArucoMarkerIS::createWeightMask(int width, int height) { return createMarkerWeightMask(width, height); }

bool BusinessArucoMarkerIS::warpIntoCanvas(cv::Mat frame, const cv::Mat &mask, cv::Mat &canvas, cv::Mat &weights,
                                           const std::vector<double> &frameToCanvas, int a)
{
    // The row tasks index the mask by frame pixel and copy whole canvas pixels.
    if (mask.size() != frame.size() || mask.type() != CV_8UC1) {
        qWarning("Marker stitching: a frame without a weight mask of its size was skipped");
        return false;
    }
    // Only a differing type is converted. For example, a CV_8UC1 or CV_8UC4 frame becomes
    // three-channel to match the CV_8UC3 canvas the run allocates. If asBgr cannot reach the
    // canvas type, the frame is skipped.
    if (frame.type() != canvas.type()) {
        const cv::Mat converted = vx::asBgr(frame);
        if (converted.type() != canvas.type()) {
            qWarning("Marker stitching: a frame of a pixel type the canvas cannot take was skipped");
            return false;
        }
        frame = converted;
    }
    // The box is the canvas region that the frame window of half-size a lands in. When valid is
    // false there is nothing to copy; only the degenerate case is logged.
    const MarkerWarpBox box = markerWarpBox(frame.cols, frame.rows, frameToCanvas, a, canvas.size());
    if (!box.valid) {
        if (box.degenerate)
            qInfo("Marker stitching: a frame with a degenerate board transform was skipped");
        return false;
    }
    // Rows are filled by backward mapping: each canvas pixel of the box is looked up in the frame
    // through the inverse transform.
    const std::vector<double> canvasToFrame = ::invertHomography(frameToCanvas);
    ModelArucoMarkerIS *m = model;
    // The stop check copies the model pointer rather than this. It is handed to every row task and
    // is also tested here after each submission.
    const std::function<bool()> stop = [m] { return m->getStopStitching(); };
    QList<QFuture<void>> rows;
    for (int y = box.minY; y < box.maxY; ++y) {
        // The task captures box, canvasToFrame, frame, mask, canvas and weights by reference. Only
        // y is copied, because the loop variable changes.
        rows << QtConcurrent::run(QThreadPool::globalInstance(), [&, y] {
            warpMarkerCanvasRow(y, box, canvasToFrame, frame, mask, canvas, weights, stop);
        });
        // A stop ends the queuing of further rows. Rows already queued still run and receive the
        // same stop check.
        if (stop())
            break;
    }
    // The tasks point at this run's data: none may outlive the call.
    for (QFuture<void> &row : rows)
        row.waitForFinished();
    // True whenever the box was valid, even when a stop left some rows unqueued.
    return true;
}

bool BusinessArucoMarkerIS::createWeightsColorMaps(cv::Mat weights)
{
    try {
        cv::Mat turbo, bone;
        // Both maps are made before either is published, so a throw while making them leaves the
        // model's colour-map pictures untouched.
        createMarkerWeightColorMaps(weights, turbo, bone);
        model->setWeightsColorMapImage(turbo);
        model->setWeightsBNWColorMapImage(bone);
        weightsColorMapProblem.clear();
        return true;
    } catch (const std::exception &error) {
        // runImageStitching appends this kept reason to its end message.
        weightsColorMapProblem = failureReason(error);
        return false;
    }
}

QString BusinessArucoMarkerIS::failureReason(const std::exception &error) { return vx::failureReason(error); }

bool BusinessArucoMarkerIS::applyIndustrialCameraSettings()
{
    // For a camera that is not industrial, nothing is loaded and the result is false.
    if (!model->getIsIndustrialCamera())
        return false;
    // By its absolute path only: a bare name would let the library search
    // (current folder, PATH) load a planted library.
    // Loaded libraries are never unloaded; kept per path, so a worker for
    // another folder never gets a library loaded from elsewhere.
    // Never destroyed, so the libraries stay reachable (and loaded) to the end.
    static auto *const loaded = new QHash<QString, QLibrary *>;
    // A path that loaded once is reused. A failed load is not stored, so the next call tries
    // again.
    QLibrary *library = loaded->value(dllFilePath);
    if (!library) {
        auto candidate = std::make_unique<QLibrary>(dllFilePath);
        if (!candidate->load()) {
            // A missing file is shown to the user through the model's dialog message. A file that
            // exists but will not load is only logged, with Qt's error text.
            if (!QFileInfo::exists(dllFilePath))
                model->setDialogBoxMessage(
                    tr("Dll library files not found please check for updates or reinstall the application"));
            else
                qWarning().noquote() << "Camera plug-in not loadable:" << candidate->errorString();
            return false;
        }
        // Ownership moves into the hash only after a successful load; a failed candidate is
        // destroyed by its unique_ptr.
        library = candidate.release();
        loaded->insert(dllFilePath, library);
    }
    using ChangeSettings = void (*)(QString, double, int, int, int);
    // The cast relies on the plug-in exporting this name with exactly these parameters: camera
    // name, exposure, white-balance mode, width and height.
    const auto change = reinterpret_cast<ChangeSettings>(library->resolve("changeIndustrialCameraSettings"));
    // A plug-in without the function counts as not set up, so the run does not start.
    if (!change)
        return false;
    const QSize resolution = model->getVideoResolution();
    // catch (...) turns any C++ exception from the plug-in into false, so the run ends before
    // anything is opened.
    try {
        change(model->getSelectedCameraName(), static_cast<double>(model->getExposureTime()),
               model->getBalanceWhiteAuto(), resolution.width(), resolution.height());
    } catch (...) {
        return false;
    }
    return true;
}

void BusinessArucoMarkerIS::openCameraDriverSettings()
{
    capture.get(cv::CAP_PROP_SETTINGS);
    capture.set(cv::CAP_PROP_SETTINGS, 1.0);
}

void BusinessArucoMarkerIS::runImageStitching()
{
    // A failed industrial set-up ends the run before settings are saved or progress moves. The
    // only report is whatever applyIndustrialCameraSettings gave.
    if (model->getIsIndustrialCamera() && !applyIndustrialCameraSettings())
        return;
    cv::Mat weights;
    int merged = 0;
    try {
        // Settings are saved at the start, so they are kept even when the run then fails.
        model->saveSettingsOnRegistry();
        const auto start = std::chrono::system_clock::now();

        // Three steps of 5 raise the bar 15 above its starting value before any frame is read.
        model->setProgressCount(model->getProgressCount() + 5);
        model->setProgressMessage(tr("Start video image stitching calculation... selected video: ") +
                                  QFileInfo(model->getSelectedVideoNameNPath()).fileName());
        // The previous run's heat map and its problem text are cleared so neither is shown beside
        // a new canvas.
        model->setWeightsColorMapImage(cv::Mat());
        weightsColorMapProblem.clear();
        model->setProgressCount(model->getProgressCount() + 5);
        model->setProgressMessage(tr("Get all video frame details..."));

        const int width = model->getStitchedImageWidth();
        const int height = model->getStitchedImageHeight();
        // Refused before anything of its size is allocated.
        const QString problem = canvasProblem(width, height);
        if (!problem.isEmpty()) {
            fail(problem);
            return;
        }
        // The canvas starts black and the weights at 0, so after the run a weight above 0 marks a
        // pixel that a frame was copied to.
        cv::Mat canvas = cv::Mat::zeros(height, width, CV_8UC3);
        weights = cv::Mat::zeros(height, width, CV_8UC1);

        // Option 0 reads the selected video file; any other value opens the selected camera.
        const int input = model->getImageStitchingInputOption();
        double announcedFrames = 0.0;
        if (input != 0) {
            // The resolution is requested only after the device is open.
            m_cameraOpener(capture, model->getSelectedCameraIndex());
            if (!capture.isOpened()) {
                // This return leaves with the bar at 0 and skips the end message.
                model->setProgressCount(0);
                model->setProgressMessage(tr("Cannot open camera"));
                return;
            }
            const QSize resolution = model->getVideoResolution();
            capture.set(cv::CAP_PROP_FRAME_WIDTH, resolution.width());
            capture.set(cv::CAP_PROP_FRAME_HEIGHT, resolution.height());
        } else {
            // The path is passed as UTF-8 so non-ASCII names reach OpenCV intact. If the file does
            // not open, grab() fails at once and the end message says no frame could be read.
            capture = cv::VideoCapture(model->getSelectedVideoNameNPath().toUtf8().toStdString(), cv::CAP_ANY);
            // The container's announced count is kept only for the short-video note at the end.
            if (capture.isOpened())
                announcedFrames = capture.get(cv::CAP_PROP_FRAME_COUNT);
        }

        const ModelArucoMarkerTemplate board = model->getUpdatedArucoMakerTemplate();
        // The template is read once, so edits to the template during the run do not apply. Its
        // corners are keyed by marker id.
        const QHash<int, QVector<cv::Point_<float>>> boardCorners = board.getArucoMarkerCorners();
        // Kept so getSelectedTemplateIndex answers with this run's template even if the selection
        // changes later.
        selectedTemplateIndex = model->getSelectedTemplateIndex();
        model->setProgressCount(model->getProgressCount() + 5);
        model->setProgressMessage(tr("Images are processed..."));

        cv::Mat frame;
        // One weight mask per frame size: a capture may change its size mid-run.
        std::map<std::pair<int, int>, cv::Mat> masks;
        int skipCounter = 0;
        // What the input gave, for the end report.
        long long delivered = 0;
        int readFrames = 0;
        int processedFrames = 0;
        int framesWithBoardMarkers = 0;
        int estimatedFrames = 0;
        bool stopped = false;
        while (capture.grab()) {
            // Each pass can take two frames: grab() advances one, and read() grabs and decodes the
            // next. delivered counts both.
            ++delivered;
            if (capture.read(frame))
                ++delivered;
            // One event-loop pass per frame keeps the window responsive and lets a stop request
            // set the flag read just below.
            vx::pumpEvents(1);
            if (model->getStopStitching()) {
                stopped = true;
                break;
            }
            // The preview gets every frame that was read, including frames the skip drops.
            if (!frame.empty()) {
                ++readFrames;
                if (model->getIsCameraViewEnabled())
                    model->setPreviewImage(frame);
            }
            // The skip value is read on every pass, so a change applies mid-run. Example: with
            // skip 3 the counter goes 1 and 2 (skipped), then 3 (processed, reset to 0), so one
            // frame in three is used. Camera input never skips.
            const int skip = model->getVideoFrameSkipBy();
            if (input == 0 && skip > 0) {
                if (++skipCounter != skip)
                    continue;
                skipCounter = 0;
            }
            if (frame.empty())
                continue;
            // Detection and the canvas take 8-bit colour, as a still picture
            // is read: deep frames scaled, grey and alpha frames made colour.
            frame = vx::asBgr(vx::toEightBitPerChannel(frame));
            ++processedFrames;
            // operator[] creates an empty entry for a new size, filled on first use. For example,
            // 1920x1080 and 1280x720 frames each keep their own mask.
            cv::Mat &mask = masks[{frame.cols, frame.rows}];
            if (mask.empty())
                mask = createWeightMask(frame.cols, frame.rows);

            std::vector<std::vector<cv::Point2f>> corners, rejected;
            std::vector<int> ids;
            // Only markers of the 6x6 dictionary with 250 ids are found; markers from any other
            // dictionary give no pairs.
            const cv::Ptr<cv::aruco::Dictionary> dictionary =
                cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
            const cv::Ptr<cv::aruco::DetectorParameters> parameters = cv::aruco::DetectorParameters::create();
            cv::aruco::detectMarkers(frame, dictionary, corners, ids, parameters, rejected);

            std::vector<cv::Point2f> framePoints, templatePoints;
            // Corner k of a detected marker is paired with corner k of the board entry with the
            // same id. Ids the board lacks add nothing, and at most four corners are paired per
            // marker.
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const auto known = boardCorners.constFind(ids[i]);
                if (known == boardCorners.constEnd())
                    continue;
                for (int k = 0; k < 4 && k < known->size(); ++k) {
                    templatePoints.push_back(known->at(k));
                    framePoints.push_back(corners[i][static_cast<std::size_t>(k)]);
                }
            }
            if (!framePoints.empty())
                ++framesWithBoardMarkers;
            // Too few markers, or none the board holds: nothing to pair.
            if (ids.size() < 4 || framePoints.empty())
                continue;
            // Reached only with at least four detected ids, which may include ids the board does
            // not hold, and at least one paired board marker.
            ++estimatedFrames;
            const std::vector<double> transform = estimateTransform(framePoints, templatePoints);
            // The model's capture size is passed as the window half-size a. merged counts only
            // frames whose window reached the canvas.
            if (warpIntoCanvas(frame, mask, canvas, weights, transform, model->getVideoCaptureSizePx()))
                ++merged;
            // The live weight map is published for each frame that reached the warp, whether it
            // merged or not.
            model->setRealTimeWeightedImage(weights);
            if (model->getStopStitching()) {
                stopped = true;
                break;
            }
            // canvas keeps its buffer for the whole run, so publishing it again keeps the same
            // data pointer. The first publish of a new run's canvas drops the previous run's
            // coverage.
            setStitchedImage(canvas);
        }

        // The camera or file is freed before the slower end work. Just after, weights above 0
        // become the 255/0 coverage only when a frame merged; otherwise coveredArea is left as it
        // was.
        capture.release();
        // Before the colour maps turn the weights into a picture.
        if (merged > 0)
            coveredArea = weights > 0;
        // The picture stands without them, but the heat map is not there to
        // show: the end message says so.
        QString heatMapNote;
        if (!createWeightsColorMaps(weights)) {
            qInfo().noquote() << "Color Map images not generated:" << weightsColorMapProblem;
            heatMapNote = QStringLiteral(" - ") + tr("the heat map could not be made: %1").arg(weightsColorMapProblem);
        }
        // Wall-clock seconds since the start, shown with six significant digits in the user's
        // locale; for example 12.3456789 becomes 12.3457.
        const double seconds = std::chrono::duration<double>(std::chrono::system_clock::now() - start).count();
        const QString elapsed = QLatin1Char(' ') + vx::localNumber(seconds, 'g', 6) + QStringLiteral(" s");
        // A stop request takes precedence over the success and failure messages, even when frames
        // were merged.
        if (stopped) {
            model->setProgressMessage(tr("Image stitching stopped after:") + elapsed + heatMapNote);
            model->setProgressCount(100);
        } else if (merged == 0) {
            QString why;
            if (readFrames == 0)
                why = tr("Image stitching failed: no frame could be read from the input.");
            else if (processedFrames == 0)
                why = tr("Image stitching failed: the frame skip left no frame to process.");
            else if (framesWithBoardMarkers == 0)
                why = tr("Image stitching failed: no marker of the selected template was found.");
            else if (estimatedFrames == 0)
                why = tr("Image stitching failed: no frame showed at least four markers of the selected template.");
            else
                why = tr("Image stitching failed: no frame could be placed on the stitched image.");
            qInfo().noquote() << "Marker stitching:" << why;
            model->setProgressMessage(why);
        } else {
            std::cout << "\nAruco marker image stitching completed!" << std::endl;
            QString message = tr("Image stitching completed in:") + elapsed;
            // Container counts can be estimates: only a clear shortfall is a damaged video.
            const double tolerance = std::max(2.0, announcedFrames / 50.0);
            if (input == 0 && announcedFrames > 0 && double(delivered) + tolerance < announcedFrames) {
                const QString note = tr("the video ended after %1 of its %2 frames")
                                         .arg(delivered)
                                         .arg(static_cast<long long>(announcedFrames));
                qWarning().noquote() << "Marker stitching:" << note;
                message += QStringLiteral(" - ") + note;
            }
            model->setProgressMessage(message + heatMapNote);
            model->setProgressCount(100);
        }
    } catch (const std::exception &error) {
        // Nothing of the canvas's size is allocated here: the error may be a
        // failed allocation.
        qWarning() << "Marker stitching ended by an error:" << error.what();
        fail(failureReason(error));
        return;
    }
    // Every path that leaves the try normally ends at 0 here, including after the 100 set for a
    // stopped or completed run. Early returns inside the try set their own count.
    model->setProgressCount(0);
}

// The model is the only place this shows; the bar is reset so no half-filled progress remains.
void BusinessArucoMarkerIS::fail(const QString &reason)
{
    const QString text = tr("Image stitching failed: %1").arg(reason);
    qInfo().noquote() << "Marker stitching:" << text;
    model->setProgressMessage(text);
    model->setProgressCount(0);
}
