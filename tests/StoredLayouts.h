#pragma once
// Window states and geometries as Qt writes them, from a small window of
// our own with docks (tabbed, split and floating) and tool bars in rows,
// and the damage a settings file can carry into them: one 4-byte field
// changed.
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QToolBar>
#include <QtEndian>

namespace vxtest {

// A QMainWindow state: marker (4 bytes), version (4), dock areas' marker
// (1), their count (4), then the first area's number.
constexpr int kFirstDockAreaOffset = 13;

// `data` with the big-endian 4-byte field at `offset` set to `value`.
inline QByteArray withField(QByteArray data, int offset, quint32 value)
{
    if (offset >= 0 && offset + 4 <= data.size())
        qToBigEndian(value, reinterpret_cast<uchar *>(data.data()) + offset);
    return data;
}

// A state whose first dock area is numbered beyond the four there are (in
// a window without docks, the one area it then claims): Qt 5.15's
// QMainWindow::restoreState indexes its array of areas with it.
inline QByteArray withDockAreaBeyondTheAreas(const QByteArray &state)
{
    constexpr int kDockAreaCountOffset = 9;
    return withField(withField(state, kDockAreaCountOffset, 1), kFirstDockAreaOffset, 0x7fffffff);
}

// The warning that drops a damaged stored geometry or state, or one too
// large for the screens.
inline QRegularExpression droppedLayoutWarning(const QString &key)
{
    return QRegularExpression(QString("^Stored setting %1=@ByteArray\\(\\d+ bytes\\) is not a window (layout|geometry) "
                                      "(this program wrote|that fits the screens \\(\\d+ x \\d+ px\\)); "
                                      "using the window's ")
                                  .arg(QRegularExpression::escape(key)));
}

// Three docks (two tabbed on the left, one split below them, one on the
// right), three tool bars over two rows in the top area and one at the
// bottom: every kind of entry a state holds but grouped floating docks.
inline void fillLayoutWindow(QMainWindow *window, bool floatingDock = false)
{
    window->setCentralWidget(new QLabel("centre"));
    const auto dock = [window](const char *name) { return window->findChild<QDockWidget *>(name); };
    for (const char *name : {"dockFirst", "dockSecond", "dockBelow", "dockRight"}) {
        auto *made = new QDockWidget(name, window);
        made->setObjectName(name);
        made->setWidget(new QLabel(name));
    }
    window->addDockWidget(Qt::LeftDockWidgetArea, dock("dockFirst"));
    window->tabifyDockWidget(dock("dockFirst"), dock("dockSecond"));
    window->splitDockWidget(dock("dockFirst"), dock("dockBelow"), Qt::Vertical);
    window->addDockWidget(Qt::RightDockWidgetArea, dock("dockRight"));
    if (floatingDock)
        dock("dockRight")->setFloating(true);
    for (const char *name : {"barOne", "barTwo", "barThree", "barBottom"}) {
        auto *bar = new QToolBar(name, window);
        bar->setObjectName(name);
        bar->addAction(name);
        window->addToolBar(QString(name) == "barBottom" ? Qt::BottomToolBarArea : Qt::TopToolBarArea, bar);
    }
    window->insertToolBarBreak(window->findChild<QToolBar *>("barThree"));
    window->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    window->resize(800, 600);
}

class LayoutWindow : public QMainWindow {
public:
    explicit LayoutWindow(bool floatingDock = false) { fillLayoutWindow(this, floatingDock); }
};

} // namespace vxtest
