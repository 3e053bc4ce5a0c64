#include "pipeline/OpRasToRasBinary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <opencv2/imgproc.hpp>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace {
constexpr const char *kActiveKey = "binaryActive";
constexpr const char *kThresholdKey = "binaryThreshold";
constexpr double kDefaultThreshold = 125.0;
} // namespace

OpRasToRasBinary::OpRasToRasBinary(const QString &name)
    : OpRasToRas(name), m_threshold(std::make_unique<rx::BehaviorSubject<double>>(kDefaultThreshold))
{
    loadSettings();
}

OpRasToRasBinary::~OpRasToRasBinary()
{
    if (persistsSettings())
        saveSettings();
}

void OpRasToRasBinary::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_active->resetValue(vx::storedBool(settings, kActiveKey, true));
    // The grey levels the dock's slider offers.
    m_threshold->resetValue(vx::storedDouble(settings, kThresholdKey, kDefaultThreshold, 0.0, 255.0));
}

void OpRasToRasBinary::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
    settings.setValue(kThresholdKey, getThreshold());
}

double OpRasToRasBinary::getThreshold() const { return m_threshold->getValue(); }
rx::Observable<double> OpRasToRasBinary::getObservableThreshold() const { return m_threshold->observable(); }

void OpRasToRasBinary::setThreshold(double threshold)
{
    m_threshold->onNext(threshold);
    reprocess();
}

void OpRasToRasBinary::setInput(const cv::Mat &input)
{
    const double t = getThreshold();
    processInput(input, [t](const cv::Mat &in) {
        // One grey buffer, thresholded in place, then spread to three channels.
        cv::Mat grey;
        if (in.channels() > 1) {
            cv::cvtColor(in, grey, cv::COLOR_BGR2GRAY);
            cv::threshold(grey, grey, t, 255, cv::THRESH_BINARY);
        } else {
            cv::threshold(in, grey, t, 255, cv::THRESH_BINARY);
        }
        cv::Mat out;
        cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
        return out;
    });
}

int OpRasToRasBinary::countBlackPixels(const cv::Mat &image)
{
    // An error (memory running out above all) goes to the caller: a count of
    // 0 in its place would bend the curve and pick another threshold.
    if (image.empty() || image.type() != CV_8UC1)
        return 0;
    if (cv::countNonZero(image != 255) == 0)
        return 0; // all white
    return static_cast<int>(image.total()) - cv::countNonZero(image);
}

void OpRasToRasBinary::computeBlackPixelCurve(const cv::Mat &grey, std::vector<int> &thresholds,
                                              std::vector<int> &counts)
{
    thresholds.clear();
    counts.clear();
    thresholds.reserve(256);
    counts.reserve(256);
    cv::Mat bw;
    for (int t = 0; t <= 255; ++t) {
        thresholds.push_back(t);
        if (grey.empty())
            bw.release();
        else
            cv::threshold(grey, bw, t, 255, cv::THRESH_BINARY);
        counts.push_back(countBlackPixels(bw));
    }
}

int OpRasToRasBinary::findMiddleTurningPoint(int pixelCount, const std::vector<int> &thresholds,
                                             const std::vector<int> &counts)
{
    const int n = static_cast<int>(std::min(thresholds.size(), counts.size()));

    // First and second differences of the black-pixel curve.
    std::vector<long long> d;
    for (int i = 0; i + 1 < n; ++i)
        d.push_back(static_cast<long long>(counts[i + 1]) - counts[i]);
    std::vector<long long> s;
    for (int i = 0; i + 1 < static_cast<int>(d.size()); ++i)
        s.push_back(d[i + 1] - d[i]);

    // Where the curvature changes sign: (threshold + 1, count + 1).
    std::vector<std::pair<int, long long>> candidates;
    for (int k = 1; k < static_cast<int>(s.size()); ++k) {
        if ((s[k] < 0) != (s[k - 1] < 0))
            candidates.emplace_back(thresholds[k] + 1, static_cast<long long>(counts[k]) + 1);
    }

    // Prefer points low on the curve: up to 30 % of the pixels black, then
    // 40 %, ... 100 %. The limit is computed in single precision on purpose.
    std::vector<int> kept;
    for (int p = 30; p <= 100 && kept.empty(); p += 10) {
        const auto limit = static_cast<long long>(static_cast<float>(pixelCount) / (100.0f / static_cast<float>(p)));
        for (const auto &c : candidates) {
            if (c.second <= limit)
                kept.push_back(c.first);
        }
    }

    if (kept.empty()) {
        qInfo().noquote() << "No significant turning point found.";
        return 0;
    }
    const int count = static_cast<int>(kept.size());
    const int result = count == 2 ? (kept[0] + kept[1]) / 2 : kept[count / 2];
    qInfo().noquote() << QString("Middle turning point threshold value: %1").arg(result);
    return result;
}

void OpRasToRasBinary::calculateThresholdAutomatically()
{
    const cv::Mat last = m_lastInput;
    int result = 0;
    try {
        // A one-channel picture is grey already.
        cv::Mat grey;
        if (!last.empty() && last.channels() > 1)
            cv::cvtColor(last, grey, cv::COLOR_BGR2GRAY);
        else
            grey = last;
        std::vector<int> thresholds;
        std::vector<int> counts;
        computeBlackPixelCurve(grey, thresholds, counts);
        result = findMiddleTurningPoint(last.rows * last.cols, thresholds, counts);
    } catch (const std::exception &e) {
        // The threshold asked for could not be found: the picture at the
        // old one is not what was asked for.
        failComputation(e);
        return;
    }
    if (result != 0)
        setThreshold(static_cast<double>(result));
}

QString OpRasToRasBinary::getStepTitle() const
{
    return QCoreApplication::translate("Operator", "The black-and-white step");
}
