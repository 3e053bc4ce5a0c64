// Region of interest, exposure and white balance of industrial cameras,
// checked on the simulated cameras' journal of calls.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

#include "BuildPaths.h"
#include "IndustrialCameraSetup.h"
#include "galaxy/SimulatedGalaxySdk.h"

using galaxy::SimulatedCamera;
using galaxy::SimulatedGalaxySdk;

namespace {

// Filled by captureMessage while a MessageCapture is alive. It is shared by all tests and cleared
// when each capture starts.
QStringList capturedMessages;

// Keeps only the message text and ignores type and context, so debug lines and warnings land in
// the same list.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text) { capturedMessages << text; }

// Collects the plug-in's log lines for the lifetime of one test.
struct MessageCapture {
    MessageCapture()
    {
        capturedMessages.clear();
        // Keeps the previous handler so the destructor can put it back, which ends the capture
        // when the test's scope ends.
        previous = qInstallMessageHandler(captureMessage);
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// A simulated device with the given serial. The vendor defaults to the one that the tests' camera
// names start with.
SimulatedCamera camera(const std::string &serial, const std::string &vendor = "Daheng Imaging")
{
    SimulatedCamera c;
    c.vendorName = vendor;
    c.serialNumber = serial;
    return c;
}

// The simulated SDK's call journal, one line per call, converted to QString for comparison.
QStringList journalOf(const SimulatedGalaxySdk &sdk)
{
    QStringList lines;
    for (const std::string &line : sdk.journal())
        lines << QString::fromStdString(line);
    return lines;
}

QStringList linesStartingWith(const QStringList &lines, const QString &prefix)
{
    QStringList found;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            found << line;
    return found;
}

} // namespace

class TestCameraPlugin : public QObject {
    Q_OBJECT

private slots:
    void regionOfInterest_data();
    void regionOfInterest();
    void callOrderForFullSensor();
    void vendorMatching_data();
    void vendorMatching();
    void whiteBalance_data();
    void whiteBalance();
    void sdkErrorEndsConfiguration_data();
    void sdkErrorEndsConfiguration();
    void libraryLoadedByPath();
};

void TestCameraPlugin::regionOfInterest_data()
{
    QTest::addColumn<int>("startWidth");
    QTest::addColumn<int>("startHeight");
    QTest::addColumn<int>("startOffsetX");
    QTest::addColumn<int>("startOffsetY");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");

    // Sensor 2448 × 2048 in every row.
    QTest::newRow("centred from the full sensor") << 2448 << 2048 << 0 << 0 << 1920 << 1080 << 264 << 484;
    // Centred offsets are (sensor − size)/2, so 1920 × 1080 gives (2448 − 1920)/2 = 264 and (2048
    // − 1080)/2 = 484. Going back to the full sensor gives 0, and growing to 2300 × 1500 gives 74
    // and 274.
    QTest::newRow("back to the full sensor") << 1920 << 1080 << 264 << 484 << 2448 << 2048 << 0 << 0;
    // The centred offset of the old region leaves no room for the new width
    // unless the offsets go to 0 first.
    QTest::newRow("growing a centred region") << 1920 << 1080 << 264 << 484 << 2300 << 1500 << 74 << 274;
    // The offset is half the sensor minus the size halved toward zero: 1224 − 1001/2 = 1224 − 500
    // = 724, and 1024 − 999/2 = 1024 − 499 = 525.
    QTest::newRow("odd size halves toward zero") << 2448 << 2048 << 0 << 0 << 1001 << 999 << 724 << 525;
    // Full width leaves no horizontal room, so only the height is centred: the offsets are 0 and
    // (2048 − 1080)/2 = 484, whatever the old region was.
    QTest::newRow("full width, part height") << 640 << 480 << 904 << 784 << 2448 << 1080 << 0 << 484;
}

void TestCameraPlugin::regionOfInterest()
{
    QFETCH(int, startWidth);
    QFETCH(int, startHeight);
    QFETCH(int, startOffsetX);
    QFETCH(int, startOffsetY);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);

    SimulatedCamera c = camera("FA01");
    c.width = startWidth;
    c.height = startHeight;
    c.offsetX = startOffsetX;
    c.offsetY = startOffsetY;
    // Starting modes that the configuration must replace; afterwards the test expects Timed
    // exposure with auto exposure Off.
    c.exposureMode = "TriggerWidth";
    c.exposureAuto = "Continuous";
    SimulatedGalaxySdk sdk({c});
    MessageCapture capture;
    // The arguments after the name are the exposure time, the white balance index (1 selects
    // Continuous), and the region's width and height.
    ferolin::configureIndustrialCameras(sdk, QStringLiteral("Daheng Imaging MER2-503-36U3C"), 5000.0, 1, width,
                                        height);

