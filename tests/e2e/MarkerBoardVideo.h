#pragma once
// A marker board for the module roads: ArUco markers (6x6, ids 0, 1, ...)
// on a 200-pixel grid of a white 1200 x 800 board, two dark parts between
// them (a square and a disk), its template record, and a lossy video that
// sweeps a 640 x 480 camera over the board row by row.
#include <QHash>
#include <QRectF>
#include <QString>
#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "modules/markers/ModelArucoMarkerTemplate.h"

namespace roadtest {

struct MarkerBoard {
    static constexpr int kMarker = 80;
    static constexpr double kMmPerPixel = 0.5;
    cv::Size size{1200, 800};
    cv::Size frame{640, 480};
    cv::Rect square{165, 165, 70, 70};
    cv::Point diskCentre{600, 400};
    int diskRadius = 35;
    cv::Mat image;
    QHash<int, cv::Point_<float>> positions;

    MarkerBoard()
    {
        image = cv::Mat(size, CV_8UC3, cv::Scalar::all(255));
        const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
        int id = 0;
        for (int y = 60; y + kMarker < size.height; y += 200)
            for (int x = 60; x + kMarker < size.width; x += 200, ++id) {
                cv::Mat marker, colour;
                cv::aruco::drawMarker(dictionary, id, kMarker, marker, 1);
                cv::cvtColor(marker, colour, cv::COLOR_GRAY2BGR);
                colour.copyTo(image(cv::Rect(x, y, kMarker, kMarker)));
                positions.insert(id, cv::Point_<float>(float(x), float(y)));
            }
        cv::rectangle(image, square, cv::Scalar(40, 45, 50), cv::FILLED);
        cv::circle(image, diskCentre, diskRadius, cv::Scalar(40, 45, 50), cv::FILLED, cv::LINE_AA);
    }

    // Exported in millimetres, 0.5 mm a pixel (the factor counts centimetres a pixel).
    ModelArucoMarkerTemplate record(const QString &name = "Road board") const
    {
        return ModelArucoMarkerTemplate(name, float(size.width), float(size.height), kMarker, positions,
                                        "https://example.org/road-board.pdf", 1, kMmPerPixel / 10, float(size.width),
                                        float(size.height), "idRoadBoard");
    }

    // Pixel boxes of the two parts.
    QRectF squareBox() const { return QRectF(square.x, square.y, square.width, square.height); }
    QRectF diskBox() const
    {
        return QRectF(diskCentre.x - diskRadius, diskCentre.y - diskRadius, 2 * diskRadius, 2 * diskRadius);
    }

    // A sweep over the board; each view is held for two frames, since a run
    // takes every second frame of a video.
    bool writeVideo(const QString &path, int sweeps = 1,
                    int fourcc = cv::VideoWriter::fourcc('m', 'p', '4', 'v')) const
    {
        cv::VideoWriter writer(path.toStdString(), fourcc, 10, frame);
        if (!writer.isOpened())
            return false;
        for (int sweep = 0; sweep < sweeps; ++sweep)
            for (int y : {0, 160, 320})
                for (int x : {0, 280, 560})
                    for (int k = 0; k < 2; ++k)
                        writer.write(image(cv::Rect(cv::Point(x, y), frame)).clone()); // the writer reads whole rows past a view's end
        return true;
    }

    // Markers found in a picture, by id.
    static QHash<int, std::vector<cv::Point2f>> detect(const cv::Mat &picture)
    {
        std::vector<std::vector<cv::Point2f>> corners;
        std::vector<int> ids;
        cv::aruco::detectMarkers(picture, cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250), corners, ids);
        QHash<int, std::vector<cv::Point2f>> byId;
        for (std::size_t i = 0; i < ids.size(); ++i)
            byId.insert(ids[i], corners[i]);
        return byId;
    }

    // How many of the board's markers a stitched picture shows where the
    // board has them (top-left corner within `tolerance` pixels).
    int markersInPlace(const cv::Mat &picture, float tolerance = 2.0f) const
    {
        int n = 0;
        const auto found = detect(picture);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const cv::Point_<float> truth = positions.value(it.key(), cv::Point_<float>(-1000, -1000));
            n += std::abs(it.value()[0].x - truth.x) <= tolerance && std::abs(it.value()[0].y - truth.y) <= tolerance;
        }
        return n;
    }
};

} // namespace roadtest
