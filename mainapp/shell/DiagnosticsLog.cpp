#include "shell/DiagnosticsLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QStandardPaths>

#include "settings/AppSettings.h"

namespace {

// Messages come from the GUI thread and from the worker tasks alike.
QBasicMutex g_mutex; // no destructor: messages may come during static destruction
QFile *g_file = nullptr;
std::FILE *g_terminal = stderr;
bool g_verbose = false;
QtMessageHandler g_previous = nullptr;
bool g_installed = false;
// Held while this run writes its log file, so that a second instance
// running at the same time takes a file of its own.
QLockFile *g_lock = nullptr;
constexpr int kMaxInstances = 16;

// "Velorix.log" for the first instance, "Velorix-2.log" for a second one
// running at the same time, and so on.
QString instanceFilePath(const QString &filePath, int instance)
{
    if (instance == 1)
        return filePath;
    const QFileInfo info(filePath);
    const QString suffix = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
    return info.path() + '/' + info.completeBaseName() + '-' + QString::number(instance) + suffix;
}

// The first log file no running instance writes, locked for this run.
QString claimFilePath(const QString &filePath)
{
    for (int instance = 1; instance <= kMaxInstances; ++instance) {
        const QString path = instanceFilePath(filePath, instance);
        auto *lock = new QLockFile(path + ".lock");
        // Held for the whole run: only a lock whose process is gone is stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            g_lock = lock;
            return path;
        }
        const bool heldByAnother = lock->error() == QLockFile::LockFailedError;
        delete lock;
        // A folder that takes no lock file: write as before, unlocked.
        if (!heldByAnother)
            return path;
    }
    return instanceFilePath(filePath, int(QCoreApplication::applicationPid()));
}

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool toTerminal = g_verbose || (type != QtDebugMsg && type != QtInfoMsg);
    const QMutexLocker locker(&g_mutex);
    if (g_file) {
        const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + ' ' + typeName(type) +
                             ' ' + message + '\n';
        g_file->write(line.toUtf8());
        // Unbuffered in effect: the lines before a crash are the useful ones.
        g_file->flush();
    }
    if (toTerminal && g_terminal) {
        const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), g_terminal);
        std::fflush(g_terminal);
    }
}

} // namespace

QString DiagnosticsLog::defaultFilePath()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dataHome + '/' + vx::kOrganisation + '/' + vx::kApplication + '/' + vx::kApplication + ".log";
}

bool DiagnosticsLog::verboseFromEnvironment()
{
    const QByteArray value = qgetenv(kVerboseEnv).trimmed();
    return !value.isEmpty() && value != "0";
}

void DiagnosticsLog::install(const QString &filePath, std::FILE *terminal, bool verbose)
{
    uninstall();
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    const QString ownPath = claimFilePath(filePath);
    auto *file = new QFile(ownPath);
    const QString previousRun = ownPath + ".1";
    QFile::remove(previousRun);
    QFile::rename(ownPath, previousRun);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        delete file;
        file = nullptr;
    }
    {
        const QMutexLocker locker(&g_mutex);
        g_file = file;
        g_terminal = terminal;
        g_verbose = verbose;
    }
    g_previous = qInstallMessageHandler(handleMessage);
    g_installed = true;
}

void DiagnosticsLog::uninstall()
{
    if (!g_installed)
        return;
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_installed = false;
    {
        const QMutexLocker locker(&g_mutex);
        delete g_file;
        g_file = nullptr;
    }
    delete g_lock;
    g_lock = nullptr;
}
