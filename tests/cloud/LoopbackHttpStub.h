#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 with a thread of its own, since the
// cloud client blocks the thread that calls it. Replies come from a table
// keyed by path (the part after the base path); every request is recorded
// as it arrived, and connections are counted. A
// reply marked hang is never sent: the connection stays open and silent.
// Given a certificate it serves https instead, to try the client's checks.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSemaphore>
#include <QThread>

struct StubReply {
    int status = 200;
    QByteArray contentType = "application/json"; // empty: no Content-Type header
    QByteArray body = "{}";
    bool hang = false;

    static StubReply json(int status, const QByteArray &body) { return {status, "application/json", body, false}; }
    static StubReply hangs() { return {0, {}, {}, true}; }
};

struct StubRequest {
    QByteArray method;
    QByteArray path;  // without the query
    QByteArray query; // raw, percent-encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    int headerCount(const QByteArray &name) const;
};

class LoopbackHttpStub : public QThread {
public:
    static constexpr const char *kBasePath = "/parse";

    // With a certificate and key (PEM) the stub speaks https.
    explicit LoopbackHttpStub(const QByteArray &certificatePem = {}, const QByteArray &keyPem = {});
    ~LoopbackHttpStub() override;

    quint16 port() const { return m_port; }
    QString baseUrl(const QString &host = QStringLiteral("127.0.0.1")) const;

    void setReply(const QByteArray &path, const StubReply &reply);
    void setDefaultReply(const StubReply &reply);
    void clear(); // replies and records

    QList<StubRequest> requests() const;
    int connectionCount() const;

    // A loopback port on which nothing listens (free when it was asked for).
    static quint16 unusedPort();

protected:
    void run() override;

private:
    friend class StubConnection;
    StubReply replyFor(const StubRequest &request);
    void record(const StubRequest &request);
    void countConnection();

    mutable QMutex m_mutex;
    QMap<QByteArray, StubReply> m_replies;
    StubReply m_defaultReply = StubReply::json(404, R"({"code":0,"error":"no reply set"})");
    QList<StubRequest> m_requests;
    int m_connections = 0;
    quint16 m_port = 0;
    QSemaphore m_started;
    QByteArray m_certificatePem;
    QByteArray m_keyPem;
};
