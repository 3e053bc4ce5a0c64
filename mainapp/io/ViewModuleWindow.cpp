/*
 * Implements the behaviour every module window shares: its title, its layouts kept under its own
 * settings application, its graphics view and the subscriptions feeding it, its progress bar, its
 * status messages and its closing. A close passes through closeEvent, which asks closeRefusal()
 * first; an accepted close ends the subscriptions, saves the layout and calls endModule() once,
 * then schedules the window's deletion. endWithProgram() drives that same close with a flag set,
 * so that a refusal is not shown as a warning. openWindows() counts only windows whose module has
 * not ended yet.
 */
#include "io/ViewModuleWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "settings/ProgramSettings.h"
#include "drawing/UserDialogs.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "io/ControllerModuleImage.h"
#include "io/ModuleWindowLayout.h"
#include "io/StoredWindowLayout.h"

namespace {
// Where rememberFormLayout keeps the form's arrangement.
constexpr const char *kFormStateKey = "restoreViewLayoutWindowState";
// Ten seconds, as QStatusBar::showMessage counts milliseconds.
constexpr int kInstructionMessageMs = 10000;
} // namespace

ViewModuleWindow::ViewModuleWindow(const char *layoutApplication, QWidget *parent)
    : QMainWindow(parent), m_layoutApplication(layoutApplication)
{
}

// Runs again after a close has already unsubscribed; the list is empty by then, so nothing is
// ended twice.
ViewModuleWindow::~ViewModuleWindow() { unsubscribeAll(); }

QString ViewModuleWindow::moduleTitle(const QString &module) { return QString(vx::kApplication) + " - " + module; }

void ViewModuleWindow::setModuleTitle(const QString &module) { setWindowTitle(moduleTitle(module)); }

void ViewModuleWindow::saveViewLayout() { vx::saveModuleWindowLayout(this, m_layoutApplication); }

void ViewModuleWindow::restoreViewLayout() { vx::restoreModuleWindowLayout(this, m_layoutApplication); }

void ViewModuleWindow::fitToFirstSize() { vx::fitModuleWindowToFirstSize(this, m_layoutApplication); }

void ViewModuleWindow::rememberFormLayout()
{
    vx::ProgramSettings settings(vx::kOrganisation, m_layoutApplication);
    // Version 0, the same number restoreFormLayout passes when it reads the state back.
    settings.setValue(kFormStateKey, saveState(0));
}

void ViewModuleWindow::restoreFormLayout()
{
    vx::ProgramSettings settings(vx::kOrganisation, m_layoutApplication);
    vx::restoreStoredState(this, settings, kFormStateKey, 0);
    // The form's arrangement has one row of tool bars, too wide for most
    // windows, and docks narrower than their content.
    vx::wrapTopToolBars(this, width());
    vx::widenScrollAreaDocks(this);
}

void ViewModuleWindow::addGraphicsView(ControllerGraphicsViewVX *controller, ModelScaleFactor *scaleFactor,
                                       const QString &viewName, QLayout *layout, QToolBar *viewBar, QMenu *viewMenu,
                                       QToolBar *scaleBar)
{
    // Created without a parent; addWidget gives it one, and deleteGraphicsView deletes it
    // explicitly.
    m_graphicsView = new ViewGraphicsViewVX(controller, scaleFactor, viewName, true, false, false, false, nullptr);
    layout->addWidget(m_graphicsView);
    const QList<QAction *> viewActions = m_graphicsView->getActions();
    viewBar->addActions(viewActions);
    viewMenu->addActions(viewActions);
    if (scaleBar && m_graphicsView->isScaleFactorEnabled()) {
        for (QWidget *widget : scaleFactor->getToolBarWidgets())
            scaleBar->addWidget(widget);
        scaleBar->addSeparator();
        scaleBar->addAction(scaleFactor->getActionScaleFactor());
    }
}

void ViewModuleWindow::deleteGraphicsView()
{
    delete m_graphicsView;
    // Nulled so that a second call deletes nothing.
    m_graphicsView = nullptr;
}

void ViewModuleWindow::showImagesOf(ControllerModuleImage *controller)
{
    // The callback zooms m_graphicsView, so addGraphicsView must come first; the subscription is
    // kept so that unsubscribeAll ends it.
    m_subscriptions << controller->getObservableImage().subscribe([this, controller](const cv::Mat &image) {
        controller->showImage(image);
        m_graphicsView->zoomToFit();
    });
}

QProgressBar *ViewModuleWindow::addProgressBar(const QString &objectName)
{
    auto *bar = new QProgressBar(nullptr);
    bar->setObjectName(objectName);
    // Stretch 2; the status bar becomes the bar's parent.
    statusBar()->addPermanentWidget(bar, 2);
    bar->setTextVisible(true);
    // Set on the whole window, so it styles every progress bar in it, and each call sets it again.
    setStyleSheet("QProgressBar {background-color: #C0C6CA;border-radius: 3px;margin: 0px 8px;padding: 0px;height: "
                  "4px;}QProgressBar::chunk:horizontal {background: #009999;}");
    bar->hide();
    return bar;
}

void ViewModuleWindow::openOnlineInstruction(const QUrl &url, const std::function<bool(const QUrl &)> &open)
{
    // The message is shown whatever open returns.
    open(url);
    statusBar()->showMessage(tr("Your browser will now take you to the website: ") + "\n" + url.toString() + " " +
                                 tr("Please read all notes first and then follow the instructions!"),
                             kInstructionMessageMs);
}

bool ViewModuleWindow::openInBrowser(const QUrl &url) { return QDesktopServices::openUrl(url); }

void ViewModuleWindow::unsubscribeAll()
{
    for (const auto &subscription : m_subscriptions)
        subscription.unsubscribe();
    // Cleared so that a later call, such as the destructor's, finds nothing to end.
    m_subscriptions.clear();
}

bool ViewModuleWindow::endWithProgram()
{
    if (m_moduleEnded)
        return true;
    // close() calls closeEvent before it returns, so the flag holds only for that close; close()
    // returns false when the event was ignored.
    m_endingWithProgram = true;
    const bool closed = close();
    m_endingWithProgram = false;
    return closed;
}

QList<ViewModuleWindow *> ViewModuleWindow::openWindows()
{
    QList<ViewModuleWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<ViewModuleWindow *>(widget);
        // An ended window stays a top-level widget until deleteLater deletes it, so the flag is
        // what leaves it out.
        if (window && !window->m_moduleEnded)
            windows << window;
    }
    return windows;
}

void ViewModuleWindow::closeEvent(QCloseEvent *event)
{
    const QString refusal = closeRefusal();
    if (!refusal.isEmpty()) {
        event->ignore();
        // At the program's end nobody is there to read it.
        if (!m_endingWithProgram)
            UserDialogs::instance()->warning(this, tr("Warning"), refusal);
        return;
    }
    unsubscribeAll();
    // Also skipped when a subclass called markModuleEnded, so the layout is saved and endModule
    // runs at most once.
    if (!m_moduleEnded) {
        m_moduleEnded = true;
        saveViewLayout();
        endModule();
    }
    event->accept();
    // Deferred, since the window is still inside its own event handler.
    deleteLater();
}

// By default the window never refuses to close.
QString ViewModuleWindow::closeRefusal() const { return QString(); }

void ViewModuleWindow::endModule() {}
