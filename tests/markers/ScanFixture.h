#pragma once
// The automated scan tests' board, helper program and video: a marker board
// drawn with OpenCV, the helper program as the build ships it, and a video
// of the board's parts as the camera's pictures.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <vector>

#include "BuildPaths.h"
#include "modules/markers/ModelArucoMarkerTemplate.h"

namespace scanfixture {

inline const char *const kHelperName = "helpers/ASP/ASP - A2 - 4 Rows in X - Rectangle size 300.gcode";
inline const QByteArray kHelperProgram = "G90\nG0 X10 Y10\nG0 X20 Y0\nG0 X0 Y0\nM2\n";
inline const cv::Size kBoard(1400, 900);
inline const cv::Size kFrame(640, 480);

// A white board with markers on a 200-pixel grid and a dark part between them.
inline ModelArucoMarkerTemplate makeBoard(cv::Mat &image)
{
    image = cv::Mat(kBoard, CV_8UC3, cv::Scalar::all(255));
    const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
    QHash<int, cv::Point_<float>> positions;
    int id = 0;
    for (int y = 60; y + 80 < kBoard.height; y += 200)
        for (int x = 60; x + 80 < kBoard.width; x += 200, ++id) {
            cv::Mat marker, colour;
            cv::aruco::drawMarker(dictionary, id, 80, marker, 1);
            cv::cvtColor(marker, colour, cv::COLOR_GRAY2BGR);
            colour.copyTo(image(cv::Rect(x, y, 80, 80)));
            positions.insert(id, cv::Point_<float>(float(x), float(y)));
        }
    cv::rectangle(image, cv::Rect(170, 170, 60, 60), cv::Scalar::all(20), cv::FILLED);
    return ModelArucoMarkerTemplate("grid", float(kBoard.width), float(kBoard.height), 80, positions,
                                    "https://example.org/grid.pdf", 0, 1.0, float(kBoard.width),
                                    float(kBoard.height), "grid");
}

// The helper program as the build installs it beside the executable.
inline QByteArray readShippedHelper()
{
    QFile file(vxpaths::binDir() + "/" + kHelperName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a G-code file as the gantry controller sends them.
inline QStringList sentLines(const QByteArray &program)
{
    QStringList lines;
    for (const QByteArray &line : program.split('\n')) {
        const QByteArray code = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed();
        if (!code.isEmpty())
            lines << QString::fromLatin1(code).remove(' ').toUpper();
    }
    return lines;
}

inline bool writeHelper(const QString &path, const QByteArray &program)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(program) == program.size();
}

inline bool writeBoardVideo(const QString &path, const cv::Mat &board, int frames)
{
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 10, kFrame);
    if (!writer.isOpened())
        return false;
    const std::vector<cv::Point> offsets{{0, 0}, {100, 40}, {300, 200}, {500, 120}, {700, 300}, {380, 60}};
    for (int i = 0; i < frames; ++i)
        writer.write(board(cv::Rect(offsets[i % offsets.size()], kFrame)));
    return true;
}

} // namespace scanfixture
