#pragma once
// QSettings on the files the program owns, read by the program's own reader
// (SettingsReader.h) instead of Qt's and written as Qt writes INI text, so
// the files of earlier versions open unchanged and earlier versions open the
// files written here. Every settings object of the program is one of these:
//   vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
// A settings path that holds no regular file (a pipe, a folder) is set aside
// before Qt gets to open it, which would block on a pipe for ever.

#include <QSettings>

namespace vx {
class ProgramSettings : public QSettings {
public:
    // <user config folder>/<organisation>/<application>.conf, with Qt's
    // fallbacks (the organisation's file, the system's); all of them are
    // read by the own reader.
    ProgramSettings(const QString &organisation, const QString &application, QObject *parent = nullptr);
    // A settings file the user chose. It is the caller's to refuse a path
    // that holds no regular file: the user's own file is not set aside.
    explicit ProgramSettings(const QString &filePath, QObject *parent = nullptr);

    static QSettings::Format format();

private:
    static QSettings::Format preparedFormat(const QString &organisation, const QString &application);
};
} // namespace vx
