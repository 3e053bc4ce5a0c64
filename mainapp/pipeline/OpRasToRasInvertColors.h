#pragma once
// Colour inversion stage: every colour channel becomes its complement, an
// alpha channel keeps its value. It has nothing to drag, so it always
// publishes on the output, also while the preview flag is set. Owns only
// its active flag (settings `invertColorsActive`, shared by every instance).
// Knows nothing of docks or chains.
// Declares no signals or slots of its own.

#include "pipeline/OpRasToRas.h"

class OpRasToRasInvertColors : public OpRasToRas {
public:
    explicit OpRasToRasInvertColors(const QString &name);
    ~OpRasToRasInvertColors() override;

    void loadSettings() override;
    void saveSettings() override;
    void setInput(const cv::Mat &input) override;
    QString getStepTitle() const override;

    // The inversion itself, into a new matrix.
    static cv::Mat invert(const cv::Mat &image);
};
