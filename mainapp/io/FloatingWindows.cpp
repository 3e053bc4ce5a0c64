#include "io/FloatingWindows.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QToolBar>
#include <QWindow>
#include <optional>

#include "io/WindowSystemPlace.h"

namespace {

// The floating docks and tool bars of `window`.
QList<QWidget *> floatingWindowsOf(QMainWindow *window)
{
    QList<QWidget *> floating;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        if (dock->isFloating())
            floating << dock;
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (bar->isWindow())
            floating << bar;
    return floating;
}

class FloatingWindows : public QObject {
public:
    static FloatingWindows *of(QMainWindow *window)
    {
        for (QObject *child : window->children())
            if (auto *owner = dynamic_cast<FloatingWindows *>(child))
                return owner;
        return nullptr;
    }

    explicit FloatingWindows(QMainWindow *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        for (QDockWidget *dock : window->findChildren<QDockWidget *>())
            dock->installEventFilter(this);
    }

    // At the window's next show, hold back the floating windows shown then.
    void holdAtShow() { m_holdAtShow = true; }

    // Where a floating window held back stood when it was hidden.
    std::optional<QRect> heldPlace(const QWidget *widget) const
    {
        for (const auto &held : m_held)
            if (held.first == widget)
                return held.second;
        return std::nullopt;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && (m_holdAtShow || !m_held.isEmpty()))
                holdUntilExposed();
            else if (event->type() == QEvent::ChildPolished)
                if (auto *dock = qobject_cast<QDockWidget *>(static_cast<QChildEvent *>(event)->child()))
                    dock->installEventFilter(this); // again only moves it to the front
        } else if (m_handle && watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { showHeldAgain(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Close && event->spontaneous()) {
            // Alt+F4 on a floating dock without a close button would hide it for good.
            auto *dock = qobject_cast<QDockWidget *>(watched);
            if (dock && !dock->features().testFlag(QDockWidget::DockWidgetClosable)) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Qt sends the show event before it maps the window: the floating
    // windows are hidden then, and shown again once the window is exposed.
    // The window manager handles its requests in order, so by the time it
    // has mapped the main window it has also finished with the floating
    // windows' first map and their hiding; shown again before that, a
    // window manager still busy with the first map can take the hiding
    // last and leave a dock withdrawn that Qt believes shown.
    void holdUntilExposed()
    {
        m_holdAtShow = false;
        for (QWidget *widget : floatingWindowsOf(m_window)) {
            if (widget->isHidden())
                continue;
            m_held << qMakePair(QPointer<QWidget>(widget), widget->geometry());
            widget->hide();
        }
        if (m_held.isEmpty())
            return;
        m_handle = m_window->windowHandle();
        if (m_handle && !m_handle->isExposed())
            m_handle->installEventFilter(this);
        else
            QMetaObject::invokeMethod(this, [this] { showHeldAgain(); }, Qt::QueuedConnection);
    }

    void showHeldAgain()
    {
        // Closed meanwhile: held until the window is shown again.
        if (!m_window->isVisible())
            return;
        const auto held = m_held;
        m_held.clear();
        for (const auto &widget : held)
            if (widget.first)
                widget.first->show();
    }

    QMainWindow *m_window;
    QPointer<QWindow> m_handle;
    QList<QPair<QPointer<QWidget>, QRect>> m_held;
    bool m_holdAtShow = false;
};

FloatingWindows *follow(QMainWindow *window)
{
    FloatingWindows *owner = FloatingWindows::of(window);
    return owner ? owner : new FloatingWindows(window);
}

} // namespace

namespace vx {

void followFloatingWindows(QMainWindow *window)
{
    if (window)
        follow(window);
}

void showFloatingWindowsAfterMainWindow(QMainWindow *window)
{
    if (window && !window->isVisible())
        follow(window)->holdAtShow();
}

QVector<FloatingWindow> floatingWindowsAsSeen(QMainWindow *window)
{
    const FloatingWindows *owner = FloatingWindows::of(window);
    QVector<FloatingWindow> seen;
    for (QWidget *widget : floatingWindowsOf(window)) {
        FloatingWindow entry{widget, !widget->isHidden(), widget->geometry()};
        if (const std::optional<QRect> held = owner ? owner->heldPlace(widget) : std::nullopt) {
            entry.shown = true;
            entry.place = *held;
        } else if (const std::optional<QPoint> place = placeOnScreen(widget)) {
            entry.place.moveTopLeft(*place);
        }
        seen << entry;
    }
    return seen;
}

} // namespace vx
