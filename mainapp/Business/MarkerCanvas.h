#pragma once
// Putting frames into the marker stitching canvas: a per-pixel maximum of
// weights, no blending. Every frame pixel weighs most at the frame centre and
// nothing on the inscribed circle; a canvas pixel takes a frame's pixel only
// when that weight is higher than the one it holds. Plain data only: which
// rows run on which thread is the caller's business.

#include <opencv2/core.hpp>
#include <cstdint>
#include <functional>
#include <vector>

// W x H, 8 bits: r - d - 1 inside the inscribed circle of radius
// r = min(W, H) / 2 (d the distance from the centre), normalised to 0..255;
// outside the circle the value nearest 255 / r.
cv::Mat createMarkerWeightMask(int width, int height);

// Canvas rows [minY, maxY) and columns [minX, maxX) that the frame's central
// window (half-size a) covers under the transform, already limited to the
// canvas. Not valid when the transform is degenerate (a mapped corner not
// finite, or the inverse not bringing the window's corners back within half
// a pixel) or the box misses the canvas.
struct MarkerWarpBox {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    bool valid = false;
    bool degenerate = false;
};
MarkerWarpBox markerWarpBox(int frameWidth, int frameHeight, const std::vector<double> &frameToCanvas, int a,
                            const cv::Size &canvasSize);

// One canvas row: every column of the box whose frame position (through
// canvasToFrame) is a finite point inside the frame takes the frame pixel
// there (cut toward zero) when its mask weight is strictly above the weight
// map's. stop is asked once, before the row: a stopped run writes nothing more.
void warpMarkerCanvasRow(int y, const MarkerWarpBox &box, const std::vector<double> &canvasToFrame,
                         const cv::Mat &frame, const cv::Mat &mask, cv::Mat &canvas, cv::Mat &weights,
                         const std::function<bool()> &stop);

// The final weight map as colour maps: empty pixels take the smallest weight
// above 0 (255 when there is none) in the map itself, which is then
// normalised to 0..255 in place; turbo gets COLORMAP_TURBO, bone COLORMAP_BONE.
void createMarkerWeightColorMaps(cv::Mat weights, cv::Mat &turbo, cv::Mat &bone);

// Peak memory of a run onto a canvas of the given size, in bytes: per
// canvas pixel the canvas (3 bytes) and its weights (1), the window's picture
// of the canvas and the one that replaces it at each frame (4 + 4), and at the
// end the coverage (1) and the two colour maps with their working copies
// (3 + 3 + 2); beside that a fixed share for frames, detection and the
// module itself.
std::uint64_t markerRunMemoryEstimate(int canvasWidth, int canvasHeight);

// Memory this process can still take, in bytes: the system's available
// memory, and under an address-space limit no more than what is left of
// that. The largest value when neither is known.
std::uint64_t availableProcessMemory();
