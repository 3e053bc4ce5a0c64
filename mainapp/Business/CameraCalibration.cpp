/*
 * Turns pictures of a calibration board into an OpenCV camera calibration and its saved text.
 * findPattern gives one point list per picture, and boardCornerPositions gives the board grid on z
 * = 0. calibrate pairs every list with that one grid, runs the pinhole or fisheye solver and then
 * measureReprojectionErrors, which reads the grid, poses and intrinsics that calibrate has just
 * stored in the Result. undistortionMaps and calibrationFileText take that Result afterwards;
 * nothing here keeps state between calls.
 */
#include "Business/CameraCalibration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace calibration {

bool findPattern(const cv::Mat &image, cv::Size boardSize, int patternKind, bool fisheye,
                 std::vector<cv::Point2f> &points)
{
    points.clear();
    if (image.empty())
        return false;
    bool found = false;
    switch (patternKind) {
    case Chessboard: {
        int flags = cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE | cv::CALIB_CB_FILTER_QUADS;
        // The fast check rejects strongly distorted fisheye boards.
        if (!fisheye)
            flags |= cv::CALIB_CB_FAST_CHECK;
        found = cv::findChessboardCorners(image, boardSize, points, flags);
        if (found) {
            cv::Mat grey;
            // cornerSubPix needs one channel, so the BGR picture is converted; OpenCV reads
            // Size(11, 11) as half the window side, so each corner is refined in a 23 x 23 window,
            // with no dead zone, for up to 30 iterations or until it moves less than 0.0001.
            cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
            cv::cornerSubPix(grey, points, cv::Size(11, 11), cv::Size(-1, -1),
                             cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.0001));
        }
        break;
    }
    case SymmetricCirclesGrid:
        found = cv::findCirclesGrid(image, boardSize, points, cv::CALIB_CB_SYMMETRIC_GRID,
                                    cv::SimpleBlobDetector::create());
        break;
    case AsymmetricCirclesGrid:
        found = cv::findCirclesGrid(image, boardSize, points, cv::CALIB_CB_ASYMMETRIC_GRID,
                                    cv::SimpleBlobDetector::create());
        break;
    // Any other kind leaves found false, so the caller gets false and an empty list.
    default:
        break;
    }
    if (!found)
        points.clear();
    return found;
}

std::vector<cv::Point3f> boardCornerPositions(cv::Size boardSize, float squareSize, int patternKind)
{
    // The last point of the first row lies at the grid width already, for
    // every kind: (w - 1) s for the square grids, 2 (w - 1) s for the
    // asymmetric one; nothing is adjusted afterwards.
    std::vector<cv::Point3f> points;
    // An unknown kind gives an empty grid, which the caller must not pass on to calibrate.
    if (patternKind != Chessboard && patternKind != SymmetricCirclesGrid && patternKind != AsymmetricCirclesGrid)
        return points;
    for (int i = 0; i < boardSize.height; ++i)
        for (int j = 0; j < boardSize.width; ++j) {
            // Worked example for the asymmetric grid with width 4: row 0 takes columns 0, 2, 4, 6
            // and row 1 takes 1, 3, 5, 7, so with s = 1 the first point of row 1 is (1, 1, 0).
            const int column = patternKind == AsymmetricCirclesGrid ? 2 * j + i % 2 : j;
            points.emplace_back(float(column) * squareSize, float(i) * squareSize, 0.0f);
        }
    return points;
}

