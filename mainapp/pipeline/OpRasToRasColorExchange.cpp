/*
 * Paints every pixel that falls inside a per-channel window around one colour with a replacement
 * colour. The three colours live in behaviour subjects as [B, G, R, A] vectors. loadSettings fills
 * them from the settings, and the destructor writes them back when persistsSettings() allows it.
 * Each colour setter publishes a four-entry vector and calls reprocess(). The processing reads the
 * colours when its lambda runs and publishes the channel count it compared through setChannels.
 */
#include "pipeline/OpRasToRasColorExchange.h"

#include <QCoreApplication>
#include <QSettings>
#include <algorithm>
#include <opencv2/core.hpp>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

namespace {
// Colour exchange is on by default.
constexpr const char *kActiveKey = "colorExchangeActive";
// Key stems of the three colours; B, G, R and A are appended. The
// replacement's keys begin with a capital letter.
constexpr const char *kToChangeStem = "colorToChange";
constexpr const char *kRangeStem = "colorRange";
constexpr const char *kReplacementStem = "ColorReplacement";
// The suffix order is the channel index: entry 0 of a vector is B, so entry 2 of the colour to
// change is stored under "colorToChangeR".
constexpr const char *kChannelSuffixes[] = {"B", "G", "R", "A"};

// Cuts longer vectors and pads shorter ones: {10, 20} becomes {10, 20, 0, 0} and {1, 2, 3, 4, 5}
// becomes {1, 2, 3, 4}, so the processing can index 0 to 3 unchecked.
QVector<int> fourEntries(QVector<int> v)
{
    v.resize(4); // new entries are 0
    return v;
}

// Every entry, colour or tolerance, is a channel value 0..255 in the dock.
QVector<int> readColor(const QSettings &settings, const QString &stem)
{
    // Each channel is read with default 0 and the bounds 0 and 255, so the result always has four
    // entries.
    QVector<int> v;
    for (const char *suffix : kChannelSuffixes)
        v.append(vx::storedInt(settings, stem + suffix, 0, 0, 255));
    return v;
}

void writeColor(QSettings &settings, const QString &stem, const QVector<int> &v)
{
    // QVector::value gives 0 past the end, so a shorter vector writes 0 for the missing channels.
    for (int i = 0; i < 4; ++i)
        settings.setValue(stem + kChannelSuffixes[i], v.value(i));
}
} // namespace

// The channel count starts at 4 and changes only once an image has been processed.
OpRasToRasColorExchange::OpRasToRasColorExchange(const QString &name)
    : OpRasToRas(name),
      m_colorToChange(std::make_unique<rx::BehaviorSubject<QVector<int>>>(QVector<int>(4, 0))),
      m_colorRange(std::make_unique<rx::BehaviorSubject<QVector<int>>>(QVector<int>(4, 0))),
      m_colorReplacement(std::make_unique<rx::BehaviorSubject<QVector<int>>>(QVector<int>(4, 0))),
      m_channels(std::make_unique<rx::BehaviorSubject<int>>(4))
{
    loadSettings();
}

OpRasToRasColorExchange::~OpRasToRasColorExchange()
{
    if (persistsSettings())
        saveSettings();
}

// The channel count is not stored, since it comes from the image.
void OpRasToRasColorExchange::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_active->resetValue(vx::storedBool(settings, kActiveKey, true));
    m_colorToChange->resetValue(readColor(settings, kToChangeStem));
    m_colorRange->resetValue(readColor(settings, kRangeStem));
    m_colorReplacement->resetValue(readColor(settings, kReplacementStem));
}

void OpRasToRasColorExchange::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kActiveKey, isActive());
    writeColor(settings, kToChangeStem, getColorToChange());
    writeColor(settings, kRangeStem, getColorRange());
    writeColor(settings, kReplacementStem, getColorReplacement());
}

QVector<int> OpRasToRasColorExchange::getColorToChange() const { return m_colorToChange->getValue(); }
QVector<int> OpRasToRasColorExchange::getColorRange() const { return m_colorRange->getValue(); }
QVector<int> OpRasToRasColorExchange::getColorReplacement() const { return m_colorReplacement->getValue(); }
int OpRasToRasColorExchange::getChannels() const { return m_channels->getValue(); }

rx::Observable<QVector<int>> OpRasToRasColorExchange::getObservableColorToChange() const
{
    return m_colorToChange->observable();
}
rx::Observable<QVector<int>> OpRasToRasColorExchange::getObservableColorRange() const
{
    return m_colorRange->observable();
}
rx::Observable<QVector<int>> OpRasToRasColorExchange::getObservableColorReplacement() const
{
    return m_colorReplacement->observable();
}
rx::Observable<int> OpRasToRasColorExchange::getObservableChannels() const { return m_channels->observable(); }

void OpRasToRasColorExchange::setColorToChange(const QVector<int> &color)
{
    m_colorToChange->onNext(fourEntries(color));
    reprocess();
}

void OpRasToRasColorExchange::setColorRange(const QVector<int> &range)
{
    m_colorRange->onNext(fourEntries(range));
    reprocess();
}

void OpRasToRasColorExchange::setColorReplacement(const QVector<int> &color)
{
    m_colorReplacement->onNext(fourEntries(color));
    reprocess();
}

void OpRasToRasColorExchange::setChannels(int channels) { m_channels->onNext(channels); }

void OpRasToRasColorExchange::setInput(const cv::Mat &input)
{
    // Because the lambda captures this, it reads the colours when it runs, not when setInput is
    // called.
    processInput(input, [this](const cv::Mat &in) {
        const QVector<int> t = getColorToChange();
        const QVector<int> r = getColorRange();
        const QVector<int> p = getColorReplacement();
        // Three channels compare and write B, G, R only; any other count all four.
        const int compared = in.channels() == 3 ? 3 : 4;
        // Published on every run, including when the count is unchanged.
        setChannels(compared);
        cv::Scalar lower(0, 0, 0, 0);
        cv::Scalar upper(0, 0, 0, 0);
        cv::Scalar replacement(0, 0, 0, 0);
        // 64-bit sums: a colour and a tolerance near the int limit must not
        // overflow; bounds beyond 0..255 then simply match nothing.
        for (int i = 0; i < compared; ++i) {
            // Example: colour 250 with tolerance 10 gives the window 240 to 255, and colour 5 with
            // tolerance 10 gives 0 to 15. Entries past the compared count stay 0 in all three
            // scalars.
            upper[i] = static_cast<double>(std::min<qint64>(qint64(t[i]) + r[i], 255));
            lower[i] = static_cast<double>(std::max<qint64>(qint64(t[i]) - r[i], 0));
            replacement[i] = p[i];
        }
        // A window that holds only the replacement colour changes no pixel
        // (the defaults): the picture itself goes on, not a copy of it.
        bool identity = true;
        for (int i = 0; i < compared; ++i)
            identity = identity && lower[i] == upper[i] && upper[i] == replacement[i];
        // Example: colour 0, tolerance 0 and replacement 0 give lower = upper = replacement = 0 in
        // every compared channel, so no mask is computed.
        if (identity)
            return in;
        // The clone leaves the input unchanged, because setTo writes only into the copy.
        cv::Mat out = in.clone();
        cv::Mat mask;
        // The mask is 255 where every channel lies within lower to upper, both ends included, and
        // 0 elsewhere.
        cv::inRange(out, lower, upper, mask);
        out.setTo(replacement, mask);
        return out;
    });
}

QString OpRasToRasColorExchange::getStepTitle() const { return QCoreApplication::translate("Operator", "The colour exchange step"); }
