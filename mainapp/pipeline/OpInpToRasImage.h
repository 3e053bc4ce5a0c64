#pragma once
// First stage of the main chain: reads a picture file into an image matrix,
// publishes it as the output image and publishes the facts the input dock
// shows (path, size, channels, bit depths, file size). Deeper pictures are
// published with 8 bits per channel, while the facts keep the file's own
// depth. A failed load leaves the previous picture and its facts in place
// and reports on the error stream.
// Declares no signals or slots of its own.

#include "pipeline/OpInpToRas.h"

class OpInpToRasImage : public OpInpToRas {
public:
    explicit OpInpToRasImage(const QString &name);
    ~OpInpToRasImage() override;

    void loadSettings() override;
    void saveSettings() override;

    bool loadImage(const QString &path);
    bool reloadImage();
    // Empty matrix when the file is missing, unreadable or not an image.
    // The picture comes with 8 bits per channel whatever the file holds;
    // fileDepth, when given, receives the decoded OpenCV depth.
    // Empty on failure, with the reason in reason when given.
    cv::Mat readImage(const QString &path, int *fileDepth = nullptr, QString *reason = nullptr) const;

    QString getImagePath() const;
    QString getLastInputFilePath() const;
    int getImageWidth() const;
    int getImageHeight() const;
    int getChannels() const;
    int getBitDepthPerChannel() const;
    int getBitDepthTotal() const;
    QString getDimensions() const;
    double getFileSize() const;

    rx::Observable<QString> getObservableImagePath() const;
    rx::Observable<int> getObservableImageWidth() const;
    rx::Observable<int> getObservableImageHeight() const;
    rx::Observable<int> getObservableChannels() const;
    rx::Observable<int> getObservableBitDepthPerChannel() const;
    rx::Observable<int> getObservableBitDepthTotal() const;
    rx::Observable<QString> getObservableDimensions() const;
    rx::Observable<double> getObservableFileSize() const;

    // Bits of one channel value for an OpenCV element depth (16-bit float: 0).
    static int bitsPerChannel(int depth);

private:
    QString settingsKey() const;

    std::unique_ptr<rx::BehaviorSubject<QString>> m_imagePath;
    QString m_lastInputDirectory;
    std::unique_ptr<rx::BehaviorSubject<int>> m_width;
    std::unique_ptr<rx::BehaviorSubject<int>> m_height;
    std::unique_ptr<rx::BehaviorSubject<int>> m_channels;
    std::unique_ptr<rx::BehaviorSubject<int>> m_bitDepthPerChannel;
    std::unique_ptr<rx::BehaviorSubject<int>> m_bitDepthTotal;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_dimensions;
    std::unique_ptr<rx::BehaviorSubject<double>> m_fileSize;
};
