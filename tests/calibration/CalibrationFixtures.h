#pragma once
// Synthetic calibration pictures: a chessboard or circle grid seen by a
// camera whose matrix and distortion are known, in poses that vary tilt,
// turn and distance. Each picture is rendered backwards: every pixel of the
// distorted picture is undistorted to its ray, the ray meets the board plane,
// and the board texture is sampled there (bilinear), so the pattern carries
// exactly the known distortion. Also blank pictures and a pump that records.
#include <QDir>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "drawing/EventPump.h"

namespace calibfixture {

struct Camera {
    cv::Size size{640, 480};
    cv::Matx33d K;
    cv::Mat D; // 5 x 1 pinhole (k1 k2 p1 p2 k3) or 4 x 1 fisheye
    bool fisheye = false;
};

// The principal point lies where OpenCV's calibration fixes it: the centre.
inline Camera pinholeCamera(cv::Size size = cv::Size(640, 480))
{
    Camera c;
    c.size = size;
    const double f = 0.78 * size.width;
    c.K = cv::Matx33d(f, 0, (size.width - 1) * 0.5, 0, f, (size.height - 1) * 0.5, 0, 0, 1);
    c.D = (cv::Mat_<double>(5, 1) << -0.2, 0.05, 0.0, 0.0, 0.0);
    return c;
}

inline Camera fisheyeCamera()
{
    Camera c;
    c.K = cv::Matx33d(330, 0, 319.5, 0, 330, 239.5, 0, 0, 1);
    c.D = (cv::Mat_<double>(4, 1) << 0.06, -0.02, 0.004, 0.0);
    c.fisheye = true;
    return c;
}

struct Board {
    int kind = 1; // 1 chessboard, 2 symmetric circle grid, 3 asymmetric circle grid
    cv::Size size{9, 6};
    float square = 25.0f;
};

// The board points as the calibration numbers them.
inline std::vector<cv::Point3f> boardPoints(const Board &b)
{
    std::vector<cv::Point3f> points;
    for (int i = 0; i < b.size.height; ++i)
        for (int j = 0; j < b.size.width; ++j)
            points.emplace_back(float(b.kind == 3 ? 2 * j + i % 2 : j) * b.square, float(i) * b.square, 0.f);
    return points;
}

// Board extent in board units (corner or circle centres).
inline cv::Size2f boardExtent(const Board &b)
{
    const float w = float(b.kind == 3 ? 2 * (b.size.width - 1) + 1 : b.size.width - 1) * b.square;
    return cv::Size2f(w, float(b.size.height - 1) * b.square);
}

constexpr double kTexturePerUnit = 4.0; // texture pixels per board unit

// The printed board, white around; board point (X, Y) lies at texture
// pixel (X, Y) * kTexturePerUnit + margin.
inline cv::Mat boardTexture(const Board &b, double &margin)
{
    const cv::Size2f extent = boardExtent(b);
    margin = 2.0 * b.square * kTexturePerUnit;
    const int w = int(std::ceil(extent.width * kTexturePerUnit + 2 * margin));
    const int h = int(std::ceil(extent.height * kTexturePerUnit + 2 * margin));
    cv::Mat texture(h, w, CV_8UC3, cv::Scalar::all(255));
    const double s = b.square * kTexturePerUnit;
    if (b.kind == 1) {
        // (w + 1) x (h + 1) squares around the inner corners.
        for (int r = -1; r < b.size.height; ++r)
            for (int c = -1; c < b.size.width; ++c)
                if (((r + c) & 1) == 0) {
                    const cv::Point2d p0(margin + c * s, margin + r * s);
                    cv::rectangle(texture, cv::Rect(cv::Point(int(std::lround(p0.x)), int(std::lround(p0.y))),
                                                    cv::Size(int(std::lround(s)), int(std::lround(s)))),
                                  cv::Scalar::all(0), cv::FILLED);
                }
    } else {
        const int shift = 4;
        const double radius = 0.3 * s;
        for (const cv::Point3f &p : boardPoints(b)) {
            const cv::Point centre(int(std::lround((margin + p.x * kTexturePerUnit) * (1 << shift))),
                                   int(std::lround((margin + p.y * kTexturePerUnit) * (1 << shift))));
            cv::circle(texture, centre, int(std::lround(radius * (1 << shift))), cv::Scalar::all(0), cv::FILLED,
                       cv::LINE_AA, shift);
        }
    }
    // About 2.5 texels per pixel: smooth before sampling, against aliasing.
    cv::GaussianBlur(texture, texture, cv::Size(0, 0), 1.5);
    return texture;
}

// For every pixel of the distorted picture, its ideal normalised coordinates.
inline cv::Mat normalisedRays(const Camera &camera)
{
    std::vector<cv::Point2f> pixels;
    pixels.reserve(size_t(camera.size.area()));
    for (int y = 0; y < camera.size.height; ++y)
        for (int x = 0; x < camera.size.width; ++x)
            pixels.emplace_back(float(x), float(y));
    std::vector<cv::Point2f> rays;
    if (camera.fisheye)
        cv::fisheye::undistortPoints(pixels, rays, camera.K, camera.D);
    else
        cv::undistortPoints(pixels, rays, camera.K, camera.D, cv::noArray(), cv::noArray(),
                            cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 50, 1e-12));
    return cv::Mat(rays).reshape(2, camera.size.height).clone();
}

