#pragma once
// Window states and geometries as Qt writes them, from a small window of
// our own with docks (tabbed, split and floating) and tool bars in rows,
// and the damage a settings file can carry into them: one 4-byte field
// changed.
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QToolBar>
#include <QtEndian>

namespace vxtest {

// A QMainWindow state: marker (4 bytes), version (4), dock areas' marker
// (1), their count (4), then the first area's number.
constexpr int kFirstDockAreaOffset = 13;

// `data` with the big-endian 4-byte field at `offset` set to `value`.
inline QByteArray withField(QByteArray data, int offset, quint32 value)
{
    // Through replace, not a pointer into the data: GCC's overflow check
    // cannot follow a pointer into a QByteArray that may be the shared empty one.
    if (offset >= 0 && offset + 4 <= data.size()) {
        uchar field[4];
        qToBigEndian(value, field);
        data.replace(offset, 4, reinterpret_cast<const char *>(field), 4);
    }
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

// A geometry as QWidget::saveGeometry writes it (format 3): magic (4),
// versions (2 + 2), the frame rectangle, the normal rectangle, the
// screen's number (4), the two state bytes, the screen's width (4) and the
// window's own rectangle. A rectangle is left, top, right, bottom (4 each).
constexpr int kGeometryFrameOffset = 8;
constexpr int kGeometryNormalOffset = 24;
constexpr int kGeometryScreenOffset = 40;
constexpr int kGeometryOwnOffset = 50;

inline QRect geometryRect(const QByteArray &geometry, int offset)
{
    qint32 edges[4] = {};
    for (int i = 0; i < 4 && offset + 4 * i + 4 <= geometry.size(); ++i)
        edges[i] = qFromBigEndian<qint32>(reinterpret_cast<const uchar *>(geometry.constData()) + offset + 4 * i);
    return QRect(QPoint(edges[0], edges[1]), QPoint(edges[2], edges[3]));
}

inline QByteArray withGeometryRect(QByteArray geometry, int offset, const QRect &rect)
{
    const int edges[4] = {rect.left(), rect.top(), rect.right(), rect.bottom()};
    for (int i = 0; i < 4; ++i)
        geometry = withField(geometry, offset + 4 * i, quint32(edges[i]));
    return geometry;
}

// Geometries of the shape Qt writes that no window can open on: the
// window's own rectangle inverted (its left edge at 65535, past its
// right), its frame of no width, or every rectangle moved past the right
// edge of `screens` (a screen that is gone). A window never shown has a
// null normal rectangle, which stays so.
inline QStringList unshowableGeometryKinds() { return {"inverted", "empty", "on no screen"}; }
inline QByteArray unshowableGeometry(const QString &kind, const QByteArray &geometry, const QRect &screens)
{
    if (kind == "inverted")
        return withField(geometry, kGeometryOwnOffset, 65535);
    if (kind == "empty") {
        QRect frame = geometryRect(geometry, kGeometryFrameOffset);
        frame.setWidth(0);
        return withGeometryRect(geometry, kGeometryFrameOffset, frame);
    }
    QByteArray moved = geometry;
    const int by = screens.right() + 100 - geometryRect(geometry, kGeometryFrameOffset).left();
    for (int offset : {kGeometryFrameOffset, kGeometryNormalOffset, kGeometryOwnOffset})
        if (!geometryRect(geometry, offset).isNull())
            moved = withGeometryRect(moved, offset, geometryRect(geometry, offset).translated(by, 0));
    return moved;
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
