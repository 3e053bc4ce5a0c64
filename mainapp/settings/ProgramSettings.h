#pragma once
// QSettings on the files the program owns, read by the program's own reader
// (SettingsReader.h) instead of Qt's and written as Qt writes INI text, so
// the files of earlier versions open unchanged and earlier versions open the
// files written here. Every settings object of the program is one of these:
//   vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
// A settings path that holds no regular file (a pipe, a folder) is set aside
// before Qt gets to open it, which would block on a pipe for ever.
//
// A file is replaced only when all of it reached the disk; otherwise the
// file as it was stays. A file that cannot be read or saved is said once a
// run, in the log, with its path and the reason. A program file the reader
// refuses whole (too large, keys too long for its size) is set aside as
// "<name>.damaged", as the start-up check does; a file the user chose is
// left as it is and not replaced.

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
    // Stores what is pending, and says when it could not be.
    ~ProgramSettings() override;

    // Stores what is pending; empty when the file holds it now, else the
    // reason it was not stored (the file as it was is kept), in the user's
    // language. For windows that started the save and show the failure.
    QString saveFailure();

    static QSettings::Format format();

private:
    static QSettings::Format chosenFileFormat();
    static QSettings::Format preparedFormat(const QString &organisation, const QString &application);
    void sayReadFailure() const;

    QSettings::Status m_statusAtStart;
};
} // namespace vx
