#include "shell/Startup.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSplashScreen>
#include <QThread>

#include "cloud/daoBack4App.h"
#include "io/ViewModuleWindow.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/EndStages.h"
#include "shell/TerminationSignals.h"
#include "shell/ViewMainWindow.h"

// The splash picture lives in this library's resources. (Outside any
// namespace, as Q_INIT_RESOURCE requires.)
static void initStartupResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
const char *const kSplashPicture = ":/splashscreen/pics/SplashScreen/Velorix_Start Screen_1260x709.png";

// Texts shown by the splash screen, translated in the context "Startup".
struct SplashTexts {
    static QString starting() { return QCoreApplication::translate("Startup", "Starting Application..."); }
    static QString pipelines() { return QCoreApplication::translate("Startup", "Initializing Pipelines..."); }
    static QString mainWindow() { return QCoreApplication::translate("Startup", "Setting up the main window..."); }
    static QString notice() { return QCoreApplication::translate("Startup", "Velorix is a product of BRELTAQ."); }
    static QString rights() { return QCoreApplication::translate("Startup", "All rights reserved."); }
    static QString contact() { return "www.breltaq.example  |  www.velorix.example  |  support@velorix.example"; }
};
} // namespace

Startup::Startup(int pauseMs) : m_pauseMs(pauseMs < 0 ? 0 : pauseMs) {}

Startup::~Startup() = default;

ViewMainWindow *Startup::mainWindow() const
{
    if (m_mainWindow)
        return m_mainWindow->getMainWindow();
    // Its controller is still being built (What's New runs a loop of its
    // own), and the window already stands.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ViewMainWindow *>(widget))
            return window;
    return nullptr;
}

void Startup::leaveOnSignal(int signalNumber)
{
    const char *name = TerminationSignals::nameOf(signalNumber);
    // Leaving already: the saves of the end must finish whole.
    if (m_leaving || m_ending) {
        qInfo("%s: the program is ending already", name);
        return;
    }
    ViewMainWindow *window = mainWindow();
    const QString failure = window ? window->saveViewLayout() : QString();
    if (!failure.isEmpty())
        qWarning("%s: the main window's layout could not be saved: %s", name, qPrintable(failure));
    else
        qInfo("%s: %s; the program ends as after Exit", name,
              window         ? "the main window's layout is saved"
              : m_mainWindow ? "the main window was closed before"
                             : "the main window is not shown yet");
    m_leaving = true;
    // Before the loops are told to end: a window's end waits on events
    // (the gantry's hold and reset), and a run that pumps events on the
    // stack returns only once its module stopped it.
    endModuleWindows(name);
    EndStages::reach("layout saved");
    QCoreApplication::exit(0);
}

void Startup::endModuleWindows(const char *reason)
{
    QList<QPointer<ViewModuleWindow>> windows;
    for (ViewModuleWindow *window : ViewModuleWindow::openWindows())
        windows << window;
    for (const QPointer<ViewModuleWindow> &window : windows) {
        if (!window)
            continue;
        const QString title = window->windowTitle();
        if (window->endWithProgram())
            qInfo("%s: the module window \"%s\" is ended", reason, qPrintable(title));
        else
            qInfo("%s: the module window \"%s\" is ended once its run has returned", reason, qPrintable(title));
    }
}

int Startup::pauseFromEnvironment()
{
    bool ok = false;
    const int pause = qEnvironmentVariableIntValue("VELORIX_STARTUP_PAUSE_MS", &ok);
    return ok && pause >= 0 ? pause : 1000;
}

QString Startup::toolTipStyleSheet()
{
    return "QToolTip { color: #000000;background-color: #FFFFFF;padding: 2px;border: 1px solid gray;"
           "border-radius: 2px;}";
}

