#pragma once
// The INI text of the program's settings files, as Qt writes it, byte for
// byte: sections in name order ("[General]" for keys outside a group), keys
// in name order, values in Qt's escaped forms. Earlier versions of the
// program read these files with Qt's own reader.

#include <QByteArray>
#include <QSettings>

namespace vx {
QByteArray settingsText(const QSettings::SettingsMap &values);
} // namespace vx
