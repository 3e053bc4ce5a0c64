// The marker-board template record and the marker stitching model: defaults,
// stored settings and the rescaling of the chosen template.
#include <QSettings>
#include <QtTest>
#include <algorithm>

#include "TestMain.h"
#include "modules/markers/ModelArucoMarkerIS.h"

using Point = cv::Point_<float>;
using Positions = QHash<int, Point>;
// Registers the hash type with Qt's meta-type system so it can be a QTest data column and be read
// back by QFETCH.
Q_DECLARE_METATYPE(Positions)

namespace {

// Four corners of a square of side s with its top-left at (x, y), in the order top-left,
// top-right, bottom-right, bottom-left, which is the order the tests expect from
// getArucoMarkerCorners.
QVector<Point> corners(float x, float y, float s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }

// Opens the store under the organisation and application names the marker model writes to; each
// call makes a new object, so a read sees what a model wrote when it was destroyed.
QSettings storedSettings()
{
    return QSettings(QStringLiteral("BRELTAQ"), QStringLiteral("ArucoMarkerISModule"));
}

// Removes every key and syncs at once, so no value stored by these tests is left behind after the
// test case.
void clearStore()
{
    QSettings settings(QStringLiteral("BRELTAQ"), QStringLiteral("ArucoMarkerISModule"));
    settings.clear();
    settings.sync();
}

// One marker, id 7 at (10, 20), with a side of 40.7 on a 594 x 420 board; scale unit 2 and scale
// factor 0.25 are there to show they are carried unchanged through copying and rescaling.
ModelArucoMarkerTemplate boardA4()
{
    return ModelArucoMarkerTemplate(QStringLiteral("A4"), 594.0f, 420.0f, 40.7f, {{7, Point(10, 20)}},
                                    QStringLiteral("https://example.invalid/a4.pdf"), 2, 0.25, 594.0f, 420.0f);
}

} // namespace

class TestMarkerModel : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and cleanupTestCase once after the last.
    void init() { vxtest::clearSettingsStore(); }
    void cleanupTestCase() { clearStore(); }

    void defaultTemplate();
    void templateCorners_data();
    void templateCorners();
    void templateCopy();

    void defaults_data();
    void defaults();
    void storedValuesRoundTrip();
    void storedValuesCleaned_data();
    void storedValuesCleaned();
    void setterPublishesUnchangedValue();
    void transparentOutputImage();
    void rescaledTemplate();
    void rescaledTemplateWithoutUsableChoice_data();
    void rescaledTemplateWithoutUsableChoice();
};

void TestMarkerModel::defaultTemplate()
{
    // The default-constructed record is also what the model hands back when no template can be
    // used (see rescaledTemplateWithoutUsableChoice).
    const ModelArucoMarkerTemplate t;
    QCOMPARE(t.getName(), QStringLiteral("nullTemplate"));
    QCOMPARE(t.getTemplateWidth(), 0.0f);
    QCOMPARE(t.getTemplateHeight(), 0.0f);
    QCOMPARE(t.getMarkerSizeInPx(), 0);
    QVERIFY(t.getArucoMarkerPositions().isEmpty());
    QVERIFY(t.getArucoMarkerCorners().isEmpty());
    QVERIFY(t.getArucoMarkerPositionList().isEmpty());
    QVERIFY(t.getTemplateFileUrl().isEmpty());
    QCOMPARE(t.getScaleFactor(), 0.0);
    QCOMPARE(t.getOutputImageWidth(), 0.0f);
}

void TestMarkerModel::templateCorners_data()
{
    QTest::addColumn<float>("markerSize");
    QTest::addColumn<int>("sizeInPx");
    QTest::addColumn<Positions>("positions");

    QTest::newRow("one marker") << 50.0f << 50 << Positions{{3, Point(10, 20)}};
    // The pixel side is cut toward zero, not rounded: 49.9 gives 49.
    QTest::newRow("fractional side is cut") << 49.9f << 49 << Positions{{0, Point(0, 0)}};
    // The fractional position of id 12 checks that corners keep float precision.
    QTest::newRow("several markers") << 80.0f << 80
                                     << Positions{{1, Point(0, 0)}, {5, Point(200, 0)}, {9, Point(0, 200)},
                                                          {12, Point(200.5f, 200.25f)}};
    QTest::newRow("no markers") << 40.0f << 40 << Positions{};
}

