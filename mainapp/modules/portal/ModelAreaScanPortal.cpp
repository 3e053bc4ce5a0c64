/*
 * Loads the persisted user values into the model's properties at construction and writes them back
 * at destruction, both inside one settings group, and turns Grbl alarm lines and error codes into
 * translated messages. Each stored value is read with the property's current value as its
 * fallback, so a missing key leaves the member initialiser's default in place. The status name
 * list fixes the index order that the status index and the colour tables in GrblStatusColors.h
 * share.
 */
#include "modules/portal/ModelAreaScanPortal.h"

#include <QSettings>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"

namespace {
// Load and save both open these names, so renaming either orphans the values already stored.
constexpr const char *kSettingsApplication = "ModelAreaScanPortal";
constexpr const char *kSettingsGroup = "AreaScanPortalSettings";
} // namespace

ModelAreaScanPortal::ModelAreaScanPortal(QObject *parent)
    : QObject(parent),
      m_statusNames({"Unknown", "Idle", "Alarm", "Run", "Home", "Hold:0", "Hold:1", "Queue", "Check", "Door", "Jog"})
{
    // The properties are already built by their member initialisers, so the getters called inside
    // `loadSettings` supply the defaults.
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    loadSettings(settings);
    settings.endGroup();
    settings.sync();
}

ModelAreaScanPortal::~ModelAreaScanPortal()
{
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    settings.beginGroup(kSettingsGroup);
    // Saves whatever the properties hold at the moment of destruction, through a fresh settings
    // object.
    saveSettings(settings);
    settings.endGroup();
    settings.sync();
}

void ModelAreaScanPortal::loadSettings(QSettings &settings)
{
    // Keys carry the setter names and must match `saveSettings` exactly. A missing key keeps the
    // current value; for example, no stored feed rate keeps 3000. A stored value that does not
    // convert gives QVariant's zero, and only the time-out checks for that.
    setLastGcodeFileLoadPath(settings.value("setLastGcodeFileLoadPath", getLastGcodeFileLoadPath()).toString());
    setSelectedSerialPortIndex(settings.value("setSelectedSerialPortIndex", getSelectedSerialPortIndex()).toInt());
    setManualMovementFeedRate(settings.value("setManualMovementFeedRate", getManualMovementFeedRate()).toInt());
    setAbsolutePositionX(settings.value("setAbsolutePositionX", getAbsolutePositionX()).toFloat());
    setAbsolutePositionY(settings.value("setAbsolutePositionY", getAbsolutePositionY()).toFloat());
    setRelativeDistance(settings.value("setRelativeDistance", getRelativeDistance()).toFloat());
    setResetZeroPositionX(settings.value("setResetZeroPositionX", getResetZeroPositionX()).toFloat());
    setResetZeroPositionY(settings.value("setResetZeroPositionY", getResetZeroPositionY()).toFloat());
    setSelectedSerialPortName(settings.value("setSelectedSerialPortName", getSelectedSerialPortName()).toString());
    // A stored time-out that is not a positive number keeps the default.
    bool ok = false;
    const int timeout = settings.value("setExchangeTimeoutMs", getExchangeTimeoutMs()).toInt(&ok);
    // For example, a stored "abc" fails the conversion and a stored -1 fails the positive test;
    // both give 5000. A missing key falls back to the current value, which is also 5000 at
    // construction.
    setExchangeTimeoutMs(ok && timeout > 0 ? timeout : kDefaultExchangeTimeoutMs);
}

void ModelAreaScanPortal::saveSettings(QSettings &settings) const
{
    // Writes the same ten keys that `loadSettings` reads, under the same names.
    settings.setValue("setLastGcodeFileLoadPath", getLastGcodeFileLoadPath());
    settings.setValue("setSelectedSerialPortIndex", getSelectedSerialPortIndex());
    settings.setValue("setManualMovementFeedRate", getManualMovementFeedRate());
    settings.setValue("setAbsolutePositionX", getAbsolutePositionX());
    settings.setValue("setAbsolutePositionY", getAbsolutePositionY());
    settings.setValue("setRelativeDistance", getRelativeDistance());
    settings.setValue("setResetZeroPositionX", getResetZeroPositionX());
    settings.setValue("setResetZeroPositionY", getResetZeroPositionY());
    settings.setValue("setSelectedSerialPortName", getSelectedSerialPortName());
    settings.setValue("setExchangeTimeoutMs", getExchangeTimeoutMs());
}

