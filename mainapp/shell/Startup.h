#pragma once
// Start-up and shut-down of the program around its event loop: the
// application object, the silent update check, the splash screen with its
// four timed steps, the pipeline, the main window, the styles; at the end
// the sign-out and the deletes in an order in which nothing is used after it
// died. main is a thin caller, so tests run the same steps in-process.

#include <QPixmap>
#include <QString>
#include <QVector>
#include <memory>

class ControllerMainWindow;
class ControllerPipeline;
class ModelPipeline;
class TerminationSignals;
class ViewMainWindow;

class Startup {
public:
    // Each of the four splash steps pauses this long (one second normally).
    explicit Startup(int pauseMs = 1000);
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // The pause from VELORIX_STARTUP_PAUSE_MS when it holds a number >= 0,
    // else one second; lets scripted runs skip the waiting.
    static int pauseFromEnvironment();
    static QString toolTipStyleSheet();
    // The splash picture with the product name and year and the version painted on.
    static QPixmap paintSplashPixmap();
    // 1 when the event loop ended with a non-zero code, else 0.
    static int exitStatus(int loopResult);

    // Everything between the QApplication and its event loop; a signal
    // taken before the main window is built ends it there.
    void start();
    // Runs the event loop, then shuts down; returns the process exit status.
    int run();
    // Signs out of the cloud backend, deletes the main-window controller,
    // the pipeline controller and the model, and releases the cloud client.
    void shutDown();
    // For the program's own run (main): from the shut-down on, SIGTERM,
    // SIGHUP and SIGINT stay taken and left until the process exits, so no
    // signal ends it while it still stores its settings. Without it the
    // handlers in force before start() are given back at the shut-down.
    void takeSignalsUntilExit() { m_signalsTakenUntilExit = true; }

    ModelPipeline *getModelPipeline() const { return m_model; }
    ControllerPipeline *getControllerPipeline() const { return m_pipeline; }
    ControllerMainWindow *getControllerMainWindow() const { return m_mainWindow; }
    // The pauses the splash steps asked for so far, in milliseconds, in order.
    QVector<int> getPausesAsked() const { return m_pausesAsked; }

private:
    void showSplash();
    // SIGTERM, SIGHUP or SIGINT: the main window's layout is saved as Exit saves
    // it, without the question, and the event loop ends; once the program
    // is ending, nothing more.
    void leaveOnSignal(int signalNumber);
    // Null once the window was closed.
    ViewMainWindow *mainWindow() const;
    // Every module window still open ends as its own close ends it, without
    // a question; the log names each, after `reason`.
    static void endModuleWindows(const char *reason);

    int m_pauseMs;
    QVector<int> m_pausesAsked;
    ModelPipeline *m_model = nullptr;
    ControllerPipeline *m_pipeline = nullptr;
    ControllerMainWindow *m_mainWindow = nullptr;
    std::unique_ptr<TerminationSignals> m_signals;
    bool m_leaving = false; // a signal ended the start's own event loops
    bool m_ending = false;  // the shut-down has begun
    bool m_signalsTakenUntilExit = false;
};
