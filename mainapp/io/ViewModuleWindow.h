#pragma once
// What every module window shares: the title "Velorix - <module>"; the
// layout kept under the window's own settings application (see
// ModuleWindowLayout.h) and, for a window that offers "Restore View
// Layout", the form's own arrangement; the module's graphics view with its
// actions and the scale factor's tool bar; the run's progress bar in the
// status bar; the online instructions; and the close that ends the module.
//
// The default close is refused, with a warning, while closeRefusal() says
// why; otherwise it ends the subscriptions, saves the layout and calls
// endModule() (once), then the window deletes itself: nobody owns a
// module's top-level window.

#include <QList>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>

#include "rx/Rx.h"

class ControllerGraphicsViewVX;
class ControllerModuleImage;
class ModelScaleFactor;
class QLayout;
class QMenu;
class QProgressBar;
class QToolBar;
class ViewGraphicsViewVX;

class ViewModuleWindow : public QMainWindow {
    Q_OBJECT
public:
    // "Velorix - <module>": the product's name is also the settings'
    // application name.
    static QString moduleTitle(const QString &module);

    void saveViewLayout();
    void restoreViewLayout();

    // The program ends: the window ends as its own close ends it, without a
    // question, its running work stopped. A run that cannot be stopped keeps
    // it open (false); it is ended again once the run has returned.
    bool endWithProgram();
    // Every module window still open, in the order they were opened.
    static QList<ViewModuleWindow *> openWindows();

protected:
    // layoutApplication: the settings application the layout is kept under.
    ViewModuleWindow(const char *layoutApplication, QWidget *parent);
    ~ViewModuleWindow() override;

    void setModuleTitle(const QString &module);
    // When no layout of this version is stored, fits tool bars and docks
    // to the window at its first show.
    void fitToFirstSize();
    // The form's arrangement, kept for restoreFormLayout() before any
    // stored layout is applied.
    void rememberFormLayout();
    // Back to the form's arrangement, with the tool bars wrapped to the
    // window and the docks as wide as their content.
    void restoreFormLayout();

    // The module's graphics view over controller's scene (its own settings
    // under viewName) in layout, its actions on viewBar and viewMenu and,
    // when scaleBar is given and the view's scale factor is on, the scale
    // factor's widgets and action on scaleBar.
    void addGraphicsView(ControllerGraphicsViewVX *controller, ModelScaleFactor *scaleFactor, const QString &viewName,
                         QLayout *layout, QToolBar *viewBar, QMenu *viewMenu, QToolBar *scaleBar = nullptr);
    void deleteGraphicsView();
    // Shows each picture controller publishes, fitted to the view.
    void showImagesOf(ControllerModuleImage *controller);
    // A progress bar in the status bar, hidden until a run shows it.
    QProgressBar *addProgressBar(const QString &objectName);

    // Opens url (through open) and says so in the status bar.
    void openOnlineInstruction(const QUrl &url,
                               const std::function<bool(const QUrl &)> &open = &ViewModuleWindow::openInBrowser);

    void unsubscribeAll();

    void closeEvent(QCloseEvent *event) override;
    // True while the program's end closes the window: nothing is asked.
    bool isEndingWithProgram() const { return m_endingWithProgram; }
    // For a window with a close of its own: its module has ended.
    void markModuleEnded() { m_moduleEnded = true; }
    // Why the module must stay open (a run still uses it), for the user;
    // empty when it may close.
    virtual QString closeRefusal() const;
    // Deletes what the window owns: its controller, the graphics view, the
    // form. A window with a close of its own needs none.
    virtual void endModule();
    // The usual endModule(): the controller, then the graphics view, then
    // the form.
    template <typename Controller, typename Form>
    void deleteModule(Controller *&controller, std::unique_ptr<Form> &form)
    {
        delete controller;
        controller = nullptr;
        deleteGraphicsView();
        form.reset();
    }

    ViewGraphicsViewVX *m_graphicsView = nullptr;
    QList<rx::Subscription> m_subscriptions;

private:
    static bool openInBrowser(const QUrl &url);

    const char *m_layoutApplication;
    bool m_moduleEnded = false;
    bool m_endingWithProgram = false;
};
