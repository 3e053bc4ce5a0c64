#pragma once
// A real Parse-style backend for the integration test, all on 127.0.0.1:
// a private PostgreSQL cluster in a temporary folder and the local Parse
// server (tests/cloud/backend), each on a free port, seeded with the given
// users. Both are stopped by PID in stop() and in the destructor, so a failing
// test still ends them; should the test process die, the kernel ends them
// (parent-death signal). Knows nothing of the client under test.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class LocalParseBackend {
public:
    struct User {
        QString username;
        QString email;
        QString password;
        bool verified = false;
        QJsonObject fields; // further columns of the user
    };

    LocalParseBackend();
    ~LocalParseBackend();

    // Marker-board templates (objects of the class "ArucoMarkerTemplate") to
    // seed at the next start; only signed-in users may read them.
    void setTemplates(const QJsonArray &templates) { m_templates = templates; }

    // Empty when both servers run; else what went wrong. missingTool is set
    // when this machine lacks a program the backend needs (not a failure of
    // the backend itself).
    QString start(const QList<User> &users, bool *missingTool);
    void stop();

    QString url() const;
    QString applicationId() const { return m_applicationId; }
    QString clientKey() const { return m_clientKey; }

    // Runs one SQL statement on the backend's database; the rows as text.
    QString sql(const QString &statement) const;
    // The end of both servers' logs, for failure messages.
    QString recentOutput() const;

private:
    QString findTools();
    QString installModules();
    QString startDatabase();
    QString startServer(const QList<User> &users);
    void runAsDatabaseOwner(QProcess &process, const QString &program, const QStringList &arguments) const;

    QString m_backendDir;
    QString m_pgBinDir;
    QString m_node;
    QString m_modulesDir;
    bool m_asRoot = false;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_database;
    std::unique_ptr<QProcess> m_server;
    quint16 m_databasePort = 0;
    quint16 m_serverPort = 0;
    QString m_applicationId;
    QString m_clientKey;
    QString m_masterKey;
    QJsonArray m_templates;
};
