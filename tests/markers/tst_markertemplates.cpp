// The marker module's templates from the cloud client, against the cloud
// tests' loopback server: a failed reload keeps the list and says why,
// templates the download leaves out are named to the user, and the window
// stays usable while it waits for the backend.
#include <QApplication>
#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "LoopbackHttpStub.h"
#include "MarkerModuleRig.h"
#include "TestMain.h"
#include "cloud/CloudBackendSettings.h"
#include "cloud/daoBack4App.h"

using vxtest::MarkerModuleRig;

Q_DECLARE_METATYPE(StubReply)

namespace {

const QByteArray kTemplatesPath = "/classes/ArucoMarkerTemplate";

// A 594 x 420 board with the given markers (id and top-left corner).
QJsonObject boardJson(const QString &name, const QJsonArray &markers)
{
    return QJsonObject{
        {"objectId", "id-" + name},
        {"name", name},
        {"templateFile", QJsonObject{{"url", "https://files.example/" + name + ".pdf"}}},
        {"templateObject",
         QJsonObject{{"aruco-markers", QJsonObject{{"size-in-px", 40}, {"aruco-ids", markers}}},
                     {"padding", QJsonObject{{"horizontal", 0}, {"vertical", 0}}},
                     {"size", QJsonObject{{"height", 420}, {"width", 594}}},
                     {"scale-factor-unit", 1},
                     {"scale-factor", 0.5}}}};
}

QByteArray results(const QJsonArray &templates)
{
    return QJsonDocument(QJsonObject{{"results", templates}}).toJson();
}

const QJsonArray kOneMarker{QJsonObject{{"id", 3}, {"positions", QJsonArray{10, 20}}}};

// The cloud client of the module talks to stub, or to the address given
// instead (none: no backend at all).
void useBackend(LoopbackHttpStub *stub, const QString &address = QString())
{
    if (stub)
        qputenv(CloudBackendSettings::kUrlEnv, stub->baseUrl().toUtf8());
    else if (!address.isEmpty())
        qputenv(CloudBackendSettings::kUrlEnv, address.toUtf8());
    else
        qunsetenv(CloudBackendSettings::kUrlEnv);
    qputenv(CloudBackendSettings::kApplicationIdEnv, "app");
    qputenv(CloudBackendSettings::kClientKeyEnv, "client");
    qputenv(CloudBackendSettings::kTimeoutEnv, "1");
    daoBack4App::release();
}

void signIn(LoopbackHttpStub &stub)
{
    stub.setReply("/login", StubReply::json(200, R"({"objectId":"u1","username":"a","sessionToken":"r:77"})"));
    int status = 0, code = 0;
    QString message, question;
    daoBack4App::instance()->login("a@example.com", "pw", "install", question, status, code, message);
}

ViewArucoMarkerIS *openWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ViewArucoMarkerIS *>(widget))
            if (window->isVisible())
                return window;
    return nullptr;
}

} // namespace

class TestMarkerTemplates : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        m_stub.clear();
    }
    void cleanup()
    {
        for (const char *name : {CloudBackendSettings::kUrlEnv, CloudBackendSettings::kApplicationIdEnv,
                                 CloudBackendSettings::kClientKeyEnv, CloudBackendSettings::kTimeoutEnv})
            qunsetenv(name);
        daoBack4App::release();
    }
    void cleanupTestCase() { vxtest::clearModuleStores(); }

    void failedReloadKeepsTheList_data();
    void failedReloadKeepsTheList();
    void leftOutTemplatesNamed();
    void waitingShown_data();
    void waitingShown();

private:
    LoopbackHttpStub m_stub;
};

void TestMarkerTemplates::failedReloadKeepsTheList_data()
{
    QTest::addColumn<bool>("backend");
    QTest::addColumn<QString>("address"); // without the stub
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<StubReply>("reply");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no backend configured") << false << "" << false << StubReply() << "No cloud backend is configured.";
    QTest::newRow("plain http refused")
        << false << "http://backend.example:1337/parse/" << false << StubReply()
        << "The configured cloud backend address http://backend.example was refused: only https:// addresses are "
           "allowed (http:// only to this computer), because the password and the session travel over it.";
    QTest::newRow("address without server")
        << false << "https:///parse" << false << StubReply()
        << "The configured cloud backend address was refused: it names no server.";
    QTest::newRow("not signed in")
        << true << "" << false
        << StubReply::json(400, R"({"code":119,"error":"Permission denied, user needs to be authenticated."})")
        << "You are not signed in, or the cloud backend denied the templates to this session. Please sign in.";
    QTest::newRow("session refused") << true << "" << true
                                     << StubReply::json(400, R"({"code":209,"error":"Invalid session token"})")
                                     << "The cloud backend denied the templates to this session. Please sign in again.";
    QTest::newRow("no answer") << true << "" << true << StubReply::hangs() << "The cloud backend did not answer.";
    QTest::newRow("error reply") << true << "" << true
                                 << StubReply::json(500, R"({"code":1,"error":"Internal server error."})")
                                 << "The cloud backend answered with an error (HTTP 500): Internal server error.";
}

