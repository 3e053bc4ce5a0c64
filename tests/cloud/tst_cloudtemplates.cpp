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
#include "settings/AppSettings.h"

// Lets StubReply be a column type for QTest::addColumn and QFETCH, which noTemplates_data and
// noTemplates use to hand whole canned replies to the test.
Q_DECLARE_METATYPE(StubReply)

namespace {

// Placed in the message argument before each call; finding it unchanged afterwards shows the call
// left the message alone.
const QString kSentinel = QStringLiteral("sentinel");
// The class path that the stub's reply is set on, and that the recorded request path must end
// with.
const QByteArray kPath = "/classes/ArucoMarkerTemplate";

// A well-formed template: 1000 × 700 with padding 50 / 20, two markers.
QJsonObject board(const QString &name)
{
    // Worked numbers for this board: width 1000 − 2 × 50 = 900 and height 700 − 2 × 20 = 660.
    // Marker 1 at (10, 20) with side 40.7 reaches (50.7, 60.7), inside 900 × 660. It has no
    // "output-image" object, so cases that expect the output size to equal the board size rely on
    // that.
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
    // Last key reached: an undefined value removes the key, so a row can test a missing field; any
    // other value replaces or adds it.
    if (keys.size() == 1) {
        if (value.isUndefined())
            object.remove(keys.first());
        else
            object.insert(keys.first(), value);
        return object;
    }
    // A missing or non-object value at this key becomes an empty object through toObject, so a
    // path can create a nested object the board lacks, such as "templateObject/output-image".
    object.insert(keys.first(), with(object.value(keys.first()).toObject(), keys.mid(1), value));
    return object;
}

// Wraps the templates in a top-level "results" array, the reply shape the cases feed through the
// stub.
QByteArray results(const QJsonArray &templates)
{
    return QJsonDocument(QJsonObject{{"results", templates}}).toJson();
}

} // namespace

// Each case sets one canned reply on the loopback stub, calls getArucoMarkerTemplates on the
// shared daoBack4App instance and checks the returned templates together with the status, code and
// message outputs. The cases start with code 888 and the sentinel message so they can show which
// outputs the call changed.
class TestCloudTemplates : public QObject {
    Q_OBJECT

public:
    // The loopback cases run as tst_cloud, not in the backend integration run.
    static bool runsHere() { return !qEnvironmentVariableIsSet("VX_CLOUD_INTEGRATION"); }

private slots:
    // Runs before every case: it empties the settings store, points the backend settings at the
    // stub through the environment, releases the shared instance and clears the stub. After this,
    // requests() shows only the request made by the current case.
    void init()
    {
        vxtest::clearSettingsStore();
        // The backend URL is the stub's own base URL, so every request in these cases goes to the
        // loopback stub.
        qputenv(CloudBackendSettings::kUrlEnv, m_stub.baseUrl().toUtf8());
        qputenv(CloudBackendSettings::kApplicationIdEnv, "app");
        qputenv(CloudBackendSettings::kClientKeyEnv, "client");
        // The stub answers: a time-out a loaded computer always meets.
        qputenv(CloudBackendSettings::kTimeoutEnv, "30");
        // The instance is released after the environment variables are set, so the next instance()
        // call in the case starts afresh instead of reusing one from an earlier case.
        daoBack4App::release();
        m_stub.clear();
    }

    // Releases the shared instance after the last case, as init does before each case.
    void cleanupTestCase() { daoBack4App::release(); }

