// The cloud client against a loopback server that answers what each case
// needs: the request frame (headers, body), error reading, sign-in,
// sign-out, the session check, the address rules and what reaches the log.
// Outputs start at sentinels, so a value the client must not touch shows.
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "LoopbackHttpStub.h"
#include "TestMain.h"
#include "cloud/CloudBackendSettings.h"
#include "cloud/daoBack4App.h"
#include "settings/AppSettings.h"

namespace {

// The backend time-out of a test whose stub answers: one a loaded computer
// always meets. Where the test holds the stub silent, the time-out is what
// ends the request, and a short one (kSilentTimeoutSeconds) keeps the test
// short; a request answered in such a test has that long.
constexpr int kTimeoutSeconds = 30;
// Used only where the stub stays silent. It gives a case with a hanging reply a bound of 3 s plus
// the margin instead of 30 s.
constexpr int kSilentTimeoutSeconds = 3;

// The backend time-out of the client made next.
void useTimeout(int seconds)
{
    // Takes effect only for a client made later, so the current one is released.
    qputenv(CloudBackendSettings::kTimeoutEnv, QByteArray::number(seconds));
    daoBack4App::release();
}
const QString kSentinel = QStringLiteral("sentinel");
const QString kErrorNotKnown = QStringLiteral("Error not known!");
// The application id that configure sets for every loopback case; requestFrame expects it in each
// request.
const QByteArray kAppId = "test-app-id";
const QByteArray kClientKey = "test-client-key";

// Outputs passed by reference to each call. 777, 888 and the sentinel show any output a call did
// not write.
struct Outputs {
    int status = 777;
    int code = 888;
    QString message = kSentinel;
};

// The four calls that unusableAddressFailsAtOnce and errorReplies run in turn with the same
// inputs.
enum class Operation { Login, CheckUsername, Logout, CheckSession };

// Names the operation in QVERIFY2 messages, so a failing loop step says which call failed; an
// unlisted value gives an empty name.
const char *operationName(Operation op)
{
    switch (op) {
    case Operation::Login: return "login";
    case Operation::CheckUsername: return "checkUsername";
    case Operation::Logout: return "logout";
    case Operation::CheckSession: return "checkSessionToken";
    }
    return "";
}

// Runs one operation with throw-away arguments; true when it reported success.
bool run(Operation op, Outputs &out, QString &token)
{
    // Login counts as a success when a session token came back. The other three return the
    // client's own result, and Logout and CheckSession may change token.
    daoBack4App *cloud = daoBack4App::instance();
    switch (op) {
    case Operation::Login: {
        QString question = kSentinel;
        const CloudUserRecord user =
            cloud->login("user@example.com", "secret", "install-1", question, out.status, out.code, out.message);
        return !user.sessionToken.isEmpty();
    }
    case Operation::CheckUsername: return cloud->checkUsername("user@example.com", out.status, out.code, out.message);
    case Operation::Logout: return cloud->logout(token, out.status, out.code, out.message);
    case Operation::CheckSession: return cloud->checkSessionToken(token, out.status, out.code, out.message);
    }
    return false;
}

// Points the next client at url with the test application id and client key, and releases the
// current client so the next instance() reads them.
void configure(const QString &url)
{
    qputenv(CloudBackendSettings::kUrlEnv, url.toUtf8());
    qputenv(CloudBackendSettings::kApplicationIdEnv, kAppId);
    qputenv(CloudBackendSettings::kClientKeyEnv, kClientKey);
    daoBack4App::release();
}

// Signs in through the stub so that the client keeps token.
void signInAs(LoopbackHttpStub &stub, const QString &token)
{
    // The stub answers the sign-in with just this token, which the client then keeps.
    stub.setReply("/login", StubReply::json(200, QJsonDocument(QJsonObject{{"sessionToken", token}}).toJson()));
    Outputs out;
    QString question;
    daoBack4App::instance()->login("a@b.c", "pw", "install-1", question, out.status, out.code, out.message);
    QCOMPARE(daoBack4App::instance()->getSessionToken(), token);
    // Drops the sign-in from the records, so a case's own first request is at index 0. It also
    // drops the stub's replies, so callers set theirs after this.
    stub.clear();
}

// While set, every Qt message is also appended here.
QStringList *g_log = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// Records the text and then passes it on to the handler that was installed before, so the test
// output keeps the messages.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_log)
        g_log->append(text);
    g_previousHandler(type, context, text);
}

} // namespace

// Lets StubReply be a QTest data column.
Q_DECLARE_METATYPE(StubReply)

