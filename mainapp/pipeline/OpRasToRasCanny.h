#pragma once
// Canny edge stage: white edges on black, in three channels. Owns the two
// hysteresis thresholds, the aperture size index (0, 1, 2 for apertures 3,
// 5, 7; any other index means 3) and the L2 gradient flag, all under fixed
// settings keys shared by every instance. Runs on the image as it comes
// (8-bit, any channel count). Knows nothing of docks or chains.
// Declares no signals or slots of its own.

#include "pipeline/OpRasToRas.h"

class OpRasToRasCanny : public OpRasToRas {
public:
    explicit OpRasToRasCanny(const QString &name);
    ~OpRasToRasCanny() override;

    void loadSettings() override;
    void saveSettings() override;
    void setInput(const cv::Mat &input) override;
    QString getStepTitle() const override;

    // Thresholds publish also an unchanged value, then recompute.
    void setThreshold1(double threshold);
    void setThreshold2(double threshold);
    // Index and flag do nothing when unchanged.
    void setApertureSizeIndex(int index);
    void setL2Gradient(bool l2Gradient);

    double getThreshold1() const;
    double getThreshold2() const;
    int getApertureSizeIndex() const;
    bool isL2Gradient() const;

    rx::Observable<double> getObservableThreshold1() const;
    rx::Observable<double> getObservableThreshold2() const;
    rx::Observable<int> getObservableApertureSizeIndex() const;
    rx::Observable<bool> getObservableL2Gradient() const;

    // Sobel aperture for a stored index.
    static int apertureSizeForIndex(int index);

private:
    std::unique_ptr<rx::BehaviorSubject<double>> m_threshold1;
    std::unique_ptr<rx::BehaviorSubject<double>> m_threshold2;
    std::unique_ptr<rx::BehaviorSubject<int>> m_apertureSizeIndex;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_l2Gradient;
};
