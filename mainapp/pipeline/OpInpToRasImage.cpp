/*
 * Reads a picture file into the chain: loadImage calls readImage, which converts the picture to 8
 * bits per channel and spreads a grey picture to three channels, then publishes the path, the
 * image and a set of file properties on their own subjects, or on failure an error text built from
 * the reader's reason. The directory of the last picture read is kept between runs under a key
 * built from the operator name, read in the constructor and written in the destructor.
 */
#include "pipeline/OpInpToRasImage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "drawing/PictureReader.h"
#include "settings/ProgramSettings.h"

// Every property subject starts at 0 or empty, so getters called before the first successful load
// return those values.
OpInpToRasImage::OpInpToRasImage(const QString &name)
    : OpInpToRas(name),
      m_width(std::make_unique<rx::BehaviorSubject<int>>(0)),
      m_height(std::make_unique<rx::BehaviorSubject<int>>(0)),
      m_channels(std::make_unique<rx::BehaviorSubject<int>>(0)),
      m_bitDepthPerChannel(std::make_unique<rx::BehaviorSubject<int>>(0)),
      m_bitDepthTotal(std::make_unique<rx::BehaviorSubject<int>>(0)),
      m_dimensions(std::make_unique<rx::BehaviorSubject<QString>>(QString())),
      m_fileSize(std::make_unique<rx::BehaviorSubject<double>>(0.0))
{
    m_imagePath = std::make_unique<rx::BehaviorSubject<QString>>(QString());
    loadSettings();
}

OpInpToRasImage::~OpInpToRasImage()
{
    saveSettings();
}

// The name is part of the key, so each instance keeps its own directory: "InputImage_1" gives
// "InputImage_1_lastInputFileSavePath".
QString OpInpToRasImage::settingsKey() const { return getName() + "_lastInputFileSavePath"; }

void OpInpToRasImage::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_lastInputDirectory = settings.value(settingsKey(), QString()).toString();
}

void OpInpToRasImage::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(settingsKey(), m_lastInputDirectory);
}

// Bits for one channel of an OpenCV depth, e.g. CV_16U gives 16; any depth not listed gives 0.
int OpInpToRasImage::bitsPerChannel(int depth)
{
    switch (depth) {
    case CV_8U:
    case CV_8S:
        return 8;
    case CV_16U:
    case CV_16S:
        return 16;
    case CV_32S:
    case CV_32F:
        return 32;
    case CV_64F:
        return 64;
    default: // CV_16F
        return 0;
    }
}

// On success fileDepth holds the depth before conversion; on failure the result is empty and
// reason, when given, says why.
cv::Mat OpInpToRasImage::readImage(const QString &path, int *fileDepth, QString *reason) const
{
    // The program's one reader: regular files only, the picture limit from
    // the header. A damaged picture is shown as the decoder leaves it.
    vx::PictureReadOptions options;
    options.refuseDamaged = false;
    cv::Mat image = vx::readPicture(path, cv::IMREAD_UNCHANGED, reason, options);
    if (image.empty())
        return image;
    try {
        // Recorded before the conversion, so a 16-bit file still reports CV_16U.
        if (fileDepth)
            *fileDepth = image.depth();
        // The chain's filters and the contour stage work on 8 bits per
        // channel; convert once here, before a grey picture is spread to
        // three channels, so the conversion touches a third of the data.
        image = vx::toEightBitPerChannel(image);
        // Only one-channel images are spread; one with four channels keeps all four. The empty
        // check covers a conversion that returns nothing.
        if (!image.empty() && image.channels() == 1)
            cv::cvtColor(image, image, cv::COLOR_GRAY2BGR);
    } catch (const cv::Exception &e) {
        qWarning().noquote() << "Exception caught: cv::Exception: " << e.what();
        if (reason)
            *reason = QCoreApplication::translate("vx::PictureReader",
                                                  "It is not a picture the program can read, or it is damaged.");
        return cv::Mat();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Exception caught:" << e.what();
        if (reason)
            *reason = QCoreApplication::translate("vx::PictureReader", "The picture could not be decoded: %1")
                          .arg(QString::fromLocal8Bit(e.what()));
        return cv::Mat();
    }
    return image;
}

