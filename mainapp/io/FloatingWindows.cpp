#include "io/FloatingWindows.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QSet>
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

// The main window's menu bar on the screen, as the window system shows the
// window while it is shown; none when the window has no menu bar shown.
std::optional<QRect> menuBarOnScreen(const QMainWindow *window)
{
    const QWidget *menu = window ? window->menuWidget() : nullptr;
    if (!menu || menu->isHidden())
        return std::nullopt;
    QPoint origin = window->geometry().topLeft();
    if (window->isVisible())
        if (const std::optional<QPoint> shown = vx::placeOnScreen(window))
            origin = *shown;
    return menu->geometry().translated(origin);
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
            watch(dock);
        for (QToolBar *bar : window->findChildren<QToolBar *>())
            watch(bar);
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

    // Where the user last saw `widget` floating: noted while it was shown,
    // or as a restored layout placed it; none once it docked or floated anew.
    std::optional<QRect> lastSeen(const QWidget *widget) const
    {
        const auto seen = m_seen.constFind(widget);
        return seen == m_seen.constEnd() ? std::nullopt : std::optional<QRect>(seen->last);
    }
    // The last place it was seen at that left the menu bar free then.
    std::optional<QRect> lastClearOfMenu(const QWidget *widget) const
    {
        const auto seen = m_seen.constFind(widget);
        return seen == m_seen.constEnd() ? std::nullopt : seen->clearOfMenu;
    }

    // Each floating window's place as a restored layout put it: Qt has just
    // taken it from the stored layout, which held where the user saw it.
    void noteRestoredPlaces()
    {
        for (QWidget *widget : floatingWindowsOf(m_window))
            note(widget, widget->geometry());
    }

    // Asks the window system where `widget` stands while it is shown.
    void noteShownPlace(QWidget *widget)
    {
        if (!widget->isWindow() || !widget->isVisible())
            return;
        QRect place = widget->geometry();
        if (const std::optional<QPoint> shown = vx::placeOnScreen(widget))
            place.moveTopLeft(*shown);
        note(widget, place);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && (m_holdAtShow || !m_held.isEmpty()))
                holdUntilExposed();
            else if (event->type() == QEvent::ChildPolished)
                watch(static_cast<QChildEvent *>(event)->child()); // again only moves the filter to the front
        } else if (m_handle && watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { showHeldAgain(); }, Qt::QueuedConnection);
        } else if (auto *handle = qobject_cast<QWindow *>(watched)) {
            // Mapped: the window manager has placed it.
            if (event->type() == QEvent::Expose && handle->isExposed())
                if (QWidget *widget = floatingWindowWithHandle(handle))
                    noteShownPlace(widget);
        } else if (auto *widget = qobject_cast<QWidget *>(watched)) {
            return followFloating(widget, event);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Seen {
        QRect last;
        std::optional<QRect> clearOfMenu;
    };

    void watch(QObject *child)
    {
        auto *dock = qobject_cast<QDockWidget *>(child);
        auto *bar = qobject_cast<QToolBar *>(child);
        if (!dock && !bar)
            return;
        child->installEventFilter(this);
        if (m_watched.contains(child))
            return;
        m_watched << child;
        // Docked, or floated anew: a place seen before is no longer its own.
        const auto forget = [this, child] { m_seen.remove(static_cast<QWidget *>(child)); };
        if (dock)
            connect(dock, &QDockWidget::topLevelChanged, this, forget);
        else
            connect(bar, &QToolBar::topLevelChanged, this, forget);
        connect(child, &QObject::destroyed, this, [this, child] {
            m_watched.remove(child);
            m_seen.remove(static_cast<QWidget *>(child));
        });
    }

    // A floating dock's or tool bar's events: its place is noted whenever
    // it moves while shown and just before a close hides it (a hidden
    // window's place cannot be asked of the window system).
    bool followFloating(QWidget *widget, QEvent *event)
    {
        switch (event->type()) {
        case QEvent::Close:
            if (auto *dock = qobject_cast<QDockWidget *>(widget);
                event->spontaneous() && dock && !dock->features().testFlag(QDockWidget::DockWidgetClosable)) {
                // Alt+F4 on a floating dock without a close button would hide it for good.
                event->ignore();
                return true;
            }
            noteShownPlace(widget);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            noteShownPlace(widget);
            break;
        case QEvent::Show:
            // Its native window exists from now on; its map is its expose.
            if (widget->isWindow() && widget->windowHandle())
                widget->windowHandle()->installEventFilter(this);
            break;
        default:
            break;
        }
        return false;
    }

    QWidget *floatingWindowWithHandle(const QWindow *handle) const
    {
        for (QWidget *widget : floatingWindowsOf(m_window))
            if (widget->windowHandle() == handle)
                return widget;
        return nullptr;
    }

    void note(QWidget *widget, const QRect &place)
    {
        Seen &seen = m_seen[widget];
        seen.last = place;
        const std::optional<QRect> menu = menuBarOnScreen(m_window);
        if (!menu || !menu->intersects(place))
            seen.clearOfMenu = place;
    }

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
    QSet<QObject *> m_watched;
    QHash<const QWidget *, Seen> m_seen;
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

void noteRestoredFloatingPlaces(QMainWindow *window)
{
    if (window)
        follow(window)->noteRestoredPlaces();
}

QVector<FloatingWindow> floatingWindowsAsSeen(QMainWindow *window)
{
    FloatingWindows *owner = FloatingWindows::of(window);
    QVector<FloatingWindow> seen;
    for (QWidget *widget : floatingWindowsOf(window)) {
        FloatingWindow entry{widget, !widget->isHidden(), widget->geometry()};
        if (const std::optional<QRect> held = owner ? owner->heldPlace(widget) : std::nullopt) {
            entry.shown = true;
            entry.place = *held;
        } else if (!owner) {
            if (const std::optional<QPoint> place = widget->isVisible() ? placeOnScreen(widget) : std::nullopt)
                entry.place.moveTopLeft(*place);
        } else {
            // Shown: asked of the window system now. Hidden, closed, or its
            // main window hidden: where it was last seen; Qt's own idea of a
            // window the window system no longer shows can be wrong for good.
            owner->noteShownPlace(widget);
            if (const std::optional<QRect> last = owner->lastSeen(widget))
                entry.place = *last;
        }
        // Over the menu bar the user could not reach the menus once it is
        // shown again: the last place that left them free, else just below.
        if (const std::optional<QRect> menu = menuBarOnScreen(window); menu && menu->intersects(entry.place)) {
            const std::optional<QRect> clear = owner ? owner->lastClearOfMenu(widget) : std::nullopt;
            if (clear && !menu->intersects(*clear))
                entry.place = *clear;
            else
                entry.place.moveTop(menu->bottom() + 1);
        }
        seen << entry;
    }
    return seen;
}

} // namespace vx
