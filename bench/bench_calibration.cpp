// The calibration run against the bare OpenCV calls on the same 20 JPEG
// views of a 9 x 6 chessboard at 1920 x 1080 (rendered with a known camera
// and distortion), in one process: ours is the module's whole run with the
// program's default settings (search with refinement, calibration, file,
// every picture undistorted), its pauses replaced by a no-op pump; the bare
// side reads each picture, calls cv::findChessboardCorners and then
// cv::calibrateCamera once. Counters: op_ms, bare_ms, ratio, and the focal
// length each side found against the truth.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>

#include "BenchCompare.h"
#include "BenchMain.h"
#include "CalibrationFixtures.h"
#include "drawing/EventPump.h"
#include "modules/calibration/BusinessCameraCalibration.h"
#include "modules/calibration/ModelCameraCalibration.h"

namespace {
constexpr int kViews = 20;

void BM_CalibrationRun1080p(benchmark::State &state)
{
    QTemporaryDir dir;
    const calibfixture::Camera camera = calibfixture::pinholeCamera(cv::Size(1920, 1080));
    const calibfixture::Board board;
    const QStringList paths = calibfixture::writeViews(dir.path(), "view", camera, board, kViews);
    const QString file = dir.filePath("calibration.xml");
    const vx::EventPumpFunction previous = vx::setEventPump([](int) {});

    double ourFx = 0.0;
    double bareFx = 0.0;
    const auto runOurs = [&] {
        ModelCameraCalibration model;
        BusinessCameraCalibration business(&model);
        model.addCalibrationPictures(paths);
        model.setCalibrationFilePath(file.toStdString());
        const QString text = business.createCalibrationFile();
        if (!text.startsWith("Calibration succeeded."))
            state.SkipWithError(qPrintable(text));
        cv::FileStorage fs(file.toStdString(), cv::FileStorage::READ);
        cv::Mat k;
        fs["camera_matrix"] >> k;
        ourFx = k.empty() ? 0.0 : k.at<double>(0, 0);
    };
    const auto runBare = [&] {
        std::vector<std::vector<cv::Point2f>> imagePoints;
        cv::Size size;
        for (const QString &path : paths) {
            const cv::Mat image = cv::imread(path.toStdString(), cv::IMREAD_COLOR);
            std::vector<cv::Point2f> corners;
            if (cv::findChessboardCorners(image, board.size, corners)) {
                imagePoints.push_back(corners);
                size = image.size();
            }
        }
        const std::vector<std::vector<cv::Point3f>> objectPoints(imagePoints.size(),
                                                                 calibfixture::boardPoints(board));
        cv::Mat k;
        cv::Mat d;
        std::vector<cv::Mat> rvecs;
        std::vector<cv::Mat> tvecs;
        cv::calibrateCamera(objectPoints, imagePoints, size, k, d, rvecs, tvecs);
        bareFx = k.at<double>(0, 0);
    };
    vxbench::compare(state, runOurs, runBare);
    vx::setEventPump(previous);
    state.counters["fx_true"] = camera.K(0, 0);
    state.counters["fx_ours"] = ourFx;
    state.counters["fx_bare"] = bareFx;
}
BENCHMARK(BM_CalibrationRun1080p)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
