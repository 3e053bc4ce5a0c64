#pragma once
// A click as the window system delivers it: queued with the platform's
// input, so that an event loop that leaves user input aside (as a wait
// could) holds it back, where QTest's clicks would be delivered at once.
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace vxtest {

inline bool queueClick(QWidget *widget)
{
    QWidget *top = widget ? widget->window() : nullptr;
    QWindow *handle = top ? top->windowHandle() : nullptr;
    if (!handle)
        return false;
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(top, centre);
    const QPointF global = widget->mapToGlobal(centre);
    using Async = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Async>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                    QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Async>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                    QEvent::MouseButtonRelease);
    return true;
}

} // namespace vxtest