void TestMarkerModel::templateCorners()
{
    QFETCH(float, markerSize);
    QFETCH(int, sizeInPx);
    QFETCH(Positions, positions);

    // Arguments in order: name, board width and height, marker side, positions by id, file URL,
    // scale unit, scale factor, output image width and height.
    const ModelArucoMarkerTemplate t(QStringLiteral("board"), 600, 400, markerSize, positions, QString(), 0, 1.0,
                                     600, 400);
    QCOMPARE(t.getMarkerSizeInPx(), sizeInPx);
    const auto cornerTable = t.getArucoMarkerCorners();
    QCOMPARE(cornerTable.size(), positions.size());
    // The corners are built from the float side (49.9 in the second row), not the cut pixel side,
    // so the corner table and getMarkerSizeInPx can differ.
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        QCOMPARE(cornerTable.value(it.key()), corners(it.value().x, it.value().y, markerSize));
    // The position list holds every top-left corner once, in the hash's order.
    QVector<Point> list = t.getArucoMarkerPositionList();
    // QHash iteration order is unspecified, so both lists are sorted by x, then y, before
    // comparing.
    QVector<Point> expected = positions.values().toVector();
    const auto byXY = [](const Point &a, const Point &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(list.begin(), list.end(), byXY);
    std::sort(expected.begin(), expected.end(), byXY);
    QCOMPARE(list, expected);
}

void TestMarkerModel::templateCopy()
{
    const ModelArucoMarkerTemplate original = boardA4();
    const ModelArucoMarkerTemplate copy(original);
    QCOMPARE(copy.getName(), original.getName());
    QCOMPARE(copy.getArucoMarkerCorners(), original.getArucoMarkerCorners());
    QCOMPARE(copy.getTemplateFileUrl(), original.getTemplateFileUrl());
    QCOMPARE(copy.getScaleFactorUnit(), 2);
    QCOMPARE(copy.getScaleFactor(), 0.25);
    // Also through the queued-signal machinery, as a slot argument.
    const QVariant carried = QVariant::fromValue(QVector<ModelArucoMarkerTemplate>{original});
    // The vector is read back from the QVariant and its first element's positions are compared,
    // which checks that the record survives being stored in and taken out of a QVariant.
    QCOMPARE(carried.value<QVector<ModelArucoMarkerTemplate>>().first().getArucoMarkerPositions(),
             original.getArucoMarkerPositions());
}

void TestMarkerModel::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    // Sixteen rows, one per stored key; defaults checks that the group holds exactly this many
    // keys.
    const QList<QPair<const char *, QVariant>> rows{
        {"setImageStitchingInputOption", 1},   {"setStitchedImageWidth", 2770},
        {"setStitchedImageHeight", 1900},      {"setVideoFrameSkipBy", 0},
        {"setVideoCaptureSizePx", 260},        {"setAlphaValue", 0.5},
        {"setSelectedTemplateIndex", 0},       {"setChangeSavedImageBGColor", false},
        {"setIsRemoveArucoMarkers", false},    {"setIsHealAndRemoveTemplateDetails", false},
        {"setVideoLoadPath", QString()},       {"setStitchedImageSaveNameNPath", QString()},
        {"setExposureTime", 10000.0f},         {"setBalanceWhiteAuto", 1},
        {"setIsCameraViewEnabled", true},      {"setAutomatedPortalIterationCount", 1},
    };
    // The key doubles as the row name, so a failure names the setting.
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
}

void TestMarkerModel::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    // A module on a machine without stored settings writes its initial
    // values when it ends.
    { ModelArucoMarkerIS model; }
    QSettings settings = storedSettings();
    settings.beginGroup(QStringLiteral("ArucoMarkerISSettings"));
    // Exactly 16 keys: one more or one fewer than the rows in defaults_data fails every row.
    QCOMPARE(settings.childKeys().size(), 16);
    QVERIFY(settings.contains(key));
    const QVariant stored = settings.value(key);
    // Numbers and flags are compared as doubles, so the test does not depend on the QVariant type
    // the settings backend gives back.
    if (value.type() == QVariant::String)
        QCOMPARE(stored.toString(), value.toString());
    else
        QCOMPARE(stored.toDouble(), value.toDouble());
}