std::string flagsComment(int flags, bool fisheye)
{
    if (flags == 0)
        return std::string();
    struct Name {
        int bit;
        const char *text;
    };
    // Bits that neither table holds are ignored, and the names come out in table order, not bit
    // order. Pinhole CALIB_FIX_ASPECT_RATIO | CALIB_ZERO_TANGENT_DIST gives "flags:
    // +fix_aspectRatio +zero_tangent_dist". The two models have separate flag constants, so
    // fisheye chooses which table reads the bits.
    static const Name pinhole[] = {{cv::CALIB_USE_INTRINSIC_GUESS, " +use_intrinsic_guess"},
                                   {cv::CALIB_FIX_ASPECT_RATIO, " +fix_aspectRatio"},
                                   {cv::CALIB_FIX_PRINCIPAL_POINT, " +fix_principal_point"},
                                   {cv::CALIB_ZERO_TANGENT_DIST, " +zero_tangent_dist"},
                                   {cv::CALIB_FIX_K1, " +fix_k1"},
                                   {cv::CALIB_FIX_K2, " +fix_k2"},
                                   {cv::CALIB_FIX_K3, " +fix_k3"},
                                   {cv::CALIB_FIX_K4, " +fix_k4"},
                                   {cv::CALIB_FIX_K5, " +fix_k5"}};
    static const Name fisheyeNames[] = {{cv::fisheye::CALIB_FIX_SKEW, " +fix_skew"},
                                        {cv::fisheye::CALIB_FIX_K1, " +fix_k1"},
                                        {cv::fisheye::CALIB_FIX_K2, " +fix_k2"},
                                        {cv::fisheye::CALIB_FIX_K3, " +fix_k3"},
                                        {cv::fisheye::CALIB_FIX_K4, " +fix_k4"},
                                        {cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC, " +recompute_extrinsic"}};
    std::string comment = "flags:";
    if (fisheye) {
        for (const Name &name : fisheyeNames)
            if (flags & name.bit)
                comment += name.text;
    } else {
        for (const Name &name : pinhole)
            if (flags & name.bit)
                comment += name.text;
    }
    return comment;
}

Result calibrate(cv::Size imageSize, const std::vector<std::vector<cv::Point2f>> &imagePoints,
                 const std::vector<cv::Point3f> &boardPoints, int flags, float aspectRatio, bool fisheye)
{
    Result result;
    result.boardPoints = boardPoints;
    // With CALIB_FIX_ASPECT_RATIO, OpenCV keeps the fx / fy ratio of the start matrix; fy stays 1,
    // so the ratio kept is aspectRatio itself.
    result.cameraMatrix = cv::Mat::eye(3, 3, CV_64F);
    if (flags & cv::CALIB_FIX_ASPECT_RATIO)
        result.cameraMatrix.at<double>(0, 0) = aspectRatio;
    // The coefficient vector sized for each model: 4 for fisheye, 8 for pinhole.
    result.distCoeffs = cv::Mat::zeros(fisheye ? 4 : 8, 1, CV_64F);
    // Every view is paired with the same board grid, one copy per point list.
    const std::vector<std::vector<cv::Point3f>> objectPoints(imagePoints.size(), boardPoints);

    if (fisheye) {
        cv::Mat rvecs;
        cv::Mat tvecs;
        result.rms = cv::fisheye::calibrate(objectPoints, imagePoints, imageSize, result.cameraMatrix,
                                            result.distCoeffs, rvecs, tvecs, flags,
                                            cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100,
                                                             DBL_EPSILON));
        // The fisheye poses come back stacked in one Mat and are split into one clone per view, so
        // that both branches fill result.rvecs and result.tvecs the same way and each entry owns
        // its data.
        for (int i = 0; i < rvecs.rows; ++i) {
            result.rvecs.push_back(rvecs.row(i).clone());
            result.tvecs.push_back(tvecs.row(i).clone());
        }
    } else {
        // The standard method (no released object point): the grid stays as given.
        cv::Mat newObjectPoints;
        // Fixed point index -1 selects the standard method, and CALIB_USE_LU is added to whatever
        // flags the caller set.
        result.rms = cv::calibrateCameraRO(objectPoints, imagePoints, imageSize, -1, result.cameraMatrix,
                                           result.distCoeffs, result.rvecs, result.tvecs, newObjectPoints,
                                           flags | cv::CALIB_USE_LU,
                                           cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 30,
                                                            DBL_EPSILON));
        // Without the rational model OpenCV hands back k1 k2 p1 p2 k3 only;
        // the file promises eight coefficients (the rest zero, as fixed).
        if (result.distCoeffs.total() < 8) {
            cv::Mat eight = cv::Mat::zeros(8, 1, CV_64F);
            // reshape(1, total) turns a 1 x 5 or 5 x 1 result into a single-channel column; its
            // values fill the top rows of the zero vector, so five coefficients land in rows 0..4
            // and rows 5..7 stay 0.
            result.distCoeffs.reshape(1, int(result.distCoeffs.total())).copyTo(eight.rowRange(0, int(result.distCoeffs.total())));
            result.distCoeffs = eight;
        }
    }
    // Only finiteness is checked here; rms is stored but not judged.
    result.ok = cv::checkRange(result.cameraMatrix) && cv::checkRange(result.distCoeffs);
    // Must run after the poses and intrinsics are set, since it reads them from result.
    measureReprojectionErrors(imagePoints, fisheye, result);
    return result;
}

