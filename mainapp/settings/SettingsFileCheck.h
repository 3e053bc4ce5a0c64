#pragma once
// The settings files as the program finds them at start-up, checked with
// the program's own reader (SettingsReader.h), the same code that decodes
// them later: entries it refuses are cut out, keeping the file as it was
// beside it, before any settings object opens it.

#include <QString>
#include <QStringList>

namespace vx {
// Sets aside whatever is at `path` when it is not a regular file (a pipe
// would block whoever opens it, a folder cannot be read), without opening
// it: it is renamed to "<name>.damaged". Returns whether it was refused.
bool refuseIrregularSettingsFile(const QString &path);

// Renames the file at `path` to "<name>.damaged" and logs one warning with
// the reason; false when it cannot be renamed (also logged).
bool setSettingsFileAside(const QString &path, const QString &reason);

// The key of the first entry of the INI file at `path` that the reader
// refuses; an empty (not null) string when the file cannot be read at all
// (too large, keys too long for its size, not a regular file); a null
// string when every entry is fine.
QString firstUnsafeSerialisedKey(const QString &path);

// Cuts from the INI file at `path` every entry the reader refuses, keeping
// the file as it was beside it ("<name>.damaged"); a file the reader refuses
// whole is set aside whole. The cut file replaces the file only when all of
// it reached the disk; otherwise the file stays as it was (the reader skips
// those entries at every read). Returns the keys dropped; logs one warning
// per file.
QStringList dropUnsafeSerialisedSettings(const QString &path);

// The same for every settings file (*.conf) of the organisation's folder in
// the user's configuration folder, the files QSettings(kOrganisation, …)
// opens, and for the organisation's own file beside that folder, which Qt
// reads for every application as a fallback.
void dropUnsafeSerialisedSettingsOfOrganisation();
} // namespace vx