    // The reply lists B before A, and the test expects B first in the result, so the call keeps
    // the reply's order and does not sort the templates itself.
    void requestAndRecord()
    {
        m_stub.setReply(kPath, StubReply::json(200, results({board("B"), board("A")})));
        // status starts at 0 and must come back as 200. The sentinels code 888 and kSentinel must
        // come back unchanged when every template is accepted.
        int status = 0, code = 888;
        QString message = kSentinel;
        const QVector<ModelArucoMarkerTemplate> templates =
            daoBack4App::instance()->getArucoMarkerTemplates("token-1", status, code, message);

        // Exactly one request is allowed, so the limit of 1000 has to cover the whole list in one
        // call, with no paging.
        const QList<StubRequest> requests = m_stub.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        // The stub's base path comes before the class path, because the backend URL given in init
        // already contains it.
        QCOMPARE(requests[0].path, QByteArray(LoopbackHttpStub::kBasePath) + kPath);
        // The session token passed to the call is sent as a header, next to the application id
        // from the environment.
        QCOMPARE(requests[0].header("X-Parse-Session-Token"), QByteArray("token-1"));
        QCOMPARE(requests[0].header("X-Parse-Application-Id"), QByteArray("app"));
        // A stable order and every template, not Parse's unordered first 100.
        const QUrlQuery query(QString::fromLatin1(requests[0].query));
        QCOMPARE(query.queryItemValue("order"), QStringLiteral("name"));
        QCOMPARE(query.queryItemValue("limit").toInt(), 1000);

        QCOMPARE(status, 200);
        QCOMPARE(code, 888);
        QCOMPARE(message, kSentinel);
        QCOMPARE(templates.size(), 2);
        // A reference into the returned vector, which stays alive until the end of the case.
        const ModelArucoMarkerTemplate &t = templates[0];
        QCOMPARE(t.getName(), QStringLiteral("B"));
        QCOMPARE(t.getObjectId(), QStringLiteral("id-B"));
        QCOMPARE(t.getTemplateFileUrl(), QStringLiteral("https://files.example/B"));
        // Board = size less the padding on both sides; output = board here.
        QCOMPARE(t.getTemplateWidth(), 900.0f);
        QCOMPARE(t.getTemplateHeight(), 660.0f);
        QCOMPARE(t.getOutputImageWidth(), 900.0f);
        QCOMPARE(t.getOutputImageHeight(), 660.0f);
        // size-in-px 40.7 comes back as 40: the whole-pixel marker size drops the fraction, while
        // the corner check below still uses 40.7.
        QCOMPARE(t.getMarkerSizeInPx(), 40);
        QCOMPARE(t.getScaleFactorUnit(), 1);
        QCOMPARE(t.getScaleFactor(), 0.125);
        // Positions are looked up by marker id, so id 2 gives its (500, 300) and not the second
        // entry by place.
        QCOMPARE(t.getArucoMarkerPositions().value(2), cv::Point_<float>(500, 300));
        // Corner 2 of marker 1 is its position plus the full side on both axes: (10 + 40.7, 20 +
        // 40.7) = (50.7, 60.7).
        QCOMPARE(t.getArucoMarkerCorners().value(1).at(2), cv::Point_<float>(10 + 40.7f, 20 + 40.7f));
    }

    // Each row changes one value of board "A" through with() and gives the output size and
    // marker-1 position the call should report.
    void templateNumbers_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<float>("outputWidth");
        QTest::addColumn<float>("outputHeight");
        QTest::addColumn<QPointF>("marker1");

