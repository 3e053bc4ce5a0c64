#pragma once
// The program's name with its release year and its version text, as the
// files Velorix writes describe their origin (the SVG description). The
// application object sets them at start-up; until then they come from
// QCoreApplication's name and version. Sits low so that writers below the
// shell can read them without depending on it.

#include <QString>

class ApplicationIdentity {
public:
    // "Velorix 2025"
    static QString getApplicationNameAndYear();
    // "Version 2.10.3"
    static QString getVersion();

    static void setApplicationNameAndYear(const QString &nameAndYear);
    static void setVersion(const QString &version);
};
