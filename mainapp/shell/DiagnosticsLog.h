#pragma once
// Where Qt's message log goes in the program. Debug and info messages are
// traces for developers: they go to a log file in the user's data folder
// and reach the terminal only when VELORIX_VERBOSE is set (to anything but
// 0). Warnings and worse go to both. What the program writes to standard
// output and error itself is not touched. Installed by main only, so tests
// keep Qt's own handler.

#include <QString>
#include <cstdio>

class DiagnosticsLog {
public:
    static constexpr const char *kVerboseEnv = "VELORIX_VERBOSE";

    // <user data folder>/BRELTAQ/Velorix/Velorix.log (on Linux under
    // $XDG_DATA_HOME, by default ~/.local/share).
    static QString defaultFilePath();
    static bool verboseFromEnvironment();

    // Starts a new log file (the previous run's is kept with ".1" appended)
    // and installs the handler. While another running instance writes the
    // file, this one writes "<name>-2.log" (then -3, ...) beside it, with
    // its own previous run kept the same way. A file that cannot be written only costs the
    // traces; terminal output goes on.
    static void install(const QString &filePath, std::FILE *terminal, bool verbose);
    // Puts back the handler that install replaced and closes the file.
    static void uninstall();
};