    const SimulatedCamera after = sdk.cameras().front();
    QCOMPARE(int(after.width), width);
    QCOMPARE(int(after.height), height);
    QCOMPARE(int(after.offsetX), offsetX);
    QCOMPARE(int(after.offsetY), offsetY);
    // The rest of the configuration was applied too.
    QCOMPARE(after.exposureMode, std::string("Timed"));
    QCOMPARE(after.exposureAuto, std::string("Off"));
    QCOMPARE(after.exposureTime, 5000.0);
    QCOMPARE(after.balanceWhiteAuto, std::string("Continuous"));
    // No captured line may contain "error" (the filter is case-sensitive), and the exposure time
    // must be logged as it was read back.
    QVERIFY(!capturedMessages.filter(QStringLiteral("error")).size());
    QVERIFY(capturedMessages.contains(QStringLiteral("dExposureTime: 5000")));
}

void TestCameraPlugin::callOrderForFullSensor()
{
    SimulatedCamera c = camera("FA01");
    c.width = 1920;
    c.height = 1080;
    c.offsetX = 264;
    c.offsetY = 484;
    SimulatedGalaxySdk sdk({c});
    // Index 0 selects white balance Off, and the region asked for is the whole sensor.
    ferolin::configureIndustrialCameras(sdk, QStringLiteral("Daheng Imaging MER2"), 20000.0, 0, 2448, 2048);

    // The whole exchange, in order: offsets go to 0 before the size and are
    // not written again when the region is the full sensor.
    const QStringList expected{
        QStringLiteral("init"),
        QStringLiteral("updateDeviceList 1000"),
        QStringLiteral("open FA01 3"),
        QStringLiteral("FA01 getInt WidthMax 2448"),
        QStringLiteral("FA01 getInt HeightMax 2048"),
        QStringLiteral("FA01 setInt OffsetX 0"),
        QStringLiteral("FA01 setInt OffsetY 0"),
        QStringLiteral("FA01 setInt Width 2448"),
        QStringLiteral("FA01 setInt Height 2048"),
        QStringLiteral("FA01 getInt OffsetX 0"),
        QStringLiteral("FA01 getInt OffsetY 0"),
        QStringLiteral("FA01 setEnum ExposureMode Timed"),
        QStringLiteral("FA01 setEnum ExposureAuto Off"),
        QStringLiteral("FA01 setFloat ExposureTime 20000"),
        QStringLiteral("FA01 getFloat ExposureTime 20000"),
        QStringLiteral("FA01 setEnum BalanceWhiteAuto Off"),
        QStringLiteral("FA01 getEnum BalanceWhiteAuto Off"),
        QStringLiteral("FA01 close FA01"),
        QStringLiteral("uninit"),
    };
    // Compares the whole journal, so any extra, missing or reordered call fails. This includes the
    // read-backs of offsets, exposure time and white balance after they are set.
    QCOMPARE(journalOf(sdk), expected);
}

void TestCameraPlugin::vendorMatching_data()
{
    QTest::addColumn<QString>("cameraName");
    QTest::addColumn<QStringList>("configured");

    QTest::newRow("two cameras of the vendor") << QStringLiteral("Daheng Imaging MER2-503")
                                               << QStringList{QStringLiteral("FA01"), QStringLiteral("FA02")};
    // The name is matched with letter case, so the lower-case spelling configures nothing.
    QTest::newRow("other letter case") << QStringLiteral("daheng imaging mer2-503") << QStringList{};
    // The name picks devices by their vendor name, not only the default vendor: "Acme Vision USB"
    // selects the Acme Vision device alone.
    QTest::newRow("another vendor's name") << QStringLiteral("Acme Vision USB") << QStringList{QStringLiteral("AC01")};
    QTest::newRow("no vendor in the name") << QStringLiteral("Integrated Webcam") << QStringList{};
    // An empty name configures no device.
    QTest::newRow("empty name") << QString() << QStringList{};
}

void TestCameraPlugin::vendorMatching()
{
    QFETCH(QString, cameraName);
    QFETCH(QStringList, configured);

    // A device without a vendor name is never chosen, whatever the name.
    SimulatedGalaxySdk sdk({camera("FA01"), camera("AC01", "Acme Vision"), camera("NV01", ""), camera("FA02")});
    MessageCapture capture;
    ferolin::configureIndustrialCameras(sdk, cameraName, 3000.0, 2, 1280, 720);

    QStringList opened;
    for (const QString &line : linesStartingWith(journalOf(sdk), QStringLiteral("open ")))
        opened << line.section(QLatin1Char(' '), 1, 1);
    QCOMPARE(opened, configured);
    for (const SimulatedCamera &c : sdk.cameras()) {
        const bool expected = configured.contains(QString::fromStdString(c.serialNumber));
        // Opened devices must carry the new region and balance: width 1280, centred at (2448 −
        // 1280)/2 = 584, with index 2 giving "Once". Every other device must not be in that state.
        QCOMPARE(c.width == 1280 && c.offsetX == 584 && c.balanceWhiteAuto == "Once", expected);
    }
    // The logged count covers every device found, whether it matched or not.
    QVERIFY(capturedMessages.contains(QStringLiteral("Number of cameras found : 4")));
    QCOMPARE(capturedMessages.filter(QStringLiteral("Found Industrial Camera VendorName : ")).size(),
             configured.size());
    // The SDK is uninitialised last, even when no device was opened.
    QCOMPARE(journalOf(sdk).last(), QStringLiteral("uninit"));
}

void TestCameraPlugin::whiteBalance_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("mode");