        // board() has no "output-image", so these rows add it, and its width and height are used
        // as given.
        const QStringList output{"templateObject", "output-image"};
        const QStringList ids{"templateObject", "aruco-markers", "aruco-ids"};
        QTest::newRow("output image given") << output << QJsonValue(QJsonObject{{"width", 2970}, {"height", 2100}})
                                            << 2970.0f << 2100.0f << QPointF(10, 20);
        // An empty output-image object falls back to the board size of 900 × 660, the same as
        // giving no object at all.
        QTest::newRow("empty output image is the board") << output << QJsonValue(QJsonObject{}) << 900.0f << 660.0f
                                                         << QPointF(10, 20);
        // A third number in "positions" (99) is ignored, and the first two give (30, 40).
        QTest::newRow("numbers past the second are ignored")
            << ids << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{30, 40, 99}}}}) << 900.0f
            << 660.0f << QPointF(30, 40);
        QTest::newRow("whole id written as a fraction")
            << ids << QJsonValue(QJsonArray{QJsonObject{{"id", 1.0}, {"positions", QJsonArray{30, 40}}}}) << 900.0f
            << 660.0f << QPointF(30, 40);
        // Fractional positions are cut toward zero: 10.7 becomes 10 and 20.9 becomes 20.
        QTest::newRow("fractional position is cut")
            << ids << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{10.7, 20.9}}}}) << 900.0f
            << 660.0f << QPointF(10, 20);
    }

    // All these variations are accepted: one template comes back and the message keeps the
    // sentinel.
    void templateNumbers()
    {
        QFETCH(QStringList, keys);
        QFETCH(QJsonValue, value);
        QFETCH(float, outputWidth);
        QFETCH(float, outputHeight);
        QFETCH(QPointF, marker1);

        // Replaces the value at the row's key path inside a fresh board "A", then serves it as the
        // only result.
        m_stub.setReply(kPath, StubReply::json(200, results({with(board("A"), keys, value)})));
        int status = 0, code = 888;
        QString message = kSentinel;
        const auto templates = daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message);
        QCOMPARE(templates.size(), 1);
        QCOMPARE(templates[0].getOutputImageWidth(), outputWidth);
        QCOMPARE(templates[0].getOutputImageHeight(), outputHeight);
        // Marker 1 is read by its id, and the float point is compared as a QPointF.
        const cv::Point_<float> p = templates[0].getArucoMarkerPositions().value(1);
        QCOMPARE(QPointF(p.x, p.y), marker1);
        QCOMPARE(message, kSentinel);
    }

    // A template of another shape leaves only itself out, named (by its
    // place when it has no name), wherever it sorts; the rest are kept.
    void wrongShapeLeavesOnlyItOut_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("named");

        // The message a left-out template gets when a value is missing or of the wrong JSON type.
        // It names the template by its "name".
        const QString b = QStringLiteral("Template \"B\" was left out: a value is missing or of another kind");
        QTest::newRow("output image without height")
            << QStringList{"templateObject", "output-image"} << QJsonValue(QJsonObject{{"width", 500}}) << 1 << b;
        QTest::newRow("objectId missing") << QStringList{"objectId"} << QJsonValue(QJsonValue::Undefined) << 1 << b;
        QTest::newRow("size as text") << QStringList{"templateObject", "size", "width"} << QJsonValue("wide") << 1
                                      << b;
        QTest::newRow("scale factor null") << QStringList{"templateObject", "scale-factor"}
                                           << QJsonValue(QJsonValue::Null) << 1 << b;
        QTest::newRow("template file not an object") << QStringList{"templateFile"} << QJsonValue(3) << 1 << b;
        QTest::newRow("markers missing") << QStringList{"templateObject", "aruco-markers"}
                                         << QJsonValue(QJsonValue::Undefined) << 1 << b;
        QTest::newRow("sorted first, id as text")
            << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
            << QJsonValue(QJsonArray{QJsonObject{{"id", "one"}, {"positions", QJsonArray{10, 20}}}}) << 0 << b;
        // With no name, the message counts the template from 1 by its place in the reply. Place 0
        // therefore gives "Template number 1".
        QTest::newRow("name missing") << QStringList{"name"} << QJsonValue(QJsonValue::Undefined) << 0
                                      << QStringLiteral("Template number 1 was left out: a value is missing or of "
                                                        "another kind");
    }

    // B, changed as the row says, is inserted among A, C and D. Only B may be dropped, and the
    // other three keep their order.
    void wrongShapeLeavesOnlyItOut()
    {
        QFETCH(QStringList, keys);
        QFETCH(QJsonValue, value);
        QFETCH(int, place);
        QFETCH(QString, named);

        QJsonArray list{board("A"), board("C"), board("D")};
        // Place 1 puts B between A and C. Place 0 puts it first, which shows the check does not
        // depend on where the bad template sorts.
        list.insert(place, with(board("B"), keys, value));
        m_stub.setReply(kPath, StubReply::json(200, results(list)));
        int status = 0, code = 888;
        QString message = kSentinel;
        QStringList leftOut;
        // The optional last argument collects one message for each template left out. message gets
        // the same text, and code stays 888.
        const auto templates = daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message, &leftOut);
        QCOMPARE(templates.size(), 3);
        QCOMPARE(templates[0].getName(), QStringLiteral("A"));
        QCOMPARE(templates[1].getName(), QStringLiteral("C"));
        QCOMPARE(templates[2].getName(), QStringLiteral("D"));
        QCOMPARE(leftOut, QStringList{named});
        QCOMPARE(message, named);
        QCOMPARE(code, 888);
    }

    // Marker ids are the board's dictionary's (0 to 249), each once: an id
    // that would wrap, a fraction, one outside the dictionary or one given
    // twice leaves the template out, naming the id.
    void badMarkerIdsLeaveTemplateOut_data()
    {
        // Each row replaces B's marker list, and the reason is the text expected after "Template
        // \"B\" was left out: ".
        QTest::addColumn<QJsonArray>("markers");
        QTest::addColumn<QString>("reason");

        const auto marker = [](const QJsonValue &id, int x) {
            return QJsonObject{{"id", id}, {"positions", QJsonArray{x, 20}}};
        };
        // 4294967299 is 2^32 + 3. Cut to 32 bits it would turn into 3, the same id as the first
        // marker, so it must be rejected as a whole before any such conversion.
        QTest::newRow("wraps to 3") << QJsonArray{marker(3, 10), marker(4294967299.0, 100)}
                                    << "marker id 4294967299 is not a whole number from 0 to 249";
        // 1e12 appears in the message as every digit, not in exponent form.
        QTest::newRow("beyond int") << QJsonArray{marker(1e12, 10)}
                                    << "marker id 1000000000000 is not a whole number from 0 to 249";
        QTest::newRow("fraction") << QJsonArray{marker(2.5, 10)} << "marker id 2.5 is not a whole number from 0 to 249";
        QTest::newRow("past the dictionary") << QJsonArray{marker(250, 10)}
                                             << "marker id 250 is not a whole number from 0 to 249";
        QTest::newRow("negative") << QJsonArray{marker(-1, 10)} << "marker id -1 is not a whole number from 0 to 249";
        QTest::newRow("given twice") << QJsonArray{marker(7, 10), marker(7, 100)}
                                     << "marker id 7 is given more than once";
    }

    // A bad id drops only B. A and C remain and the message ends with the row's reason.
    void badMarkerIdsLeaveTemplateOut()
    {
        QFETCH(QJsonArray, markers);
        QFETCH(QString, reason);

        const QStringList ids{"templateObject", "aruco-markers", "aruco-ids"};
        m_stub.setReply(kPath, StubReply::json(200, results({board("A"), with(board("B"), ids, markers), board("C")})));
        int status = 0, code = 888;
        QString message = kSentinel;
        const auto templates = daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message);
        QCOMPARE(templates.size(), 2);
        QCOMPARE(templates[0].getName(), QStringLiteral("A"));
        QCOMPARE(templates[1].getName(), QStringLiteral("C"));
        QCOMPARE(message, "Template \"B\" was left out: " + reason);
    }

    // The name column is what B is called in the reply, and named is how the message must show it.
    void leftOutNameOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("named");
        // The break in the middle becomes one space and the trailing "\r\n" disappears. Because
        // the message has no line breaks, a name cannot start what looks like a second left-out
        // line.
        QTest::newRow("line breaks") << "B\nTemplate \"X\" was left out: fake\r\n"
                                     << "B Template \"X\" was left out: fake";
        // U+202E (right-to-left override) and U+200B (zero-width space) are removed, and the
        // visible characters stay in their order.
        QTest::newRow("direction override and zero-width space") << "B\u202Efdp.exe\u200B" << "Bfdp.exe";
    }

    // A name with line breaks is named on one line; invisible format
    // characters, which would reorder the rest of the message, are dropped.
    void leftOutNameOnOneLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, named);
        // Scale factor 0 is one of the values that drop a template (see the "zero scale factor"
        // row), so B is left out and its name appears in the message.
        QJsonObject bad = with(board("B"), {"templateObject", "scale-factor"}, QJsonValue(0));
        bad.insert("name", name);
        m_stub.setReply(kPath, StubReply::json(200, results({board("A"), bad})));
        int status = 0, code = 888;
        // No sentinel is set here, because only the message's start and its line breaks are
        // checked.
        QString message;
        daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message);
        // The message is printed if the check fails, so the faulty name can be seen.
        QVERIFY2(!message.contains('\n') && !message.contains('\r'), qPrintable(message));
        QVERIFY2(message.startsWith("Template \"" + named + "\" was left out: "), qPrintable(message));
    }

    // Numbers that would reach allocations and indexes unchecked leave that
    // one template out, with a message naming it.
    void unusableNumbersLeaveTemplateOut_data()
    {
        // B is changed at the key path as in the other tables. A and C stay well formed around it.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonValue>("value");
        // Checked when given.
        QTest::addColumn<QString>("reason");

        // A width of 0 would leave no board after subtracting the padding: 0 − 2 × 50 = −100.
        QTest::newRow("zero width") << QStringList{"templateObject", "size", "width"} << QJsonValue(0) << QString();
        // Vertical padding of 400 gives 700 − 2 × 400 = −100 for the board height.
        QTest::newRow("padding eats the board") << QStringList{"templateObject", "padding", "vertical"}
                                                << QJsonValue(400) << QString();
        // A negative marker side is refused even though all the other numbers are valid.
        QTest::newRow("negative marker size") << QStringList{"templateObject", "aruco-markers", "size-in-px"}
                                              << QJsonValue(-5) << QString();
        QTest::newRow("huge output") << QStringList{"templateObject", "output-image"}
                                     << QJsonValue(QJsonObject{{"width", 1e9}, {"height", 100}}) << QString();
        // 100000 × 100000 is 1e10 pixels. Each side is below 1e9, but the area is far above it.
        QTest::newRow("output larger than a canvas") << QStringList{"templateObject", "output-image"}
                                                     << QJsonValue(QJsonObject{{"width", 100000}, {"height", 100000}})
                                                     << QString();
        // The unit must be a whole number from 0 to 4, and the message quotes the value given.
        QTest::newRow("unknown unit") << QStringList{"templateObject", "scale-factor-unit"} << QJsonValue(7)
                                      << "scale factor unit 7 is not a whole number from 0 to 4";
        QTest::newRow("zero scale factor") << QStringList{"templateObject", "scale-factor"} << QJsonValue(0)
                                           << QString();
        // A position needs at least two numbers. One number is refused, whereas extra numbers are
        // ignored.
        QTest::newRow("position with one number")
            << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{10}}}}) << QString();
        QTest::newRow("position beyond int")
            << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{1e300, 5}}}}) << QString();
        // Board and markers scaled alike, so only the side is out of reach.
        QTest::newRow("marker side beyond int")
            << QStringList{"templateObject"}
            << QJsonValue(QJsonObject{
                   {"aruco-markers",
                    QJsonObject{{"size-in-px", 1e20},
                                {"aruco-ids", QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{0, 0}}}}}}},
                   {"padding", QJsonObject{{"horizontal", 0}, {"vertical", 0}}},
                   {"size", QJsonObject{{"height", 1e30}, {"width", 1e30}}},
                   {"scale-factor-unit", 1},
                   {"scale-factor", 0.5},
                   {"output-image", QJsonObject{{"width", 1000}, {"height", 1000}}}}) << QString();
        // An empty marker list is refused, because a board needs at least one marker.
        QTest::newRow("no markers") << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
                                    << QJsonValue(QJsonArray{}) << QString();
        // Marker at x 880 with side 40.7 reaches 920.7, past the board width of 900.
        QTest::newRow("marker outside the board")
            << QStringList{"templateObject", "aruco-markers", "aruco-ids"}
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{880, 20}}}}) << QString();
        // Read as an int, these were units 1 and 2.
        QTest::newRow("unit past int") << QStringList{"templateObject", "scale-factor-unit"}
                                       << QJsonValue(4294967297.0)
                                       << "scale factor unit 4294967297 is not a whole number from 0 to 4";
        // 2.7 is refused as a fraction instead of being cut to 2 the way positions are.
        QTest::newRow("fractional unit") << QStringList{"templateObject", "scale-factor-unit"} << QJsonValue(2.7)
                                         << "scale factor unit 2.7 is not a whole number from 0 to 4";
        // Every frame fitted to markers of 1e-35 px painted the whole canvas.
        QTest::newRow("board of 3e38 px")
            << QStringList{"templateObject"}
            << QJsonValue(QJsonObject{
                   {"aruco-markers",
                    QJsonObject{{"size-in-px", 5000},
                                {"aruco-ids", QJsonArray{QJsonObject{{"id", 1}, {"positions", QJsonArray{10, 20}}},
                                                         QJsonObject{{"id", 2}, {"positions", QJsonArray{9000, 20}}}}}}},
                   {"padding", QJsonObject{{"horizontal", 0}, {"vertical", 0}}},
                   {"size", QJsonObject{{"height", 3e38}, {"width", 3e38}}},
                   {"scale-factor-unit", 1},
                   {"scale-factor", 0.5},
                   {"output-image", QJsonObject{{"width", 2000}, {"height", 2000}}}})
            << "its markers would be smaller than a pixel in the output image";
        // Scaling the 900 × 660 board to 20 × 14 gives about 0.022 horizontally and 0.021
        // vertically. The 40.7 px marker then becomes about 0.9 px, which is under one pixel.
        QTest::newRow("markers below a pixel in the output")
            << QStringList{"templateObject", "output-image"} << QJsonValue(QJsonObject{{"width", 20}, {"height", 14}})
            << "its markers would be smaller than a pixel in the output image";
    }

    // Every row drops only B. An empty reason means only the message prefix is checked.
    void unusableNumbersLeaveTemplateOut()
    {
        QFETCH(QStringList, keys);
        QFETCH(QJsonValue, value);
        QFETCH(QString, reason);

        m_stub.setReply(kPath, StubReply::json(200, results({board("A"), with(board("B"), keys, value), board("C")})));
        int status = 0, code = 888;
        QString message = kSentinel;
        const auto templates = daoBack4App::instance()->getArucoMarkerTemplates("t", status, code, message);
        QCOMPARE(templates.size(), 2);
        QCOMPARE(templates[0].getName(), QStringLiteral("A"));
        QCOMPARE(templates[1].getName(), QStringLiteral("C"));
        // Fails with the actual message printed, so a wrong or missing message is visible.
        QVERIFY2(message.startsWith(QStringLiteral("Template \"B\" was left out: ")), qPrintable(message));
        if (!reason.isEmpty())
            QCOMPARE(message, "Template \"B\" was left out: " + reason);
        QCOMPARE(code, 888);
    }

    // Replies that give no templates at all, with the code and text the outputs should end up
    // with.
    void noTemplates_data()
    {
        QTest::addColumn<StubReply>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        // The error object's code 101 and its "error" text are copied into the outputs, even
        // though the HTTP status is 404.
        QTest::newRow("permission denied") << StubReply::json(404, R"({"code":101,"error":"Permission denied"})")
                                           << 101 << "Permission denied";
        // An empty or wrong-typed "results", or a body that is not JSON, leaves code at 888 and
        // sets the text "Error not known!".
        QTest::newRow("empty results") << StubReply::json(200, R"({"results":[]})") << 888 << "Error not known!";
        QTest::newRow("results not an array") << StubReply::json(200, R"({"results":{}})") << 888
                                              << "Error not known!";
        // A 200 reply with an HTML body, which tests the not-JSON path without any HTTP error.
        QTest::newRow("not JSON") << StubReply{200, "text/html", "<html/>", false} << 888 << "Error not known!";
    }

    void noTemplates()
    {
        QFETCH(StubReply, reply);
        QFETCH(int, code);
        QFETCH(QString, message);

        m_stub.setReply(kPath, reply);
        // errorCode starts at 888, so the empty-results rows can show that the code was not
        // changed.
        int status = 0, errorCode = 888;
        QString text = kSentinel;
        // An empty session token is passed. The expected outputs come only from the stub's reply.
        QVERIFY(daoBack4App::instance()->getArucoMarkerTemplates(QString(), status, errorCode, text).isEmpty());
        QCOMPARE(errorCode, code);
        QCOMPARE(text, message);
    }

private:
    // One stub per test object. init clears it before each case, and setReply chooses its answer
    // for kPath.
    LoopbackHttpStub m_stub;
};

VX_REGISTER_TEST(TestCloudTemplates)
#include "tst_cloudtemplates.moc"
