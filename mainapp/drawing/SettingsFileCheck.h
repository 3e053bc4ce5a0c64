#pragma once
// Qt decodes every serialised value ("@Variant(...)") of an INI settings file
// as soon as the file is opened, before the program asks for any key, and a
// damaged one (a list claiming a billion entries) ends the program inside
// Qt. The program itself only ever stores plain numbers, points, sizes and
// colours that way, so any other serialised value is dropped before Qt reads
// the file.

#include <QString>
#include <QStringList>

namespace vx {
// The key of the first line of the INI file at `path` holding a serialised
// value that is not safe to decode; a null string when there is none.
QString firstUnsafeSerialisedKey(const QString &path);

// Drops from the INI file at `path` every line holding a serialised value
// other than a fixed-size one, keeping the file as it was beside it
// ("<name>.damaged"). Returns the keys dropped; logs one line per key.
QStringList dropUnsafeSerialisedSettings(const QString &path);

// The same for every settings file (*.conf) of the organisation's folder in
// the user's configuration folder, the files QSettings(kOrganisation, …)
// opens.
void dropUnsafeSerialisedSettingsOfOrganisation();
} // namespace vx
