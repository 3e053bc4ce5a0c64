#pragma once
// Floating docks and tool bars are windows of their own, transient for
// their main window. QMainWindow::restoreState shows them at once, so a
// layout restored before its window is shown maps them before the main
// window: a window manager then takes them while their main window is not
// yet its own and stacks them below it for good (openbox keeps them there
// even when the main window is raised). Hidden as the main window is shown
// and shown again once it is exposed, they are mapped after it and stay on
// top.

class QMainWindow;

namespace vx {

// For a window not shown yet: at its first show, its floating docks and
// tool bars shown then are shown again after it. Nothing for a window
// already shown: whatever floats from now on is mapped after it.
void showFloatingWindowsAfterMainWindow(QMainWindow *window);

} // namespace vx
