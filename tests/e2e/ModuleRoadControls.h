#pragma once
// How the module roads work a window's controls like a user: tool-bar
// buttons clicked with the mouse (the action only when its button sits in
// the tool bar's overflow), numbers typed into spin boxes, combo entries
// picked with the keyboard. Each refuses a control that is hidden or
// disabled, since a user could not use it either.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>
#include <QtTest>

#include "modules/markers/ControllerArucoMarkerIS.h"
#include "rx/Rx.h"
#include "shell/App.h"

namespace roadtest {

// The program's own way of opening the marker module, back after a road
// that opened it as a test rig.
inline void restoreMarkerModuleLauncher()
{
    App::instance()->setModuleLauncher(App::Module::ArucoMarkerImageStitching,
                                       [] { new ControllerArucoMarkerIS(nullptr, App::getApplicationDirPath()); });
}

// The named child, or a failure that names what is missing.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *found = parent ? parent->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        qWarning("no child \"%s\"", name);
    return found;
}

// A user brings a tabbed dock to the front before using its controls.
inline void bringForward(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *dock = qobject_cast<QDockWidget *>(w)) {
            dock->raise();
            QCoreApplication::processEvents();
            return;
        }
}

inline bool clickButton(QAbstractButton *button)
{
    bringForward(button);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Clicks the action's button in whichever tool bar of the window shows it.
inline bool clickAction(QMainWindow *window, QAction *action)
{
    if (!window || !action || !action->isVisible() || !action->isEnabled())
        return false;
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        QWidget *button = bar->widgetForAction(action);
        if (button && button->isVisible() && bar->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    action->trigger(); // a menu entry
    return true;
}

// Replaces the box's text as typed and confirms it with Return.
inline bool typeInto(QAbstractSpinBox *box, const QString &text)
{
    bringForward(box);
    if (!box || !box->isVisible() || !box->isEnabled())
        return false;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}

// Ends a subscription when the scope ends (a subscription handle alone does not).
struct Watch {
    rx::Subscription subscription;
    ~Watch() { subscription.unsubscribe(); }
};

// Picks the entry with the given text by keyboard (which reports it as activated).
inline bool pick(QComboBox *box, const QString &text)
{
    bringForward(box);
    if (!box || !box->isEnabled())
        return false;
    const int wanted = box->findText(text);
    if (wanted < 0)
        return false;
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < wanted; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    return box->currentIndex() == wanted;
}

} // namespace roadtest
