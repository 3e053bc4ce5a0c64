#pragma once
// Lets the Qt event loop run on the calling (GUI) thread for a while, in
// place of OpenCV's waitKey: with the Qt back end of highgui that returns at
// once when no OpenCV window is open and runs no Qt timer. Long runs that
// hold the GUI thread call pumpEvents at fixed points so the window repaints
// and its timers fire. Tests install a pump of their own (a no-op).

#include <functional>

namespace vx {

using EventPumpFunction = std::function<void(int ms)>;

// Runs pending events and timers for ms milliseconds (0: pending events
// only). Without an application object it does nothing.
void pumpEvents(int ms);

// Puts pump in force in place of the Qt loop (an empty one restores it) and
// returns the pump that was in force, for the caller to restore.
EventPumpFunction setEventPump(EventPumpFunction pump);

} // namespace vx
