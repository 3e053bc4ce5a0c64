/*
 * Starts a throwaway PostgreSQL cluster and a Node-run Parse server on loopback for tests, and
 * stops them again. start() runs findTools, installModules, startDatabase and startServer in that
 * order; each returns an empty string on success or a message, and the first message ends the
 * chain. Earlier steps fill the state that later ones read: the PostgreSQL bin folder, the root
 * flag, the modules folder, the temporary folder (data, logs, seed file) and the ports and keys.
 * Both servers log to files in that folder, and readiness is found by polling. stop() ends the
 * server, then the database, by PID.
 */
#include "LocalParseBackend.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QUuid>
#include <QVersionNumber>
#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "BuildPaths.h"

namespace {

// The cluster's superuser: initdb's -U, psql's user, the user in the database URI, and the account
// setpriv switches to when running as root.
constexpr const char *kDatabaseOwner = "postgres";
// startServer treats the backend as ready once this text appears in server.log.
constexpr const char *kReadyLine = "VX-BACKEND-READY";

// A child that the kernel ends when the test process dies.
class ChildProcess : public QProcess {
protected:
    // Runs in the forked child before exec, so the kernel sends SIGKILL to the child when its
    // parent dies.
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }
};

// Listening on port 0 makes the OS pick an unused port; the probe closes when it goes out of
// scope, and the number is then handed to a child.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// 32 hex digits with no braces or dashes, new on every call.
QString randomKey()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Ends a child by PID: the polite signal first, then SIGKILL.
void stopProcess(QProcess *process, int politeSignal, int graceMs)
{
    // A missing or already ended process needs nothing; otherwise the polite signal gets graceMs,
    // then SIGKILL gets up to 5 s.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    // ::kill is used so the caller can choose the signal, such as SIGINT for PostgreSQL's fast
    // shutdown.
    const qint64 pid = process->processId();
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), politeSignal);
    if (!process->waitForFinished(graceMs)) {
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        process->waitForFinished(5000);
    }
}

// Only the last 4000 bytes, so failure messages stay short.
QString tail(const QByteArray &text)
{
    return QString::fromUtf8(text.right(4000));
}

} // namespace

// The backend folder holds install.sh and server.js.
LocalParseBackend::LocalParseBackend() : m_backendDir(vxpaths::testBackendDir()) {}

LocalParseBackend::~LocalParseBackend()
{
    // A test that fails before calling stop() still ends both children here.
    stop();
}

QString LocalParseBackend::url() const
{
    // The port is 0 until startServer has run.
    return QStringLiteral("http://127.0.0.1:%1/parse").arg(m_serverPort);
}

// missingTool must not be null; it is cleared first, so any later failure reports false.
QString LocalParseBackend::start(const QList<User> &users, bool *missingTool)
{
    *missingTool = false;
    QString problem = findTools();
    if (!problem.isEmpty()) {
        *missingTool = true;
        return problem;
    }
    // Member pointers run the two steps in order and stop at the first message.
    for (auto step : {&LocalParseBackend::installModules, &LocalParseBackend::startDatabase}) {
        problem = (this->*step)();
        if (!problem.isEmpty())
            return problem;
    }
    // Last, because it needs the temporary folder, the modules folder and the database port.
    return startServer(users);
}

void LocalParseBackend::stop()
{
    // The server first, so it does not see its database vanish; PostgreSQL's
    // fast shutdown (SIGINT) ends its sessions at once.
    stopProcess(m_server.get(), SIGTERM, 5000);
    // PostgreSQL gets 15 s to finish its fast shutdown before SIGKILL.
    stopProcess(m_database.get(), SIGINT, 15000);
    m_server.reset();
    m_database.reset();
    // The folder goes last because both processes wrote into it; afterwards recentOutput() finds
    // no logs.
    m_dir.reset();
}

QString LocalParseBackend::findTools()
{
    // A set VX_PG_BINDIR replaces the search.
    const QString pgBinDir = qEnvironmentVariable("VX_PG_BINDIR");
    if (!pgBinDir.isEmpty()) {
        m_pgBinDir = pgBinDir;
    } else {
        // Debian keeps each major version's server programs apart; take the newest.
        QVersionNumber newest;
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        // Only folders holding postgres, initdb and psql count, and names compare as versions, so
        // "16" beats "9.6" where a string compare would not.
        for (const QString &version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString bin = versions.filePath(version + "/bin");
            if (QFile::exists(bin + "/postgres") && QFile::exists(bin + "/initdb") && QFile::exists(bin + "/psql") &&
                QVersionNumber::fromString(version) > newest) {
                newest = QVersionNumber::fromString(version);
                m_pgBinDir = bin;
            }
        }
    }
    // A folder given by the environment must also hold postgres.
    if (m_pgBinDir.isEmpty() || !QFile::exists(m_pgBinDir + "/postgres"))
        return QStringLiteral("the PostgreSQL server is not installed (Debian package postgresql)");
    m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // npm is not run here; it only has to exist.
    if (m_node.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("npm")).isEmpty())
        return QStringLiteral("Node.js with npm is not installed");
    // Read later by runAsDatabaseOwner and startDatabase.
    m_asRoot = ::geteuid() == 0;
    if (m_asRoot) {
        // PostgreSQL refuses to run as root: its programs run as its own user.
        if (!::getpwnam(kDatabaseOwner) || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return QStringLiteral("running as root without the postgres user or setpriv");
    }
    return {};
}

