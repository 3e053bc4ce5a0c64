// The cloud client against a real Parse server over PostgreSQL, both started
// on 127.0.0.1 by the test: sign-in with every answer the backend gives,
// sign-out (checked in the backend's session table), the silent sign-out of
// the program's exit and the session check. Runs as tst_cloud_integration.
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QJsonArray>
#include <QSettings>

#include "LocalParseBackend.h"
#include "TestMain.h"
#include "cloud/CloudBackendSettings.h"
#include "cloud/daoBack4App.h"
#include "settings/AppSettings.h"

namespace {

// Starting value of every message output; a case that still finds it after a call knows the client
// did not write the message.
const QString kSentinel = QStringLiteral("sentinel");
// A password with non-ASCII letters, so sign-in has to carry UTF-8 through the JSON body and the
// backend's password check.
const QString kAlicePassword = QString::fromUtf8("Pässwörd-1");

// Receives the status, code and message that each client call fills by reference. The starting
// values 777, 888 and the sentinel mark an output the call left alone; for example, a successful
// sign-in is expected to leave the code at 888.
struct Outputs {
    int status = 777;
    int code = 888;
    QString message = kSentinel;
};

} // namespace

// Runs the client against a real local backend; runsHere lets this class run only when
// VX_CLOUD_INTEGRATION is set, the reverse of the loopback tests.
class TestCloudBackend : public QObject {
    Q_OBJECT

public:
    // The backend integration test runs as tst_cloud_integration (label integration).
    static bool runsHere() { return qEnvironmentVariableIsSet("VX_CLOUD_INTEGRATION"); }

private slots:
    // Seeds two users and three templates, starts the backend, and points the client at it through
    // environment variables. The case is skipped when a needed tool is missing and fails when the
    // backend reports any other problem.
    void initTestCase()
    {
        // The fourth value marks the e-mail as verified; the "unverified e-mail" row of login
        // relies on alice having it and bob not.
        LocalParseBackend::User alice{"alice", "alice@example.com", kAlicePassword, true, {}};
        // Extra user columns; login reads them back into the record and compares each one.
        alice.fields = QJsonObject{{"firstname", "Alice"},      {"lastname", "Liddell"},
                                   {"companyName", "Wonder GmbH"}, {"city", "Oxford"},
                                   {"subscribedNewsletter", true}};
        // bob is not verified, so his correct password gets the 400/205 answer and not a session.
        const LocalParseBackend::User bob{"bob", "bob@example.com", "bob-password", false, {}};

        // Two boards stored out of name order, and one malformed object last.
        const auto board = [](const QString &name, int width) {
            // Builds one stored template. Only the name and the width differ between boards, so
            // the sort order and the width arithmetic checked in templateDownload come from these
            // two values.
            return QJsonObject{
                {"name", name},
                {"templateFile", QJsonObject{{"__type", "File"}, {"name", name + ".pdf"},
                                             {"url", "https://files.example/" + name + ".pdf"}}},
                {"templateObject",
                 QJsonObject{{"aruco-markers", QJsonObject{{"size-in-px", 40},
                                                           {"aruco-ids", QJsonArray{QJsonObject{
                                                                             {"id", 7}, {"positions", QJsonArray{10, 20}}}}}}},
                             {"padding", QJsonObject{{"horizontal", 10}, {"vertical", 10}}},
                             {"size", QJsonObject{{"height", 420}, {"width", width}}},
                             {"scale-factor-unit", 1},
                             {"scale-factor", 0.5}}}};
        };
        // Zeta is stored before Alpha so that a name-sorted result shows the client sorted it. The
        // third object has a name only, with no file or template object, and must be dropped.
        m_backend.setTemplates({board("Zeta A3", 841), board("Alpha A4", 594), QJsonObject{{"name", "Zzz broken"}}});

        // Times the backend start-up, which is logged below as the time until the backend was
        // ready.
        QElapsedTimer clock;
        clock.start();
        bool missingTool = false;
        // An empty return means the backend is up; otherwise it is the reason, and missingTool
        // says whether that reason is a missing tool.
        const QString problem = m_backend.start({alice, bob}, &missingTool);
        if (missingTool)
            VX_SKIP_MISSING_TOOL("the local backend cannot run on this machine: " + problem);
        // The backend's recent output is attached so a failed start can be diagnosed from the test
        // log.
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + m_backend.recentOutput()));
        qInfo("local backend ready in %lld ms", static_cast<long long>(clock.elapsed()));

        // The client reads these when it is created. init releases it before every case, so each
        // case picks them up.
        qputenv(CloudBackendSettings::kUrlEnv, m_backend.url().toUtf8());
        qputenv(CloudBackendSettings::kApplicationIdEnv, m_backend.applicationId().toUtf8());
        qputenv(CloudBackendSettings::kClientKeyEnv, m_backend.clientKey().toUtf8());
        qputenv(CloudBackendSettings::kTimeoutEnv, "15");
    }

    // Clears stored settings so only the environment applies, and restores the real client key
    // because wrongClientKey replaces it.
    void init()
    {
        vxtest::clearSettingsStore();
        qputenv(CloudBackendSettings::kClientKeyEnv, m_backend.clientKey().toUtf8());
        daoBack4App::release(); // each case starts without a kept session
    }

    // Releases the client before the backend it talks to is stopped.
    void cleanupTestCase()
    {
        daoBack4App::release();
        m_backend.stop();
    }

    // Templates need a signed-in user; they arrive sorted by name, and the
    // malformed last one is left out and named, the good ones kept.
    void templateDownload()
    {
        // Without a token the call must fail: the list is empty and the backend's error fills both
        // the code and the message.
        Outputs denied;
        QVERIFY(daoBack4App::instance()
                    ->getArucoMarkerTemplates(QString(), denied.status, denied.code, denied.message)
                    .isEmpty());
        // 888 and the sentinel would mean the error was never read.
        QVERIFY2(denied.code != 888 && denied.message != kSentinel && !denied.message.isEmpty(),
                 qPrintable(QString("%1 %2").arg(denied.code).arg(denied.message)));

        Outputs in;
        QString question;
        // Signs in so the client keeps a session token for the download.
        daoBack4App::instance()->login("alice@example.com", kAlicePassword, "vx-test-install", question, in.status,
                                       in.code, in.message);
        const QString token = daoBack4App::instance()->getSessionToken();
        QVERIFY(!token.isEmpty());
        Outputs out;
        const QVector<ModelArucoMarkerTemplate> templates =
            daoBack4App::instance()->getArucoMarkerTemplates(token, out.status, out.code, out.message);
        // On success the message names the dropped template, while the status is still 200.
        QCOMPARE(out.status, 200);
        QCOMPARE(out.message, QStringLiteral("Template \"Zzz broken\" was left out: a value is missing or of another kind"));
        QCOMPARE(templates.size(), 2);
        QCOMPARE(templates[0].getName(), QStringLiteral("Alpha A4"));
        QCOMPARE(templates[1].getName(), QStringLiteral("Zeta A3"));
        QVERIFY(!templates[0].getObjectId().isEmpty());
        // 574 = 594 − 2 × 10 and 400 = 420 − 2 × 10: the expected size is the stored size less the
        // padding on both sides.
        QCOMPARE(templates[0].getTemplateWidth(), 574.0f);
        QCOMPARE(templates[0].getTemplateHeight(), 400.0f);
        // The server serves the file under its own address, by the file's name.
        QVERIFY2(templates[0].getTemplateFileUrl().endsWith(QStringLiteral("/Alpha%20A4.pdf")),
                 qPrintable(templates[0].getTemplateFileUrl()));
        // Expected corner 2 of marker 7 is its position plus the marker size: 10 + 40 = 50 and 20
        // + 40 = 60.
        QCOMPARE(templates[1].getArucoMarkerCorners().value(7).at(2), cv::Point_<float>(50, 60));
    }

    // One row per answer the backend gives to a sign-in, from success through every failure the
    // client tells apart.
    void login_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("checkedName"); // what checkUsername received, empty: not called

        const QString wrongPassword = "Your password is incorrect.";
        // On success the code stays 888, because the client writes no code.
        QTest::newRow("verified user") << "alice@example.com" << kAlicePassword << true << 200 << 888
                                       << "You are successfully logged in!" << kSentinel << "";
        // Succeeds with a mixed-case address; the client sends the e-mail in lower case, as
        // requestFrame in the loopback tests checks.
        QTest::newRow("mixed-case e-mail") << "Alice@Example.COM" << kAlicePassword << true << 200 << 888
                                           << "You are successfully logged in!" << kSentinel << "";
        // After a 101 the client runs the user-name check, and status 200 is that check's status.
        // Its name column holds the address as typed.
        QTest::newRow("wrong password") << "alice@example.com" << "wrong" << false << 200 << 101 << wrongPassword
                                        << kSentinel << "alice@example.com";
        QTest::newRow("wrong password, mixed-case e-mail")
            << "Alice@Example.COM" << "wrong" << false << 200 << 101 << wrongPassword << kSentinel
            << "Alice@Example.COM";
        // The user-name check finds no user, so the message asks for a sign-up.
        QTest::newRow("unknown e-mail") << "nobody@example.com" << "whatever" << false << 200 << 101
                                        << "User email not registered, please sign up the email before login."
                                        << kSentinel << "nobody@example.com";
        // A 205 passes through with its status, and the question offers to send the link again; no
        // user-name check is made.
        QTest::newRow("unverified e-mail")
            << "bob@example.com" << "bob-password" << false << 400 << 205 << "User email is not verified."
            << "User email is not verified!\nWould you like to send the verification link again?"
            << "";
    }
    void login()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, question);
        QFETCH(QString, checkedName);

        // The backend records each checkUsername call as a row, so the difference in counts shows
        // whether the client made one.
        const int callsBefore = m_backend.sql(R"(select count(*) from "CheckUsernameCall")").toInt();
        Outputs out;
        QString asked = kSentinel;
        const CloudUserRecord user =
            daoBack4App::instance()->login(email, password, "vx-test-install", asked, out.status, out.code, out.message);
        QCOMPARE(out.status, status);
        QCOMPARE(out.code, code);
        QCOMPARE(out.message, message);
        QCOMPARE(asked, question);

        const int callsAfter = m_backend.sql(R"(select count(*) from "CheckUsernameCall")").toInt();
        QCOMPARE(callsAfter - callsBefore, checkedName.isEmpty() ? 0 : 1);
        if (!checkedName.isEmpty()) {
            // The newest row holds the name exactly as typed, case included.
            QCOMPARE(m_backend.sql(R"(select username from "CheckUsernameCall" order by "createdAt" desc limit 1)"),
                     checkedName);
        }

        // The client keeps exactly the token it returns; on failure both are empty.
        QCOMPARE(daoBack4App::instance()->getSessionToken(), user.sessionToken);
        if (!signedIn) {
            QVERIFY(user.sessionToken.isEmpty());
            QVERIFY(user.objectId.isEmpty());
            return;
        }
        QCOMPARE(user.username, QString("alice"));
        QCOMPARE(user.email, QString("alice@example.com"));
        QCOMPARE(user.firstname, QString("Alice"));
        QCOMPARE(user.lastname, QString("Liddell"));
        QCOMPARE(user.companyName, QString("Wonder GmbH"));
        QCOMPARE(user.city, QString("Oxford"));
        QVERIFY(user.userTitle.isEmpty());
        QVERIFY(user.subscribedNewsletter);
        QVERIFY(!user.objectId.isEmpty());
        // Sign-in created exactly one session row with this token.
        QCOMPARE(sessionRows(user.sessionToken), 1);
        // The installation id passed to login is stored on the session. The token only reaches
        // this SQL after sessionRows matched its pattern, because a non-matching token gives −1
        // and fails the comparison above.
        QCOMPARE(m_backend.sql(QStringLiteral(R"(select "installationId" from "_Session" where "sessionToken" = '%1')")
                                   .arg(user.sessionToken)),
                 QString("vx-test-install"));
    }

    // Sign-in, session check, sign-out: afterwards the session is gone on the
    // backend, the client has forgotten it, and a check of it fails.
    void signOutEndsTheSession()
    {
        daoBack4App *cloud = daoBack4App::instance();
        const QString token = signIn();
        QVERIFY(!token.isEmpty());

        Outputs out;
        // checkSessionToken takes the token by reference and may replace it; here the backend
        // confirms the same token.
        QString checked = cloud->getSessionToken();
        QVERIFY(cloud->checkSessionToken(checked, out.status, out.code, out.message));
        QCOMPARE(out.status, 200);
        QCOMPARE(checked, token);
        QCOMPARE(cloud->getSessionToken(), token);

        // logout clears the string it is given and the client's kept token.
        QString signingOut = cloud->getSessionToken();
        QVERIFY(cloud->logout(signingOut, out.status, out.code, out.message));
        QCOMPARE(out.message, QString("You are successfully logged out!"));
        QCOMPARE(out.status, 200);
        QVERIFY(signingOut.isEmpty());
        QVERIFY(cloud->getSessionToken().isEmpty());
        QCOMPARE(sessionRows(token), 0);

        Outputs gone;
        // A copy of the ended token. The check fails with 209 but leaves the string unchanged.
        QString stale = token;
        QVERIFY(!cloud->checkSessionToken(stale, gone.status, gone.code, gone.message));
        QCOMPARE(gone.code, 209);
        QVERIFY(!gone.message.isEmpty() && gone.message != kSentinel);
        QCOMPARE(stale, token);

        Outputs again;
        // Signing out the stale token fails with 209, yet the string is cleared, because a JSON
        // error reply did arrive.
        QVERIFY(!cloud->logout(stale, again.status, again.code, again.message));
        QCOMPARE(again.code, 209);
        QVERIFY(stale.isEmpty()); // the backend answered
    }

    // What the program's main does at exit.
    void logoutSilentlyAtExit()
    {
        // Ends the session the way the program does at exit: the token is cleared and the
        // backend's session row is gone.
        daoBack4App *cloud = daoBack4App::instance();
        const QString token = signIn();
        QString kept = cloud->getSessionToken();
        QVERIFY(cloud->logoutSilently(kept));
        QVERIFY(kept.isEmpty());
        QVERIFY(cloud->getSessionToken().isEmpty());
        QCOMPARE(sessionRows(token), 0);

        // Without a session it returns without a request.
        QString none;
        // requestCount counts the client's requests; an unchanged count proves no request was
        // made.
        const int requestsBefore = cloud->requestCount();
        QVERIFY(!cloud->logoutSilently(none));
        QCOMPARE(cloud->requestCount(), requestsBefore);

        QString stale = token;
        // A token whose session is gone gives false.
        QVERIFY(!cloud->logoutSilently(stale));
    }

    // With no token the sign-out fails, the code stays untouched, and the message asks for a
    // sign-in.
    void withoutSession()
    {
        daoBack4App *cloud = daoBack4App::instance();
        Outputs out;
        QString empty;
        QVERIFY(!cloud->logout(empty, out.status, out.code, out.message));
        QCOMPARE(out.status, 200);
        QCOMPARE(out.code, 888);
        QCOMPARE(out.message, QString("Please login with a user account!"));

        Outputs check;
        // A check of an empty token fails with the backend's 209.
        QVERIFY(!cloud->checkSessionToken(empty, check.status, check.code, check.message));
        QCOMPARE(check.code, 209);
    }

    void wrongClientKey()
    {
        // A wrong key in the environment; the release makes the next instance read it.
        qputenv(CloudBackendSettings::kClientKeyEnv, "not-the-client-key");
        daoBack4App::release();
        // Sessions are counted so the case can show that a rejected sign-in creates none.
        const int sessionsBefore = m_backend.sql(R"(select count(*) from "_Session")").toInt();
        Outputs out;
        QString question = kSentinel;
        const CloudUserRecord user = daoBack4App::instance()->login("alice@example.com", kAlicePassword, "vx-test",
                                                                    question, out.status, out.code, out.message);
        // A 403 gives the generic message and leaves the code at 888.
        QCOMPARE(out.status, 403);
        QCOMPARE(out.code, 888);
        QCOMPARE(out.message, QString("Error not known!"));
        QVERIFY(user.sessionToken.isEmpty());
        QCOMPARE(m_backend.sql(R"(select count(*) from "_Session")").toInt(), sessionsBefore);
    }

