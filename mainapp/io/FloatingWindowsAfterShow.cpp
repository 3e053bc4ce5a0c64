#include "io/FloatingWindowsAfterShow.h"

#include <QDockWidget>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <QWindow>

namespace {

// The floating docks and tool bars of `window` shown now.
QList<QPointer<QWidget>> shownFloatingWindows(QMainWindow *window)
{
    QList<QPointer<QWidget>> shown;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        if (dock->isFloating() && dock->isVisible())
            shown << dock;
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (bar->isWindow() && bar->isVisible())
            shown << bar;
    return shown;
}

// Watches the window until its first show. Qt sends the show event before
// it maps the window: the floating windows are hidden then, and shown again
// once the window is exposed. The window manager handles its requests in
// order, so by the time it has mapped the main window it has also finished
// with the floating windows' first map and their hiding; shown again before
// that, a window manager still busy with the first map can take the hiding
// last and leave a dock withdrawn that Qt believes shown.
class AfterFirstShow : public QObject {
public:
    explicit AfterFirstShow(QMainWindow *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            m_window->removeEventFilter(this);
            m_floating = shownFloatingWindows(m_window);
            if (m_floating.isEmpty()) {
                deleteLater();
                return false;
            }
            for (QWidget *widget : qAsConst(m_floating))
                widget->hide();
            m_handle = m_window->windowHandle();
            if (m_handle && !m_handle->isExposed())
                m_handle->installEventFilter(this);
            else
                QMetaObject::invokeMethod(this, [this] { showAgain(); }, Qt::QueuedConnection);
        } else if (m_handle && watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { showAgain(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void showAgain()
    {
        // The user may have closed the window meanwhile.
        if (m_window->isVisible())
            for (QWidget *widget : qAsConst(m_floating))
                if (widget)
                    widget->show();
        deleteLater();
    }

    QMainWindow *m_window;
    QPointer<QWindow> m_handle;
    QList<QPointer<QWidget>> m_floating;
    bool m_shown = false;
};

} // namespace

namespace vx {

void showFloatingWindowsAfterMainWindow(QMainWindow *window)
{
    if (!window || window->isVisible())
        return;
    // One watcher however often the layout is restored before the show.
    for (QObject *child : window->children())
        if (dynamic_cast<AfterFirstShow *>(child))
            return;
    new AfterFirstShow(window);
}

} // namespace vx
