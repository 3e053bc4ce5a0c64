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

#include <QByteArray>

class QMainWindow;

namespace vx {

void saveModuleWindowLayout(QMainWindow *window, const char *application);
void restoreModuleWindowLayout(QMainWindow *window, const char *application);
// Whether restoreModuleWindowLayout applies a stored geometry and state.
bool hasStoredModuleWindowLayout(const char *application);

// When no layout of this version is stored, fits the window's tool bars and
// docks to its size as above when it is first shown.
void fitModuleWindowToFirstSize(QMainWindow *window, const char *application);

// The two steps of it, for any main window: rows of tool bars in the top
// area for a window `width` wide, along the rows as laid out: a bar starts
// a new row where it would not fit beside the bars before it, a row the
// user broke stays broken, and a row the program broke earlier is joined
// again once it fits; each dock that holds a scroll area as wide as the
// area's content with a vertical scroll bar beside it.
void wrapTopToolBars(QMainWindow *window, int width);
// The same, from the window's next width change on.
void keepTopToolBarsWrapped(QMainWindow *window);
// After a state stored by saveStateWithUsersRows is restored: its breaks
// are all the user's; the rows are then wrapped for `width`.
void wrapRestoredTopToolBars(QMainWindow *window, int width);
// saveStateAsSeen (StoredWindowLayout.h) with the tool bar rows as the
// user broke them: the rows the program broke to fit the current width are
// joined in it.
QByteArray saveStateWithUsersRows(QMainWindow *window, int version);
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
