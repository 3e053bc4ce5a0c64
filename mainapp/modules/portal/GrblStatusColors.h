#pragma once
// Colours of the gantry's state display, indexed like the model's state
// index (0 "Unknown" to 10 "Jog"); the gantry window and the marker
// stitching window show the same table.
#include <QStringList>

namespace vx {

inline QStringList grblStatusBackgroundColors()
{
    return {"red", "palette(button)", "red", "lime", "lime", "yellow", "yellow", "yellow", "palette(button)", "red", "lime"};
}

inline QStringList grblStatusTextColors()
{
    return {"white", "palette(text)", "white", "black", "black", "black", "black", "black", "palette(text)", "white", "black"};
}

} // namespace vx
