// The calibration settings model: the flag word built from the settings,
// the picture map's semantics and publications, and the two stored folders.
#include <QSettings>

#include "TestMain.h"
#include "settings/AppSettings.h"
#include "modules/calibration/ModelCameraCalibration.h"

class TestModelCameraCalibration : public QObject {
    Q_OBJECT
private slots:
    void init();
    void flagWord_data();
    void flagWord();
    void addingAListedPathGivesAFreshRecord();
    void mapIsInPathOrder();
    void everyChangePublishesOnce_data();
    void everyChangePublishesOnce();
    void recordsOutliveTheirRemoval();
    void foldersAreStored();
};

// Each test starts from an empty settings store, so folders written by one test cannot show up as
// the stored folders of another.
void TestModelCameraCalibration::init() { vxtest::clearSettingsStore(); }

void TestModelCameraCalibration::flagWord_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("flags");
    // Each row's flags value is the word expected after validateSettings, and each row makes one
    // change from the defaults; setting aspectRatio to 0 takes the word from 6158 to 6156.
    QTest::newRow("defaults") << "" << 6158;
    QTest::newRow("aspect ratio 0") << "aspect0" << 6156;
    QTest::newRow("fisheye") << "fisheye" << 650;
    // In the fisheye model, fixing k1 adds 16 to the word, from 650 to 666.
    QTest::newRow("fisheye with k1 fixed") << "fisheyeK1" << 666;
    // The expected word is written as arithmetic on the default: freeing the principal point
    // subtracts 4, and fixing k1, k2 and k3 adds 32, 64 and 128. A wrong setting therefore shows
    // up as a wrong term.
    QTest::newRow("pinhole, principal point free, k1..k3 fixed") << "freeCentreFixK123" << (6158 - 4 + 32 + 64 + 128);
}

void TestModelCameraCalibration::flagWord()
{
    QFETCH(QString, change);
    QFETCH(int, flags);
    ModelCameraCalibration::Settings settings;
    if (change == "aspect0")
        settings.aspectRatio = 0.0f;
    // startsWith makes both fisheye rows switch the model; only "fisheyeK1" also fixes k1.
    if (change.startsWith("fisheye"))
        settings.useFisheyeModel = true;
    if (change == "fisheyeK1")
        settings.fixK1 = true;
    if (change == "freeCentreFixK123") {
        settings.fixPrincipalPoint = false;
        settings.fixK1 = settings.fixK2 = settings.fixK3 = true;
    }
    ModelCameraCalibration model(settings);
    QCOMPARE(model.getCalibrationFlags(), 0); // built by the first check
    model.validateSettings();
    QCOMPARE(model.getCalibrationFlags(), flags);
}

void TestModelCameraCalibration::addingAListedPathGivesAFreshRecord()
{
    ModelCameraCalibration model;
    model.addCalibrationPictures({"/a.jpg"});
    model.setPictureReprojectionError("/a.jpg", 0.5);
    // The map gives out the model's record through a pointer, so these image points are written
    // into the model's own record. The second add must discard them.
    model.getCalibrationPictures().value("/a.jpg")->imagePoints = {cv::Point2f(1, 2)};
    // Adding a path that is already in the map replaces its record with a new one: the error goes
    // back to -1 and there are no image points. The old data is not merged in.
    model.addCalibrationPictures({"/a.jpg"});
    const CalibrationPictureMap map = model.getCalibrationPictures();
    QCOMPARE(map.size(), 1);
    QCOMPARE(map.value("/a.jpg")->path, QString("/a.jpg"));
    QCOMPARE(map.value("/a.jpg")->reprojectionError, -1.0);
    QVERIFY(map.value("/a.jpg")->imagePoints.empty());
}

void TestModelCameraCalibration::mapIsInPathOrder()
{
    ModelCameraCalibration model;
    model.addCalibrationPictures({"/b.jpg", "/a.jpg"});
    model.addCalibrationPictures({"/B.jpg"});
    // The expected keys put "/B.jpg" before "/a.jpg". Paths are ordered by character code, where
    // upper case comes before lower case, and the order of adding does not matter.
    QCOMPARE(model.getCalibrationPictures().keys(), (QStringList{"/B.jpg", "/a.jpg", "/b.jpg"}));
}

