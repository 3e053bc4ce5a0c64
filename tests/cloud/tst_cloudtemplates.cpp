// The marker-board template download against canned replies: the request,
// each template's numbers, the shapes that end the download, the numbers
// that leave one template out, and the error replies.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUrlQuery>

#include "LoopbackHttpStub.h"
#include "TestMain.h"
#include "cloud/CloudBackendSettings.h"
#include "cloud/daoBack4App.h"
#include "drawing/AppSettings.h"

Q_DECLARE_METATYPE(StubReply)

namespace {

const QString kSentinel = QStringLiteral("sentinel");
const QByteArray kPath = "/classes/ArucoMarkerTemplate";

// A well-formed template: 1000 × 700 with padding 50 / 20, two markers.
QJsonObject board(const QString &name)
{
    return QJsonObject{
        {"objectId", "id-" + name},
        {"name", name},
        {"templateFile", QJsonObject{{"__type", "File"}, {"name", name + ".pdf"}, {"url", "https://files.example/" + name}}},
        {"templateObject",
         QJsonObject{{"aruco-markers",
                      QJsonObject{{"size-in-px", 40.7},
                                  {"aruco-ids", QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{10, 20}}},
                                                           QJsonObject{{"id", 2}, {"positions", QJsonArray{500, 300}}}}}}},
                     {"padding", QJsonObject{{"horizontal", 50}, {"vertical", 20}}},
                     {"size", QJsonObject{{"height", 700}, {"width", 1000}}},
                     {"scale-factor-unit", 1},
                     {"scale-factor", 0.125}}},
    };
}

// Sets one value at a path of keys inside a template ("templateObject/size/width").
QJsonObject with(QJsonObject object, const QStringList &keys, const QJsonValue &value)
{
    if (keys.size() == 1) {
        if (value.isUndefined())
            object.remove(keys.first());
        else
            object.insert(keys.first(), value);
        return object;
    }
    object.insert(keys.first(), with(object.value(keys.first()).toObject(), keys.mid(1), value));
    return object;
}

QByteArray results(const QJsonArray &templates)
{
    return QJsonDocument(QJsonObject{{"results", templates}}).toJson();
}

} // namespace

