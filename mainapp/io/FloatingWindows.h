#pragma once
// The floating docks and tool bars of a main window as the user has them.
// They are windows of their own, transient for their main window; one
// object per main window follows them, and a save of the layout asks it.
//
// QMainWindow::restoreState shows them at once, so a layout restored
// before its window is shown maps them before the main window: a window
// manager then takes them while their main window is not yet its own and
// stacks them below it for good (openbox keeps them there even when the
// main window is raised). Hidden as the main window is shown and shown
// again once it is exposed, they are mapped after it and stay on top.
// Hidden so, they are still the user's: a save meanwhile stores them shown.
//
// While followed, a floating window's place is noted from the window system
// whenever it is mapped or moves and just before a close hides it.
//
// A dock that cannot be closed refuses the window system's close as well
// (Alt+F4 while it floats): it has no button to come back by.

#include <QRect>
#include <QVector>

class QMainWindow;
class QWidget;

namespace vx {

// Follows the floating windows of `window` from now on (once: later calls
// do nothing).
void followFloatingWindows(QMainWindow *window);

// For a window not shown yet: at its first show, its floating docks and
// tool bars shown then are shown again after it. Nothing for a window
// already shown: whatever floats from now on is mapped after it.
void showFloatingWindowsAfterMainWindow(QMainWindow *window);

// After QMainWindow::restoreState: the floating windows' places as the
// stored layout put them are where the user last saw them, until they are
// shown and the window system tells.
void noteRestoredFloatingPlaces(QMainWindow *window);

struct FloatingWindow {
    QWidget *widget = nullptr;
    bool shown = false;
    QRect place; // on the screen
};
// Each floating dock and tool bar of `window`: shown as the user has it
// (also while held back until the window is exposed), and where the user
// last saw it: while shown, where the window system shows it
// (WindowSystemPlace.h); once hidden or closed, where it was seen last
// while shown (a hidden window's place cannot be asked of the window
// system, and Qt's own idea of it can be wrong for good); one held back or
// never shown where the layout put it. Never over the menu bar of
// `window`: there, the last place it was seen at that left the menu bar
// free, else straight below the menu bar.
QVector<FloatingWindow> floatingWindowsAsSeen(QMainWindow *window);

} // namespace vx
