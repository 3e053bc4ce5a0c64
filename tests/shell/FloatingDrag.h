#pragma once
// The user's drags that float a dock by its title bar or a tool bar by its
// handle, and the double click on a dock's title bar, as mouse events sent
// to the widget under the mouse.
#include <QCoreApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QString>

namespace vxtest {

inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Press at `grab` (in the widget), move in steps with the left button held
// to `to` (global), release. The widget follows the mouse once it has left
// its place; each event goes where it then is.
inline void dragBy(QWidget *widget, const QPoint &grab, const QPoint &to)
{
    const QPoint from = widget->mapToGlobal(grab);
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        sendMouse(widget, QEvent::MouseMove, from + (to - from) * i / kSteps, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Where a dock's title bar is grabbed.
inline QPoint titleGrab(const QDockWidget *dock) { return QPoint(dock->width() / 3, dock->fontMetrics().height() / 2 + 2); }

// A double click on the dock's title bar, which floats a docked dock.
inline void doubleClickTitle(QDockWidget *dock)
{
    const QPoint at = dock->mapToGlobal(titleGrab(dock));
    sendMouse(dock, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(dock, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    sendMouse(dock, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(dock, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

inline QDockWidget *dockTitled(QMainWindow *window, const QString &title)
{
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        if (dock->windowTitle() == title)
            return dock;
    return nullptr;
}

inline QString toText(const QRect &rect)
{
    return QString("%1, %2 %3 x %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace vxtest
