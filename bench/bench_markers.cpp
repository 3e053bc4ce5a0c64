// Marker stitching throughput against marker detection alone on the same
// frames, in one run. The board video (lossless, 1280 x 720, the camera
// moving across a 2800 x 2000 board) is made here. The run reads every second
// frame, so both sides handle the frames it reads; both decode the video.
// The run's per-frame event pass is injected as a no-op, as a pause.
#include <QTemporaryDir>
#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "BenchCompare.h"
#include "BenchMain.h"
#include "drawing/EventPump.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ModelArucoMarkerIS.h"

namespace {

// Markers are 120 pixels square and start every 300 pixels from (80, 80), placed while they fit: 9
// columns and 6 rows, so ids 0 to 53.
constexpr int kSide = 120;
constexpr int kPitch = 300;
// The run reads every second frame, so 100 of these are handled; the frames counter below uses
// this half.
constexpr int kFrames = 200;
const cv::Size kBoard(2800, 2000);
const cv::Size kFrame(1280, 720);

struct Fixture {
    QTemporaryDir dir;
    QString video;
    ModelArucoMarkerTemplate record;
};

// Built once on first call; an empty video path means nothing has been built yet.
Fixture &fixture()
{
    static Fixture f;
    if (!f.video.isEmpty())
        return f;
    cv::Mat board(kBoard, CV_8UC3, cv::Scalar::all(255));
    const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
    QHash<int, cv::Point_<float>> positions;
    int id = 0;
    // With y = 80, 380, …, 1580 the last marker ends at 1700; y = 1880 would reach 2000 and is
    // excluded by the strict test.
    for (int y = 80; y + kSide < kBoard.height; y += kPitch)
        for (int x = 80; x + kSide < kBoard.width; x += kPitch, ++id) {
            cv::Mat marker, colour;
            cv::aruco::drawMarker(dictionary, id, kSide, marker, 1);
            cv::cvtColor(marker, colour, cv::COLOR_GRAY2BGR);
            colour.copyTo(board(cv::Rect(x, y, kSide, kSide)));
            positions.insert(id, cv::Point_<float>(float(x), float(y)));
        }
    // The template's marker positions are the top-left corners written here, so detections can be
    // mapped back onto the board.
    f.record = ModelArucoMarkerTemplate("bench", float(kBoard.width), float(kBoard.height), kSide, positions, QString(),
                                        0, 1.0, float(kBoard.width), float(kBoard.height));
    f.video = f.dir.filePath("board.avi");
    cv::VideoWriter writer(f.video.toStdString(), cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 25, kFrame);
    // Serpentine sweeps over the board, as the gantry moves the camera.
    for (int k = 0; k < kFrames; ++k) {
        // 200 frames make ten sweeps of 20 over rows 0 to 3 in turn; even rows go right, odd rows
        // left.
        const int row = (k / 20) % 4;
        const int step = (row % 2 == 0) ? k % 20 : 19 - k % 20;
        // x = step × 80, so step 19 gives 1520 and the frame's right edge lands exactly on the
        // board's 2800.
        const int x = step * (kBoard.width - kFrame.width) / 19;
        // Row 3 gives y = 1280, and 1280 + 720 = 2000 fills the board's height exactly.
        const int y = row * (kBoard.height - kFrame.height) / 3;
        writer.write(board(cv::Rect(cv::Point(x, y), kFrame)));
    }
    return f;
}

void BM_MarkerStitchingAgainstDetection(benchmark::State &state)
{
    Fixture &f = fixture();
    // The previous pump is put back at the end so later benchmarks get it again.
    const vx::EventPumpFunction previous = vx::setEventPump([](int) {});
    ModelArucoMarkerIS model;
    model.setTemplateList({f.record});
    model.setSelectedTemplateIndex(0);
    model.setStitchedImageWidth(kBoard.width);
    model.setStitchedImageHeight(kBoard.height);
    model.setImageStitchingInputOption(0);
    model.setSelectedVideoNameNPath(f.video);
    model.setVideoFrameSkipBy(0);
    model.setVideoCaptureSizePx(400);
    model.setIsCameraViewEnabled(false);
    model.setIsIndustrialCamera(false);
    BusinessArucoMarkerIS worker(&model, f.dir.path());

    int detected = 0;
    const auto runOurs = [&] {
        // Each run starts with the stop flag cleared.
        model.setStopStitching(false);
        worker.runImageStitching();
    };
    const auto detectAlone = [&] {
        cv::VideoCapture capture(f.video.toStdString(), cv::CAP_ANY);
        const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
        const cv::Ptr<cv::aruco::DetectorParameters> parameters = cv::aruco::DetectorParameters::create();
        cv::Mat frame;
        detected = 0;
        // grab() skips one frame and read() decodes the next, so detection also handles only every
        // second frame, 100 of 200.
        while (capture.grab()) {
            capture.read(frame);
            if (frame.empty())
                continue;
            std::vector<std::vector<cv::Point2f>> corners;
            std::vector<int> ids;
            cv::aruco::detectMarkers(frame, dictionary, corners, ids, parameters);
            // A frame counts only with at least four markers found.
            detected += ids.size() >= 4 ? 1 : 0;
        }
    };
    vxbench::compare(state, runOurs, detectAlone);
    const double frames = kFrames / 2.0;
    state.counters["frames"] = frames;
    state.counters["frames_with_4_markers"] = detected;
    // These read the mean milliseconds and ratio that compare stored as counters.
    state.counters["ours_fps"] = frames / (state.counters["op_ms"] / 1e3);
    state.counters["detect_fps"] = frames / (state.counters["bare_ms"] / 1e3);
    // Ratio is stitching time over detection time, so fps_ratio is ours_fps over detect_fps: a
    // ratio of 1.25 gives 0.8.
    state.counters["fps_ratio"] = 1.0 / state.counters["ratio"];
    state.counters["stitched"] = worker.getStitchedImage().empty() ? 0 : 1;
    vx::setEventPump(previous);
}
BENCHMARK(BM_MarkerStitchingAgainstDetection)->Iterations(4)->Unit(benchmark::kMillisecond)->UseManualTime();

// The run's own stage: one frame warped into the canvas (a 800 x 800 window,
// one pool task per canvas row).
void BM_MarkerWarpFrame(benchmark::State &state)
{
    ModelArucoMarkerIS model;
    BusinessArucoMarkerIS worker(&model, QString());
    cv::Mat frame(kFrame, CV_8UC3);
    cv::randu(frame, 0, 255);
    const cv::Mat mask = worker.createWeightMask(kFrame.width, kFrame.height);
    cv::Mat canvas = cv::Mat::zeros(kBoard, CV_8UC3);
    cv::Mat weights = cv::Mat::zeros(kBoard, CV_8UC1);
    // Row-major 3 × 3 homography, slightly scaled and turned, shifting the frame to about (700,
    // 600) so it lies inside the 2800 × 2000 canvas.
    const std::vector<double> transform{1.02, 0.01, 700, -0.01, 1.02, 600, 0, 0, 1};
    for (auto _ : state) {
        // Cleared each time so the final count covers only the last warp.
        weights.setTo(0);
        worker.warpIntoCanvas(frame, mask, canvas, weights, transform, 400);
    }
    // Canvas pixels the frame reached, as a check that the warp wrote something.
    state.counters["pixels"] = cv::countNonZero(weights);
}
BENCHMARK(BM_MarkerWarpFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