QString LocalParseBackend::installModules()
{
    QProcess install;
    install.start(QStringLiteral("bash"), {m_backendDir + "/install.sh"});
    // A timeout or a nonzero exit both fail: the process is killed, if still running, and reaped
    // before the stderr tail is returned.
    if (!install.waitForFinished(5 * 60 * 1000) || install.exitCode() != 0) {
        install.kill();
        install.waitForFinished();
        return QStringLiteral("installing the backend's npm packages failed:\n") + tail(install.readAllStandardError());
    }
    // The last non-empty line of stdout names the modules folder; output "...\n/tmp/mods\n" gives
    // /tmp/mods.
    const QStringList lines = QString::fromUtf8(install.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    m_modulesDir = lines.value(lines.size() - 1).trimmed();
    if (!QFile::exists(m_modulesDir + "/node_modules/parse-server/package.json"))
        return QStringLiteral("the backend's npm packages are missing in ") + m_modulesDir;
    return {};
}

void LocalParseBackend::runAsDatabaseOwner(QProcess &process, const QString &program,
                                           const QStringList &arguments) const
{
    // Not root: the program runs as the current user.
    if (!m_asRoot) {
        process.start(program, arguments);
        return;
    }
    // setpriv replaces itself with the program, so the PID stays the program's.
    process.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=%1").arg(kDatabaseOwner),
                              QStringLiteral("--regid=%1").arg(kDatabaseOwner), QStringLiteral("--init-groups"),
                              QStringLiteral("--pdeathsig=KILL"), program} +
                      arguments);
}

