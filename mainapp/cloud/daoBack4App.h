#pragma once
// The program's only client of its cloud backend, a Parse-style REST service:
// frames every request (key headers, JSON body), waits for the reply, turns
// error replies into a code and a message, and keeps the session token of the
// last sign-in. It shows nothing and knows no caller's flow; no exception
// leaves it. Every call blocks the calling thread until the reply was read or
// the request failed (bounded by the configured time-out).
//
// Lifetime: created on first use. The program's main must call release()
// after its last use (the exit sign-out) and before it returns: the HTTP
// objects must not be destroyed during static destruction, when the HTTP
// library's own thread pool may already be gone. Without release() the
// client is left to the operating system, never destroyed late. At exit:
//   if (daoBack4App *cloud = daoBack4App::instanceIfCreated()) {
//       QString token = cloud->getSessionToken();
//       cloud->logoutSilently(token);
//   }
//   daoBack4App::release();
//
// The HTTP library's headers stay in daoBack4App.cpp; its types appear here
// only as forward declarations.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "cloud/CloudUserRecord.h"
#include "modules/markers/ModelArucoMarkerTemplate.h"

namespace web {
namespace json {
class value;
}
namespace http {
class http_request;
namespace client {
class http_client;
}
} // namespace http
} // namespace web

class daoBack4App : public QObject {
    Q_OBJECT

public:
    // The one client, created on first use (thread-safe); it reads its
    // address and keys from CloudBackendSettings then.
    static daoBack4App *instance();
    // The client if it was created, else null (so the exit sign-out does
    // not create one just to find there is no session).
    static daoBack4App *instanceIfCreated();
    // Destroys the client and its HTTP objects; the next instance() makes a
    // new one from the current settings.
    static void release();

    // The token of the last successful sign-in, empty when none.
    QString getSessionToken() const;
    // A usable backend address is configured (else every call fails at once).
    bool hasBackend() const;
    // Why there is no usable backend, for the user: none configured, or the
    // configured address refused and why; empty when there is one.
    QString backendProblem() const;

    // Every operation reports through the caller's outputs: the HTTP status
    // code, the backend's error code and a message. An output that an
    // operation does not set keeps the caller's value.

    // Signs in with the e-mail (sent in lower case) and password; on success
    // the client keeps the session token. On a failure the record is empty.
    CloudUserRecord login(const QString &email, const QString &password, const QString &installationId,
                          QString &verificationQuestion, int &statusCode, int &errorCode, QString &message);
    // Asks the backend's function "checkUsername" whether the name is registered.
    bool checkUsername(const QString &username, int &statusCode, int &errorCode, QString &message);
    // Signs the session out. When a JSON reply arrived the token passed in is
    // emptied (and so is the client's own, when it was that token); without a
    // reply the session may still be valid, so the token is kept.
    bool logout(QString &sessionToken, int &statusCode, int &errorCode, QString &message,
                std::chrono::milliseconds limit = std::chrono::milliseconds(0));
    // As logout, without outputs. An empty token returns false at once,
    // without a request: the exit of a user who never signed in never waits
    // on the network.
    bool logoutSilently(QString &sessionToken);
    // As logoutSilently, but the request waits at most limit, whatever the
    // backend time-out says: the program's exit never waits longer.
    bool logoutAtExit(QString &sessionToken, std::chrono::milliseconds limit = std::chrono::milliseconds(1000));
    // Checks the session; a valid one replaces the token passed in by the
    // backend's (and the client's own, when it was that token).
    bool checkSessionToken(QString &sessionToken, int &statusCode, int &errorCode, QString &message);

    // Downloads every marker-board template, sorted by name, with the given
    // session token. Each template is judged alone: one of the wrong shape (a
    // key missing, a value of another kind), with an unusable number (a size
    // that is not finite and positive, an output side above the largest
    // canvas side, an unknown unit, a marker outside the board), with a
    // marker id that is not a whole number of the markers' dictionary or is
    // given twice, or without any marker is left out and named in message,
    // one line each (also in leftOut when given). Without templates the
    // backend's error (or "Error not known!") is reported.
    QVector<ModelArucoMarkerTemplate> getArucoMarkerTemplates(const QString &sessionToken, int &statusCode,
                                                              int &errorCode, QString &message,
                                                              QStringList *leftOut = nullptr);

    // The most templates one download asks for.
    static constexpr int kTemplateLimit = 1000;

    // How many requests this client has sent (or tried to send) so far.
    int requestCount() const { return m_requestCount.load(); }

private:
    daoBack4App();
    ~daoBack4App() override;

    // The request frame: adds the key headers after the operation's own,
    // sends, stores the status code when a reply arrived and returns its JSON
    // body, or the null value when no JSON reply was obtained.
    web::json::value sendRequest(web::http::client::http_client &client, web::http::http_request &request,
                                 int &statusCode);
    // sendRequest on the client's own HTTP client; the null value at once
    // when the backend address is unusable.
    // A positive limit replaces the configured time-out for this request.
    web::json::value send(web::http::http_request &request, int &statusCode,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(0));
    // The value's serialized text, UTF-8, as body with type "application/json".
    static void setJsonBody(web::http::http_request &request, const web::json::value &body);
    // One library character per byte, no character-set conversion.
    static std::string toWideString(const QByteArray &bytes);

    // Follows a token that the caller passed in when it was the client's own.
    void replaceKeptToken(const QString &passedIn, const QString &replacement);

    std::unique_ptr<web::http::client::http_client> m_client; // null: address unusable
    QString m_backendProblem; // translated; empty while m_client is usable
    std::string m_applicationId;
    std::string m_clientKey;
    QString m_sessionToken;
    std::atomic<int> m_requestCount{0};
};