void TestMarkerModel::storedValuesRoundTrip()
{
    {
        // Scoped so that this model is destroyed, and its values written, before the second model
        // reads them.
        ModelArucoMarkerIS model;
        // 1920 x 1080 is the initial video resolution.
        QCOMPARE(model.getVideoResolution(), QSize(1920, 1080));
        QCOMPARE(model.getIsRemoveTemplateDetails(), false);
        model.setIsRemoveTemplateDetails(true);
        model.setIsRemoveArucoMarkers(true);
        model.setExposureTime(12345.5f);
        model.setAlphaValue(0.37);
        model.setImageStitchingInputOption(3);
        model.setVideoLoadPath(QStringLiteral("/videos/board.mp4"));
        // Zero is stored and read back as given, although its initial value is 1.
        model.setAutomatedPortalIterationCount(0);
    }
    ModelArucoMarkerIS model;
    // The one clean-up option that is not stored starts false again.
    QCOMPARE(model.getIsRemoveTemplateDetails(), false);
    QCOMPARE(model.getIsRemoveArucoMarkers(), true);
    QCOMPARE(model.getExposureTime(), 12345.5f);
    QCOMPARE(model.getAlphaValue(), 0.37);
    QCOMPARE(model.getImageStitchingInputOption(), 3);
    QCOMPARE(model.getVideoLoadPath(), QStringLiteral("/videos/board.mp4"));
    QCOMPARE(model.getAutomatedPortalIterationCount(), 0);
}

void TestMarkerModel::storedValuesCleaned_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");

    // Stored values are written as text; each row gives the text found and the text expected after
    // the model has cleaned and rewritten it.
    QTest::newRow("negative template index") << "setSelectedTemplateIndex" << "-3" << "0";
    QTest::newRow("input option beyond the list") << "setImageStitchingInputOption" << "9" << "1";
    QTest::newRow("alpha above 1") << "setAlphaValue" << "4.5" << "0.5";
    QTest::newRow("exposure below the camera's range") << "setExposureTime" << "-1" << "10000";
    QTest::newRow("white balance beyond Once") << "setBalanceWhiteAuto" << "7" << "1";
    QTest::newRow("canvas width not a number") << "setStitchedImageWidth" << "wide" << "2770";
    QTest::newRow("camera view not a flag") << "setIsCameraViewEnabled" << "maybe" << "true";
    // A value within range is written back unchanged.
    QTest::newRow("in range is kept") << "setVideoFrameSkipBy" << "12" << "12";
}

void TestMarkerModel::storedValuesCleaned()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, written);

    const QString path = QStringLiteral("ArucoMarkerISSettings/") + key;
    {
        // The inner scope destroys this QSettings, which flushes the planted value, before the
        // model reads the store.
        QSettings settings = storedSettings();
        settings.setValue(path, stored);
    }
    // A value outside its control's range falls back to the initial one,
    // and that is what is written back.
    { ModelArucoMarkerIS model; }
    QCOMPARE(storedSettings().value(path).toString(), written);
}

void TestMarkerModel::setterPublishesUnchangedValue()
{
    ModelArucoMarkerIS model;
    QList<int> seen;
    const rx::Subscription subscription =
        model.getObservableProgressCount().subscribe([&seen](const int &value) { seen << value; });
    model.setProgressCount(0);
    model.setProgressCount(0);
    model.setProgressCount(100);
    // The first 0 is the current value delivered on subscription; each setter call publishes
    // again, even the second 0 that changes nothing.
    QCOMPARE(seen, (QList<int>{0, 0, 0, 100}));
    // Unsubscribed before the model goes, since the lambda captures a local list by reference.
    subscription.unsubscribe();
}

