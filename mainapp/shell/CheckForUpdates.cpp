/*
 * Runs the maintenance tool beside the executable with "--checkupdates" and waits for it within
 * one time budget, treating any standard output as news of an update. check reports the outcome,
 * and offerUpdate asks the user, starts the tool detached with "--updater" and ends the program.
 * Termination and detached start are callbacks set in the constructor and replaceable, so the flow
 * can run without leaving the process.
 */
#include "shell/CheckForUpdates.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdlib>

#include "drawing/UserDialogs.h"
#include "shell/App.h"

CheckForUpdates::CheckForUpdates(QObject *parent)
    : QObject(parent), m_terminate([](int status) { std::exit(status); }),
      m_startDetached([](const QString &program, const QStringList &arguments, const QString &dir) {
          return QProcess::startDetached(program, arguments, dir);
      })
{
}

void CheckForUpdates::setApplicationDirPath(const QString &path) { m_applicationDirPath = path; }

QString CheckForUpdates::applicationDirPath() const
{
    // An empty folder of its own defers to the application's, which in turn may be overridden.
    return m_applicationDirPath.isEmpty() ? App::getApplicationDirPath() : m_applicationDirPath;
}

QString CheckForUpdates::toolPath() const { return QDir(applicationDirPath()).absoluteFilePath(kToolName); }

void CheckForUpdates::setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

void CheckForUpdates::setTerminate(std::function<void(int)> terminate) { m_terminate = std::move(terminate); }

void CheckForUpdates::setDetachedStart(DetachedStart start) { m_startDetached = std::move(start); }

void CheckForUpdates::check(bool interactive)
{
    const QString title = App::getApplicationName() + " - " + tr("Updater");
    QByteArray output;
    // A failure is reported only in interactive mode; at start-up it stays in the log.
    if (!runCheck(&output)) {
        if (interactive)
            UserDialogs::instance()->information(nullptr, title, tr("Error while searching for updates!"));
        return;
    }
    // Any output at all, even a blank line, announces an update.
    if (!output.isEmpty()) {
        offerUpdate();
        return;
    }
    if (interactive)
        UserDialogs::instance()->information(nullptr, title, tr("No Updates available!"));
}

bool CheckForUpdates::runCheck(QByteArray *output) const
{
    const QString program = toolPath();
    const QFileInfo info(program);
    // Checked before starting, so a missing or non-executable tool is logged as absent rather than
    // as a failed start.
    if (!info.isFile() || !info.isExecutable()) {
        qInfo().noquote() << "Update check: no maintenance tool at" << program;
        return false;
    }

    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.setWorkingDirectory(applicationDirPath());
    process.start(program, {"--checkupdates"}, QIODevice::ReadWrite);
    if (!process.waitForStarted(m_timeoutMs)) {
        qWarning().noquote() << "Update check: the maintenance tool did not start:" << process.errorString();
        return false;
    }
    // A tool that reads its input gets end-of-file instead of holding us up.
    process.closeWriteChannel();
    // Start and finish share one budget: with 30000 ms and a start taking 200 ms, 29800 ms remain.
    // The floor of 1 keeps the wait from getting zero or a negative time, which QProcess would
    // take as waiting forever.
    const int remaining = static_cast<int>(qMax<qint64>(1, m_timeoutMs - clock.elapsed()));
    const bool finished = process.waitForFinished(remaining);
    // Any recorded process error, such as a crash, counts as no answer, even if the process did
    // finish.
    if (!finished || process.error() != QProcess::UnknownError) {
        qWarning().noquote() << "Update check failed:" << process.errorString();
        // A process still running after the timeout is killed and reaped before the QProcess
        // object goes out of scope.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        return false;
    }
    *output = process.readAllStandardOutput();
    return true;
}

void CheckForUpdates::offerUpdate()
{
    const QString title = App::getApplicationName() + " - " + tr("Updater");
    const QString text =
        tr("Update available!\n") + tr("Would you like to update now?\n") + App::getApplicationName() + tr(" will be closed!");
    const auto answer = UserDialogs::instance()->question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    const QString dir = applicationDirPath();
    // The program ends only once the updater has started; otherwise it keeps running and logs the
    // failure.
    if (m_startDetached(toolPath(), {"--updater"}, dir)) {
        m_terminate(0);
        return;
    }
    qWarning().noquote() << "Update check: the updater did not start from" << toolPath();
}