QString ModelAreaScanPortal::alarmText(const QByteArray &line)
{
    // Searches anywhere in the line, not only at its start.
    const int at = line.indexOf("ALARM:");
    int alarm = 0;
    if (at >= 0) {
        // Six is the length of "ALARM:"; the loop takes only the run of decimal digits right after
        // it.
        int i = at + 6;
        QByteArray digits;
        while (i < line.size() && line.at(i) >= '0' && line.at(i) <= '9')
            digits.append(line.at(i++));
        bool ok = false;
        // A digit run too long for an int fails `toInt`, and the check below then sets 0. For
        // example, "ALARM:9\r\n" gives 9 and the homing search text, while "ALARM:12" or a line
        // with no digits falls to the default.
        alarm = digits.isEmpty() ? 0 : digits.toInt(&ok);
        if (!ok)
            alarm = 0;
    }
    switch (alarm) {
    case 1:
        return tr("Alarm Message : Hard limit triggered. Machine position is likely lost due to sudden and immediate "
                  "halt. Re-homing is highly recommended.");
    case 2:
        return tr("Alarm Message : G-code motion target exceeds machine travel. Machine position safely retained. "
                  "Alarm may be unlocked.");
    case 3:
        return tr("Alarm Message : Reset while in motion. Grbl cannot guarantee position. Lost steps are likely. "
                  "Re-homing is highly recommended.");
    case 4:
        return tr("Alarm Message : Probe fail. The probe is not in the expected initial state before starting probe "
                  "cycle.");
    case 5:
        return tr("Alarm Message : Probe fail. Probe did not contact the workpiece within the programmed travel for "
                  "G38.2 and G38.4.");
    case 6:
        return tr("Alarm Message : Homing fail. Reset during active homing cycle.");
    case 7:
        return tr("Alarm Message : Homing fail. Safety door was opened during active homing cycle.");
    case 8:
        return tr("Alarm Message : Homing fail. Cycle failed to clear limit switch when pulling off. Try increasing "
                  "pull-off setting or check wiring.");
    case 9:
        return tr("Alarm Message : Homing fail. Could not find limit switch within search distance.");
    case 10:
        return tr("Alarm Message : Homing fail. On dual axis machines, could not find the second limit switch for "
                  "self-squaring.");
    default:
        // The line ending is not part of the message.
        return QStringLiteral("Alarm Message : ") + QString::fromLatin1(line).trimmed();
    }
}

// Only emits the signal; the FeedBackMessage property is not set here.
void ModelAreaScanPortal::setAlarmFeedBackMessage(const QByteArray &line) { emit on_setFeedBackMessage(alarmText(line)); }

// Codes 1 to 17 and 20 to 38 have texts; 0, 18, 19, negative codes and codes above 38 fall to the
// default text.
QString ModelAreaScanPortal::errorText(int code)
{
    switch (code) {
    case 1:
        return tr("A G-code word needs a letter, and none was found.");
    case 2:
        return tr("A number in the line is missing or cannot be read.");
    case 3:
        return tr("This '$' command is not one that Grbl knows.");
    case 4:
        return tr("A value that must be positive is negative.");
    case 5:
        return tr("Homing is not enabled in Grbl's settings.");
    case 6:
        return tr("The step pulse time must be at least 3 microseconds.");
    case 7:
        return tr("Grbl's settings memory could not be read; the defaults are used.");
    case 8:
        return tr("This '$' command works only while Grbl is idle.");
    case 9:
        return tr("G-code is locked out while Grbl is in alarm or jogging.");
    case 10:
        return tr("Soft limits need homing to be enabled.");
    case 11:
        return tr("The line has more characters than Grbl reads in one line; it was not run.");
    case 12:
        return tr("This setting would make the step rate higher than Grbl supports.");
    case 13:
        return tr("The safety door was found open.");
    case 14:
        return tr("The startup or build info line is longer than Grbl can store.");
    case 15:
        return tr("The jog target lies beyond the machine's travel; the jog was ignored.");
    case 16:
        return tr("The jog command lacks '=' or holds a G-code that jogging does not allow.");
    case 17:
        return tr("Laser mode needs the PWM output.");
    case 20:
        return tr("The line holds a G-code command that Grbl does not support.");
    case 21:
        return tr("The line holds more than one command of the same modal group.");
    case 22:
        return tr("No feed rate has been set.");
    case 23:
        return tr("A G-code command in the line needs a whole number.");
    case 24:
        return tr("Two commands in the line both need the axis words.");
    case 25:
        return tr("A G-code word appears twice in the line.");
    case 26:
        return tr("A command in the line needs axis words, and there are none.");
    case 27:
        return tr("The line number (N) is outside 1 to 9,999,999.");
    case 28:
        return tr("A command in the line lacks a P or L word it needs.");
    case 29:
        return tr("Only the work coordinate systems G54 to G59 are supported.");
    case 30:
        return tr("G53 needs G0 or G1 motion to be active.");
    case 31:
        return tr("The line has axis words that nothing uses while motion is cancelled (G80).");
    case 32:
        return tr("An arc has no axis words in the selected plane.");
    case 33:
        return tr("The motion's target is invalid.");
    case 34:
        return tr("The arc radius is invalid.");
    case 35:
        return tr("An arc needs at least one offset in the selected plane.");
    case 36:
        return tr("The line holds value words that nothing uses.");
    case 37:
        return tr("The tool length offset is not on the configured tool length axis.");
    case 38:
        return tr("The tool number is higher than supported.");
    default:
        return tr("Grbl gives no meaning for this code.");
    }
}
