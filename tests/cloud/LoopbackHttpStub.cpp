/*
 * Runs a loopback HTTP or HTTPS stub server on its own thread for tests. The constructor starts
 * the thread and blocks until run() listens and has set the port. run() wraps each accepted socket
 * in a StubConnection, which parses one request, records it and answers with the reply set for its
 * path. The test thread sets replies and reads requests concurrently with the stub thread, so
 * every shared member is guarded by m_mutex.
 */
#include "LoopbackHttpStub.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Wraps each accepted connection in TLS when a certificate was given.
class StubServer : public QTcpServer {
public:
    // The key is read as RSA PEM; an empty certificate means plain TCP.
    StubServer(const QByteArray &certificatePem, const QByteArray &keyPem)
        : m_certificate(certificatePem, QSsl::Pem), m_key(keyPem, QSsl::Rsa, QSsl::Pem), m_tls(!certificatePem.isEmpty())
    {
    }

protected:
    // Without TLS the base class makes the socket. With TLS a QSslSocket is queued so the
    // newConnection handler receives it, and the handshake then starts.
    void incomingConnection(qintptr descriptor) override
    {
        if (!m_tls) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto *socket = new QSslSocket(this);
        // If the descriptor cannot be adopted, the connection is dropped.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone); // the client shows no certificate
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tls;
};

} // namespace

// Reads one request per connection, answers it and closes (or, for a
// hanging reply, keeps silent until the client gives up).
class StubConnection : public QObject {
public:
    // As a child of the socket, the connection is deleted along with it when the socket's
    // deleteLater runs after disconnect.
    StubConnection(LoopbackHttpStub *stub, QTcpSocket *socket) : QObject(socket), m_stub(stub), m_socket(socket)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { readMore(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readMore()
    {
        // Bytes arriving after the request is complete, replied to or hanging, are read and
        // ignored.
        m_buffer += m_socket->readAll();
        if (m_done)
            return;
        const int headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        StubRequest request;
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        // "GET /parse/x?a=1 HTTP/1.1" gives method GET, path /parse/x and query a=1.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const int q = target.indexOf('?');
        request.path = q < 0 ? target : target.left(q);
        request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            // Lines with no name before the colon are skipped; repeated headers are all kept, in
            // order.
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // A missing Content-Length counts as 0. The whole body must be present: with headerEnd 100
        // and length 20, at least 124 bytes are needed.
        const int length = request.header("Content-Length").toInt();
        if (m_buffer.size() < headerEnd + 4 + length)
            return;
        request.body = m_buffer.mid(headerEnd + 4, length);
        // Set before recording, so later readyRead signals never parse or record the request
        // again.
        m_done = true;
        m_stub->record(request);

        const StubReply reply = m_stub->replyFor(request);
        // A hanging reply writes nothing and leaves the socket open until the client closes it.
        if (reply.hang)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        // The stub always closes after one reply; disconnectFromHost writes the pending data
        // before closing.
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += reply.body;
        m_socket->write(out);
        m_socket->disconnectFromHost();
    }

    LoopbackHttpStub *m_stub;
    QTcpSocket *m_socket;
    QByteArray m_buffer;
    bool m_done = false;
};

// Case-insensitive; the first match is returned, or an empty value when absent.
QByteArray StubRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

int StubRequest::headerCount(const QByteArray &name) const
{
    int n = 0;
    for (const auto &h : headers)
        n += h.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return n;
}

// The semaphore waits for run() to set m_port, so baseUrl() is valid once the constructor returns.
LoopbackHttpStub::LoopbackHttpStub(const QByteArray &certificatePem, const QByteArray &keyPem)
    : m_certificatePem(certificatePem), m_keyPem(keyPem)
{
    start();
    m_started.acquire();
}

LoopbackHttpStub::~LoopbackHttpStub()
{
    // quit() ends exec() and wait() joins the thread; the server and its sockets are destroyed as
    // run() returns.
    quit();
    wait();
}

QString LoopbackHttpStub::baseUrl(const QString &host) const
{
    return QStringLiteral("%1://%2:%3%4")
        .arg(m_certificatePem.isEmpty() ? "http" : "https", host)
        .arg(m_port)
        .arg(QLatin1String(kBasePath));
}

void LoopbackHttpStub::setReply(const QByteArray &path, const StubReply &reply)
{
    QMutexLocker lock(&m_mutex);
    // Keys include kBasePath because request paths arrive in full.
    m_replies[kBasePath + path] = reply;
}

void LoopbackHttpStub::setDefaultReply(const StubReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_defaultReply = reply;
}

void LoopbackHttpStub::clear()
{
    QMutexLocker lock(&m_mutex);
    // The default reply is kept.
    m_replies.clear();
    m_requests.clear();
    m_connections = 0;
}

QList<StubRequest> LoopbackHttpStub::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LoopbackHttpStub::connectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

quint16 LoopbackHttpStub::unusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

StubReply LoopbackHttpStub::replyFor(const StubRequest &request)
{
    QMutexLocker lock(&m_mutex);
    // Exact path match, query excluded; otherwise the default reply.
    return m_replies.value(request.path, m_defaultReply);
}

void LoopbackHttpStub::record(const StubRequest &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}

void LoopbackHttpStub::countConnection()
{
    QMutexLocker lock(&m_mutex);
    ++m_connections;
}

void LoopbackHttpStub::run()
{
    StubServer server(m_certificatePem, m_keyPem);
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    // The server lives on the stub thread, so this handler and each StubConnection run there.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            countConnection();
            new StubConnection(this, socket);
        }
    });
    // Released only after m_port is set.
    m_started.release();
    exec();
    // Sockets still open (hanging replies) are children of the server.
}
