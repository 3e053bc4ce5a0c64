#pragma once
// The stored layout of a module window: geometry and dock state under the
// window's own settings application, kept only for the program version that
// wrote it; a window last closed on more screens than there are now is
// centred on the primary screen.
//
// At its first size (no stored layout of this version) a window arranges
// itself so that every control shows whole: tool bars that would overflow
// start a new row, and docks holding a scroll area get the width of its
// content.

class QMainWindow;

namespace vx {

void saveModuleWindowLayout(QMainWindow *window, const char *application);
void restoreModuleWindowLayout(QMainWindow *window, const char *application);
// Whether restoreModuleWindowLayout applies a stored geometry and state.
bool hasStoredModuleWindowLayout(const char *application);

// When no layout of this version is stored, fits the window's tool bars and
// docks to its size as above when it is first shown.
void fitModuleWindowToFirstSize(QMainWindow *window, const char *application);

// The two steps of it, for any main window: a new row of tool bars in the
// top area wherever the next would not fit `width` (tool bars in the order
// they were made); each dock that holds a scroll area as wide as the
// area's content with a vertical scroll bar beside it.
void wrapTopToolBars(QMainWindow *window, int width);
// Rows of tool bars in the top area that follow the window's width from its
// next width change on: the bars, in the order they are laid out, start a
// new row where the next would not fit, and rows that now fit beside each
// other are joined again.
void keepTopToolBarsWrapped(QMainWindow *window);
void rewrapTopToolBars(QMainWindow *window, int width);
void widenScrollAreaDocks(QMainWindow *window);

// Tabs of tabbed docks keep their whole titles: where they do not all fit,
// the tab bar scrolls instead of shortening every title to a few letters
// (QMainWindow's own choice). Holds for tab bars made later too.
void keepDockTabTitlesWhole(QMainWindow *window);
// Tabs of tabbed docks with little room along their titles, in the
// window's font where they fit beside their dock area, else as large as
// they fit, down to seven tenths of it. Follows the dock area's length;
// holds for tab bars made later.
void keepDockTabsCompact(QMainWindow *window);

} // namespace vx