void TestMarkerModel::transparentOutputImage()
{
    ModelArucoMarkerIS model;
    const cv::Mat image = model.createTransparentOutputImage();
    // 1900 rows by 2770 columns are the initial canvas height and width.
    QCOMPARE(image.rows, 1900);
    QCOMPARE(image.cols, 2770);
    QCOMPARE(image.type(), CV_8UC4);
    // reshape(1) views the four channels as one, as countNonZero needs; zero everywhere means the
    // alpha is 0 too.
    QCOMPARE(cv::countNonZero(image.reshape(1)), 0);
}

void TestMarkerModel::rescaledTemplate()
{
    ModelArucoMarkerIS model;
    // Index 0 holds the empty default record, so selecting 1 picks the A4 board.
    model.setTemplateList({ModelArucoMarkerTemplate(), boardA4()});
    model.setSelectedTemplateIndex(1);
    // Width ratio 2970 / 594 = 5 and height ratio 2100 / 420 = 5.
    model.setStitchedImageWidth(2970);
    model.setStitchedImageHeight(2100);

    const ModelArucoMarkerTemplate t = model.getUpdatedArucoMakerTemplate();
    QCOMPARE(t.getName(), QStringLiteral("A4"));
    // The side is cut to 40 before scaling: 200, not 203.5.
    QCOMPARE(t.getMarkerSizeInPx(), 200);
    // (10, 20) times 5 on each axis gives (50, 100).
    QCOMPARE(t.getArucoMarkerPositions().value(7), Point(50, 100));
    QCOMPARE(t.getArucoMarkerCorners().value(7), corners(50, 100, 200));
    QCOMPARE(t.getTemplateWidth(), 2970.0f);
    QCOMPARE(t.getOutputImageHeight(), 2100.0f);
    QCOMPARE(t.getTemplateFileUrl(), QStringLiteral("https://example.invalid/a4.pdf"));
    // The scale factor is carried over as it was in the template, not recomputed from the canvas.
    QCOMPARE(t.getScaleFactor(), 0.25);

    // Another aspect ratio: positions scale per axis, the markers stay square.
    model.setStitchedImageHeight(4200);
    const ModelArucoMarkerTemplate tall = model.getUpdatedArucoMakerTemplate();
    QCOMPARE(tall.getArucoMarkerPositions().value(7), Point(50, 200));
    QCOMPARE(tall.getArucoMarkerCorners().value(7), corners(50, 200, 200));
}

void TestMarkerModel::rescaledTemplateWithoutUsableChoice_data()
{
    QTest::addColumn<int>("templates");
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("boardWidth");

    QTest::newRow("empty list") << 0 << 0 << 594.0f;
    QTest::newRow("index beyond the list") << 1 << 1 << 594.0f;
    QTest::newRow("negative index") << 1 << -1 << 594.0f;
    // A board width of 0 leaves no width ratio to scale by; the choice is treated as unusable.
    QTest::newRow("board without a width") << 1 << 0 << 0.0f;
}

void TestMarkerModel::rescaledTemplateWithoutUsableChoice()
{
    QFETCH(int, templates);
    QFETCH(int, index);
    QFETCH(float, boardWidth);

    ModelArucoMarkerIS model;
    QVector<ModelArucoMarkerTemplate> list;
    // templates is 0 or 1; each entry has a single marker and a 594 x 420 output size.
    for (int i = 0; i < templates; ++i)
        list << ModelArucoMarkerTemplate(QStringLiteral("board"), boardWidth, 420, 40, {{1, Point(5, 5)}}, QString(),
                                         0, 1.0, 594, 420);
    model.setTemplateList(list);
    model.setSelectedTemplateIndex(index);
    const ModelArucoMarkerTemplate t = model.getUpdatedArucoMakerTemplate();
    // Each unusable case gives the default record, with the name "nullTemplate" and no corners.
    QCOMPARE(t.getName(), QStringLiteral("nullTemplate"));
    QVERIFY(t.getArucoMarkerCorners().isEmpty());
}

VX_REGISTER_TEST(TestMarkerModel)
VX_TEST_MAIN()
#include "tst_markermodel.moc"