private:
    // Signs in alice and returns the token, or an empty string after logging the outputs that
    // explain the failure.
    QString signIn()
    {
        Outputs out;
        QString question;
        const CloudUserRecord user = daoBack4App::instance()->login("alice@example.com", kAlicePassword, "vx-test",
                                                                    question, out.status, out.code, out.message);
        if (user.sessionToken.isEmpty())
            qWarning() << "sign-in failed:" << out.status << out.code << out.message;
        return user.sessionToken;
    }

    // Counts session rows for a token, or returns −1 when the token does not match "r:" followed
    // by lower-case hex, so no other text is put into the SQL.
    int sessionRows(const QString &token)
    {
        // Parse tokens are "r:" and hex digits; anything else must not reach the SQL text.
        static const QRegularExpression safe(QStringLiteral("^r:[0-9a-f]+$"));
        if (!safe.match(token).hasMatch())
            return -1;
        return m_backend.sql(QStringLiteral(R"(select count(*) from "_Session" where "sessionToken" = '%1')").arg(token))
            .toInt();
    }

    // One backend serves every case; it is started in initTestCase and stopped in cleanupTestCase.
    LocalParseBackend m_backend;
};

VX_REGISTER_TEST(TestCloudBackend)
#include "tst_cloudbackend.moc"