    QTest::newRow("0") << 0 << QStringLiteral("Off");
    QTest::newRow("1") << 1 << QStringLiteral("Continuous");
    QTest::newRow("2") << 2 << QStringLiteral("Once");
    // Outside the list: the camera keeps its mode.
    QTest::newRow("3") << 3 << QStringLiteral("Once");
    QTest::newRow("-1") << -1 << QStringLiteral("Once");
}

void TestCameraPlugin::whiteBalance()
{
    QFETCH(int, index);
    QFETCH(QString, mode);

    SimulatedCamera c = camera("FA01");
    // The camera starts at "Once", so for an index outside 0..2, where the mode stays "Once", only
    // the log line tells the cases apart.
    c.balanceWhiteAuto = "Once";
    SimulatedGalaxySdk sdk({c});
    MessageCapture capture;
    ferolin::configureIndustrialCameras(sdk, QStringLiteral("Daheng Imaging"), 1000.0, index, 800, 600);

    QCOMPARE(QString::fromStdString(sdk.cameras().front().balanceWhiteAuto), mode);
    // Every index, valid or not, still closes the camera exactly once.
    QCOMPARE(linesStartingWith(journalOf(sdk), QStringLiteral("FA01 close")).size(), 1);
    // An out-of-range index, 3 or −1, leaves the mode as it was and logs one "BalanceWhiteAuto
    // left unchanged" line; valid indexes log none.
    QCOMPARE(capturedMessages.filter(QStringLiteral("BalanceWhiteAuto left unchanged")).size(),
             index >= 0 && index <= 2 ? 0 : 1);
}

void TestCameraPlugin::sdkErrorEndsConfiguration_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("lastCall");
    QTest::addColumn<int>("errorCode");

    // lastCall is the last journal entry before the configuration stops, ignoring uninit and
    // "release FA01". Per row it is the call before the missing feature, the failed open, the
    // rejected Width, or the step before the exposure time.
    QTest::newRow("missing ExposureMode") << QStringLiteral("missing") << QStringLiteral("FA01 getInt OffsetY 484")
                                          << int(galaxy::ErrorNotFound);
    QTest::newRow("device cannot be opened") << QStringLiteral("failOpen") << QStringLiteral("open FA01 3")
                                             << int(galaxy::ErrorAccess);
    QTest::newRow("size off the increment") << QStringLiteral("increment") << QStringLiteral("FA01 setInt Width 1920")
                                            << int(galaxy::ErrorInvalidValue);
    QTest::newRow("exposure out of range") << QStringLiteral("exposure")
                                           << QStringLiteral("FA01 setEnum ExposureAuto Off")
                                           << int(galaxy::ErrorInvalidValue);
}

