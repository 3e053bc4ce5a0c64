/*
 * Runs cv::Canny with the four parameters held in behaviour subjects and turns the one-channel
 * edge map into three channels. The constructor reads the stored settings into the subjects, and
 * the destructor writes them back only when persistsSettings() allows it. Each setter publishes
 * first and then calls reprocess(), so the recomputation sees the new value through the getters
 * that setInput reads.
 */
#include "pipeline/OpRasToRasCanny.h"

#include <QCoreApplication>
#include <QSettings>
#include <opencv2/imgproc.hpp>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace {
constexpr const char *kActiveKey = "cannyActive";
constexpr const char *kThreshold1Key = "cannyThreshold1";
constexpr const char *kThreshold2Key = "cannyThreshold2";
constexpr const char *kApertureKey = "cannyApertureSize"; // the index, not the aperture
constexpr const char *kL2GradientKey = "cannyL2Gradient";
constexpr double kDefaultThreshold1 = 100.0;
constexpr double kDefaultThreshold2 = 300.0;
constexpr double kMaxThreshold = 1000.0; // the dock's sliders
constexpr int kMaxApertureIndex = 2;     // 3, 5 or 7
} // namespace

// The subjects start from the defaults so they hold a value before loadSettings replaces it with
// the stored one.
OpRasToRasCanny::OpRasToRasCanny(const QString &name)
    : OpRasToRas(name),
      m_threshold1(std::make_unique<rx::BehaviorSubject<double>>(kDefaultThreshold1)),
      m_threshold2(std::make_unique<rx::BehaviorSubject<double>>(kDefaultThreshold2)),
      m_apertureSizeIndex(std::make_unique<rx::BehaviorSubject<int>>(0)),
      m_l2Gradient(std::make_unique<rx::BehaviorSubject<bool>>(false))
{
    loadSettings();
}

OpRasToRasCanny::~OpRasToRasCanny()
{
    if (persistsSettings())
        saveSettings();
}

void OpRasToRasCanny::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // Unlike the colour stages, edge detection is off unless the setting says otherwise.
    m_active->resetValue(vx::storedBool(settings, kActiveKey, false));
    // Each threshold is read with its default and the slider bounds 0 and 1000; the aperture index
    // below is read with default 0 and the bounds 0 and 2.
    m_threshold1->resetValue(vx::storedDouble(settings, kThreshold1Key, kDefaultThreshold1, 0.0, kMaxThreshold));
    m_threshold2->resetValue(vx::storedDouble(settings, kThreshold2Key, kDefaultThreshold2, 0.0, kMaxThreshold));
    m_apertureSizeIndex->resetValue(vx::storedInt(settings, kApertureKey, 0, 0, kMaxApertureIndex));
    m_l2Gradient->resetValue(vx::storedBool(settings, kL2GradientKey, false));
}

void OpRasToRasCanny::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
    settings.setValue(kThreshold1Key, getThreshold1());
    settings.setValue(kThreshold2Key, getThreshold2());
    // The index, not the aperture, is written; setInput turns it into 3, 5 or 7 each time it runs.
    settings.setValue(kApertureKey, getApertureSizeIndex());
    settings.setValue(kL2GradientKey, isL2Gradient());
}

double OpRasToRasCanny::getThreshold1() const { return m_threshold1->getValue(); }
double OpRasToRasCanny::getThreshold2() const { return m_threshold2->getValue(); }
int OpRasToRasCanny::getApertureSizeIndex() const { return m_apertureSizeIndex->getValue(); }
bool OpRasToRasCanny::isL2Gradient() const { return m_l2Gradient->getValue(); }

rx::Observable<double> OpRasToRasCanny::getObservableThreshold1() const { return m_threshold1->observable(); }
rx::Observable<double> OpRasToRasCanny::getObservableThreshold2() const { return m_threshold2->observable(); }
rx::Observable<int> OpRasToRasCanny::getObservableApertureSizeIndex() const { return m_apertureSizeIndex->observable(); }
rx::Observable<bool> OpRasToRasCanny::getObservableL2Gradient() const { return m_l2Gradient->observable(); }

void OpRasToRasCanny::setThreshold1(double threshold)
{
    // Publishing comes before reprocess() so the recomputation reads the new threshold.
    m_threshold1->onNext(threshold);
    reprocess();
}

void OpRasToRasCanny::setThreshold2(double threshold)
{
    m_threshold2->onNext(threshold);
    reprocess();
}

void OpRasToRasCanny::setApertureSizeIndex(int index)
{
    if (index == getApertureSizeIndex())
        return;
    m_apertureSizeIndex->onNext(index);
    reprocess();
}

void OpRasToRasCanny::setL2Gradient(bool l2Gradient)
{
    if (l2Gradient == isL2Gradient())
        return;
    m_l2Gradient->onNext(l2Gradient);
    reprocess();
}

int OpRasToRasCanny::apertureSizeForIndex(int index)
{
    // Any index other than 1 or 2, such as -1 or 9, gives 3, so no even or oversized aperture can
    // reach cv::Canny.
    switch (index) {
    case 1:
        return 5;
    case 2:
        return 7;
    default:
        return 3;
    }
}

void OpRasToRasCanny::setInput(const cv::Mat &input)
{
    // The parameters are read once here and copied into the lambda by [=], so the lambda does not
    // read the subjects while it runs.
    const double t1 = getThreshold1();
    const double t2 = getThreshold2();
    const int aperture = apertureSizeForIndex(getApertureSizeIndex());
    const bool l2 = isL2Gradient();
    processInput(input, [=](const cv::Mat &in) {
        // No grey conversion: OpenCV takes the strongest gradient over the channels.
        cv::Mat edges;
        // Gives a one-channel 8-bit map with 255 on edges and 0 elsewhere; OpenCV takes the
        // smaller of the two thresholds as the lower hysteresis bound.
        cv::Canny(in, edges, t1, t2, aperture, l2);
        cv::Mat out;
        // Each edge pixel of 255 becomes (255, 255, 255), so the stage always hands on three
        // channels.
        cv::cvtColor(edges, out, cv::COLOR_GRAY2BGR);
        return out;
    });
}

// The title is looked up in the translation context "Operator".
QString OpRasToRasCanny::getStepTitle() const { return QCoreApplication::translate("Operator", "The edge step"); }