void measureReprojectionErrors(const std::vector<std::vector<cv::Point2f>> &imagePoints, bool fisheye,
                               Result &result)
{
    result.perViewErrors.assign(imagePoints.size(), 0.0f);
    double totalErr = 0.0;
    size_t totalPoints = 0;
    std::vector<cv::Point2f> projected;
    // Bounded by both sizes, so a view without a pose keeps its error of 0.
    for (size_t i = 0; i < imagePoints.size() && i < result.rvecs.size(); ++i) {
        if (fisheye)
            cv::fisheye::projectPoints(result.boardPoints, projected, result.rvecs[i], result.tvecs[i],
                                       result.cameraMatrix, result.distCoeffs, 0.0);
        else
            cv::projectPoints(result.boardPoints, result.rvecs[i], result.tvecs[i], result.cameraMatrix,
                              result.distCoeffs, projected);
        // The L2 norm is the square root of the summed squared pixel distances. Two points off by
        // 3 and 4 pixels give err = 5, a view error of sqrt(25 / 2) = 3.54, and 25 added to the
        // total, so views with more points weigh more in totalAvgErr.
        const double err = cv::norm(imagePoints[i], projected, cv::NORM_L2);
        const size_t n = imagePoints[i].size();
        result.perViewErrors[i] = float(std::sqrt(err * err / double(n)));
        totalErr += err * err;
        totalPoints += n;
    }
    // With no views there are no points, and the overall error is 0.
    result.totalAvgErr = totalPoints ? std::sqrt(totalErr / double(totalPoints)) : 0.0;
}

void undistortionMaps(const cv::Mat &cameraMatrix, const cv::Mat &distCoeffs, cv::Size imageSize, bool fisheye,
                      cv::Mat &map1, cv::Mat &map2)
{
    if (fisheye) {
        cv::Mat newCameraMatrix;
        // The identity rotation means undistortion only, with no rectification, and the maps are
        // built for the new matrix at the input size.
        cv::fisheye::estimateNewCameraMatrixForUndistortRectify(cameraMatrix, distCoeffs, imageSize,
                                                                cv::Matx33d::eye(), newCameraMatrix, 1.0);
        cv::fisheye::initUndistortRectifyMap(cameraMatrix, distCoeffs, cv::Matx33d::eye(), newCameraMatrix, imageSize,
                                             CV_16SC2, map1, map2);
    } else {
        const cv::Mat newCameraMatrix = cv::getOptimalNewCameraMatrix(cameraMatrix, distCoeffs, imageSize, 1.0,
                                                                      imageSize, nullptr);
        cv::initUndistortRectifyMap(cameraMatrix, distCoeffs, cv::Mat(), newCameraMatrix, imageSize, CV_16SC2, map1,
                                    map2);
    }
}

