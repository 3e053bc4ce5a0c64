#include "drawing/MatImage.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPixmap>
#include <QSysInfo>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace vx {

cv::Mat asBgr(const cv::Mat &image)
{
    if (image.empty() || image.channels() == 3)
        return image;
    cv::Mat out;
    if (image.channels() == 1)
        cv::cvtColor(image, out, cv::COLOR_GRAY2BGR);
    else if (image.channels() == 4)
        cv::cvtColor(image, out, cv::COLOR_BGRA2BGR);
    else
        return image;
    return out;
}

cv::Mat toEightBitPerChannel(const cv::Mat &mat)
{
    if (mat.empty() || mat.depth() == CV_8U)
        return mat;
    cv::Mat out;
    switch (mat.depth()) {
    case CV_8S:
        mat.convertTo(out, CV_8U, 1.0, 128.0);
        break;
    case CV_16U:
        // 65535 / 257 = 255: a picture saved as 8-bit x 257 comes back exactly.
        mat.convertTo(out, CV_8U, 1.0 / 257.0);
        break;
    case CV_16S:
        mat.convertTo(out, CV_8U, 1.0 / 257.0, 128.0);
        break;
    default: {
        // 32S, 16F, 32F, 64F have no fixed range. Values within 0..1 are the
        // usual normalised picture; anything else is stretched from its
        // lowest to its highest value.
        cv::Mat wide;
        mat.convertTo(wide, CV_32F);
        cv::patchNaNs(wide, 0.0);
        double lo = 0.0, hi = 0.0;
        cv::minMaxLoc(wide.reshape(1), &lo, &hi);
        if (lo >= 0.0 && hi <= 1.0) {
            wide.convertTo(out, CV_8U, 255.0);
        } else {
            const double scale = std::isfinite(hi - lo) && hi > lo ? 255.0 / (hi - lo) : 0.0;
            wide.convertTo(out, CV_8U, scale, -lo * scale);
        }
        break;
    }
    }
    return out;
}

QImage matToQImage(const cv::Mat &input)
{
    if (input.empty())
        return QImage();
    const cv::Mat mat = toEightBitPerChannel(input);

    const int channels = mat.channels();
    if (channels == 3 || channels == 4) {
        // Swap red and blue straight into the image's own buffer: one copy.
        QImage image(mat.cols, mat.rows, channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        cv::Mat target(mat.rows, mat.cols, mat.type(), image.bits(), static_cast<size_t>(image.bytesPerLine()));
        cv::cvtColor(mat, target, channels == 4 ? cv::COLOR_BGRA2RGBA : cv::COLOR_BGR2RGB);
        return image;
    }
    // Any other channel count is shown as 8-bit indexed without a colour table
    // (Qt draws that as grey); copy() detaches it from the matrix buffer.
    const QImage wrapped(mat.data, mat.cols, mat.rows, static_cast<int>(mat.step), QImage::Format_Indexed8);
    return wrapped.copy();
}

QImage matToDisplayImage(const cv::Mat &input)
{
    const int channels = input.channels();
    // RGB32 words are B, G, R, 0xff in memory on little-endian machines only.
    if (input.empty() || (channels != 1 && channels != 3) || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return matToQImage(input);
    const cv::Mat mat = toEightBitPerChannel(input);
    QImage image(mat.cols, mat.rows, QImage::Format_RGB32);
    cv::Mat target(mat.rows, mat.cols, CV_8UC4, image.bits(), static_cast<size_t>(image.bytesPerLine()));
    // One channel comes out grey, as an indexed image without colour table shows.
    cv::cvtColor(mat, target, channels == 3 ? cv::COLOR_BGR2BGRA : cv::COLOR_GRAY2BGRA);
    return image;
}

QGraphicsPixmapItem *addImageToScene(QGraphicsScene *scene, const QImage &image, int z)
{
    auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    item->setZValue(z);
    if (scene)
        scene->addItem(item);
    return item;
}

void showInPixmapItem(QGraphicsPixmapItem &item, QGraphicsScene *scene, const cv::Mat &image)
{
    item.setPixmap(QPixmap::fromImage(matToDisplayImage(image)));
    if (scene && item.scene() != scene)
        scene->addItem(&item);
}

QString readablePicturePatterns()
{
    return QStringLiteral("*.jpg *.jpeg *.jpe *.jfif *.png *.bmp *.dib *.tif *.tiff *.webp *.jp2 *.pbm *.pgm *.ppm "
                          "*.pnm *.pfm *.sr *.ras *.hdr *.pic");
}

} // namespace vx
