#pragma once
// Shared by the tests of the tracer program itv: its success text, a small
// picture with a known dark square, and a base with a folder for each test
// class's pictures and results.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace itvtest {

inline const QByteArray kSuccess = "Conversion successful.\n";

// 40x30 white with a black 15x12 square at (10, 8).
inline cv::Mat squarePicture(cv::Mat1b *expectedDark = nullptr)
{
    cv::Mat picture(30, 40, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(picture, cv::Rect(10, 8, 15, 12), cv::Scalar(0, 0, 0), cv::FILLED);
    if (expectedDark) {
        *expectedDark = cv::Mat1b(30, 40, uchar(0));
        cv::rectangle(*expectedDark, cv::Rect(10, 8, 15, 12), cv::Scalar(255), cv::FILLED);
    }
    return picture;
}

} // namespace itvtest

class ItvTest : public QObject {
protected:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
};
