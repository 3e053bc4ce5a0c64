#include "pipeline/OpRasToRasBlur.h"

#include <QCoreApplication>
#include <QSettings>
#include <opencv2/imgproc.hpp>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace {
constexpr const char *kActiveKey = "gaussianBlurActive";
constexpr const char *kDeviationKey = "gaussianBlurKernelDeviationInX";
constexpr double kDefaultDeviation = 1.0;
// The dock's range. Larger deviations grow the kernel with them (about six
// times sigma) and can hold the window for many seconds.
constexpr double kMaxDeviation = 30.0;
} // namespace

OpRasToRasBlur::OpRasToRasBlur(const QString &name)
    : OpRasToRas(name), m_kernelDeviation(std::make_unique<rx::BehaviorSubject<double>>(kDefaultDeviation))
{
    loadSettings();
}

OpRasToRasBlur::~OpRasToRasBlur()
{
    if (persistsSettings())
        saveSettings();
}

void OpRasToRasBlur::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_active->resetValue(vx::storedBool(settings, kActiveKey, true));
    m_kernelDeviation->resetValue(vx::storedDouble(settings, kDeviationKey, kDefaultDeviation, 0.0, kMaxDeviation));
}

void OpRasToRasBlur::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
    settings.setValue(kDeviationKey, getKernelDeviation());
}

double OpRasToRasBlur::getKernelDeviation() const { return m_kernelDeviation->getValue(); }
rx::Observable<double> OpRasToRasBlur::getObservableKernelDeviation() const { return m_kernelDeviation->observable(); }

void OpRasToRasBlur::setKernelDeviation(double deviation)
{
    m_kernelDeviation->onNext(deviation);
    reprocess();
}

void OpRasToRasBlur::setInput(const cv::Mat &input)
{
    const double sigma = getKernelDeviation();
    processInput(input, [sigma](const cv::Mat &in) {
        if (sigma == 0.0)
            return in; // a deviation of 0 switches the blur off
        cv::Mat out;
        // Kernel size (0,0) and sigma Y 0: OpenCV sizes the kernel from sigma X.
        cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, 0, cv::BORDER_DEFAULT);
        return out;
    });
}

QString OpRasToRasBlur::getStepTitle() const { return QCoreApplication::translate("Operator", "The blur step"); }
