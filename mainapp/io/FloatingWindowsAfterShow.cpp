#include "io/FloatingWindowsAfterShow.h"

#include <QDockWidget>
#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>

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
// it maps the window; the floating windows go then and come back from the
// event queue, after the window's map request.
class AfterFirstShow : public QObject {
public:
    explicit AfterFirstShow(QMainWindow *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Show)
            return QObject::eventFilter(watched, event);
        m_window->removeEventFilter(this);
        const QList<QPointer<QWidget>> floating = shownFloatingWindows(m_window);
        for (QWidget *widget : floating)
            widget->hide();
        QMetaObject::invokeMethod(
            this,
            [this, floating] {
                // The user may have closed the window meanwhile.
                if (m_window->isVisible())
                    for (QWidget *widget : floating)
                        if (widget)
                            widget->show();
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QMainWindow *m_window;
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