class TestCloudClient : public QObject {
    Q_OBJECT

public:
    // The loopback cases run as tst_cloud, not in the backend integration run.
    static bool runsHere() { return !qEnvironmentVariableIsSet("VX_CLOUD_INTEGRATION"); }

private slots:
    // Starts every case from the same state: no stored settings, the 30 s time-out, a stub with no
    // replies or records, and a new client pointed at the stub with the test keys.
    void init()
    {
        vxtest::clearSettingsStore();
        for (const char *name : {CloudBackendSettings::kUrlEnv, CloudBackendSettings::kApplicationIdEnv,
                                 CloudBackendSettings::kClientKeyEnv})
            qunsetenv(name);
        qputenv(CloudBackendSettings::kTimeoutEnv, QByteArray::number(kTimeoutSeconds));
        daoBack4App::release();
        m_stub.clear();
        configure(m_stub.baseUrl());
    }

    void cleanupTestCase() { daoBack4App::release(); }

    // Plain http is expected only for loopback hosts, both IPv4 127.x.y.z and IPv6; https is
    // allowed for any host that is given. Scheme and host match regardless of case.
    void allowedEndpoints_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https anywhere") << "https" << "backend.example.com" << true;
        QTest::newRow("HTTPS in capitals") << "HTTPS" << "Backend.Example.com" << true;
        QTest::newRow("http to 127.0.0.1") << "http" << "127.0.0.1" << true;
        QTest::newRow("http to 127.10.20.30") << "http" << "127.10.20.30" << true;
        QTest::newRow("http to localhost") << "http" << "localhost" << true;
        QTest::newRow("http to ::1") << "http" << "::1" << true;
        QTest::newRow("http to [::1]") << "http" << "[::1]" << true;
        QTest::newRow("http to a public host") << "http" << "backend.example.com" << false;
        QTest::newRow("http to a private address") << "http" << "192.168.1.10" << false;
        // A host that only starts with a loopback address is a public name, so it is refused.
        QTest::newRow("http to a name that starts like loopback") << "http" << "127.0.0.1.example.com" << false;
        QTest::newRow("http to an out-of-range address") << "http" << "127.0.0.256" << false;
        QTest::newRow("ftp to loopback") << "ftp" << "127.0.0.1" << false;
        // Even https needs a host.
        QTest::newRow("https without host") << "https" << "" << false;
    }
    void allowedEndpoints()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, host);
        QFETCH(bool, allowed);
        QCOMPARE(CloudBackendSettings::isAllowedEndpoint(scheme, host), allowed);
    }

    // An address that cannot be used fails every call at once, without traffic.
    void unusableAddressFailsAtOnce_data()
    {
        // %1 becomes the stub's port, so any request the client did make would reach a listening
        // stub and be counted.
        QTest::addColumn<QString>("url");
        QTest::newRow("no address") << "";
        QTest::newRow("not a URL") << "http://127.0.0.1:%1/pa rse path";
        QTest::newRow("ftp to the stub") << "ftp://127.0.0.1:%1/parse";
        QTest::newRow("no scheme") << "127.0.0.1:%1/parse";
    }
    void unusableAddressFailsAtOnce()
    {
        QFETCH(QString, url);
        // configure is given either the row's URL as it stands or the URL with the port filled in.
        configure(url.contains("%1") ? url.arg(m_stub.port()) : url);
        for (Operation op : {Operation::Login, Operation::CheckUsername, Operation::Logout, Operation::CheckSession}) {
            Outputs out;
            QString token = "r:token";
            const int requestsBefore = daoBack4App::instance()->requestCount();
            // Every operation must fail on the unusable address.
            QVERIFY2(!run(op, out, token), operationName(op));
            // At once: no request that could wait was made.
            QCOMPARE(daoBack4App::instance()->requestCount(), requestsBefore);
            // The status and code stay untouched; only the message is set to "Error not known!".
            QCOMPARE(out.status, 777);
            QCOMPARE(out.code, 888);
            QCOMPARE(out.message, kErrorNotKnown);
            // The token passed in is not touched either.
            QCOMPARE(token, QString("r:token"));
        }
        // The stub saw no connection in any of the four calls.
        QCOMPARE(m_stub.connectionCount(), 0);
    }

    // https checks the backend's certificate and its name: a certificate the
    // system does not trust, or one for another host, ends the request before
    // anything is sent.
    void certificateChecks_data()
    {
        // trusted says whether the certificate is put in the trust store; host is the name in the
        // URL.
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("certificate not trusted") << "127.0.0.1" << false << false;
        QTest::newRow("certificate trusted") << "127.0.0.1" << true << true;
        QTest::newRow("trusted certificate of another host") << "localhost" << true << false;
    }
    void certificateChecks()
    {
        QFETCH(QString, host);
        QFETCH(bool, trusted);
        QFETCH(bool, succeeds);

        // A certificate for the address 127.0.0.1 only.
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out",
                                  "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"});
        // The case is skipped if openssl does not finish within 30 s or fails.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            VX_SKIP_MISSING_TOOL("the openssl program is needed to make a test certificate");
        QFile certificate(dir.filePath("cert.pem"));
        QFile key(dir.filePath("key.pem"));
        QVERIFY(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        // A second stub, speaking https, for this case only.
        LoopbackHttpStub tlsStub(certificate.readAll(), key.readAll());
        tlsStub.setReply("/sessions/me", StubReply::json(200, R"({"sessionToken":"r:tls"})"));

        // OpenSSL's default trust store honours SSL_CERT_FILE.
        const QByteArray previous = qgetenv("SSL_CERT_FILE");
        // Makes the self-signed certificate a trusted root for the client's check.
        if (trusted)
            qputenv("SSL_CERT_FILE", dir.filePath("cert.pem").toLocal8Bit());
        // The "localhost" row reaches the same stub under a name the certificate does not hold.
        configure(tlsStub.baseUrl(host));
        Outputs out;
        QString token = "r:tok";
        const bool result = run(Operation::CheckSession, out, token);
        // The variable is restored before any comparison, because a failing QCOMPARE returns and
        // would leave it set for later cases.
        if (previous.isNull())
            qunsetenv("SSL_CERT_FILE");
        else
            qputenv("SSL_CERT_FILE", previous);

        QCOMPARE(result, succeeds);
        // The TLS handshake reaches the stub even when the client then rejects it.
        QVERIFY(tlsStub.connectionCount() >= 1);
        // A rejected certificate means no HTTP request arrived.
        QCOMPARE(tlsStub.requests().size(), succeeds ? 1 : 0);
        QCOMPARE(out.status, succeeds ? 200 : 777);
        // On success the message stays the sentinel, because a successful check writes no message.
        QCOMPARE(out.message, succeeds ? kSentinel : kErrorNotKnown);
    }

    // Stored settings give the URL and both keys; a client key in the environment then replaces
    // only the key, while the stored application id is still used.
    void settingsThenEnvironment()
    {
        for (const char *name : {CloudBackendSettings::kUrlEnv, CloudBackendSettings::kApplicationIdEnv,
                                 CloudBackendSettings::kClientKeyEnv})
            qunsetenv(name);
        {
            // Scoped so the settings object is destroyed and its values written before the client
            // reads them.
            QSettings settings(vx::kOrganisation, vx::kApplication);
            settings.setValue(CloudBackendSettings::kUrlKey, m_stub.baseUrl());
            settings.setValue(CloudBackendSettings::kApplicationIdKey, "stored-app");
            settings.setValue(CloudBackendSettings::kClientKeyKey, "stored-key");
        }
        daoBack4App::release();
        Outputs out;
        QString token = "r:t";
        // The result is not checked; only the headers of the requests are.
        run(Operation::CheckSession, out, token);
        qputenv(CloudBackendSettings::kClientKeyEnv, "environment-key");
        daoBack4App::release();
        run(Operation::CheckSession, out, token);

        const QList<StubRequest> requests = m_stub.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].header("X-Parse-Application-Id"), QByteArray("stored-app"));
        QCOMPARE(requests[0].header("X-Parse-Client-Key"), QByteArray("stored-key"));
        QCOMPARE(requests[1].header("X-Parse-Application-Id"), QByteArray("stored-app"));
        QCOMPARE(requests[1].header("X-Parse-Client-Key"), QByteArray("environment-key"));
    }

    // Rows for the time-out rules: the environment wins over stored settings, while zero, too long
    // a value and a non-number count as unset.
    void timeoutSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<int>("expected");
        // The modules wait on the GUI thread: 10 s by default.
        QTest::newRow("nothing set") << "" << QByteArray() << 10;
        QTest::newRow("stored") << "12" << QByteArray() << 12;
        QTest::newRow("environment over stored") << "12" << QByteArray("3") << 3;
        QTest::newRow("stored zero") << "0" << QByteArray() << 10;
        QTest::newRow("stored too long") << "100000" << QByteArray() << 10;
        QTest::newRow("environment not a number") << "12" << QByteArray("soon") << 12;
    }
    void timeoutSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, environment);
        QFETCH(int, expected);
        // The temporary settings object writes its value when it is destroyed at the end of the
        // statement.
        if (!stored.isEmpty())
            QSettings(vx::kOrganisation, vx::kApplication).setValue(CloudBackendSettings::kTimeoutKey, stored);
        if (environment.isNull())
            qunsetenv(CloudBackendSettings::kTimeoutEnv);
        else
            qputenv(CloudBackendSettings::kTimeoutEnv, environment);
        // load() is called directly, so no client or request is involved.
        QCOMPARE(CloudBackendSettings::load().timeoutSeconds, expected);
    }

    // Every request carries the two key headers once, beside the operation's
    // own (the HTTP library sends headers sorted by name); the sign-in body is UTF-8 JSON with the e-mail in lower case, and the
    // user-name check that follows a 101 sends the e-mail as typed.
    void requestFrame()
    {
        // A 101 followed by a check answering true gives the wrong-password message, and adds a
        // user-name check to the recorded requests.
        m_stub.setReply("/login", StubReply::json(404, R"({"code":101,"error":"Invalid username/password."})"));
        m_stub.setReply("/functions/checkUsername", StubReply::json(200, R"({"result":true})"));
        m_stub.setReply("/logout", StubReply::json(200, "{}"));
        m_stub.setReply("/sessions/me", StubReply::json(200, R"({"sessionToken":"r:tok"})"));

        daoBack4App *cloud = daoBack4App::instance();
        Outputs out;
        QString question;
        // Mixed-case e-mail and a non-ASCII password, to check the lower-casing and the UTF-8 body
        // below.
        cloud->login("Alice@Example.com", QString::fromUtf8("pässwörd"), "install-1", question, out.status, out.code,
                     out.message);
        QCOMPARE(out.message, QString("Your password is incorrect."));
        QString token = "r:tok";
        // The check confirms "r:tok", so the same token is sent to logout.
        QVERIFY(cloud->checkSessionToken(token, out.status, out.code, out.message));
        QVERIFY(cloud->logout(token, out.status, out.code, out.message));

        const QList<StubRequest> requests = m_stub.requests();
        // In order: sign-in, user-name check, session check, sign-out.
        QCOMPARE(requests.size(), 4);
        for (const StubRequest &r : requests) {
            QCOMPARE(r.headerCount("X-Parse-Application-Id"), 1);
            QCOMPARE(r.header("X-Parse-Application-Id"), kAppId);
            QCOMPARE(r.headerCount("X-Parse-Client-Key"), 1);
            QCOMPARE(r.header("X-Parse-Client-Key"), kClientKey);
        }

        const StubRequest &login = requests[0];
        QCOMPARE(login.method, QByteArray("POST"));
        QCOMPARE(login.path, QByteArray("/parse/login"));
        QCOMPARE(login.header("X-Parse-Revocable-Session"), QByteArray("1"));
        QCOMPARE(login.header("X-Parse-Installation-Id"), QByteArray("install-1"));
        QCOMPARE(login.headerCount("Content-Type"), 1);
        QCOMPARE(login.header("Content-Type"), QByteArray("application/json"));
        QJsonParseError error;
        const QJsonObject body = QJsonDocument::fromJson(login.body, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(body.value("email").toString(), QString("alice@example.com"));
        QCOMPARE(body.value("password").toString(), QString::fromUtf8("pässwörd"));
        QVERIFY(login.body.contains(QString::fromUtf8("pässwörd").toUtf8()) || login.body.contains("\\u00e4"));

        const StubRequest &check = requests[1];
        QCOMPARE(check.method, QByteArray("POST"));
        QCOMPARE(check.path, QByteArray("/parse/functions/checkUsername"));
        // The query is decoded and must give back the typed mixed-case address.
        QCOMPARE(QUrlQuery(QString::fromLatin1(check.query)).queryItemValue("username", QUrl::FullyDecoded),
                 QString("Alice@Example.com"));
        QVERIFY(check.body.isEmpty());

        QCOMPARE(requests[2].method, QByteArray("GET"));
        QCOMPARE(requests[2].path, QByteArray("/parse/sessions/me"));
        QCOMPARE(requests[2].header("X-Parse-Session-Token"), QByteArray("r:tok"));

        QCOMPARE(requests[3].method, QByteArray("POST"));
        QCOMPARE(requests[3].path, QByteArray("/parse/logout"));
        QCOMPARE(requests[3].header("X-Parse-Session-Token"), QByteArray("r:tok"));
        QVERIFY(requests[3].body.isEmpty());
    }

    // The name reaches the backend exactly as typed, whatever it contains.
    void checkUsernameEncoding_data()
    {
        // Names made of characters that have a meaning in a URL query, or that need encoding.
        QTest::addColumn<QString>("name");
        QTest::newRow("mixed case") << "Alice@Example.com";
        QTest::newRow("plus and ampersand") << "a+b&c=d@example.com";
        QTest::newRow("non-ASCII and space") << QString::fromUtf8("Zoë Müller@exämple.com");
        QTest::newRow("percent and hash") << "100%#x@example.com";
    }
    void checkUsernameEncoding()
    {
        QFETCH(QString, name);
        m_stub.setReply("/functions/checkUsername", StubReply::json(200, R"({"result":true})"));
        Outputs out;
        QVERIFY(daoBack4App::instance()->checkUsername(name, out.status, out.code, out.message));
        // value(0) gives an empty request when nothing was recorded, so the checks below fail
        // instead of reading past the end of the list.
        const QByteArray query = m_stub.requests().value(0).query;
        QVERIFY2(!query.contains(' ') && !query.contains('#'), query.constData());
        // Decoded as a form-style query (plus means space), as web servers do.
        QByteArray value = query.mid(query.indexOf('=') + 1);
        value.replace('+', ' ');
        QCOMPARE(query.left(query.indexOf('=')), QByteArray("username"));
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(value)), name);
    }

    // How every operation reads replies that are not its success: the
    // backend's code and text pass through; anything else is "Error not
    // known!" with the outputs it cannot fill left alone. A sign-out forgets
    // the token only when a JSON reply arrived.
    void errorReplies_data()
    {
        // "reply" answers every path with the row's reply; "none" points the client at a port
        // where nothing listens.
        QTest::addColumn<QString>("mode"); // reply, no server
        QTest::addColumn<StubReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("tokenKept");

        // The body is JSON but is not declared as such, so it is not read: the code stays 888 and
        // the token is kept.
        QTest::newRow("wrong client key: 403 not declared as JSON")
            << "reply" << StubReply{403, "", R"({"error":"unauthorized"})", false} << 403 << 888 << kErrorNotKnown
            << true;
        // The backend's code and text pass through, and because JSON arrived the sign-out forgets
        // the token.
        QTest::newRow("backend error 209")
            << "reply" << StubReply::json(400, R"({"code":209,"error":"Invalid session token"})") << 400 << 209
            << "Invalid session token" << false;
        // A JSON reply lacking either code or error gives the generic message, yet the token is
        // still forgotten.
        QTest::newRow("code without error")
            << "reply" << StubReply::json(200, R"({"code":1})") << 200 << 888 << kErrorNotKnown << false;
        QTest::newRow("error without code")
            << "reply" << StubReply::json(400, R"({"error":"bad"})") << 400 << 888 << kErrorNotKnown << false;
        QTest::newRow("non-JSON reply") << "reply" << StubReply{200, "text/html", "<html>maintenance</html>", false}
                                        << 200 << 888 << kErrorNotKnown << true;
        QTest::newRow("JSON type, broken body")
            << "reply" << StubReply::json(502, R"({"code":)") << 502 << 888 << kErrorNotKnown << true;
        // Here the expected message stays the sentinel and the token is kept, unlike the other
        // JSON rows.
        QTest::newRow("code of the wrong kind")
            << "reply" << StubReply::json(400, R"({"code":"209","error":"x"})") << 400 << 888 << kSentinel << true;
        // A silent server leaves the status untouched; the time-out ends the call.
        QTest::newRow("server never answers") << "reply" << StubReply::hangs() << 777 << 888 << kErrorNotKnown << true;
        QTest::newRow("no server") << "none" << StubReply() << 777 << 888 << kErrorNotKnown << true;
    }
    void errorReplies()
    {
        QFETCH(QString, mode);
        QFETCH(StubReply, reply);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, tokenKept);

        if (mode == "none")
            configure(QString("http://127.0.0.1:%1/parse").arg(LoopbackHttpStub::unusedPort()));
        // For example, a hanging reply gives 3 s, and the check below allows 3 × 1000 + 30000 =
        // 33000 ms.
        const int timeoutSeconds = reply.hang ? kSilentTimeoutSeconds : kTimeoutSeconds;
        useTimeout(timeoutSeconds);
        // The default reply answers every path, so each of the four operations meets the same
        // reply.
        m_stub.setDefaultReply(reply);
        for (Operation op : {Operation::Login, Operation::CheckUsername, Operation::Logout, Operation::CheckSession}) {
            Outputs out;
            QString token = "r:tok";
            QElapsedTimer clock;
            clock.start();
            QVERIFY2(!run(op, out, token), operationName(op));
            // Within its time-out; the margin only says the call came back.
            QVERIFY2(clock.elapsed() < timeoutSeconds * 1000 + 30000, operationName(op));
            QCOMPARE(out.status, status);
            QCOMPARE(out.code, code);
            QCOMPARE(out.message, message);
            // Only the sign-out may clear the token, and it does so only when tokenKept is false.
            if (op == Operation::Logout)
                QCOMPARE(token, tokenKept ? QString("r:tok") : QString());
            else
                QCOMPARE(token, QString("r:tok"));
        }
    }

    // Each row pairs a sign-in reply with the reply the user-name check would get; the check is
    // only sent after a 101.
    void login_data()
    {
        QTest::addColumn<StubReply>("loginReply");
        QTest::addColumn<StubReply>("checkReply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("token");

        // Rows that must not trigger the check use this reply. If the check were made anyway, its
        // 500 and code 1 would show up in the outputs and the row would fail.
        const StubReply noCheck = StubReply::json(500, R"({"code":1,"error":"not expected"})");
        const QString signedIn = "You are successfully logged in!";
        const QString notRegistered = "User email not registered, please sign up the email before login.";
        const QString verify = "User email is not verified!\nWould you like to send the verification link again?";

        // Every string field is filled from the reply, and the extra ACL key is ignored.
        QTest::newRow("signed in, full record")
            << StubReply::json(200, R"({"objectId":"u1","username":"alice","email":"alice@example.com",
                "sessionToken":"r:full","firstname":"Alice","lastname":"Liddell","userTitle":"Dr.",
                "companyName":"Wonder GmbH","address":"Rabbit Hole 1","postalCode":"12345","country":"DE",
                "city":"Oxford","vatNumber":"DE123","subscribedNewsletter":true,"emailVerified":true,
                "ACL":{"u1":{"read":true}}})")
            << noCheck << 200 << 888 << signedIn << kSentinel << "r:full";
        // Keys missing from the reply leave the record's fields empty and the newsletter flag
        // false.
        QTest::newRow("signed in, no user name or newsletter")
            << StubReply::json(200, R"({"objectId":"u2","sessionToken":"r:bare"})") << noCheck << 200 << 888
            << signedIn << kSentinel << "r:bare";
        QTest::newRow("unverified e-mail")
            << StubReply::json(400, R"({"code":205,"error":"User email is not verified."})") << noCheck << 400 << 205
            << "User email is not verified." << verify << "";
        // After 101 the check answers true: the status is the check's 200, the code is 101, and
        // the message blames the password.
        QTest::newRow("wrong password")
            << StubReply::json(404, R"({"code":101,"error":"Invalid username/password."})")
            << StubReply::json(200, R"({"result":true})") << 200 << 101 << "Your password is incorrect." << kSentinel
            << "";
        QTest::newRow("unknown e-mail")
            << StubReply::json(404, R"({"code":101,"error":"Invalid username/password."})")
            << StubReply::json(200, R"({"result":false})") << 200 << 101 << notRegistered << kSentinel << "";
        // A failing check sets the status and code to its 400 and 141, while the message still
        // asks for a sign-up.
        QTest::newRow("user-name check fails")
            << StubReply::json(404, R"({"code":101,"error":"Invalid username/password."})")
            << StubReply::json(400, R"({"code":141,"error":"Cloud function failed"})") << 400 << 141
            << notRegistered << kSentinel << "";
        // With no answer to the check, the status stays at the sign-in's 404; the short time-out
        // ends the wait.
        QTest::newRow("user-name check unanswered")
            << StubReply::json(404, R"({"code":101,"error":"Invalid username/password."})") << StubReply::hangs()
            << 404 << 101 << notRegistered << kSentinel << "";
        QTest::newRow("other backend error")
            << StubReply::json(400, R"({"code":200,"error":"username/email is required."})") << noCheck << 400 << 200
            << "username/email is required." << kSentinel << "";
        QTest::newRow("neither token nor error")
            << StubReply::json(200, R"({"objectId":"u3"})") << noCheck << 200 << 888 << kErrorNotKnown << kSentinel
            << "";
        // A numeric token is not taken: the message stays the sentinel and no session is kept.
        QTest::newRow("token of the wrong kind")
            << StubReply::json(200, R"({"sessionToken":5})") << noCheck << 200 << 888 << kSentinel << kSentinel << "";
    }
    void login()
    {
        QFETCH(StubReply, loginReply);
        QFETCH(StubReply, checkReply);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, question);
        QFETCH(QString, token);

        // Only a silent check needs the short time-out; useTimeout releases the client, and the
        // environment set in init still applies.
        if (checkReply.hang)
            useTimeout(kSilentTimeoutSeconds);
        m_stub.setReply("/login", loginReply);
        m_stub.setReply("/functions/checkUsername", checkReply);
        Outputs out;
        QString asked = kSentinel;
        const CloudUserRecord user = daoBack4App::instance()->login("alice@example.com", "secret", "install-1", asked,
                                                                    out.status, out.code, out.message);
        QCOMPARE(out.status, status);
        QCOMPARE(out.code, code);
        QCOMPARE(out.message, message);
        QCOMPARE(asked, question);
        QCOMPARE(user.sessionToken, token);
        QCOMPARE(daoBack4App::instance()->getSessionToken(), token);

        // Every value of the record is the reply's key of the same name, or empty.
        const QJsonObject reply = token.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(loginReply.body).object();
        const QList<QPair<const char *, QString>> fields = {
            {"objectId", user.objectId},       {"username", user.username},     {"email", user.email},
            {"firstname", user.firstname},     {"lastname", user.lastname},     {"userTitle", user.userTitle},
            {"companyName", user.companyName}, {"address", user.address},       {"postalCode", user.postalCode},
            {"country", user.country},         {"city", user.city},             {"vatNumber", user.vatNumber}};
        for (const auto &field : fields)
            QCOMPARE(field.second, reply.value(field.first).toString());
        QCOMPARE(user.subscribedNewsletter, reply.value("subscribedNewsletter").toBool());
    }

    // tokenAfter is the string passed to logout after the call; keptAfter is the token the client
    // still keeps.
    void logout_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<StubReply>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tokenAfter");
        QTest::addColumn<QString>("keptAfter");

        // An empty token fails and leaves the kept session alone.
        QTest::newRow("empty token, backend answers {}") << "" << StubReply::json(200, "{}") << false << 200 << 888
                                                         << "Please login with a user account!" << ""
                                                         << "r:kept";
        QTest::newRow("signed out") << "r:kept" << StubReply::json(200, "{}") << true << 200 << 888
                                    << "You are successfully logged out!" << ""
                                    << "";
        // Signing out another token clears only the string passed in; the client's own token
        // stays.
        QTest::newRow("another session signed out")
            << "r:other" << StubReply::json(200, "{}") << true << 200 << 888 << "You are successfully logged out!"
            << ""
            << "r:kept";
        // A non-empty object is not a success, yet it clears both the string and the kept token.
        QTest::newRow("reply with keys") << "r:kept" << StubReply::json(200, R"({"a":1})") << false << 200 << 888
                                         << kErrorNotKnown << ""
                                         << "";
        QTest::newRow("invalid session")
            << "r:kept" << StubReply::json(400, R"({"code":209,"error":"Invalid session token"})") << false << 400
            << 209 << "Invalid session token" << ""
            << "";
        // An unanswered sign-out is a row of errorReplies, with the other operations.
        QTest::newRow("server error page") << "r:kept" << StubReply{500, "text/html", "<h1>500</h1>", false} << false
                                           << 500 << 888 << kErrorNotKnown << "r:kept"
                                           << "r:kept";
    }
    void logout()
    {
        QFETCH(QString, token);
        QFETCH(StubReply, reply);
        QFETCH(bool, result);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, tokenAfter);
        QFETCH(QString, keptAfter);

        // Signed in first, because signInAs clears the stub's replies; the reply is set
        // afterwards.
        signInAs(m_stub, "r:kept");
        m_stub.setReply("/logout", reply);
        Outputs out;
        QCOMPARE(daoBack4App::instance()->logout(token, out.status, out.code, out.message), result);
        QCOMPARE(out.status, status);
        QCOMPARE(out.code, code);
        QCOMPARE(out.message, message);
        QCOMPARE(token, tokenAfter);
        QCOMPARE(daoBack4App::instance()->getSessionToken(), keptAfter);
    }

    // The exit sign-out: nothing is sent without a session.
    void logoutSilently_data()
    {
        // connections is both the number of requests the client makes and the number of
        // connections the stub sees.
        QTest::addColumn<QString>("token");
        QTest::addColumn<StubReply>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("connections");
        QTest::addColumn<QString>("tokenAfter");

        QTest::newRow("no session") << "" << StubReply::json(200, "{}") << false << 0 << "";
        QTest::newRow("signed out") << "r:t" << StubReply::json(200, "{}") << true << 1 << "";
        QTest::newRow("invalid session") << "r:t" << StubReply::json(400, R"({"code":209,"error":"Invalid session token"})")
                                         << false << 1 << "";
        // A non-JSON error keeps the token.
        QTest::newRow("server error") << "r:t" << StubReply{500, "text/plain", "oops", false} << false << 1 << "r:t";
    }
    void logoutSilently()
    {
        QFETCH(QString, token);
        QFETCH(StubReply, reply);
        QFETCH(bool, result);
        QFETCH(int, connections);
        QFETCH(QString, tokenAfter);

        m_stub.setReply("/logout", reply);
        daoBack4App *cloud = daoBack4App::instance();
        // Counted before the call, so only this call's requests are compared.
        const int requestsBefore = cloud->requestCount();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(cloud->logoutSilently(token), result);
        // The call returns within the time-out plus the margin.
        QVERIFY(clock.elapsed() < kTimeoutSeconds * 1000 + 30000);
        // Without a session not even a request that could wait is made.
        QCOMPARE(cloud->requestCount() - requestsBefore, connections);
        // The stub was cleared in init, so its count starts at zero for this case.
        QCOMPARE(m_stub.connectionCount(), connections);
        QCOMPARE(token, tokenAfter);
    }

    // The exit's sign-out waits at most its own limit, however long the
    // backend time-out is; without a reply the token is kept.
    void logoutAtExitIsBounded()
    {
        // A 30 s backend time-out, far longer than the exit limit used below.
        qputenv(CloudBackendSettings::kTimeoutEnv, "30");
        daoBack4App::release();
        signInAs(m_stub, "r:exit");
        m_stub.setReply("/logout", StubReply::hangs());
        QString token = "r:exit";
        QElapsedTimer clock;
        clock.start();
        // The second argument is the exit's own limit, here 1000 ms.
        QVERIFY(!daoBack4App::instance()->logoutAtExit(token, std::chrono::milliseconds(1000)));
        // Its own 1 s, far short of the backend's 30 s, with room for a loaded computer.
        QVERIFY2(clock.elapsed() >= 900 && clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(token, QString("r:exit"));
        // The single connection is the one that hung.
        QCOMPARE(m_stub.connectionCount(), 1);

        // An answering backend signs out as before.
        m_stub.setReply("/logout", StubReply::json(200, "{}"));
        // Without a limit argument, an answered sign-out clears the token.
        QVERIFY(daoBack4App::instance()->logoutAtExit(token));
        QVERIFY(token.isEmpty());
    }

    // Rows for the session check. A valid kept session may come back with a new token, which
    // replaces both the string and the kept token; a different valid token changes only the
    // string.
    void checkSessionToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<StubReply>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tokenAfter");
        QTest::addColumn<QString>("keptAfter");

        QTest::newRow("kept session valid")
            << "r:kept" << StubReply::json(200, R"({"objectId":"s1","sessionToken":"r:fresh"})") << true << 888
            << kSentinel << "r:fresh"
            << "r:fresh";
        QTest::newRow("another session valid")
            << "r:other" << StubReply::json(200, R"({"sessionToken":"r:other"})") << true << 888 << kSentinel
            << "r:other"
            << "r:kept";
        QTest::newRow("empty token")
            << "" << StubReply::json(400, R"({"code":209,"error":"Session token required."})") << false << 209
            << "Session token required." << ""
            << "r:kept";
        // A failed check leaves the token as it was, unlike a failed sign-out.
        QTest::newRow("session gone")
            << "r:kept" << StubReply::json(400, R"({"code":209,"error":"Invalid session token"})") << false << 209
            << "Invalid session token" << "r:kept"
            << "r:kept";
        QTest::newRow("neither token nor error") << "r:kept" << StubReply::json(200, R"({"objectId":"s1"})") << false
                                                 << 888 << kErrorNotKnown << "r:kept"
                                                 << "r:kept";
    }
    void checkSessionToken()
    {
        QFETCH(QString, token);
        QFETCH(StubReply, reply);
        QFETCH(bool, result);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, tokenAfter);
        QFETCH(QString, keptAfter);

        signInAs(m_stub, "r:kept");
        m_stub.setReply("/sessions/me", reply);
        // Copied before the call, since the call may replace token, and the header has to be
        // compared with what was sent.
        const QByteArray sent = token.toUtf8();
        Outputs out;
        QCOMPARE(daoBack4App::instance()->checkSessionToken(token, out.status, out.code, out.message), result);
        // In every row the status is the stub reply's status.
        QCOMPARE(out.status, reply.status);
        QCOMPARE(out.code, code);
        QCOMPARE(out.message, message);
        QCOMPARE(token, tokenAfter);
        QCOMPARE(daoBack4App::instance()->getSessionToken(), keptAfter);
        QCOMPARE(m_stub.requests().value(0).header("X-Parse-Session-Token"), sent);
    }

    // Passwords, tokens, e-mail addresses and keys never reach the log.
    void noSecretsInLogs()
    {
        // The same four requests as in requestFrame, made while every log message is captured.
        m_stub.setReply("/login", StubReply::json(404, R"({"code":101,"error":"Invalid username/password."})"));
        m_stub.setReply("/functions/checkUsername", StubReply::json(200, R"({"result":true})"));
        m_stub.setReply("/sessions/me", StubReply::json(200, R"({"sessionToken":"r:secret-token"})"));
        m_stub.setReply("/logout", StubReply::json(200, "{}"));

        QStringList log;
        g_log = &log;
        // The previous handler is kept, so it can be called for each message and restored
        // afterwards.
        g_previousHandler = qInstallMessageHandler(captureMessage);
        {
            daoBack4App *cloud = daoBack4App::instance();
            Outputs out;
            QString question;
            cloud->login("Carol.Secret@Example.com", "hunter2-password", "install-1", question, out.status, out.code,
                         out.message);
            QString token = "r:secret-token";
            cloud->checkSessionToken(token, out.status, out.code, out.message);
            cloud->logout(token, out.status, out.code, out.message);
        }
        // Restored before the checks, because a failing check returns and would leave the handler
        // writing into a list that no longer exists.
        qInstallMessageHandler(g_previousHandler);
        g_log = nullptr;

        const QString all = log.join('\n');
        // Shows that capture worked and that the client logs its requests, so the absences below
        // mean something.
        QVERIFY2(all.contains("uri.to_string() : /functions/checkUsername"), qPrintable(all));
        // Covers the address as typed, lower-cased and percent-encoded, along with the password,
        // the token and the key, all compared regardless of case.
        for (const QString &secret : {QString("Carol.Secret"), QString("carol.secret"), QString("Carol.Secret%40"),
                                      QString("hunter2"), QString("secret-token"), QString(kClientKey)})
            QVERIFY2(!all.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
    }

    void releaseAndRecreate()
    {
        daoBack4App::release();
        // instanceIfCreated reports the current client without creating one.
        QVERIFY(!daoBack4App::instanceIfCreated());
        daoBack4App *first = daoBack4App::instance();
        QCOMPARE(daoBack4App::instanceIfCreated(), first);
        QCOMPARE(daoBack4App::instance(), first);
        daoBack4App::release();
        daoBack4App::release(); // twice is harmless
        QVERIFY(!daoBack4App::instanceIfCreated());

        m_stub.setReply("/logout", StubReply::json(200, "{}"));
        QString token = "r:t";
        // A client made again after the releases still reaches the stub and signs out.
        QVERIFY(daoBack4App::instance()->logoutSilently(token));
    }

private:
    // One stub serves every case; init clears its replies and records.
    LoopbackHttpStub m_stub;
};

VX_REGISTER_TEST(TestCloudClient)
#include "tst_cloudclient.moc"
