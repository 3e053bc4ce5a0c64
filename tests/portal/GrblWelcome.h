#pragma once
// The line Grbl greets with when it boots: on opening the port and after a reset.
#include <QByteArray>

namespace grblemu {
inline const QByteArray kWelcome = "\r\nGrbl 1.1h ['$' for help]";
} // namespace grblemu