QPixmap Startup::paintSplashPixmap()
{
    initStartupResources();
    QPixmap pixmap(kSplashPicture);
    QPainter painter(&pixmap);
    painter.setPen(QColor(81, 81, 81));
    QFont font = painter.font();
    font.setPixelSize(19);
    painter.setFont(font);
    painter.drawText(QPoint(700, 570), App::getApplicationNameAndYear());
    painter.drawText(QPoint(700, 590), App::getVersion());
    painter.end();
    return pixmap;
}

int Startup::exitStatus(int loopResult) { return loopResult != 0 ? 1 : 0; }

void Startup::start()
{
    // First: a signal during the start waits until events are let through
    // (the splash screen does, What's New runs a loop of its own).
    m_signals = std::make_unique<TerminationSignals>();
    QObject::connect(m_signals.get(), &TerminationSignals::received,
                     [this](int signalNumber) { leaveOnSignal(signalNumber); });
    App *app = App::instance();
    app->checkForUpdates(false);
    showSplash();
    // Taken meanwhile: no main window is shown just to end.
    if (m_leaving)
        return;
    m_model = new ModelPipeline();
    m_pipeline = new ControllerPipeline(m_model);
    // A stored theme, applied while the main window is built, replaces it.
    qApp->setStyleSheet(toolTipStyleSheet());
    m_mainWindow = new ControllerMainWindow(m_pipeline);
    QApplication::setStyle("fusion");
}

int Startup::run()
{
    // A signal taken in a loop of the start (What's New) ended it already.
    const int status = m_leaving ? 0 : exitStatus(QApplication::exec());
    EndStages::reach("event loop ended");
    shutDown();
    return status;
}

void Startup::showSplash()
{
    // The painter has ended before the splash screen copies the picture.
    const QPixmap pixmap = paintSplashPixmap();
    QSplashScreen splash(pixmap, Qt::WindowStaysOnTopHint);
    QFont font = splash.font();
    font.setPixelSize(14);
    splash.setFont(font);

    auto *step = new QLabel(SplashTexts::starting(), &splash);
    step->resize(350, 20);
    step->move(70, 420);
    auto *notice = new QLabel(SplashTexts::notice(), &splash);
    notice->move(70, 535);
    auto *rights = new QLabel(SplashTexts::rights(), &splash);
    rights->move(70, 555);
    auto *contact = new QLabel(SplashTexts::contact(), &splash);
    contact->move(70, 580);
    for (QLabel *label : {notice, rights, contact})
        label->adjustSize();
    splash.show();

    const QString steps[4] = {QString(), SplashTexts::pipelines(), SplashTexts::mainWindow(), QString()};
    for (const QString &text : steps) {
        // A message change repaints the splash at once, while the thread sleeps.
        splash.showMessage(QString());
        if (!text.isEmpty())
            step->setText(text);
        m_pausesAsked << m_pauseMs;
        QThread::msleep(static_cast<unsigned long>(m_pauseMs));
    }
    splash.close();
}

void Startup::shutDown()
{
    // A signal from here on is taken and left: ended at once, the program
    // would leave its settings locked.
    m_ending = true;
    // What the loop's end left open (a run that could not be stopped has
    // returned by now): ended, and deleted before the main window goes.
    endModuleWindows("The program's end");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Never creates the client just to find there is no session.
    if (daoBack4App *cloud = daoBack4App::instanceIfCreated()) {
        QString token = cloud->getSessionToken();
        cloud->logoutAtExit(token); // bounded: an unanswering backend must not hold the exit
    }
    EndStages::reach("signed out");
    delete m_mainWindow;
    m_mainWindow = nullptr;
    EndStages::reach("main window deleted");
    delete m_pipeline;
    m_pipeline = nullptr;
    delete m_model;
    m_model = nullptr;
    // No HTTP object may be left for static destruction.
    daoBack4App::release();
    EndStages::reach("pipeline deleted");
    // The program's own end goes on until the process exits (the language
    // and the options are stored then): the signals stay taken until then.
    // Run inside another program (a test), the start gives them back.
    if (m_signals && m_signalsTakenUntilExit)
        m_signals->takeAndLeaveUntilExit();
    m_signals.reset();
    EndStages::reach("shut down");
}
