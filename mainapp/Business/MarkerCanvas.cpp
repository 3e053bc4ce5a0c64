#include "Business/MarkerCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif
#include <opencv2/imgproc.hpp>

#include "Business/Homography.h"

cv::Mat createMarkerWeightMask(int width, int height)
{
    cv::Mat weights = cv::Mat::zeros(height, width, CV_32F);
    const float r = static_cast<float>(std::min(height, width) / 2);
    const int cx = width / 2;
    const int cy = height / 2;
    for (int i = 0; i < height; ++i) {
        float *row = weights.ptr<float>(i);
        const double dy = i - cy;
        for (int j = 0; j < width; ++j) {
            const double dx = j - cx;
            const auto d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
            if (d <= r)
                row[j] = r - d - 1;
        }
    }
    cv::Mat mask;
    cv::normalize(weights, mask, 0, 255, cv::NORM_MINMAX, CV_8U);
    return mask;
}

namespace {

// transformPoint in double precision throughout.
cv::Point2d mapExactly(const std::vector<double> &h, double x, double y)
{
    double w = h[6] * x + h[7] * y + h[8];
    if (w == 0.0)
        w = 1.0;
    return {(h[0] * x + h[1] * y + h[2]) / w, (h[3] * x + h[4] * y + h[5]) / w};
}

// A frame pixel is taken by cutting its position: a transform whose inverse
// brings a point back further than this does not hold the frame's geometry.
constexpr double kRoundTripTolerance = 0.5;

} // namespace

MarkerWarpBox markerWarpBox(int frameWidth, int frameHeight, const std::vector<double> &frameToCanvas, int a,
                            const cv::Size &canvasSize)
{
    MarkerWarpBox box;
    box.degenerate = true;
    if (frameToCanvas.size() != 9)
        return box;
    const int cx = frameWidth / 2;
    const int cy = frameHeight / 2;
    const cv::Point2f corners[4] = {{float(cx - a), float(cy - a)},
                                    {float(cx - a), float(cy + a)},
                                    {float(cx + a), float(cy - a)},
                                    {float(cx + a), float(cy + a)}};
    // A nearly singular fit (markers scaled to far below a pixel, say) has
    // a finite inverse that takes the whole canvas from one frame pixel:
    // the window must come back where it was.
    const std::vector<double> canvasToFrame = invertHomography(frameToCanvas);
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const cv::Point2f &corner : corners) {
        const cv::Point2f p = transformPoint(frameToCanvas, corner);
        // Nothing may be cast to int from a non-finite value.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return box;
        const cv::Point2d exact = mapExactly(frameToCanvas, corner.x, corner.y);
        const cv::Point2d back = mapExactly(canvasToFrame, exact.x, exact.y);
        if (!(std::hypot(back.x - corner.x, back.y - corner.y) <= kRoundTripTolerance))
            return box;
        minX = std::min(minX, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minY = std::min(minY, double(p.y));
        maxY = std::max(maxY, double(p.y));
    }
    box.degenerate = false;
    // Cut toward zero, then limit to the canvas: rows and columns outside it
    // could change nothing, and a near-degenerate transform could make the
    // box larger than any int.
    const auto cut = [](double v, int low, int high) {
        return static_cast<int>(std::trunc(std::clamp(v, double(low), double(high))));
    };
    box.minX = cut(minX, 0, canvasSize.width);
    box.maxX = cut(maxX, 0, canvasSize.width);
    box.minY = cut(minY, 0, canvasSize.height);
    box.maxY = cut(maxY, 0, canvasSize.height);
    box.valid = box.minX < box.maxX && box.minY < box.maxY;
    return box;
}

void warpMarkerCanvasRow(int y, const MarkerWarpBox &box, const std::vector<double> &canvasToFrame,
                         const cv::Mat &frame, const cv::Mat &mask, cv::Mat &canvas, cv::Mat &weights,
                         const std::function<bool()> &stop)
{
    if (y < 0 || y >= canvas.rows || canvasToFrame.size() != 9)
        return;
    // Nothing changes the stop flag while the warp's caller waits, and its
    // getter takes a lock: reading it per pixel only made the rows contend.
    if (stop && stop())
        return;
    const int channels = frame.channels();
    const float maxFx = static_cast<float>(frame.cols - 1);
    const float maxFy = static_cast<float>(frame.rows - 1);
    uchar *canvasRow = canvas.ptr<uchar>(y);
    uchar *weightRow = weights.ptr<uchar>(y);
    const int lastX = std::min(box.maxX, canvas.cols);
    // transformPoint's arithmetic, written out so the row's constant terms
    // stay in registers across the row (same operations, same results).
    const double *h = canvasToFrame.data();
    const double yd = static_cast<float>(y);
    const double wRow = h[7] * yd;
    const double xRow = h[1] * yd;
    const double yRow = h[4] * yd;
    for (int x = std::max(box.minX, 0); x < lastX; ++x) {
        const double xd = static_cast<float>(x);
        double w = h[6] * xd + wRow + h[8];
        if (w == 0.0)
            w = 1.0;
        const cv::Point2f p(static_cast<float>((h[0] * xd + xRow + h[2]) / w),
                            static_cast<float>((h[3] * xd + yRow + h[5]) / w));
        if (std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0 && p.x <= maxFx && p.y >= 0 && p.y <= maxFy) {
            const int fx = static_cast<int>(p.x);
            const int fy = static_cast<int>(p.y);
            const uchar m = mask.at<uchar>(fy, fx);
            if (m > weightRow[x]) {
                const uchar *source = frame.ptr<uchar>(fy) + fx * channels;
                std::copy(source, source + channels, canvasRow + x * channels);
                weightRow[x] = m;
            }
        }
    }
}

void createMarkerWeightColorMaps(cv::Mat weights, cv::Mat &turbo, cv::Mat &bone)
{
    cv::Mat filled = weights.clone();
    filled.setTo(255, filled == 0);
    double smallest = 255.0;
    cv::minMaxLoc(filled, &smallest);
    weights.setTo(smallest, weights == 0);
    cv::normalize(weights, weights, 0, 255, cv::NORM_MINMAX, CV_8U);
    cv::applyColorMap(weights, turbo, cv::COLORMAP_TURBO);
    cv::applyColorMap(weights, bone, cv::COLORMAP_BONE);
}

namespace {
constexpr std::uint64_t kRunBytesPerCanvasPixel = 21;
constexpr std::uint64_t kRunFixedBytes = 256ull << 20;
} // namespace

std::uint64_t markerRunMemoryEstimate(int canvasWidth, int canvasHeight)
{
    const std::uint64_t pixels = std::uint64_t(std::max(canvasWidth, 0)) * std::uint64_t(std::max(canvasHeight, 0));
    return pixels * kRunBytesPerCanvasPixel + kRunFixedBytes;
}

std::uint64_t availableProcessMemory()
{
    std::uint64_t available = std::numeric_limits<std::uint64_t>::max();
#if defined(__linux__)
    if (FILE *meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        while (std::fgets(line, sizeof line, meminfo))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                available = std::uint64_t(kib) * 1024u;
                break;
            }
        std::fclose(meminfo);
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::uint64_t used = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            unsigned long long pages = 0;
            if (std::fscanf(statm, "%llu", &pages) == 1)
                used = std::uint64_t(pages) * std::uint64_t(sysconf(_SC_PAGESIZE));
            std::fclose(statm);
        }
        const std::uint64_t cap = std::uint64_t(limit.rlim_cur);
        available = std::min(available, cap > used ? cap - used : 0);
    }
#endif
    return available;
}
