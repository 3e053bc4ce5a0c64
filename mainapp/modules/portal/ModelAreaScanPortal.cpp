#include "modules/portal/ModelAreaScanPortal.h"

#include <QSettings>

#include "drawing/AppSettings.h"
#include "drawing/ProgramSettings.h"

namespace {
constexpr const char *kSettingsApplication = "ModelAreaScanPortal";
constexpr const char *kSettingsGroup = "AreaScanPortalSettings";
} // namespace

ModelAreaScanPortal::ModelAreaScanPortal(QObject *parent)
    : QObject(parent),
      m_statusNames({"Unknown", "Idle", "Alarm", "Run", "Home", "Hold:0", "Hold:1", "Queue", "Check", "Door", "Jog"})
{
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
    saveSettings(settings);
    settings.endGroup();
    settings.sync();
}

void ModelAreaScanPortal::loadSettings(QSettings &settings)
{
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
    setExchangeTimeoutMs(ok && timeout > 0 ? timeout : kDefaultExchangeTimeoutMs);
}

void ModelAreaScanPortal::saveSettings(QSettings &settings) const
{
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
    const int at = line.indexOf("ALARM:");
    int alarm = 0;
    if (at >= 0) {
        int i = at + 6;
        QByteArray digits;
        while (i < line.size() && line.at(i) >= '0' && line.at(i) <= '9')
            digits.append(line.at(i++));
        bool ok = false;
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

void ModelAreaScanPortal::setAlarmFeedBackMessage(const QByteArray &line) { emit on_setFeedBackMessage(alarmText(line)); }