struct Pose {
    cv::Vec3d rvec;
    cv::Vec3d tvec;
};

// Views of the board: tilts about both axes up to 30 degrees, some turn in
// the plane, the board centre off the image centre, at distances where the
// board covers roughly half the picture width.
inline std::vector<Pose> poses(const Camera &camera, const Board &b, int count)
{
    const cv::Size2f extent = boardExtent(b);
    const double f = camera.K(0, 0);
    const double distance = f * extent.width / (0.5 * camera.size.width);
    std::vector<Pose> out;
    for (int k = 0; k < count; ++k) {
        const double a = 2.0 * CV_PI * k / count;
        const double tiltX = 0.45 * std::sin(a) + (k % 3 - 1) * 0.08;
        const double tiltY = 0.45 * std::cos(a * 1.3 + 0.4);
        const double turn = 0.25 * std::sin(a * 2.1);
        cv::Matx33d R;
        cv::Rodrigues(cv::Vec3d(tiltX, tiltY, turn), R);
        const double z = distance * (0.85 + 0.3 * ((k * 7) % count) / double(count));
        const cv::Vec3d centreOffset(0.12 * z * std::cos(a * 1.7) * camera.size.width / f,
                                     0.10 * z * std::sin(a * 1.1) * camera.size.height / f, z);
        const cv::Vec3d boardCentre(extent.width / 2.0, extent.height / 2.0, 0.0);
        Pose p;
        cv::Rodrigues(R, p.rvec);
        p.tvec = centreOffset - R * boardCentre;
        out.push_back(p);
    }
    return out;
}

inline cv::Mat renderView(const cv::Mat &rays, const Board &b, const Pose &pose)
{
    static std::map<std::tuple<int, int, int, float>, std::pair<cv::Mat, double>> textures;
    auto &cached = textures[std::make_tuple(b.kind, b.size.width, b.size.height, b.square)];
    if (cached.first.empty())
        cached.first = boardTexture(b, cached.second);
    // A filled pixel run [x0, x1) has its edges at x0 - 0.5 and x1 - 0.5 in
    // pixel-centre coordinates; circles are drawn about their exact centres.
    const double origin = cached.second - (b.kind == 1 ? 0.5 : 0.0);

    cv::Matx33d R;
    cv::Rodrigues(pose.rvec, R);
    // Board (X, Y, 1) to the ray's normalised homogeneous coordinates.
    const cv::Matx33d H(R(0, 0), R(0, 1), pose.tvec[0], R(1, 0), R(1, 1), pose.tvec[1], R(2, 0), R(2, 1),
                        pose.tvec[2]);
    const cv::Matx33d T(kTexturePerUnit, 0, origin, 0, kTexturePerUnit, origin, 0, 0, 1);
    const cv::Matx33d M = T * H.inv();
    cv::Mat map;
    cv::perspectiveTransform(rays, map, cv::Mat(M));
    cv::Mat view;
    cv::remap(cached.first, view, map, cv::noArray(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(255));
    // The lens and sensor blur a little.
    cv::GaussianBlur(view, view, cv::Size(0, 0), 0.5);
    return view;
}

// Where the board points lie in a picture without distortion.
inline std::vector<cv::Point2f> idealPoints(const Camera &camera, const Board &b, const Pose &pose)
{
    std::vector<cv::Point2f> points;
    cv::projectPoints(boardPoints(b), pose.rvec, pose.tvec, camera.K, cv::noArray(), points);
    return points;
}

// Writes count views as JPEG files name0.jpg ... into folder; returns the paths.
inline QStringList writeViews(const QString &folder, const QString &name, const Camera &camera, const Board &b,
                              int count, std::vector<Pose> *posesOut = nullptr)
{
    const cv::Mat rays = normalisedRays(camera);
    const std::vector<Pose> ps = poses(camera, b, count);
    QStringList paths;
    for (int k = 0; k < count; ++k) {
        const QString path = QDir(folder).filePath(QString("%1%2.jpg").arg(name).arg(k, 2, 10, QChar('0')));
        cv::imwrite(path.toStdString(), renderView(rays, b, ps[size_t(k)]), {cv::IMWRITE_JPEG_QUALITY, 98});
        paths << path;
    }
    if (posesOut)
        *posesOut = ps;
    return paths;
}

// A grey picture without any pattern.
inline QString writeBlank(const QString &folder, const QString &name, cv::Size size = cv::Size(640, 480))
{
    const QString path = QDir(folder).filePath(name);
    cv::imwrite(path.toStdString(), cv::Mat(size, CV_8UC3, cv::Scalar::all(180)));
    return path;
}

// Installs a pump for its lifetime that records the pauses asked for and
// runs an optional action at each.
class RecordingPump {
public:
    explicit RecordingPump(std::function<void(int)> action = {})
        : m_action(std::move(action)), m_previous(vx::setEventPump([this](int ms) {
              pauses.push_back(ms);
              if (m_action)
                  m_action(ms);
          }))
    {
    }
    ~RecordingPump() { vx::setEventPump(m_previous); }
    std::vector<int> pauses;

private:
    std::function<void(int)> m_action;
    vx::EventPumpFunction m_previous;
};

} // namespace calibfixture
