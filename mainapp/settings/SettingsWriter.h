#pragma once
// The INI text of the program's settings files, as Qt writes it, byte for
// byte: sections in name order ("[General]" for keys outside a group), keys
// in name order, values in Qt's escaped forms. Earlier versions of the
// program read these files with Qt's own reader.

#include <QByteArray>
#include <QSettings>

class QFileDevice;

namespace vx {
QByteArray settingsText(const QSettings::SettingsMap &values);

// Why the reader would refuse `text`, the settingsText of `values`, whole
// (too large, keys too long for its size); empty when it reads it. Such a
// text is never written.
QString settingsTextRefusal(const QSettings::SettingsMap &values, const QByteArray &text);

// Writes all of `bytes` to the open file, pushes out what its buffer holds
// and syncs it to the disk; empty when all of it is there, else the
// system's reason. The caller then commits or drops the file.
QString writeWholeToDisk(QFileDevice &file, const QByteArray &bytes);
} // namespace vx
