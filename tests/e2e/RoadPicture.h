#pragma once
// A photo-like picture of flat parts for the main road: dark parts with
// holes on a light, noisy background, drawn on a board in millimetres and
// seen through a slight perspective. The test knows where every outline
// lands in the picture, so it can say what the drawing must measure.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace roadtest {

struct Part {
    QString name;
    std::vector<cv::Point2d> outline;            // board millimetres
    std::vector<std::vector<cv::Point2d>> holes; // board millimetres
};

inline std::vector<cv::Point2d> rectangle(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

inline std::vector<cv::Point2d> circle(double cx, double cy, double r, int steps = 90)
{
    std::vector<cv::Point2d> points;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

struct RoadPicture {
    cv::Size size{1200, 900};
    cv::Size2d board{120, 90}; // millimetres, about 0.1 mm a pixel as in a good photo
    cv::Mat homography;        // board millimetres -> picture pixels
    QList<Part> parts;
    cv::Mat image;

    RoadPicture()
    {
        const std::vector<cv::Point2f> boardCorners{{0, 0}, {120, 0}, {120, 90}, {0, 90}};
        const std::vector<cv::Point2f> seen{{30, 20}, {1175, 40}, {1160, 880}, {40, 870}};
        homography = cv::getPerspectiveTransform(boardCorners, seen);

        // A: the corner at its top left gets the fillet.
        parts << Part{"A", rectangle(10, 10, 40, 25), {circle(30, 22.5, 5)}};
        // B: gets the offset.
        parts << Part{"B", rectangle(65, 12.5, 35, 20), {circle(75, 22.5, 3), circle(90, 22.5, 3)}};
        parts << Part{"C", {{70, 50}, {100, 50}, {110, 65}, {100, 80}, {70, 80}, {60, 65}}, {circle(85, 65, 6)}};

        image = cv::Mat(size, CV_8UC3, cv::Scalar(212, 214, 210));
        for (const Part &part : parts) {
            fill(part.outline, cv::Scalar(45, 40, 38));
            for (const auto &hole : part.holes)
                fill(hole, cv::Scalar(212, 214, 210));
        }
        cv::Mat noise(size, CV_16SC3);
        cv::randn(noise, 0, 9);
        cv::Mat noisy;
        image.convertTo(noisy, CV_16SC3);
        noisy += noise;
        noisy.convertTo(image, CV_8UC3); // saturates
    }

    std::vector<cv::Point2d> toPicture(const std::vector<cv::Point2d> &boardPoints) const
    {
        std::vector<cv::Point2d> out;
        cv::perspectiveTransform(boardPoints, out, homography);
        return out;
    }
    QPointF toPicture(double x, double y) const
    {
        const std::vector<cv::Point2d> p = toPicture(std::vector<cv::Point2d>{{x, y}});
        return QPointF(p[0].x, p[0].y);
    }
    // Picture-pixel bounding box of an outline.
    QRectF pictureBox(const std::vector<cv::Point2d> &boardPoints) const
    {
        const std::vector<cv::Point2d> p = toPicture(boardPoints);
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const cv::Point2d &q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }

private:
    // Sub-pixel corners (4 fractional bits), so the parts are where the
    // homography says, not where rounding puts them.
    void fill(const std::vector<cv::Point2d> &boardPoints, const cv::Scalar &colour)
    {
        std::vector<cv::Point> fixed;
        for (const cv::Point2d &q : toPicture(boardPoints))
            fixed.emplace_back(cvRound((q.x - 0.5) * 16), cvRound((q.y - 0.5) * 16));
        cv::fillPoly(image, std::vector<std::vector<cv::Point>>{fixed}, colour, cv::LINE_8, 4);
    }
};

} // namespace roadtest
