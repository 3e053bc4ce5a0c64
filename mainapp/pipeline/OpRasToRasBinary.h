#pragma once
// Black-and-white threshold stage: a grey value above the threshold becomes
// white, every other black, in a three-channel result. Owns the threshold
// property (settings `binaryThreshold`, shared by every instance) and the
// automatic threshold, which picks the middle turning point of the curve of
// black-pixel counts over all thresholds. Knows nothing of docks or chains.
// Declares no signals or slots of its own.

#include <vector>

#include "pipeline/OpRasToRas.h"

class OpRasToRasBinary : public OpRasToRas {
public:
    explicit OpRasToRasBinary(const QString &name);
    ~OpRasToRasBinary() override;

    void loadSettings() override;
    void saveSettings() override;
    void setInput(const cv::Mat &input) override;
    QString getStepTitle() const override;

    // Publishes also an unchanged value, then recomputes the last input.
    void setThreshold(double threshold);
    double getThreshold() const;
    rx::Observable<double> getObservableThreshold() const;

    // Finds the threshold from the last input; a found (non-zero) one is
    // set as setThreshold does, otherwise nothing changes. When the search
    // fails, the operator fails as a computation does (empty result).
    void calculateThresholdAutomatically();

    // Helpers of the automatic threshold, on plain data.
    // Zeros of an 8-bit one-channel image; 0 for any other image and for an
    // image without a single pixel other than 255. OpenCV's errors propagate.
    static int countBlackPixels(const cv::Mat &image);
    // Thresholds 0..255 and the black-pixel count of the grey image at each.
    static void computeBlackPixelCurve(const cv::Mat &grey, std::vector<int> &thresholds, std::vector<int> &counts);
    // The middle turning point of the curve for an image of pixelCount
    // pixels, or 0 when there is none worth taking.
    static int findMiddleTurningPoint(int pixelCount, const std::vector<int> &thresholds,
                                      const std::vector<int> &counts);

private:
    std::unique_ptr<rx::BehaviorSubject<double>> m_threshold;
};
