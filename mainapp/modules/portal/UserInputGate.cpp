/*
 * Filters every application event while at least one Scope stands, and swallows the user's input
 * unless its target or an ancestor was marked with letThrough or it sits inside a dialog. Scopes
 * nest through the shared depth counter, so one gate object exists from the outermost Scope's
 * construction until its destruction. Each swallowed start of input puts the refusal text in the
 * status bar of the main window it was meant for. That window is remembered so the text can be
 * cleared when the gate goes.
 */
#include "modules/portal/UserInputGate.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

namespace {
// Dynamic property name set by letThrough and read on each object of the parent chain in
// isLetThrough.
constexpr char kTakenWhileWaiting[] = "vxTakenWhileGantryWaits";

// Function-local statics hold the single gate and the nesting count shared by every Scope.
UserInputGate *&activeGate()
{
    static UserInputGate *gate = nullptr;
    return gate;
}
int &depth()
{
    static int value = 0;
    return value;
}

// Input that starts something; moves, hovering and painting go on.
bool isUserAction(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        // The user's close of a window; the program's own closes go on.
        return event->spontaneous();
    default:
        return false;
    }
}

// Only the first event of a gesture shows the refusal, so a click refuses once at the press and
// its release is swallowed silently.
bool isStart(const QEvent *event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Shortcut ||
           type == QEvent::Close || type == QEvent::TouchBegin || type == QEvent::TabletPress;
}
} // namespace

void UserInputGate::letThrough(QObject *target)
{
    // A null target is ignored, for example a toolbar widget asked for an action that is not on
    // that toolbar.
    if (target)
        target->setProperty(kTakenWhileWaiting, true);
}

QString UserInputGate::refusalText()
{
    return tr("Not taken: the gantry is still waiting for Grbl's answer. Stop, Hold, Run or Resume and Disconnect "
              "are taken at once.");
}

bool UserInputGate::isLetThrough(QObject *target)
{
    // Walks up from the target; a QAction's chain goes through its parent.
    for (QObject *object = target; object; object = object->parent()) {
        if (object->property(kTakenWhileWaiting).toBool())
            return true;
        // A widget's own input stops at its window. A message the wait
        // itself brought up (an alarm, a refusal) must be answerable.
        if (object->isWidgetType() && static_cast<QWidget *>(object)->isWindow())
            return qobject_cast<QDialog *>(object) != nullptr;
    }
    return false;
}

UserInputGate::Scope::Scope()
{
    // The count rises even without a QApplication; without one no gate is made, and the destructor
    // then finds none and returns.
    if (depth()++ == 0 && qApp) {
        activeGate() = new UserInputGate;
        qApp->installEventFilter(activeGate());
    }
}

UserInputGate::Scope::~Scope()
{
    // Only the outermost Scope removes the gate. It clears the refusal only where the status bar
    // still shows it, so messages shown since then stay, and windows already destroyed are
    // skipped.
    if (--depth() != 0 || !activeGate())
        return;
    UserInputGate *gate = activeGate();
    activeGate() = nullptr;
    for (const QPointer<QMainWindow> &window : gate->m_told)
        if (window && window->statusBar()->currentMessage() == refusalText())
            window->statusBar()->clearMessage();
    delete gate;
}

bool UserInputGate::eventFilter(QObject *watched, QEvent *event)
{
    // The platform's window objects pass input on to their widgets, which are gated.
    if (!isUserAction(event) || !(watched->isWidgetType() || qobject_cast<QAction *>(watched)))
        return false;
    // Returning false passes the event on; true, after ignore, drops it.
    if (isLetThrough(watched))
        return false;
    if (isStart(event))
        refuse(watched);
    event->ignore();
    return true;
}

void UserInputGate::refuse(QObject *target)
{
    QWidget *widget = qobject_cast<QWidget *>(target);
    if (!widget) {
        if (auto *action = qobject_cast<QAction *>(target))
            widget = qobject_cast<QWidget *>(action->parent());
    }
    // Refusals are shown only in a QMainWindow; input for another kind of window is still
    // swallowed, just without a message.
    auto *window = widget ? qobject_cast<QMainWindow *>(widget->window()) : nullptr;
    if (!window)
        return;
    window->statusBar()->showMessage(refusalText());
    // Each window is listed once, however many refusals it received.
    if (!m_told.contains(window))
        m_told << window;
}
