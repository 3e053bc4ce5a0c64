#pragma once
// Stored window geometries and main-window states are handed to Qt only
// when they have exactly the shape Qt writes, with every field in range:
// Qt trusts what it reads back (a dock area number out of range makes
// QMainWindow::restoreState index past its array), and a settings file may
// hold anything. A value that fails is dropped with the usual warning for a
// damaged setting, and the window keeps the layout it was built with. So is
// one whose windows (the window, a floating dock or tool bar) are larger
// than the screens Qt reports now, or on none of them: Qt 5.15 restores
// them at that size and place.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class QMainWindow;
class QSettings;
class QWidget;

namespace vx {

// Whether `state` is what QMainWindow::saveState(version) of this Qt
// writes: its markers and version, dock areas with their nested sequences
// and tabs, tool bar rows, sizes and positions within a screen's range,
// nothing after its end.
bool isSoundWindowState(const QByteArray &state, int version);
// Whether `geometry` is what QWidget::saveGeometry writes (also the older
// versions of its format), with every rectangle within a screen's range
// and none inverted or empty.
bool isSoundWindowGeometry(const QByteArray &geometry);

// One row of tool bars in an area of a sound state: the area as Qt numbers
// it (0 left, 1 right, 2 top, 3 bottom) and the bars' object names in order.
struct StoredToolBarRow {
    int area = 0;
    QStringList names;
};
// The tool bar rows of a sound state; empty for any other.
QVector<StoredToolBarRow> storedToolBarRows(const QByteArray &state, int version);

// QMainWindow::saveState as the user sees the window: its floating docks
// and tool bars where the user last saw them (where the window system shows
// them, or showed them before they were closed; never over the window's
// menu bar), and shown while they are only held back until the window is
// exposed (FloatingWindows.h).
// Every stored layout is taken so.
QByteArray saveStateAsSeen(QMainWindow *window, int version);

// Restore the value stored under `key` when it is sound and fits the
// screens. A missing or empty value restores nothing silently; a damaged
// one is removed from the settings with one warning. True when the value
// was handed to Qt and Qt took it. A state restored into a window not
// shown yet shows its floating docks and tool bars after the window
// (FloatingWindows.h).
bool restoreStoredGeometry(QWidget *window, QSettings &settings, const QString &key);
bool restoreStoredState(QMainWindow *window, QSettings &settings, const QString &key, int version);

} // namespace vx