class TestCloudTemplates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("VX_CLOUD_INTEGRATION"))
            QSKIP("the loopback cases run as tst_cloud");
    }

    void init()
    {
        QSettings(vx::kOrganisation, vx::kApplication).clear();
        qputenv(CloudBackendSettings::kUrlEnv, m_stub.baseUrl().toUtf8());
        qputenv(CloudBackendSettings::kApplicationIdEnv, "app");
        qputenv(CloudBackendSettings::kClientKeyEnv, "client");
        qputenv(CloudBackendSettings::kTimeoutEnv, "2");
        daoBack4App::release();
        m_stub.clear();
    }

    void cleanupTestCase() { daoBack4App::release(); }

    void requestAndRecord()
    {
        m_stub.setReply(kPath, StubReply::json(200, results({board("B"), board("A")})));
        int status = 0, code = 888;
        QString message = kSentinel;
        const QVector<ModelArucoMarkerTemplate> templates =
            daoBack4App::instance()->getArucoMarkerTemplates("token-1", status, code, message);

        const QList<StubRequest> requests = m_stub.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].path, QByteArray(LoopbackHttpStub::kBasePath) + kPath);
        QCOMPARE(requests[0].header("X-Parse-Session-Token"), QByteArray("token-1"));
        QCOMPARE(requests[0].header("X-Parse-Application-Id"), QByteArray("app"));
        // A stable order and every template, not Parse's unordered first 100.
        const QUrlQuery query(QString::fromLatin1(requests[0].query));
        QCOMPARE(query.queryItemValue("order"), QStringLiteral("name"));
        QCOMPARE(query.queryItemValue("limit").toInt(), daoBack4App::kTemplateLimit);

        QCOMPARE(status, 200);
        QCOMPARE(code, 888);
        QCOMPARE(message, kSentinel);
        QCOMPARE(templates.size(), 2);
        const ModelArucoMarkerTemplate &t = templates[0];
        QCOMPARE(t.getName(), QStringLiteral("B"));
        QCOMPARE(t.getObjectId(), QStringLiteral("id-B"));
        QCOMPARE(t.getTemplateFileUrl(), QStringLiteral("https://files.example/B"));
        // Board = size less the padding on both sides; output = board here.
        QCOMPARE(t.getTemplateWidth(), 900.0f);
        QCOMPARE(t.getTemplateHeight(), 660.0f);
        QCOMPARE(t.getOutputImageWidth(), 900.0f);
        QCOMPARE(t.getOutputImageHeight(), 660.0f);
        QCOMPARE(t.getMarkerSizeInPx(), 40);
        QCOMPARE(t.getScaleFactorUnit(), 1);
        QCOMPARE(t.getScaleFactor(), 0.125);
        QCOMPARE(t.getArucoMarkerPositions().value(2), cv::Point_<float>(500, 300));
        QCOMPARE(t.getArucoMarkerCorners().value(1).at(2), cv::Point_<float>(10 + 40.7f, 20 + 40.7f));
    }

    void templateNumbers_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<float>("outputWidth");
        QTest::addColumn<float>("outputHeight");
        QTest::addColumn<QPointF>("marker1");

        const QStringList output{"templateObject", "output-image"};
        const QStringList ids{"templateObject", "aruco-markers", "aruco-ids"};
        QTest::newRow("output image given") << output << QJsonValue(QJsonObject{{"width", 2970}, {"height", 2100}})
                                            << 2970.0f << 2100.0f << QPointF(10, 20);
        QTest::newRow("empty output image is the board") << output << QJsonValue(QJsonObject{}) << 900.0f << 660.0f
                                                         << QPointF(10, 20);
        QTest::newRow("later duplicate id wins")
            << ids
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{10.7, 20}}},
                                     QJsonObject{{"id", 1}, {"positions", QJsonArray{30, 40, 99}}}})
            << 900.0f << 660.0f << QPointF(30, 40);
        QTest::newRow("fractional position is cut")
            << ids << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{10.7, 20.9}}}}) << 900.0f
            << 660.0f << QPointF(10, 20);
    }

    void templateNumbers()
    {
        QFETCH(QStringList, keys);
        QFETCH(QJsonValue, value);
        QFETCH(float, outputWidth);
        QFETCH(float, outputHeight);
        QFETCH(QPointF, marker1);

        m_stub.setReply(kPath, StubReply::json(200, results({with(board("A"), keys, value)})));
        int status = 0, code = 888;
        QString message = kSentinel;
        const auto templates = daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message);
        QCOMPARE(templates.size(), 1);
        QCOMPARE(templates[0].getOutputImageWidth(), outputWidth);
        QCOMPARE(templates[0].getOutputImageHeight(), outputHeight);
        const cv::Point_<float> p = templates[0].getArucoMarkerPositions().value(1);
        QCOMPARE(QPointF(p.x, p.y), marker1);
        QCOMPARE(message, kSentinel);
    }

    // A template of another shape ends the download there: the ones before
    // it are kept, the outputs untouched.
    void wrongShapeEndsDownload_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonValue>("value");

        QTest::newRow("output image without height")
            << QStringList{"templateObject", "output-image"} << QJsonValue(QJsonObject{{"width", 500}});
        QTest::newRow("objectId missing") << QStringList{"objectId"} << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("size as text") << QStringList{"templateObject", "size", "width"} << QJsonValue("wide");
        QTest::newRow("template file not an object") << QStringList{"templateFile"} << QJsonValue(3);
        QTest::newRow("markers missing") << QStringList{"templateObject", "aruco-markers"}
                                         << QJsonValue(QJsonValue::Undefined);
    }

    void wrongShapeEndsDownload()
    {
        QFETCH(QStringList, keys);
        QFETCH(QJsonValue, value);

        m_stub.setReply(kPath, StubReply::json(200, results({board("A"), with(board("B"), keys, value), board("C")})));
        int status = 0, code = 888;
        QString message = kSentinel;
        const auto templates = daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message);
        QCOMPARE(templates.size(), 1);
        QCOMPARE(templates[0].getName(), QStringLiteral("A"));
        QCOMPARE(code, 888);
        QCOMPARE(message, kSentinel);
    }

    // Numbers that would reach allocations and indexes unchecked leave that
    // one template out, with a message naming it.
    void unusableNumbersLeaveTemplateOut_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonValue>("value");

        QTest::newRow("zero width") << QStringList{"templateObject", "size", "width"} << QJsonValue(0);
        QTest::newRow("padding eats the board") << QStringList{"templateObject", "padding", "vertical"}
                                                << QJsonValue(400);
        QTest::newRow("negative marker size") << QStringList{"templateObject", "aruco-markers", "size-in-px"}
                                              << QJsonValue(-5);
        QTest::newRow("huge output") << QStringList{"templateObject", "output-image"}
                                     << QJsonValue(QJsonObject{{"width", 1e9}, {"height", 100}});
        QTest::newRow("unknown unit") << QStringList{"templateObject", "scale-factor-unit"} << QJsonValue(7);
        QTest::newRow("zero scale factor") << QStringList{"templateObject", "scale-factor"} << QJsonValue(0);
        QTest::newRow("position with one number")
            << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{10}}}});
        QTest::newRow("position beyond int")
            << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{1e300, 5}}}});
        QTest::newRow("no markers") << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
                                    << QJsonValue(QJsonArray{});
        QTest::newRow("marker outside the board")
            << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{880, 20}}}});
    }

    void unusableNumbersLeaveTemplateOut()
    {
        QFETCH(QStringList, keys);
        QFETCH(QJsonValue, value);

        m_stub.setReply(kPath, StubReply::json(200, results({board("A"), with(board("B"), keys, value), board("C")})));
        int status = 0, code = 888;
        QString message = kSentinel;
        const auto templates = daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message);
        QCOMPARE(templates.size(), 2);
        QCOMPARE(templates[0].getName(), QStringLiteral("A"));
        QCOMPARE(templates[1].getName(), QStringLiteral("C"));
        QVERIFY2(message.startsWith(QStringLiteral("Template \"B\" was left out: ")), qPrintable(message));
        QCOMPARE(code, 888);
    }

    void noTemplates_data()
    {
        QTest::addColumn<StubReply>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("permission denied") << StubReply::json(404, R"({"code":101,"error":"Permission denied"})")
                                           << 101 << "Permission denied";
        QTest::newRow("empty results") << StubReply::json(200, R"({"results":[]})") << 888 << "Error not known!";
        QTest::newRow("results not an array") << StubReply::json(200, R"({"results":{}})") << 888
                                              << "Error not known!";
        QTest::newRow("not JSON") << StubReply{200, "text/html", "<html/>", false} << 888 << "Error not known!";
    }

    void noTemplates()
    {
        QFETCH(StubReply, reply);
        QFETCH(int, code);
        QFETCH(QString, message);

        m_stub.setReply(kPath, reply);
        int status = 0, errorCode = 888;
        QString text = kSentinel;
        QVERIFY(daoBack4App::instance()->getArucoMarkerTemplates(QString(), status, errorCode, text).isEmpty());
        QCOMPARE(errorCode, code);
        QCOMPARE(text, message);
    }

private:
    LoopbackHttpStub m_stub;
};

VX_REGISTER_TEST(TestCloudTemplates)
#include "tst_cloudtemplates.moc"
