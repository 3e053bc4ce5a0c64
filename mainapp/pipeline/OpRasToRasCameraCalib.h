#pragma once
// Lens undistortion stage. Owns the calibration file path and three facts
// about the file as properties: it exists, it holds usable parameters, and
// the picture has the size the calibration was made for. The file (OpenCV
// file storage, XML) is read again on every run, and only its elements
// "image_width", "image_height", "square_size", "camera_matrix" and
// "distortion_coefficients" are required; a file whose "fisheye_model" is 1
// is undistorted with the fisheye model it was calibrated with, any other
// with the standard camera model. It shows no messages: the dock turns the
// facts into warnings. Always publishes on the output, never the preview.
// Declares no signals or slots of its own.

#include "pipeline/OpRasToRas.h"

class OpRasToRasCameraCalib : public OpRasToRas {
public:
    explicit OpRasToRasCameraCalib(const QString &name);
    ~OpRasToRasCameraCalib() override;

    void loadSettings() override;
    void saveSettings() override;
    void setInput(const cv::Mat &input) override;
    QString getStepTitle() const override;

    // Nothing happens for the current path; otherwise publish and recompute.
    void setCalibrationFilePath(const QString &path);
    QString getCalibrationFilePath() const;
    QString getLastCalibrationFileDirectory() const;

    bool isImageSizeValid() const;
    bool isParametersValid() const;
    // Why the last run found the parameters invalid (translated); empty when
    // they are valid.
    QString getParametersProblem() const;
    bool isCalibrationFileExists() const;

    rx::Observable<QString> getObservableCalibrationFilePath() const;
    rx::Observable<bool> getObservableImageSizeValid() const;
    rx::Observable<bool> getObservableParametersValid() const;
    rx::Observable<bool> getObservableCalibrationFileExists() const;

    // What the operator uses of a calibration file.
    struct Calibration {
        cv::Size imageSize;
        double squareSize = 0.0;
        cv::Mat cameraMatrix; // 3 x 3, CV_64F
        cv::Mat distortionCoefficients; // 1 x N, CV_64F, N in {4, 5, 8, 12, 14}; 4 for fisheye
        bool fisheye = false; // "fisheye_model" 1
    };
    // True when the document element of the XML has the five elements as
    // direct children.
    // Largest calibration file read, in megabytes: the setting
    // "maxCalibrationFileMB" (default 16), cleaned to the ceiling when it is
    // above it. The XML check's document takes up to about 60 bytes per byte
    // of file: a file at the ceiling peaks near 4 GB.
    static constexpr int kDefaultCalibrationFileMB = 16;
    static constexpr int kCalibrationFileCeilingMB = 64;
    static int calibrationFileLimitMB();
    // False also for XML that is not well formed or nests its elements
    // deeper than any calibration file does.
    static bool hasCalibrationElements(const QByteArray &xml, QString *problem = nullptr);
    // Reads and checks the five values and the model ("fisheye_model", 0
    // when absent); false when any of them is missing or unusable (not
    // numbers, a model other than 0 or 1, a fisheye calibration without
    // exactly four coefficients, a camera matrix other than 3 x 3, a
    // distortion vector of a length OpenCV does not take, a size <= 0) or
    // when the undistortion cannot map the picture onto itself: entries that
    // are not finite, a camera matrix not of the form [fx s cx; 0 fy cy;
    // 0 0 1], focal lengths far from the picture's scale, a skew above the
    // focal length, the principal point off the picture, distortion beyond a
    // sane bound, or distortion that folds the picture or moves most of it
    // out of its frame. Matrix shapes are checked on their headers, before
    // their data is read. The reason goes to *problem (translated). Memory
    // running out is no property of the file: it propagates.
    static bool readCalibration(const QByteArray &xml, Calibration &calibration, QString *problem = nullptr);

private:
    std::unique_ptr<rx::BehaviorSubject<QString>> m_calibrationFilePath;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_imageSizeValid;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_parametersValid;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_calibrationFileExists;
    QString m_lastCalibrationFileDirectory;
    QString m_parametersProblem;
};