bool OpInpToRasImage::loadImage(const QString &path)
{
    // An empty path fails without publishing an error.
    if (path.isEmpty())
        return false;

    int fileDepth = CV_8U;
    QString reason;
    const cv::Mat image = readImage(path, &fileDepth, &reason);
    if (!image.empty()) {
        // The path is published before the image, so anything the image publication sets off
        // already finds the new path in getImagePath.
        m_imagePath->onNext(path);
        m_outputImage->onNext(image); // the whole chain runs here

        const QFileInfo info(getImagePath());
        m_lastInputDirectory = info.absolutePath();
        m_fileSize->onNext(static_cast<double>(info.size()));
        m_dimensions->onNext(QString::number(image.cols) + " x " + QString::number(image.rows));
        m_width->onNext(image.cols);
        m_height->onNext(image.rows);
        // Channels are published before the total, which reads them back: a 16-bit grey file gives
        // 3 channels after the spread, 16 bits each and 48 in total.
        m_channels->onNext(image.channels());
        // The dock shows the file's own depth, not the chain's 8 bits.
        const int bits = bitsPerChannel(fileDepth);
        m_bitDepthPerChannel->onNext(bits);
        m_bitDepthTotal->onNext(bits * getChannels());
        return true;
    }

    if (path.trimmed().isEmpty())
        return true;

    // The reason first; the hint only where it can help: a file that is
    // there but too large or damaged does not need to be looked for.
    const QFileInfo file(path);
    QStringList lines;
    // A file that exists and is readable but came with a reason gets two lines, the reason and the
    // path; with no reason, or with a missing or unreadable file, the hint is added between them.
    if (!reason.isEmpty())
        lines << reason;
    if (reason.isEmpty() || !file.exists() || !file.isReadable())
        lines << QCoreApplication::translate("OpInpToRasImage", "Make sure the image file exists and it is accessible!");
    lines << QCoreApplication::translate("OpInpToRasImage", "Image Path: %1").arg(path);
    // The lines are joined with newlines and published once; the error subject keeps no value, so
    // only current subscribers see it.
    m_errorMessage->onNext(lines.join('\n'));
    return false;
}

// Reads the current path again; before any successful load that path is empty, so this returns
// false.
bool OpInpToRasImage::reloadImage() { return loadImage(getImagePath()); }

// Each getter returns the latest value published on its subject.
QString OpInpToRasImage::getImagePath() const { return m_imagePath->getValue(); }
QString OpInpToRasImage::getLastInputFilePath() const { return m_lastInputDirectory; }
int OpInpToRasImage::getImageWidth() const { return m_width->getValue(); }
int OpInpToRasImage::getImageHeight() const { return m_height->getValue(); }
int OpInpToRasImage::getChannels() const { return m_channels->getValue(); }
int OpInpToRasImage::getBitDepthPerChannel() const { return m_bitDepthPerChannel->getValue(); }
int OpInpToRasImage::getBitDepthTotal() const { return m_bitDepthTotal->getValue(); }
QString OpInpToRasImage::getDimensions() const { return m_dimensions->getValue(); }
double OpInpToRasImage::getFileSize() const { return m_fileSize->getValue(); }

rx::Observable<QString> OpInpToRasImage::getObservableImagePath() const { return m_imagePath->observable(); }
rx::Observable<int> OpInpToRasImage::getObservableImageWidth() const { return m_width->observable(); }
rx::Observable<int> OpInpToRasImage::getObservableImageHeight() const { return m_height->observable(); }
rx::Observable<int> OpInpToRasImage::getObservableChannels() const { return m_channels->observable(); }
rx::Observable<int> OpInpToRasImage::getObservableBitDepthPerChannel() const { return m_bitDepthPerChannel->observable(); }
rx::Observable<int> OpInpToRasImage::getObservableBitDepthTotal() const { return m_bitDepthTotal->observable(); }
rx::Observable<QString> OpInpToRasImage::getObservableDimensions() const { return m_dimensions->observable(); }
rx::Observable<double> OpInpToRasImage::getObservableFileSize() const { return m_fileSize->observable(); }
