// Cost of the contour detection and of the mask against the bare OpenCV
// calls they make, on a 20-megapixel picture. The contour operator also
// creates one element per vertex and per polygon and frees the set the new
// one supersedes (from the event loop, timed with it, as the bare side frees
// its previous polygons); goal for 10,000 contours: within 1.10 times the
// bare detection, as for the other operators. The mask's setInput should
// cost no more than its kernel (goal: at most 1.10). Each iteration times
// both, in alternating order; the counters give the mean times and their
// ratio.
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <opencv2/imgproc.hpp>

#include "drawing/VxGraphicsItemMaskPoint.h"
#include "pipeline/OpRasToRasMask.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

#include "BenchCompare.h"
#include "BenchMain.h"

namespace {

using vxbench::compare;

constexpr int kRows = 3648;
constexpr int kCols = 5472;
constexpr int kGrid = 100; // 100 x 100 parts: 10,000 contours

// Edge-stage output of 10,000 small parts: filled ellipses and rectangles at
// random sizes and angles, white on black, three equal channels.
const cv::Mat &partsPicture()
{
    static const cv::Mat picture = [] {
        cv::Mat m(kRows, kCols, CV_8UC3, cv::Scalar::all(0));
        cv::RNG rng(20240607);
        const double cellW = static_cast<double>(kCols) / kGrid;
        const double cellH = static_cast<double>(kRows) / kGrid;
        for (int row = 0; row < kGrid; ++row) {
            for (int col = 0; col < kGrid; ++col) {
                const cv::Point2f centre(static_cast<float>((col + 0.5) * cellW), static_cast<float>((row + 0.5) * cellH));
                // At most 22 x 16 px: any rotation stays inside its 54 x 36 px cell.
                const cv::Size2f size(static_cast<float>(rng.uniform(14.0, 22.0)),
                                      static_cast<float>(rng.uniform(10.0, 16.0)));
                const float angle = static_cast<float>(rng.uniform(0.0, 180.0));
                if ((row + col) % 2)
                    cv::ellipse(m, cv::RotatedRect(centre, size, angle), cv::Scalar::all(255), cv::FILLED);
                else {
                    cv::Point2f corners[4];
                    cv::RotatedRect(centre, size, angle).points(corners);
                    std::vector<cv::Point> polygon;
                    for (const cv::Point2f &c : corners)
                        polygon.emplace_back(cvRound(c.x), cvRound(c.y));
                    cv::fillConvexPoly(m, polygon, cv::Scalar::all(255));
                }
            }
        }
        return m;
    }();
    return picture;
}

// A photo-like picture for the mask: gradient, shapes and noise.
const cv::Mat &photo20mp()
{
    static const cv::Mat photo = [] {
        cv::Mat m(kRows, kCols, CV_8UC3);
        for (int y = 0; y < kRows; ++y) {
            auto *row = m.ptr<cv::Vec3b>(y);
            for (int x = 0; x < kCols; ++x)
                row[x] = cv::Vec3b(static_cast<uchar>(90 + 60 * x / kCols), static_cast<uchar>(110 + 50 * y / kRows),
                                   static_cast<uchar>(140 + 40 * (x + y) / (kRows + kCols)));
        }
        cv::RNG rng(20240101);
        for (int i = 0; i < 400; ++i) {
            const cv::Point c(rng.uniform(0, kCols), rng.uniform(0, kRows));
            const cv::Scalar colour(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
            cv::circle(m, c, rng.uniform(20, 300), colour, cv::FILLED, cv::LINE_AA);
        }
        cv::Mat noise(m.size(), CV_8UC3);
        rng.fill(noise, cv::RNG::NORMAL, 0, 6);
        cv::add(m, noise, m, cv::noArray(), CV_8UC3);
        return m;
    }();
    return photo;
}

// What the bare detection makes, kept until the next one exists, as the
// operator keeps its set until the next detection.
struct BarePolygons {
    std::vector<std::vector<cv::Point>> held;
};

void BM_Contours10k(benchmark::State &state)
{
    const cv::Mat &picture = partsPicture();
    OpRasToVecFindAndApproxContours op("FindAndApproxContours_1");
    op.setRetrievalMode(1);
    op.setApproximationMethod(3);
    op.setEpsilon(3.0);
    BarePolygons bare;
    compare(
        state,
        [&] {
            op.setInput(picture);
            // The superseded set is freed from the event loop.
            QCoreApplication::sendPostedEvents();
        },
        [&] {
            cv::Mat grey;
            cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
            std::vector<std::vector<cv::Point>> contours;
            std::vector<cv::Vec4i> hierarchy;
            cv::findContours(grey, contours, hierarchy, cv::RETR_LIST, cv::CHAIN_APPROX_TC89_KCOS);
            std::vector<std::vector<cv::Point>> polygons;
            polygons.reserve(contours.size());
            std::vector<cv::Point> approximation;
            for (const auto &contour : contours) {
                cv::approxPolyDP(contour, approximation, 3.0, true);
                if (approximation.size() >= 3)
                    polygons.push_back(approximation);
            }
            bare.held = std::move(polygons); // frees the previous ones
        });
    const int elements = op.getOutput().size();
    const int polygons = static_cast<int>(bare.held.size());
    state.counters["polygons"] = polygons;
    state.counters["elements"] = elements;
    if (polygons != kGrid * kGrid)
        state.SkipWithError(("the picture holds " + std::to_string(polygons) + " polygons, not 10,000").c_str());
}

// Moves the mask's top-right corner inwards, as a drag and release do.
void dragTopRightCorner(OpRasToRasMask &op, QPointF to)
{
    QGraphicsScene scene;
    op.addToScene(&scene, 10);
    for (QGraphicsItem *item : scene.items()) {
        if (item->type() == VxGraphicsItemMaskPoint::Type && item->pos() == QPointF(kCols, 0)) {
            item->setPos(to);
            QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
            release.setButton(Qt::LeftButton);
            scene.sendEvent(item, &release);
        }
    }
}

void BM_Mask(benchmark::State &state)
{
    const cv::Mat &photo = photo20mp();
    const bool dragged = state.range(0) != 0;
    OpRasToRasMask op("Mask_1");
    op.setActive(true);
    op.setInput(photo);
    std::vector<cv::Point> corners{{0, 0}, {kCols, 0}, {kCols, kRows}, {0, kRows}};
    if (dragged) {
        dragTopRightCorner(op, QPointF(kCols * 0.7, kRows * 0.1));
        corners[1] = cv::Point(static_cast<int>(kCols * 0.7), static_cast<int>(kRows * 0.1));
    }
    cv::Mat bareHeld;
    compare(
        state, [&] { op.setInput(photo); },
        [&] {
            cv::Mat mask(photo.size(), CV_8UC1, cv::Scalar(0));
            const std::vector<std::vector<cv::Point>> contours{corners};
            cv::drawContours(mask, contours, 0, cv::Scalar(255), cv::FILLED, cv::LINE_8);
            cv::Mat result(photo.size(), CV_8UC3, cv::Scalar(255, 255, 255));
            photo.copyTo(result, mask);
            bareHeld = result;
        });
    const cv::Mat out = op.getOutputImage();
    if (dragged && out.at<cv::Vec3b>(0, kCols - 1) != cv::Vec3b(255, 255, 255))
        state.SkipWithError("the dragged corner did not reach the mask");
}

constexpr double kMinSeconds = 3.0;
BENCHMARK(BM_Contours10k)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
// A fixed count: the untouched mask passes the picture on in microseconds, so
// a minimum time of the operator's side would run the bare side for hours.
BENCHMARK(BM_Mask)->ArgName("dragged")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