QString LocalParseBackend::startDatabase()
{
    // The XXXXXX becomes random characters; the folder is deleted when m_dir is reset.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vx-parse-backend-XXXXXX");
    if (!m_dir->isValid())
        return QStringLiteral("no temporary folder");
    if (m_asRoot) {
        const passwd *owner = ::getpwnam(kDatabaseOwner);
        // findTools already checked, when root, that this user exists; the user must own the
        // folder to create the data directory in it.
        if (::chown(QFile::encodeName(m_dir->path()).constData(), owner->pw_uid, owner->pw_gid) != 0)
            return QStringLiteral("cannot hand the temporary folder to the postgres user");
    }
    const QString data = m_dir->filePath(QStringLiteral("data"));

    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    // Trust authentication lets psql and the server connect without a password; --no-sync skips
    // flushing the new cluster to disk.
    runAsDatabaseOwner(initdb, m_pgBinDir + "/initdb",
                       {"-D", data, "-A", "trust", "-U", kDatabaseOwner, "-E", "UTF8", "--locale=C", "--no-sync"});
    if (!initdb.waitForFinished(60000) || initdb.exitCode() != 0)
        return QStringLiteral("initdb failed:\n") + tail(initdb.readAll());

    // The port is chosen before start and passed with -p.
    m_databasePort = freePort();
    // Output goes to files: a full pipe nobody reads would stall the servers.
    m_database = std::make_unique<ChildProcess>();
    m_database->setProcessChannelMode(QProcess::MergedChannels);
    m_database->setStandardOutputFile(m_dir->filePath(QStringLiteral("postgres.log")));
    runAsDatabaseOwner(*m_database, m_pgBinDir + "/postgres",
                       {"-D", data, "-p", QString::number(m_databasePort), "-c", "listen_addresses=127.0.0.1", "-c",
                        "unix_socket_directories=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                        "full_page_writes=off"});
    // This only confirms that the program launched, not that it accepts connections.
    if (!m_database->waitForStarted(10000))
        return QStringLiteral("PostgreSQL did not start");

    // Ready when it accepts the database that the server will use.
    const QDeadlineTimer deadline(30000);
    QString lastError;
    // Each try creates the database "parse" that the server's URI names, so success also proves
    // PostgreSQL is ready. Tries repeat every 200 ms for up to 30 s, and a PostgreSQL that exits
    // ends the loop early with its log.
    while (!deadline.hasExpired()) {
        if (m_database->state() != QProcess::Running)
            return QStringLiteral("PostgreSQL stopped:\n") + recentOutput();
        QProcess psql;
        psql.setProcessChannelMode(QProcess::MergedChannels);
        psql.start(m_pgBinDir + "/psql", {"-h", "127.0.0.1", "-p", QString::number(m_databasePort), "-U",
                                          kDatabaseOwner, "-d", "postgres", "-qAtX", "-c", "create database parse"});
        if (psql.waitForFinished(10000) && psql.exitCode() == 0)
            return {};
        // Only the last attempt's output is kept for the message.
        lastError = QString::fromUtf8(psql.readAll());
        QThread::msleep(200);
    }
    return QStringLiteral("PostgreSQL did not accept connections: ") + lastError;
}

QString LocalParseBackend::startServer(const QList<User> &users)
{
    QJsonArray seededUsers;
    for (const User &user : users) {
        seededUsers.append(QJsonObject{{"username", user.username},
                                {"email", user.email},
                                {"password", user.password},
                                {"verified", user.verified},
                                {"fields", user.fields}});
    }
    const QString seedFile = m_dir->filePath(QStringLiteral("seed.json"));
    QFile file(seedFile);
    // The seed combines the users with any templates given to setTemplates; the server finds the
    // file through VX_PARSE_SEED.
    const QJsonObject seed{{"users", seededUsers}, {"templates", m_templates}};
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(seed).toJson()) < 0)
        return QStringLiteral("cannot write the seed file");
    file.close();

    // A new port and new keys on every start; applicationId() and clientKey() return these.
    m_serverPort = freePort();
    m_applicationId = randomKey();
    m_clientKey = randomKey();
    m_masterKey = randomKey();

    // The system environment is kept so node sees PATH; NODE_PATH lets server.js load the packages
    // from the modules folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NODE_PATH", m_modulesDir + "/node_modules");
    env.insert("VX_PARSE_PORT", QString::number(m_serverPort));
    env.insert("VX_PARSE_DATABASE_URI", QStringLiteral("postgres://%1@127.0.0.1:%2/parse")
                                            .arg(QLatin1String(kDatabaseOwner))
                                            .arg(m_databasePort));
    env.insert("VX_PARSE_APP_ID", m_applicationId);
    env.insert("VX_PARSE_CLIENT_KEY", m_clientKey);
    env.insert("VX_PARSE_MASTER_KEY", m_masterKey);
    env.insert("VX_PARSE_SEED", seedFile);

    m_server = std::make_unique<ChildProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // This is the same log that the readiness loop reads.
    m_server->setStandardOutputFile(m_dir->filePath(QStringLiteral("server.log")));
    m_server->setProcessEnvironment(env);
    m_server->setWorkingDirectory(m_dir->path());
    m_server->start(m_node, {m_backendDir + "/server.js"});
    if (!m_server->waitForStarted(10000))
        return QStringLiteral("node did not start");

    // The server prints the ready line once it listens and the users exist.
    QFile log(m_dir->filePath(QStringLiteral("server.log")));
    QByteArray seen;
    const QDeadlineTimer deadline(90000);
    // waitForFinished(200) serves as the pause and catches an early exit. The log is opened once
    // it exists, and readAll() then returns only the new bytes, so seen accumulates, within 90 s.
    while (!deadline.hasExpired()) {
        if (m_server->waitForFinished(200))
            return QStringLiteral("the Parse server stopped:\n") + recentOutput();
        if (log.isOpen() || log.open(QIODevice::ReadOnly))
            seen += log.readAll();
        if (seen.contains(kReadyLine))
            return {};
    }
    return QStringLiteral("the Parse server was not ready in time:\n") + recentOutput();
}

QString LocalParseBackend::sql(const QString &statement) const
{
    QProcess psql;
    // ON_ERROR_STOP makes a failing statement exit nonzero; -qAtX gives bare rows, one per line,
    // fields joined by '|', with no psqlrc.
    psql.start(m_pgBinDir + "/psql", {"-h", "127.0.0.1", "-p", QString::number(m_databasePort), "-U", kDatabaseOwner,
                                      "-d", "parse", "-qAtX", "-v", "ON_ERROR_STOP=1", "-c", statement});
    psql.waitForFinished(10000);
    // On failure the message carries stderr; on success stdout is returned, trimmed.
    if (psql.exitCode() != 0)
        return QStringLiteral("psql failed: ") + QString::fromUtf8(psql.readAllStandardError());
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}

QString LocalParseBackend::recentOutput() const
{
    QString text;
    for (const char *name : {"postgres.log", "server.log"}) {
        // With no folder, before start or after stop, the empty name fails to open and nothing is
        // added.
        QFile log(m_dir ? m_dir->filePath(QLatin1String(name)) : QString());
        if (log.open(QIODevice::ReadOnly))
            text += QStringLiteral("--- %1\n").arg(QLatin1String(name)) + tail(log.readAll()) + '\n';
    }
    return text;
}
