/*
 * Inverts every channel value of the picture, keeps the alpha channel of four-channel pictures,
 * and publishes the result on the output only. Only the active flag is stored, and it is on by
 * default.
 */
#include "pipeline/OpRasToRasInvertColors.h"

#include <QCoreApplication>
#include <QSettings>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace {
constexpr const char *kActiveKey = "invertColorsActive";
} // namespace

OpRasToRasInvertColors::OpRasToRasInvertColors(const QString &name) : OpRasToRas(name)
{
    loadSettings();
}

OpRasToRasInvertColors::~OpRasToRasInvertColors()
{
    if (persistsSettings())
        saveSettings();
}

void OpRasToRasInvertColors::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_active->resetValue(vx::storedBool(settings, kActiveKey, true));
}

void OpRasToRasInvertColors::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
}

cv::Mat OpRasToRasInvertColors::invert(const cv::Mat &image)
{
    cv::Mat out;
    // Without four channels every channel is inverted: an 8-bit pixel (10, 20, 30) becomes (245,
    // 235, 225).
    if (image.channels() != 4) {
        cv::bitwise_not(image, out);
    } else if (image.depth() == CV_8U) {
        // XOR with 255 is 255 - value; XOR with 0 keeps alpha. One pass.
        cv::bitwise_xor(image, cv::Scalar(255, 255, 255, 0), out);
    } else {
        // Deeper pictures with alpha keep their alpha as well.
        cv::bitwise_not(image, out);
        // Copies source channel 3 onto output channel 3, which puts back the alpha that
        // bitwise_not inverted.
        const int alphaToAlpha[] = {3, 3};
        cv::mixChannels(&image, 1, &out, 1, alphaToAlpha, 1);
    }
    return out;
}

void OpRasToRasInvertColors::setInput(const cv::Mat &input)
{
    processInput(input, &OpRasToRasInvertColors::invert, PublishTo::OutputOnly);
}

QString OpRasToRasInvertColors::getStepTitle() const { return QCoreApplication::translate("Operator", "The colour inversion step"); }
