// The image stitching run against OpenCV's own stitcher (SCANS mode) on the
// same 3 x 3 set of 2-megapixel tiles in one process: the time ratio, and how
// far each result lies from the known layout (patches of the result found
// in the scene the tiles were cut from).
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching.hpp>

#include "BenchCompare.h"
#include "BenchMain.h"
#include "drawing/EventPump.h"
#include "modules/stitching/ModelImageStitching.h"

namespace {
// Each tile is 1632 by 1224 pixels, so the scene built from kStep below is 3590 by 2692.
const cv::Size kTile(1632, 1224); // 2.0 MP
const double kStep = 0.6;         // 40 % overlap between neighbours

// Fills the scene with blurred uniform noise, then draws one filled circle per 1500 pixels of area
// (6442 on the 3590 by 2692 scene). The fixed seed makes every run produce the same scene.
cv::Mat sceneTexture(cv::Size size)
{
    cv::RNG rng(20261214);
    cv::Mat scene(size, CV_8UC3);
    rng.fill(scene, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::GaussianBlur(scene, scene, cv::Size(0, 0), 1.5);
    for (int i = 0; i < size.area() / 1500; ++i) {
        const cv::Point c(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Scalar colour(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
        cv::circle(scene, c, rng.uniform(3, 18), colour, cv::FILLED, cv::LINE_AA);
    }
    return scene;
}

// origins, tiles and paths share one index: entry i of each describes the same tile.
struct TileSet {
    cv::Mat scene;
    std::vector<cv::Point> origins; // scene position of each tile, centre tile first
    std::vector<cv::Mat> tiles;
    QStringList paths;
};

// Built once per process and cached in a static. Later calls return the same set, and its paths
// still name the folder given first, whatever folder they pass.
TileSet &tileSet(const QString &folder)
{
    static TileSet set;
    if (!set.tiles.empty())
        return set;
    // Neighbouring tiles start 979 px apart across and 734 px apart down, so the scene is two
    // steps plus one tile wide and high.
    const int sx = int(kTile.width * kStep), sy = int(kTile.height * kStep);
    set.scene = sceneTexture(cv::Size(2 * sx + kTile.width, 2 * sy + kTile.height));
    std::vector<cv::Point> grid;
    // The other eight origins follow row by row, with the centre cell (1, 1) skipped so it is not
    // listed twice.
    grid.emplace_back(sx, sy); // the centre tile overlaps all others: it goes first
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != 1 || c != 1)
                grid.emplace_back(c * sx, r * sy);
    for (size_t i = 0; i < grid.size(); ++i) {
        set.origins.push_back(grid[i]);
        // clone() copies the pixels out of the scene, so each tile owns its own data rather than
        // viewing the scene.
        set.tiles.push_back(set.scene(cv::Rect(grid[i], kTile)).clone());
        const QString path = folder + QString("/tile%1.jpg").arg(i);
        cv::imwrite(path.toStdString(), set.tiles.back(), {cv::IMWRITE_JPEG_QUALITY, 95});
        set.paths << path;
    }
    return set;
}

// Displacement of the result's patch at topLeft from sceneTopLeft, found within +-radius.
cv::Point2d locate(const cv::Mat &result, cv::Point topLeft, const cv::Mat &scene, cv::Point sceneTopLeft, int radius,
                   int patch = 48)
{
    // The search window is the patch grown by radius on every side and clipped to the scene. A
    // clip that leaves it narrower than the patch gives NAN.
    cv::Rect window(sceneTopLeft - cv::Point(radius, radius), cv::Size(patch + 2 * radius, patch + 2 * radius));
    window &= cv::Rect(0, 0, scene.cols, scene.rows);
    if (window.width < patch || window.height < patch)
        return {NAN, NAN};
    cv::Mat score;
    // TM_SQDIFF_NORMED scores lower for a closer match, so the best place is the minimum and not
    // the maximum.
    cv::matchTemplate(scene(window), result(cv::Rect(topLeft, cv::Size(patch, patch))), score, cv::TM_SQDIFF_NORMED);
    cv::Point best;
    double lowest = 0;
    cv::minMaxLoc(score, &lowest, nullptr, &best);
    if (lowest > 0.2)
        return {NAN, NAN}; // no match: a seam or uncovered canvas
    // Converts the best place from window coordinates to a shift from sceneTopLeft. With radius 12
    // and no clipping, a perfect match at sceneTopLeft gives best (12, 12) and a shift of (0, 0).
    return cv::Point2d(window.x + best.x - sceneTopLeft.x, window.y + best.y - sceneTopLeft.y);
}

struct LayoutError {
    double maxPx = 0, meanPx = 0;
    int patches = 0;
};

// Error of a result against the scene, given where its pixel (0, 0) lies
// in the scene; a sceneOrigin of NAN is found from the result's centre patch.
LayoutError layoutError(const cv::Mat &result, const cv::Mat &scene, cv::Point2d sceneOrigin)
{
    LayoutError e;
    // An empty result, such as an unread file, yields NAN errors and no patches.
    if (result.empty())
        return {NAN, NAN, 0};
    const int patch = 48;
    if (std::isnan(sceneOrigin.x)) {
        // The centre patch is searched over the whole scene with no score limit, so it always
        // yields some origin, even a poor one.
        const cv::Point centre(result.cols / 2 - patch / 2, result.rows / 2 - patch / 2);
        cv::Mat score;
        cv::matchTemplate(scene, result(cv::Rect(centre, cv::Size(patch, patch))), score, cv::TM_SQDIFF_NORMED);
        cv::Point best;
        cv::minMaxLoc(score, nullptr, nullptr, &best);
        sceneOrigin = cv::Point2d(best.x - centre.x, best.y - centre.y);
    }
    double sum = 0;
    // Samples a 48 px patch every 160 px, keeping a 16 px margin from each edge, and compares each
    // with the scene within 12 px. Patches that find no match are left out of both max and mean.
    for (int r = 16; r + patch < result.rows - 16; r += 160)
        for (int c = 16; c + patch < result.cols - 16; c += 160) {
            const cv::Point sceneAt(int(std::lround(c + sceneOrigin.x)), int(std::lround(r + sceneOrigin.y)));
            const cv::Point2d d = locate(result, {c, r}, scene, sceneAt, 12, patch);
            if (std::isnan(d.x))
                continue;
            const double px = std::hypot(d.x, d.y);
            e.maxPx = std::max(e.maxPx, px);
            sum += px;
            ++e.patches;
        }
    // The mean is NAN when no patch matched, so a result with no matches is never reported as a
    // zero error.
    e.meanPx = e.patches ? sum / e.patches : NAN;
    return e;
}

// Stage times of our run, from the moments its progress steps are
// published: every step publishes Progress + 5 before its work, the blend
// reports rows towards 99, the end publishes 100.
struct StageClock {
    using Clock = std::chrono::steady_clock;
    // emplace leaves an existing entry untouched, so a repeated value keeps its first time.
    std::map<int, Clock::time_point> firstAt; // progress value -> first publication
    Clock::time_point lastRow, end;

    void record(int value)
    {
        const Clock::time_point now = Clock::now();
        // The value 0 is not recorded.
        if (value == 100)
            end = now;
        else if (value > 0)
            firstAt.emplace(value, now);
        // Every value from 41 to 99 counts as a blend row, so lastRow ends as the time of the last
        // row reported before 100.
        if (value > 40 && value < 100)
            lastRow = now;
    }
    double msBetween(int from, int to) const
    {
        // Gives NAN when either step was never published, and the counter shows that rather than a
        // zero.
        const auto a = firstAt.find(from), b = firstAt.find(to);
        if (a == firstAt.end() || b == firstAt.end())
            return NAN;
        return std::chrono::duration<double, std::milli>(b->second - a->second).count();
    }
    // Without match pictures: 5 read, 10 SIFT, 15 match, 20 points,
    // 25 RANSAC, 30 weights, 35 canvas, 40 band split and blend rows.
    void report(benchmark::State &state) const
    {
        state.counters["t_read_ms"] = msBetween(5, 10);
        state.counters["t_sift_ms"] = msBetween(10, 15);
        state.counters["t_match_ms"] = msBetween(15, 20);
        state.counters["t_ransac_ms"] = msBetween(25, 30);
        state.counters["t_weights_ms"] = msBetween(30, 35);
        state.counters["t_canvas_ms"] = msBetween(35, 40);
        const auto blendStart = firstAt.find(40);
        // The blend and write times are set only when a row came after step 40. Otherwise both
        // counters are absent.
        if (blendStart != firstAt.end() && lastRow > blendStart->second) {
            state.counters["t_blend_ms"] = std::chrono::duration<double, std::milli>(lastRow - blendStart->second).count();
            state.counters["t_write_ms"] = std::chrono::duration<double, std::milli>(end - lastRow).count();
        }
    }
};

void BM_StitchTiles3x3(benchmark::State &state)
{
    QTemporaryDir dir;
    TileSet &set = tileSet(dir.path());
    // A pump that does nothing is installed for the timed runs. The previous one is put back after
    // the comparison.
    const vx::EventPumpFunction previous = vx::setEventPump([](int) {});
    cv::Mat ours, theirs;
    QString ourResult;
    cv::Point2d ourOrigin(NAN, NAN);
    cv::Stitcher::Status theirStatus = cv::Stitcher::OK;
    StageClock stages;

    vxbench::compare(
        state,
        [&] {
            ModelImageStitching model;
            int dx = 0, dy = 0;
            const rx::Subscription s = model.getObservableProgressMessage().subscribe([&](const QString &m) {
                // A message such as "Dx: 12, Dy: -3" splits on ": " and ", " into Dx, 12, Dy, -3,
                // so parts 1 and 3 hold the shift.
                if (m.startsWith("Dx: ")) {
                    const QStringList parts = m.split(QRegularExpression("[:,] *"));
                    dx = parts.value(1).toInt();
                    dy = parts.value(3).toInt();
                }
            });
            // Reset before each of our runs, so only the last run's stage times are reported.
            stages = StageClock();
            const rx::Subscription p = model.getObservableProgress().subscribe([&](int v) { stages.record(v); });
            model.setResultPathAndName(dir.filePath("ours.jpg"));
            ourResult = model.stitchImages(set.paths);
            // Both subscriptions are ended before dx, dy and this run's scope go away, because
            // their callbacks hold references to them.
            s.unsubscribe();
            p.unsubscribe();
            // Canvas pixel (0, 0) is the centre tile's (dx, dy).
            ourOrigin = cv::Point2d(set.origins[0].x + dx, set.origins[0].y + dy);
        },
        [&] {
            std::vector<cv::Mat> pictures;
            for (const QString &path : set.paths)
                pictures.push_back(cv::imread(path.toStdString()));
            // SCANS mode is OpenCV's mode for flat scans under an affine model, which matches
            // tiles cut from one flat scene.
            cv::Ptr<cv::Stitcher> stitcher = cv::Stitcher::create(cv::Stitcher::SCANS);
            theirStatus = stitcher->stitch(pictures, theirs);
            cv::imwrite(dir.filePath("theirs.jpg").toStdString(), theirs);
        });
    vx::setEventPump(previous);

    // Our run returns a status string rather than the image, so the result is read back from the
    // file it wrote.
    ours = cv::imread(dir.filePath("ours.jpg").toStdString());
    const LayoutError ourError = layoutError(ours, set.scene, ourOrigin);
    // When OpenCV's stitcher fails, its error is NAN with no patches rather than a measure of an
    // empty image.
    const LayoutError theirError = theirStatus == cv::Stitcher::OK ? layoutError(theirs, set.scene, {NAN, NAN})
                                                                   : LayoutError{NAN, NAN, 0};
    stages.report(state);
    // These two counters show 1 for success and 0 otherwise.
    state.counters["ours_ok"] = ourResult == ModelImageStitching::kSuccessful;
    state.counters["stitcher_ok"] = theirStatus == cv::Stitcher::OK;
    state.counters["ours_max_px"] = ourError.maxPx;
    state.counters["ours_mean_px"] = ourError.meanPx;
    state.counters["ours_patches"] = ourError.patches;
    state.counters["stitcher_max_px"] = theirError.maxPx;
    state.counters["stitcher_mean_px"] = theirError.meanPx;
    state.counters["stitcher_patches"] = theirError.patches;
    state.SetLabel(QString("ours %1x%2, stitcher %3x%4, scene %5x%6")
                       .arg(ours.cols)
                       .arg(ours.rows)
                       .arg(theirs.cols)
                       .arg(theirs.rows)
                       .arg(set.scene.cols)
                       .arg(set.scene.rows)
                       .toStdString());
}
// The benchmark makes one iteration, and the time it reports is the one set by hand rather than
// the loop's own clock.
BENCHMARK(BM_StitchTiles3x3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