std::string calibrationFileText(const FileSettings &settings, cv::Size imageSize, const Result &result,
                                const std::vector<std::vector<cv::Point2f>> &imagePoints)
{
    // XML whatever the suffix: OpenCV would pick YAML for other names.
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);

    char timeText[1024];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // POSIX localtime_r fills the local struct in place; %c then writes the locale's date and time
    // text.
    localtime_r(&now, &local);
    std::strftime(timeText, sizeof(timeText), "%c", &local);

    fs.writeComment("Velorix - Camera Calibration File");
    fs << "calibration_time" << timeText;
    // nr_of_frames is the larger of the pose count and the error count, and it is left out when
    // both are empty.
    if (!result.rvecs.empty() || !result.perViewErrors.empty())
        fs << "nr_of_frames" << int(std::max(result.rvecs.size(), result.perViewErrors.size()));
    fs << "image_width" << imageSize.width;
    fs << "image_height" << imageSize.height;
    fs << "board_width" << settings.boardSize.width;
    fs << "board_height" << settings.boardSize.height;
    fs << "square_size" << settings.squareSize;
    if (settings.flags & cv::CALIB_FIX_ASPECT_RATIO)
        fs << "fix_aspect_ratio" << settings.aspectRatio;
    // The readable flag names go in as a comment only when some flag is set, just before the
    // numeric value.
    if (settings.flags != 0)
        fs.writeComment(flagsComment(settings.flags, settings.fisheye));
    fs << "flags" << settings.flags;
    fs << "fisheye_model" << (settings.fisheye ? 1 : 0);
    fs << "camera_matrix" << result.cameraMatrix;
    fs << "distortion_coefficients" << result.distCoeffs;
    fs << "avg_reprojection_error" << result.totalAvgErr;

    if (settings.writeExtrinsicParameters && !result.perViewErrors.empty())
        fs << "per_view_reprojection_errors" << cv::Mat(result.perViewErrors);

    if (settings.writeExtrinsicParameters && !result.rvecs.empty() && !result.tvecs.empty()) {
        CV_Assert(result.rvecs[0].type() == result.tvecs[0].type());
        cv::Mat extrinsics(int(result.rvecs.size()), 6, CV_MAKETYPE(result.rvecs[0].depth(), 1));
        for (int i = 0; i < extrinsics.rows; ++i) {
            result.rvecs[size_t(i)].reshape(1, 1).copyTo(extrinsics(cv::Range(i, i + 1), cv::Range(0, 3)));
            result.tvecs[size_t(i)].reshape(1, 1).copyTo(extrinsics(cv::Range(i, i + 1), cv::Range(3, 6)));
        }
        fs.writeComment("a set of 6-tuples (rotation vector + translation vector) for each view");
        fs << "extrinsic_parameters" << extrinsics;
    }

    if (settings.writeImagePoints && !imagePoints.empty()) {
        // Views become rows and the first view's point count becomes the columns, each entry one
        // 2-channel float point.
        cv::Mat points(int(imagePoints.size()), int(imagePoints[0].size()), CV_32FC2);
        for (int i = 0; i < points.rows; ++i) {
            const std::vector<cv::Point2f> &view = imagePoints[size_t(i)];
            if (int(view.size()) == points.cols)
                cv::Mat(view).reshape(2, 1).copyTo(points.row(i));
        }
        fs << "image_points" << points;
    }

    if (settings.writeGridPoints && !result.boardPoints.empty()) {
        // "[:" opens a flow sequence for raw data; "fff" writes each Point3f as three floats, and
        // "]" closes it.
        fs << "grid_points" << "[:";
        // The length is in bytes.
        fs.writeRaw("fff", result.boardPoints.data(), result.boardPoints.size() * sizeof(cv::Point3f));
        fs << "]";
    }
    // The MEMORY flag makes release return the whole text instead of writing a file.
    return fs.releaseAndGetString();
}

} // namespace calibration
