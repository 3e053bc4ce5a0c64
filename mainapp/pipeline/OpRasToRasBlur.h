#pragma once
// Gaussian blur stage. Owns the kernel deviation property (settings
// `gaussianBlurKernelDeviationInX`, shared by every instance); a deviation of
// 0 passes the input through untouched. OpenCV derives the kernel size from
// the deviation. Knows nothing of docks or chains.
// Declares no signals or slots of its own.

#include "pipeline/OpRasToRas.h"

class OpRasToRasBlur : public OpRasToRas {
public:
    explicit OpRasToRasBlur(const QString &name);
    ~OpRasToRasBlur() override;

    void loadSettings() override;
    void saveSettings() override;
    void setInput(const cv::Mat &input) override;
    QString getStepTitle() const override;

    // Publishes also an unchanged value, then recomputes the last input.
    void setKernelDeviation(double deviation);
    double getKernelDeviation() const;
    rx::Observable<double> getObservableKernelDeviation() const;

private:
    std::unique_ptr<rx::BehaviorSubject<double>> m_kernelDeviation;
};