// The boards loaded before stay offered, with the choice made; a warning
// says why the reload failed.
void TestMarkerTemplates::failedReloadKeepsTheList()
{
    QFETCH(bool, backend);
    QFETCH(QString, address);
    QFETCH(bool, signedIn);
    QFETCH(StubReply, reply);
    QFETCH(QString, reason);

    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    c->setSelectedTemplateIndex(1);
    const QVector<ModelArucoMarkerTemplate> before = c->getTemplateList();

    ControllerArucoMarkerIS::setTemplateLoader({}); // the cloud client from here on
    useBackend(backend ? &m_stub : nullptr, address);
    if (signedIn)
        signIn(m_stub);
    m_stub.setReply(kTemplatesPath, reply);
    rig.dialogs.calls.clear();
    rig.dialogs.buttons << QMessageBox::Ok;
    c->reloadArucoMarkerTemplates();

    QCOMPARE(c->getTemplateList().size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(c->getTemplateList().at(i).getObjectId(), before.at(i).getObjectId());
    QCOMPARE(c->getSelectedTemplateIndex(), 1);
    QCOMPARE(rig.dialogs.count("warning"), 1);
    QCOMPARE(rig.dialogs.calls.last().title, QString("Templates Not Loaded"));
    QCOMPARE(rig.dialogs.calls.last().text, "The templates could not be loaded.\n\n" + reason +
                                                "\n\nThe templates loaded before stay in the list.");
    if (backend && signedIn)
        QCOMPARE(m_stub.requests().last().header("X-Parse-Session-Token"), QByteArray("r:77"));
}

// A board without markers is left out by the download, and the module names
// it to the user, at opening and at a reload.
void TestMarkerTemplates::leftOutTemplatesNamed()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS::setTemplateLoader({});
    useBackend(&m_stub);
    m_stub.setReply(kTemplatesPath, StubReply::json(200, results({boardJson("Blank", {}), boardJson("A3", kOneMarker)})));
    rig.dialogs.buttons << QMessageBox::Ok << QMessageBox::Ok;
    ControllerArucoMarkerIS *c = rig.create();

    QCOMPARE(c->getTemplateList().size(), 1);
    QCOMPARE(c->getTemplateList().at(0).getName(), QString("A3"));
    const QString named = "These templates cannot be used and are not offered:\n"
                          "Template \"Blank\" was left out: it holds no marker";
    QCOMPARE(rig.dialogs.count("information"), 1);
    QCOMPARE(rig.dialogs.calls.last().title, QString("Templates Left Out"));
    QCOMPARE(rig.dialogs.calls.last().text, named);

    c->reloadArucoMarkerTemplates();
    QCOMPARE(rig.dialogs.count("information"), 2);
    QCOMPARE(rig.dialogs.calls.last().text, named);
    QCOMPARE(c->getTemplateList().size(), 1);
}

void TestMarkerTemplates::waitingShown_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("opening the module") << false;
    QTest::newRow("reloading") << true;
}

// While the backend is silent the window takes input: the busy cursor and
// the status bar say what it waits for, and a reload asked for meanwhile
// starts no second download. Afterwards the cursor is back.
void TestMarkerTemplates::waitingShown()
{
    QFETCH(bool, reload);
    MarkerModuleRig rig;
    QSemaphore answer;
    QAtomicInt asked = 0;
    const QVector<ModelArucoMarkerTemplate> templates = rig.templates;
    // The silent backend: answers when let, or after its time-out.
    const auto loader = [&answer, &asked, templates]() -> ControllerArucoMarkerIS::TemplateDownload {
        asked.fetchAndAddOrdered(1);
        answer.tryAcquire(1, 5000);
        return templates;
    };
    bool busy = false;
    bool respondedWhileWaiting = false;
    QString status;
    // Probes once the silent backend has been asked and the window is up,
    // however long the machine takes to get there.
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ViewArucoMarkerIS *window = openWindow();
        if (asked.loadAcquire() == 0 || !window)
            return;
        probe.stop();
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        status = window->statusBar()->currentMessage();
        // A click reaches the window: a second reload is refused.
        if (auto *button = window->findChild<QPushButton *>("pushButton_load_templates"))
            QTest::mouseClick(button, Qt::LeftButton);
        respondedWhileWaiting = asked.loadAcquire() == 1;
        answer.release();
    });
    probe.start();
    ControllerArucoMarkerIS::setTemplateLoader(loader);
    if (!reload) {
        rig.create();
    } else {
        ControllerArucoMarkerIS::setTemplateLoader([templates] { return templates; });
        rig.create();
        ControllerArucoMarkerIS::setTemplateLoader(loader);
        rig.controller->reloadArucoMarkerTemplates();
    }
    QVERIFY(respondedWhileWaiting);
    QVERIFY(busy);
    QCOMPARE(status, QString("Loading templates..."));
    QCOMPARE(asked.loadAcquire(), 1);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!rig.controller->isLoadingTemplates());
    QCOMPARE(rig.controller->getTemplateList().size(), 2);
}

VX_REGISTER_TEST(TestMarkerTemplates)
#include "tst_markertemplates.moc"