void TestCameraPlugin::sdkErrorEndsConfiguration()
{
    QFETCH(QString, fault);
    QFETCH(QString, lastCall);
    QFETCH(int, errorCode);

    SimulatedCamera first = camera("FA01");
    if (fault == QLatin1String("missing"))
        first.missingFeatures = {"ExposureMode"};
    else if (fault == QLatin1String("failOpen"))
        first.failOpen = true;
    else if (fault == QLatin1String("increment"))
        first.sizeIncrement = 16; // 1080 is not a multiple of 16
    SimulatedGalaxySdk sdk({first, camera("FA02")});
    MessageCapture capture;
    // 5.0 is the exposure that the "exposure" row expects to be rejected; the other rows use 5000.
    const double exposure = fault == QLatin1String("exposure") ? 5.0 : 5000.0;
    ferolin::configureIndustrialCameras(sdk, QStringLiteral("Daheng Imaging"), exposure, 1, 1920, 1080);

    // Everything after the failing call is skipped, the second camera too,
    // and the SDK is still uninitialised exactly once.
    const QStringList journal = journalOf(sdk);
    // The negative lookahead drops lines that start with "release" or "FA01 release". Of the
    // remaining lines, uninit must come last, so only release calls may follow it.
    QCOMPARE(journal.filter(QRegularExpression(QStringLiteral("^(?!release|FA01 release)"))).last(),
             QStringLiteral("uninit"));
    QCOMPARE(journal.count(QStringLiteral("uninit")), 1);
    QVERIFY(!journal.contains(QStringLiteral("open FA02 3")));
    QStringList calls = journal;
    calls.removeAll(QStringLiteral("uninit"));
    calls.removeAll(QStringLiteral("release FA01"));
    QCOMPARE(calls.last(), lastCall);
    // The second device is never opened, so it keeps its starting width.
    QCOMPARE(sdk.cameras().at(1).width, std::int64_t(2448));
    // The error code is logged, and exactly one non-empty error message line accompanies it.
    QVERIFY(capturedMessages.contains(QStringLiteral("error code: %1").arg(errorCode)));
    QCOMPARE(capturedMessages.filter(QRegularExpression(QStringLiteral("^error message: .+"))).size(), 1);
}

void TestCameraPlugin::libraryLoadedByPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The simulated device list that the loaded library is pointed to through the environment
    // variable set below.
    const QString devices = dir.filePath(QStringLiteral("cameras.json"));
    {
        QJsonObject c;
        c.insert(QStringLiteral("vendor"), QStringLiteral("Daheng Imaging"));
        c.insert(QStringLiteral("serial"), QStringLiteral("FA09"));
        c.insert(QStringLiteral("widthMax"), 2448);
        c.insert(QStringLiteral("heightMax"), 2048);
        QFile file(devices);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("cameras"), QJsonArray{c}}}).toJson());
    }
    // Set before loading and calling. FA09 appearing in the journal below shows that the library
    // took its devices from this file.
    qputenv("FEROLIN_SIMULATED_CAMERAS", devices.toLocal8Bit());

    // By its absolute path, as the program loads it.
    QLibrary library(vxpaths::ferolinLibrary());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using Change = void (*)(QString, double, int, int, int);
    using Test = void (*)();
    using Journal = void (*)(QStringList *);
    // The exports are looked up by their unmangled names and cast to the signatures given in the
    // aliases above.
    const auto change = reinterpret_cast<Change>(library.resolve("changeIndustrialCameraSettings"));
    const auto test = reinterpret_cast<Test>(library.resolve("test"));
    const auto journal = reinterpret_cast<Journal>(library.resolve("ferolinSimulatedJournal"));
    QVERIFY(change && test && journal);
    // Only the exports are visible, not the library's inner functions.
    QVERIFY(!library.resolve("_ZN7ferolin26configureIndustrialCamerasERN6galaxy3SdkERK7QStringdiii"));

    MessageCapture capture;
    // White balance index 2 and a 1920 × 1080 region, so the journal must show offsets 264 and 484
    // and balance "Once".
    change(QStringLiteral("Daheng Imaging MER2-503-36U3C"), 7500.0, 2, 1920, 1080);
    test();
    // Unset after the calls so the variable does not reach later tests in this process.
    qunsetenv("FEROLIN_SIMULATED_CAMERAS");

    QStringList calls;
    journal(&calls);
    QVERIFY(calls.contains(QStringLiteral("FA09 setInt OffsetX 264")));
    QVERIFY(calls.contains(QStringLiteral("FA09 setInt OffsetY 484")));
    QVERIFY(calls.contains(QStringLiteral("FA09 setEnum BalanceWhiteAuto Once")));
    QCOMPARE(calls.last(), QStringLiteral("uninit"));
    QStringList later;
    // A second read right after the first returns nothing, so reading the journal empties it.
    journal(&later);
    QVERIFY(later.isEmpty());
    QVERIFY(capturedMessages.contains(QStringLiteral("Found Industrial Camera VendorName : Daheng Imaging")));
    QVERIFY(capturedMessages.contains(QStringLiteral("Executing test() method from DLL")));
}

QTEST_GUILESS_MAIN(TestCameraPlugin)
#include "tst_cameraplugin.moc"