void TestModelCameraCalibration::everyChangePublishesOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("sizeAfter");
    QTest::newRow("add two") << "add" << 4;
    QTest::newRow("remove a listed path") << "remove" << 1;
    QTest::newRow("remove an unknown path") << "removeUnknown" << 2;
    QTest::newRow("remove all") << "removeAll" << 0;
    QTest::newRow("set an error") << "error" << 2;
}

void TestModelCameraCalibration::everyChangePublishesOnce()
{
    QFETCH(QString, change);
    QFETCH(int, sizeAfter);
    ModelCameraCalibration model;
    model.addCalibrationPictures({"/a.jpg", "/b.jpg"});
    QList<int> sizes;
    const rx::Subscription s = model.getObservableCalibrationPictures().subscribe(
        [&sizes](const CalibrationPictureMap &map) { sizes << map.size(); });
    QCOMPARE(sizes, QList<int>{2}); // the current map at once
    if (change == "add")
        model.addCalibrationPictures({"/c.jpg", "/d.jpg"});
    else if (change == "remove")
        model.removeCalibrationPicture("/a.jpg");
    else if (change == "removeUnknown")
        model.removeCalibrationPicture("/x.jpg");
    else if (change == "removeAll")
        model.removeAllCalibrationPictures();
    else
        model.setPictureReprojectionError("/b.jpg", -2.0);
    s.unsubscribe();
    // Exactly one publication follows each change. This includes removing a path that is not in
    // the map (the size stays 2) and setting an error, which leaves the size unchanged.
    QCOMPARE(sizes, (QList<int>{2, sizeAfter}));
}

void TestModelCameraCalibration::recordsOutliveTheirRemoval()
{
    ModelCameraCalibration model;
    model.addCalibrationPictures({"/a.jpg"});
    // Copies the map while the record exists; the copy must keep the record alive after the model
    // drops it.
    const CalibrationPictureMap held = model.getCalibrationPictures();
    model.removeAllCalibrationPictures();
    model.addCalibrationPictures({"/a.jpg"});
    // A map copy keeps its records: no dangling pointer for subscribers.
    QCOMPARE(held.value("/a.jpg")->path, QString("/a.jpg"));
    // Re-adding the path gives a new record, not the one the copy still holds.
    QVERIFY(held.value("/a.jpg") != model.getCalibrationPictures().value("/a.jpg"));
    // Setting the error of an unlisted path does nothing.
    model.setPictureReprojectionError("/none.jpg", 3.0);
    QCOMPARE(model.getCalibrationPictures().size(), 1);
}

void TestModelCameraCalibration::foldersAreStored()
{
    {
        // Scoped so that this model is destroyed before the store is read, whether it writes on
        // each set or on destruction.
        ModelCameraCalibration fresh;
        QVERIFY(fresh.getLastOpendPathOfModelCalibrationPictures().isEmpty());
        QVERIFY(fresh.getLastOpendPathOfCalibrationFile().isEmpty());
        QVERIFY(fresh.getGraphicsScene());
        fresh.setLastOpendPathOfModelCalibrationPictures("/pictures");
        fresh.setLastOpendPathOfCalibrationFile("/files");
    }
    QSettings settings(vx::kOrganisation, "Velorix");
    // Both folders are top-level keys of the store, not inside any group.
    QVERIFY(settings.childGroups().isEmpty());
    QCOMPARE(settings.value("lastOpendPathOfModelCalibrationPictures").toString(), QString("/pictures"));
    QCOMPARE(settings.value("lastOpendPathOfCalibrationFile").toString(), QString("/files"));
    // A new model reads the stored folders when it is constructed.
    ModelCameraCalibration again;
    QCOMPARE(again.getLastOpendPathOfModelCalibrationPictures(), QString("/pictures"));
    QCOMPARE(again.getLastOpendPathOfCalibrationFile(), QString("/files"));
}

VX_REGISTER_TEST(TestModelCameraCalibration)
#include "tst_modelcameracalibration.moc"
