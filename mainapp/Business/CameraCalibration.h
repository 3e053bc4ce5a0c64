#pragma once
// The steps of a camera calibration on plain data: the pattern search in one
// picture, the board grid, the pinhole or fisheye calibration with its
// per-view re-projection errors, the undistortion maps and the calibration
// file (OpenCV file storage, always XML). No Qt, no settings, no reporting:
// which pictures, which settings and what the user is told is the caller's
// business (BusinessCameraCalibration).

#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace calibration {

// Pattern kinds of the settings.
enum PatternKind { Chessboard = 1, SymmetricCirclesGrid = 2, AsymmetricCirclesGrid = 3 };

// Searches the pattern in a BGR picture. Chessboards: flags 15 (adaptive
// threshold, normalise, filter quads, fast check), 7 without the fast check
// for the fisheye model, then 11 x 11 sub-pixel refinement. Circle grids:
// a default SimpleBlobDetector. Any other kind finds nothing.
bool findPattern(const cv::Mat &image, cv::Size boardSize, int patternKind, bool fisheye,
                 std::vector<cv::Point2f> &points);

// The board's points on z = 0, row after row (i = 0 .. height - 1, within a
// row j = 0 .. width - 1): chessboards and symmetric grids (j s, i s),
// asymmetric grids ((2j + i mod 2) s, i s). Unknown kinds give none.
std::vector<cv::Point3f> boardCornerPositions(cv::Size boardSize, float squareSize, int patternKind);

// "flags:" and the names of the set flags of the pinhole or fisheye table;
// empty for 0.
std::string flagsComment(int flags, bool fisheye);

struct Result {
    bool ok = false;            // every intrinsic value finite
    double rms = 0.0;           // as the calibration reports it
    double totalAvgErr = 0.0;   // sqrt(sum e^2 / sum n) over all views
    cv::Mat cameraMatrix;       // 3 x 3, CV_64F
    cv::Mat distCoeffs;         // 8 x 1 (pinhole) or 4 x 1 (fisheye), CV_64F
    std::vector<cv::Mat> rvecs; // 3 x 1, CV_64F, one per view
    std::vector<cv::Mat> tvecs;
    std::vector<float> perViewErrors; // sqrt(e^2 / n) per view
    std::vector<cv::Point3f> boardPoints;
};

// Calibrates from the found point lists (all of one board). Pinhole:
// calibrateCameraRO with the standard method (fixed point -1) and the LU
// solver, 30 iterations; fisheye: fisheye::calibrate, 100 iterations. The
// start matrix is the identity with fx = aspectRatio when flag 2 is set.
// May throw cv::Exception on degenerate data.
Result calibrate(cv::Size imageSize, const std::vector<std::vector<cv::Point2f>> &imagePoints,
                 const std::vector<cv::Point3f> &boardPoints, int flags, float aspectRatio, bool fisheye);

// Per-view errors and the overall error of a calibration (filled into result).
void measureReprojectionErrors(const std::vector<std::vector<cv::Point2f>> &imagePoints, bool fisheye,
                               Result &result);

// Maps (CV_16SC2) that show the whole undistorted picture: pinhole with
// getOptimalNewCameraMatrix alpha 1, fisheye with balance 1.
void undistortionMaps(const cv::Mat &cameraMatrix, const cv::Mat &distCoeffs, cv::Size imageSize, bool fisheye,
                      cv::Mat &map1, cv::Mat &map2);

// What the calibration file holds besides the result.
struct FileSettings {
    cv::Size boardSize;
    float squareSize = 0.0f;
    float aspectRatio = 0.0f;
    int flags = 0;
    bool fisheye = false;
    bool writeImagePoints = true;
    bool writeExtrinsicParameters = true;
    bool writeGridPoints = true;
};

// The calibration file's text, OpenCV XML whatever name it is saved under
// (the undistortion operator reads XML only). Made in memory, so that the
// caller writes the file whole or not at all; OpenCV's own errors throw
// cv::Exception.
std::string calibrationFileText(const FileSettings &settings, cv::Size imageSize, const Result &result,
                                const std::vector<std::vector<cv::Point2f>> &imagePoints);

} // namespace calibration
