// The stitching model: settings store and INI files, run file names, the run
// log, and the run itself on synthetic crops with known homographies.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "AllocationFaults.h"
#include "DamagedPictures.h"
#include "StitchingFixtures.h"
#include "TestMain.h"
#include "UserLanguage.h"
#include "WriteFaults.h"
#include "settings/AppSettings.h"
#include "drawing/EventPump.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/stitching/StitchingMemory.h"

using Matrix = cv::Matx33d;
Q_DECLARE_METATYPE(Matrix)

namespace {
// First picture: the scene seen from (150, 120), 480 x 360.
const cv::Point2d kFirstOrigin(150, 120);
const cv::Size kPictureSize(480, 360);

struct Algorithm {
    bool matches, hp, lp, twoBands, log, settings;
    double distance;
};

void setAlgorithm(ModelImageStitching &model, const Algorithm &a)
{
    model.setSaveMatchingResults(a.matches);
    model.setSaveHPResult(a.hp);
    model.setSaveLPResult(a.lp);
    model.setWithMultiBandBlending(a.twoBands);
    model.setSaveLog(a.log);
    model.setSaveSettings(a.settings);
    model.setMaxFeatureDistanceInPx(a.distance);
}

template <typename T> T current(const rx::Observable<T> &stream)
{
    T value{};
    stream.subscribe([&value](const T &v) { value = v; }).unsubscribe();
    return value;
}

Algorithm algorithmOf(ModelImageStitching &model)
{
    return {model.getSaveMatchingResults(), current(model.getObservableSaveHPResult()),
            current(model.getObservableSaveLPResult()), model.getWithMultiBandBlending(),
            model.getSaveLog(), current(model.getObservableSaveSettings()), model.getMaxFeatureDistanceInPx()};
}

// While it lives, OpenCV's allocations above `most` bytes fail as they do
// when memory runs out.
class ScarceMemory : public cv::MatAllocator {
public:
    explicit ScarceMemory(size_t most) : m_most(most), m_previous(cv::Mat::getDefaultAllocator())
    {
        cv::Mat::setDefaultAllocator(this);
    }
    ~ScarceMemory() override { cv::Mat::setDefaultAllocator(m_previous); }
    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data, size_t *step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        size_t bytes = CV_ELEM_SIZE(type);
        for (int i = 0; i < dims; ++i)
            bytes *= size_t(sizes[i]);
        if (!data && bytes > m_most)
            CV_Error_(cv::Error::StsNoMem, ("Failed to allocate %zu bytes", bytes));
        // The matrix belongs to the previous allocator, which also frees it.
        return m_previous->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData *data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return m_previous->allocate(data, flags, usage);
    }
    void deallocate(cv::UMatData *data) const override { m_previous->deallocate(data); }

private:
    size_t m_most;
    cv::MatAllocator *m_previous;
};

bool operator==(const Algorithm &a, const Algorithm &b)
{
    return a.matches == b.matches && a.hp == b.hp && a.lp == b.lp && a.twoBands == b.twoBands && a.log == b.log &&
           a.settings == b.settings && a.distance == b.distance;
}
} // namespace

class TestModelImageStitching : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void newModelHasDefaultsAndRestoresThem();
    void settingsStoreRoundTrip();
    void iniFileRoundTrip_data();
    void iniFileRoundTrip();
    void iniFileWithOtherGroupChangesNothing_data();
    void iniFileWithOtherGroupChangesNothing();
    void hostileSettingsFile_data();
    void hostileSettingsFile();
    void settingsFileWithSerialisedValueIsRefused_data();
    void settingsFileWithSerialisedValueIsRefused();
    void settingsFileThatIsNoRegularFileIsRefused();
    void setProgressIgnoresValuesAbove100();
    void emptyOutputPathsAreIgnored();
    void baseName_data();
    void baseName();
    void canvasLimitRejectsNonsense();

    void stitchedResultMatchesGroundTruth_data();
    void stitchedResultMatchesGroundTruth();
    void runProgressAndOptionalFiles_data();
    void runProgressAndOptionalFiles();
    void runLogHasCrLfAndSurvivesUnwritablePath();
    void diskFaultsAreNamed_data();
    void diskFaultsAreNamed();
    void failedRunsNameTheCause_data();
    void failedRunsNameTheCause();
    void runsThatDoNotFitInMemoryAreRefused_data();
    void runsThatDoNotFitInMemoryAreRefused();
    void memoryFiguresAreToldApart_data();
    void memoryFiguresAreToldApart();
    void memoryRunningOutIsSaidInTheUsersLanguage_data();
    void memoryRunningOutIsSaidInTheUsersLanguage();
    void germanProgressHasTheDecimalComma();
    void settingsFileIsWholeOrReported_data();
    void settingsFileIsWholeOrReported();
    void runNamesItsUnwrittenSettingsFile();
    void failedRunRemovesWhatItWrote_data();
    void failedRunRemovesWhatItWrote();
    void transparentPixelsAreNoPicture_data();
    void transparentPixelsAreNoPicture();
    void secondRunInsideARunIsRefused();
    void runNeverWritesOverItsPictures_data();
    void runNeverWritesOverItsPictures();

private:
    QString runOn(ModelImageStitching &model, const QStringList &paths, const QString &output);
    std::unique_ptr<QTemporaryDir> m_dir;
    cv::Mat m_scene;
    vx::EventPumpFunction m_previousPump;
    std::function<void()> m_onPump;
};

void TestModelImageStitching::initTestCase()
{
    m_scene = stitchfix::texture(cv::Size(900, 700), 20261214);
    // Runs pump events at every progress step; here they do the test's hook.
    m_previousPump = vx::setEventPump([this](int) {
        if (m_onPump)
            m_onPump();
    });
}

void TestModelImageStitching::cleanupTestCase() { vx::setEventPump(m_previousPump); }

void TestModelImageStitching::init()
{
    vxtest::clearSettingsStore();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_onPump = nullptr;
}

void TestModelImageStitching::newModelHasDefaultsAndRestoresThem()
{
    ModelImageStitching model;
    const Algorithm defaults{false, false, false, true, false, false, 6.0};
    QVERIFY(algorithmOf(model) == defaults);
    QCOMPARE(model.getProgress(), 0);
    QVERIFY(model.getImageList().isEmpty());
    QCOMPARE(model.getMaxCanvasMegapixels(), 400.0);

    setAlgorithm(model, {true, true, true, false, true, true, 2.5});
    model.setLastImagePath("/pictures");
    model.setResultPath("/results");
    model.restoreDefaultSettings();
    QVERIFY(algorithmOf(model) == defaults);
    // Folders are no algorithm settings.
    QCOMPARE(model.getLastImagePath(), QString("/pictures"));
    QCOMPARE(model.getResultPath(), QString("/results"));
}

void TestModelImageStitching::settingsStoreRoundTrip()
{
    {
        ModelImageStitching model;
        setAlgorithm(model, {true, false, true, false, true, false, 3.25});
        model.setResultPath("/out");
        model.setLastImagePath("/in");
        model.setLastSaveSettingsPath("/save");
        model.setLastLoadSettingsPath("/load");
        model.setImageList({"/in/a.jpg"});
    } // stored when destroyed
    QSettings store(vx::kOrganisation, ModelImageStitching::kSettingsApplication);
    QCOMPARE(store.childGroups(), QStringList({"ImageStitchingSettings"}));
    ModelImageStitching again;
    QVERIFY(algorithmOf(again) == (Algorithm{true, false, true, false, true, false, 3.25}));
    QCOMPARE(again.getResultPath(), QString("/out"));
    QCOMPARE(again.getLastImagePath(), QString("/in"));
    QCOMPARE(again.getLastSaveSettingsPath(), QString("/save"));
    QCOMPARE(again.getLastLoadSettingsPath(), QString("/load"));
    QVERIFY(again.getImageList().isEmpty()); // the list is never stored
}

void TestModelImageStitching::iniFileRoundTrip_data()
{
    QTest::addColumn<bool>("flags");
    QTest::addColumn<double>("distance");
    QTest::newRow("all on, fractional distance") << true << 0.75;
    QTest::newRow("all off, large distance") << false << 19.5;
}

void TestModelImageStitching::iniFileRoundTrip()
{
    QFETCH(bool, flags);
    QFETCH(double, distance);
    const QString path = m_dir->filePath("options.ini");
    const Algorithm saved{flags, !flags, flags, !flags, flags, !flags, distance};
    {
        ModelImageStitching model;
        setAlgorithm(model, saved);
        model.saveSettingsFile(path);
    }
    QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList({"ImageStitchingSettings"}));
    file.beginGroup("ImageStitchingSettings");
    QCOMPARE(file.childKeys().size(), 7);

    ModelImageStitching model;
    model.restoreDefaultSettings();
    model.setResultPath("/kept");
    model.loadSettingsFile(path);
    QVERIFY(algorithmOf(model) == saved);
    QCOMPARE(model.getResultPath(), QString("/kept"));
}

void TestModelImageStitching::iniFileWithOtherGroupChangesNothing_data()
{
    QTest::addColumn<QString>("group");
    QTest::newRow("letter case differs") << "imagestitchingsettings";
    QTest::newRow("other group") << "Other";
}

void TestModelImageStitching::iniFileWithOtherGroupChangesNothing()
{
    QFETCH(QString, group);
    const QString path = m_dir->filePath("foreign.ini");
    {
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(group);
        file.setValue("setSaveLog", true);
        file.setValue("setMaxFeatureDistanceInPx", 1.0);
    }
    ModelImageStitching model;
    model.loadSettingsFile(path);
    model.loadSettingsFile(QString());
    QVERIFY(algorithmOf(model) == (Algorithm{false, false, false, true, false, false, 6.0}));
}

namespace {
// Warnings about stored settings, collected while one lives (a failed
// comparison leaves the test function early).
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith("Stored setting "))
        g_warnings << message;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}
struct WarningCollector {
    WarningCollector()
    {
        g_warnings.clear();
        g_previousHandler = qInstallMessageHandler(collectWarnings);
    }
    ~WarningCollector() { qInstallMessageHandler(g_previousHandler); }
};

QVariant algorithmValue(ModelImageStitching &model, const QString &key)
{
    const Algorithm a = algorithmOf(model);
    const QMap<QString, QVariant> values{
        {"setSaveMatchingResults", a.matches}, {"setSaveHPResult", a.hp},    {"setSaveLPResult", a.lp},
        {"setWithMultiBandBlending", a.twoBands}, {"setSaveLog", a.log},     {"setSaveSettings", a.settings},
        {"setMaxFeatureDistanceInPx", a.distance}};
    return values.value(key);
}
} // namespace

void TestModelImageStitching::hostileSettingsFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // the text in the file
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("warned");
    const QString distance = "setMaxFeatureDistanceInPx";
    // Used as the RANSAC inlier distance: nothing is an inlier, or everything.
    QTest::newRow("distance negative") << distance << "-5" << QVariant(6.0) << true;
    QTest::newRow("distance 0") << distance << "0" << QVariant(6.0) << true;
    QTest::newRow("distance 1e308") << distance << "1e308" << QVariant(6.0) << true;
    QTest::newRow("distance infinite") << distance << "inf" << QVariant(6.0) << true;
    QTest::newRow("distance not a number") << distance << "nan" << QVariant(6.0) << true;
    QTest::newRow("distance text") << distance << "wide" << QVariant(6.0) << true;
    QTest::newRow("distance lowest kept") << distance << "0.1" << QVariant(0.1) << false;
    QTest::newRow("distance highest kept") << distance << "20" << QVariant(20.0) << false;
    // Any text read as true before.
    QTest::newRow("blending maybe") << "setWithMultiBandBlending" << "maybe" << QVariant(true) << true;
    QTest::newRow("blending false kept") << "setWithMultiBandBlending" << "false" << QVariant(false) << false;
    QTest::newRow("blending 0 kept") << "setWithMultiBandBlending" << "0" << QVariant(false) << false;
    QTest::newRow("log yes") << "setSaveLog" << "yes" << QVariant(false) << true;
    QTest::newRow("log 1 kept") << "setSaveLog" << "1" << QVariant(true) << false;
    QTest::newRow("high pass 2") << "setSaveHPResult" << "2" << QVariant(false) << true;
    QTest::newRow("matches TRUE kept") << "setSaveMatchingResults" << "TRUE" << QVariant(true) << false;
}

void TestModelImageStitching::hostileSettingsFile()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    QFETCH(bool, warned);
    const QString path = m_dir->filePath("hostile.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("[ImageStitchingSettings]\n%1=%2\n").arg(key, stored).toUtf8());
    file.close();

    {
        const WarningCollector collector;
        {
            ModelImageStitching model;
            model.loadSettingsFile(path);
            QCOMPARE(algorithmValue(model, key), expected);
        } // stores what it holds
        QCOMPARE(g_warnings.size(), warned ? 1 : 0);
        if (warned)
            QVERIFY2(g_warnings.first().contains(key), qPrintable(g_warnings.first()));
    }
    // The next start reads the cleaned value from the store, quietly.
    const WarningCollector collector;
    ModelImageStitching next;
    QCOMPARE(algorithmValue(next, key), expected);
    QVERIFY(g_warnings.isEmpty());
}

void TestModelImageStitching::settingsFileWithSerialisedValueIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    const QByteArray billionList = "@Variant(\\0\\0\\0\\x9@\\x18\\0\\0)";
    QTest::newRow("plain") << "[ImageStitchingSettings]\nsetWithMultiBandBlending=false\nsetSaveLog=" + billionList + "\n"
                           << "ImageStitchingSettings/setSaveLog";
    QTest::newRow("lone CR after a comment")
        << "[ImageStitchingSettings]\nsetWithMultiBandBlending=false\n;note\rsetSaveLog=" + billionList +
               "\nsetSaveHPResult=false"
        << "ImageStitchingSettings/setSaveLog";
    QTest::newRow("quote open across the line end")
        << "[ImageStitchingSettings]\nsetWithMultiBandBlending=false\nsetSaveLog=\"x\n\", " + billionList + "\n"
        << "ImageStitchingSettings/setSaveLog";
    QTest::newRow("escaped prefix")
        << QByteArray("[ImageStitchingSettings]\nsetWithMultiBandBlending=false\n"
                      "setSaveLog=\\x40Variant(\\0\\0\\0\\x9@\\x18\\0\\0)\n")
        << "ImageStitchingSettings/setSaveLog";
}

void TestModelImageStitching::settingsFileWithSerialisedValueIsRefused()
{
    // A list claiming a billion entries: Qt reserved them while reading the
    // file and the program ended. The whole file is refused, for loading and
    // for saving over it (writing reads the file first).
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    const QString path = m_dir->filePath("serialised.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    ModelImageStitching model;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Settings file refused, its value of " + key + " is not one"));
    model.loadSettingsFile(path);
    QCOMPARE(model.getWithMultiBandBlending(), true); // nothing taken from it
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write the settings file .* " + key));
    model.saveSettingsFile(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestModelImageStitching::settingsFileThatIsNoRegularFileIsRefused()
{
    // Reading a pipe waits for a writer: should a load or save wait, this
    // writer frees it after a while with settings that would show.
    const QString pipe = m_dir->filePath("pipe.ini");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int waitingReaders = 0; // opens that found a reader waiting
    std::thread writer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, std::chrono::milliseconds(1500), [&] { return done; }))
            return;
        // Opening without blocking succeeds only while a reader waits.
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                continue;
            ++waitingReaders;
            const char text[] = "[ImageStitchingSettings]\nsetSaveLog=true\n";
            (void)!::write(fd, text, sizeof text - 1);
            ::close(fd);
        }
    });
    ModelImageStitching model;
    model.loadSettingsFile(pipe);
    model.saveSettingsFile(pipe);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    writer.join();
    QCOMPARE(waitingReaders, 0);
    QVERIFY(!model.getSaveLog());
    QVERIFY(QFileInfo::exists(pipe) && !QFileInfo(pipe).isFile()); // still the pipe
}

void TestModelImageStitching::setProgressIgnoresValuesAbove100()
{
    ModelImageStitching model;
    QList<int> seen;
    const rx::Subscription s = model.getObservableProgress().subscribe([&seen](const int &v) { seen << v; });
    model.setProgress(101);
    model.setProgress(100);
    s.unsubscribe();
    QCOMPARE(seen, QList<int>({0, 100}));
}

void TestModelImageStitching::emptyOutputPathsAreIgnored()
{
    // A stored empty folder keeps the property empty.
    ModelImageStitching model;
    QVERIFY(model.getResultPath().isEmpty());
    model.setResultPath("/a");
    model.setResultPath(QString());
    QCOMPARE(model.getResultPath(), QString("/a"));
    model.setResultPathAndName("/a/x.jpg");
    model.setResultPathAndName(QString());
    QCOMPARE(model.getBaseName(), QString("/a/x"));
}

void TestModelImageStitching::baseName_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("base");
    QTest::newRow("every extension of the file name") << "C:/out/run.old/result.final.jpg" << "C:/out/run.old/result";
    QTest::newRow("plain") << "/tmp/pano.jpg" << "/tmp/pano";
    QTest::newRow("no extension") << "/tmp/pano" << "/tmp/pano";
    QTest::newRow("no folder") << "pano.jpeg" << "pano";
}

void TestModelImageStitching::baseName()
{
    QFETCH(QString, output);
    QFETCH(QString, base);
    QCOMPARE(ModelImageStitching::baseNameOf(output), base);
}

void TestModelImageStitching::canvasLimitRejectsNonsense()
{
    {
        ModelImageStitching model;
        model.setMaxCanvasMegapixels(0.0);
        model.setMaxCanvasMegapixels(-3.0);
        model.setMaxCanvasMegapixels(std::numeric_limits<double>::infinity());
        QCOMPARE(model.getMaxCanvasMegapixels(), 400.0);
        model.setMaxCanvasMegapixels(120.0);
    }
    QCOMPARE(ModelImageStitching().getMaxCanvasMegapixels(), 120.0);
}

QString TestModelImageStitching::runOn(ModelImageStitching &model, const QStringList &paths, const QString &output)
{
    model.setResultPathAndName(output);
    model.setResultPath(QFileInfo(output).path());
    return model.stitchImages(paths);
}

void TestModelImageStitching::stitchedResultMatchesGroundTruth_data()
{
    QTest::addColumn<Matrix>("sceneToOther");
    QTest::addColumn<bool>("twoBands");
    QTest::addColumn<QPoint>("offset");
    // Shifts: other picture = scene seen from another origin.
    QTest::newRow("right and down, single band") << stitchfix::shift(-330, -240) << false << QPoint(0, 0);
    QTest::newRow("left and up, two bands") << stitchfix::shift(-40, -30) << true << QPoint(-110, -90);
    // A tilted view of the scene around (420, 330).
    const Matrix tilt = Matrix(0.95, 0.06, 0, -0.05, 1.02, 0, 1.0e-4, 0.5e-4, 1) * stitchfix::shift(-250, -170);
    QTest::newRow("perspective, single band") << tilt << false << QPoint(1, 1);
}

void TestModelImageStitching::stitchedResultMatchesGroundTruth()
{
    QFETCH(Matrix, sceneToOther);
    QFETCH(bool, twoBands);
    QFETCH(QPoint, offset);
    const cv::Mat first = stitchfix::view(m_scene, stitchfix::shift(-kFirstOrigin.x, -kFirstOrigin.y), kPictureSize);
    const cv::Mat other = stitchfix::view(m_scene, sceneToOther, kPictureSize);
    const QStringList paths{stitchfix::write(m_dir->path(), "first.jpg", first),
                            stitchfix::write(m_dir->path(), "other.jpg", other)};
    ModelImageStitching model;
    model.setWithMultiBandBlending(twoBands);
    QList<QString> messages;
    const rx::Subscription s =
        model.getObservableProgressMessage().subscribe([&messages](const QString &m) { messages << m; });
    const QString output = m_dir->filePath("pano.final.jpg");
    QCOMPARE(runOn(model, paths, output), QString("Successful"));
    s.unsubscribe();

    // Offsets: published with their sign, the far corner within a pixel;
    // (1, 1) stands for "any".
    QString sizeMessage;
    for (const QString &m : messages)
        if (m.startsWith("Dx: "))
            sizeMessage = m;
    const QRegularExpressionMatch m = QRegularExpression("^Dx: (-?\\d+), Dy: (-?\\d+), ").match(sizeMessage);
    QVERIFY2(m.hasMatch(), qPrintable(sizeMessage));
    const cv::Point canvasOrigin(m.captured(1).toInt(), m.captured(2).toInt());
    if (offset != QPoint(1, 1))
        QVERIFY2(std::abs(canvasOrigin.x - offset.x()) <= 1 && std::abs(canvasOrigin.y - offset.y()) <= 1,
                 qPrintable(sizeMessage));

    const cv::Mat result = cv::imread(m_dir->filePath("pano.jpg").toStdString());
    QVERIFY(!result.empty());
    // Every fully covered patch lies where the scene has it, within 1 px.
    const cv::Matx33d otherToScene = sceneToOther.inv();
    int checked = 0, inOverlap = 0;
    const int patch = 24;
    for (int r = 4; r + patch < result.rows - 4; r += 30) {
        for (int c = 4; c + patch < result.cols - 4; c += 30) {
            const cv::Rect box(c, r, patch, patch);
            cv::Mat grey;
            cv::cvtColor(result(box), grey, cv::COLOR_BGR2GRAY);
            if (cv::countNonZero(grey < 3) > 0)
                continue; // touches the uncovered (black) canvas
            const cv::Point2d scenePos(c + canvasOrigin.x + kFirstOrigin.x, r + canvasOrigin.y + kFirstOrigin.y);
            const double error = stitchfix::patchDisplacement(result, box.tl(), m_scene, scenePos, patch);
            if (error < 0)
                continue;
            QVERIFY2(error <= 1.0, qPrintable(QString("patch at %1,%2 is %3 px off").arg(c).arg(r).arg(error)));
            ++checked;
            // In the first picture and in the other one as well.
            const cv::Point2d firstPos = scenePos - kFirstOrigin;
            const cv::Vec3d o = sceneToOther * cv::Vec3d(scenePos.x, scenePos.y, 1.0);
            const cv::Point2d otherPos(o[0] / o[2], o[1] / o[2]);
            if (cv::Rect(0, 0, kPictureSize.width, kPictureSize.height).contains(firstPos) &&
                cv::Rect(0, 0, kPictureSize.width, kPictureSize.height).contains(otherPos))
                ++inOverlap;
            Q_UNUSED(otherToScene);
        }
    }
    QVERIFY2(checked > 60, qPrintable(QString::number(checked)));
    QVERIFY2(inOverlap > 10, qPrintable(QString::number(inOverlap)));
    // The run data is gone and progress back at 0.
    QCOMPARE(model.getProgress(), 0);
    QVERIFY(model.colorImages.empty() && model.homographies.empty() && model.weightMatrices.empty());
}

void TestModelImageStitching::runProgressAndOptionalFiles_data()
{
    QTest::addColumn<bool>("saveMatches");
    QTest::addColumn<int>("blendStart");
    QTest::newRow("without match pictures") << false << 40;
    QTest::newRow("with match pictures") << true << 45;
}

void TestModelImageStitching::runProgressAndOptionalFiles()
{
    QFETCH(bool, saveMatches);
    QFETCH(int, blendStart);
    const cv::Mat first = stitchfix::view(m_scene, stitchfix::shift(-kFirstOrigin.x, -kFirstOrigin.y), kPictureSize);
    const QStringList paths{stitchfix::write(m_dir->path(), "a.jpg", first),
                            stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    ModelImageStitching model;
    model.setSaveMatchingResults(saveMatches);
    model.setSaveSettings(saveMatches);
    model.setWithMultiBandBlending(true);
    model.setSaveLPResult(saveMatches);
    model.setSaveHPResult(saveMatches);
    int progressAtBlend = -1;
    bool drew = false;
    const rx::Subscription s = model.getObservableProgressMessage().subscribe([&](const QString &m) {
        if (m == "Stitching image...")
            progressAtBlend = model.getProgress();
        drew = drew || m == "Draw matches...";
    });
    QCOMPARE(runOn(model, paths, m_dir->filePath("out.jpg")), QString("Successful"));
    s.unsubscribe();
    QCOMPARE(progressAtBlend, blendStart);
    QCOMPARE(drew, saveMatches);
    const QDir dir(m_dir->path());
    QCOMPARE(dir.entryList({"out_*_img_matches_a_and_b.jpg"}).size(), saveMatches ? 1 : 0);
    QCOMPARE(dir.entryList({"out_Settings.ini"}).size(), saveMatches ? 1 : 0);
    QCOMPARE(dir.entryList({"out_*_img_lp.jpg"}).size(), saveMatches ? 1 : 0);
    QCOMPARE(dir.entryList({"out_*_img_hp.jpg"}).size(), saveMatches ? 1 : 0);
    QCOMPARE(dir.entryList({"out_Log.txt"}).size(), 0);
    QVERIFY(dir.exists("out.jpg"));
}

void TestModelImageStitching::runLogHasCrLfAndSurvivesUnwritablePath()
{
    const cv::Mat first = stitchfix::view(m_scene, stitchfix::shift(-kFirstOrigin.x, -kFirstOrigin.y), kPictureSize);
    const QStringList paths{stitchfix::write(m_dir->path(), "a.jpg", first),
                            stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    ModelImageStitching model;
    model.setSaveLog(true);
    model.setWithMultiBandBlending(false);
    QCOMPARE(runOn(model, paths, m_dir->filePath("logged.jpg")), QString("Successful"));
    QFile log(m_dir->filePath("logged_Log.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("Start image stitching calculation... first image: a.jpg\r\n"));
    QVERIFY(text.contains("Velorix_Image_Stitching"));
    QVERIFY(text.contains("Image stitching completed in: "));
    QCOMPARE(text.count("\r\n"), text.count("\n")); // every line ends in CR LF

    // A log that cannot be created (a folder has its name): the run goes on,
    // and its result says which file is missing and why.
    QVERIFY(QDir(m_dir->path()).mkdir("blocked_Log.txt"));
    const QString result = runOn(model, paths, m_dir->filePath("blocked.jpg"));
    QVERIFY2(result.startsWith("The stitched image was written, but not every file of the run:\nThe file \"" +
                               m_dir->filePath("blocked_Log.txt") + "\" could not be written: "),
             qPrintable(result));
    QVERIFY(QFileInfo(m_dir->filePath("blocked.jpg")).isFile());
    QVERIFY(QFileInfo(m_dir->filePath("blocked_Log.txt")).isDir());
}

void TestModelImageStitching::diskFaultsAreNamed_data() { writefaults::addRows(); }

// The result picture and the run log on a full disk and in a folder that
// refuses files: the run names both with why; in a folder that is gone it
// is refused at the start. Earlier files of those names stay as they were.
void TestModelImageStitching::diskFaultsAreNamed()
{
    QFETCH(QString, fault);
    const cv::Mat first = stitchfix::view(m_scene, stitchfix::shift(-kFirstOrigin.x, -kFirstOrigin.y), kPictureSize);
    const QStringList paths{stitchfix::write(m_dir->path(), "a.jpg", first),
                            stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    QTemporaryDir out;
    const QString result = writefaults::target(fault, out.path(), "velorix-out.jpg");
    const QString log = writefaults::target(fault, out.path(), "velorix-out_Log.txt");
    if (result.isEmpty() || log.isEmpty())
        QSKIP("this machine cannot make the fault");
    ModelImageStitching model;
    model.setSaveLog(true);
    model.setWithMultiBandBlending(false);
    QString text;
    {
        writefaults::FileSizeLimit limit;
        QVERIFY(limit.isActive());
        text = runOn(model, paths, result);
    }
    if (fault == "folder gone") {
        // Refused before anything is written.
        QVERIFY2(text.startsWith("Failed to stitch images.\nThe folder of the output file does not exist:\n"),
                 qPrintable(text));
    } else {
        QVERIFY2(text.startsWith("Failed to stitch images.\nCannot write the result image:\n"), qPrintable(text));
    }
    for (const QString &file : {result, log}) {
        if (fault != "folder gone")
            QVERIFY2(text.contains("The file \"" + file + "\" could not be written: " + writefaults::reason(fault)),
                     qPrintable(text));
        QString problem;
        QVERIFY2(writefaults::leftAsItWas(fault, file, &problem), qPrintable(problem));
    }
    QCOMPARE(model.getProgress(), 0);
}

void TestModelImageStitching::failedRunsNameTheCause_data()
{
    QTest::addColumn<QString>("second");      // how the second picture is made
    QTest::addColumn<QString>("output");      // output file name in the folder
    QTest::addColumn<QString>("expectedText"); // part of the failure text
    QTest::newRow("missing file") << "missing" << "o.jpg" << "Cannot read image:";
    QTest::newRow("corrupt file") << "corrupt" << "o.jpg" << "Cannot read image:";
    // No descriptors at all: the ratio test meets empty neighbour lists.
    QTest::newRow("featureless picture") << "flat" << "o.jpg" << "Matches found: 0, needed: 20";
    QTest::newRow("width and height both differ") << "small" << "o.jpg" << "Images size is different from image:";
    QTest::newRow("no inliers at distance 0") << "zero distance" << "o.jpg" << " and image:";
    QTest::newRow("canvas above the limit") << "tiny limit" << "o.jpg" << "megapixels";
    QTest::newRow("output folder missing") << "good" << "no/such/folder/o.jpg"
                                           << "The folder of the output file does not exist:";
    // Opening a pipe to write would wait for a reader for ever.
    QTest::newRow("result name is a pipe") << "good" << "pipe.jpg" << "Cannot write the result image:";
    // Pictures the reader refuses: a damaged JPEG decodes with a warning
    // only, and would be stitched in grey or shifted colours.
    for (const QString &kind : damaged::kinds())
        QTest::newRow(qPrintable("picture: " + kind)) << kind << "o.jpg" << damaged::reason(kind);
    // A sound file whose decoding runs out of memory is no damaged file.
    QTest::newRow("decoding runs out of memory") << "scarce memory" << "o.jpg"
                                                 << "There is not enough memory to decode the picture.";
}

void TestModelImageStitching::failedRunsNameTheCause()
{
    QFETCH(QString, second);
    QFETCH(QString, output);
    QFETCH(QString, expectedText);
    const cv::Mat first = stitchfix::view(m_scene, stitchfix::shift(-kFirstOrigin.x, -kFirstOrigin.y), kPictureSize);
    const cv::Mat good = stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize);
    const QString firstPath = stitchfix::write(m_dir->path(), "first.jpg", first);
    QString secondPath = m_dir->filePath("second.jpg");
    ModelImageStitching model;
    if (second == "missing") {
        // nothing written
    } else if (second == "corrupt") {
        QFile f(secondPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no JPEG picture");
    } else if (second == "flat") {
        stitchfix::write(m_dir->path(), "second.jpg", cv::Mat(kPictureSize, CV_8UC3, cv::Scalar::all(128)));
    } else if (damaged::kinds().contains(second)) {
        QVERIFY(damaged::write(secondPath, good, second));
    } else if (second == "small") {
        stitchfix::write(m_dir->path(), "second.jpg", good(cv::Rect(0, 0, 400, 300)).clone());
    } else if (second == "scarce memory") {
        stitchfix::write(m_dir->path(), "second.jpg", cv::Mat(3000, 4000, CV_8UC3, cv::Scalar(40, 90, 160)));
    } else {
        stitchfix::write(m_dir->path(), "second.jpg", good);
        if (second == "zero distance")
            model.setMaxFeatureDistanceInPx(0.0);
        if (second == "tiny limit")
            model.setMaxCanvasMegapixels(0.1);
    }
    if (output == "pipe.jpg" && !QFileInfo::exists(m_dir->filePath(output)))
        QCOMPARE(mkfifo(QFile::encodeName(m_dir->filePath(output)).constData(), 0600), 0);
    model.setSaveLog(true); // a log would create a missing output folder
    QStringList messages;
    const rx::Subscription s =
        model.getObservableProgressMessage().subscribe([&messages](const QString &m) { messages << m; });
    QString result;
    if (second == "scarce memory") {
        // The estimate lets it through; the decoder's 36 MB do not fit.
        const stitching::AvailableMemoryFunction previous =
            stitching::setAvailableMemoryFunction([] { return qint64(-1); });
        {
            const ScarceMemory scarce(16 << 20);
            result = runOn(model, {firstPath, secondPath}, m_dir->filePath(output));
        }
        stitching::setAvailableMemoryFunction(previous);
    } else {
        result = runOn(model, {firstPath, secondPath}, m_dir->filePath(output));
    }
    s.unsubscribe();
    // A size mismatch is seen before the costly features.
    if (second == "small")
        QVERIFY2(!messages.contains("Get all descriptors with position..."), qPrintable(messages.join(" | ")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("no")));
    QVERIFY2(result.contains(expectedText), qPrintable(result));
    QVERIFY(result != "Successful");
    QVERIFY(!QFileInfo(m_dir->filePath(output)).isFile());
    if (second != "good" && second != "tiny limit")
        QVERIFY2(result.contains("\n" + QFileInfo(secondPath).absoluteFilePath()), qPrintable(result));
    QCOMPARE(model.getProgress(), 0);
    QVERIFY(model.colorImages.empty() && model.keyPoints.empty() && model.goodMatches.empty());
}

void TestModelImageStitching::runsThatDoNotFitInMemoryAreRefused_data()
{
    // How many times the machine reports plenty of memory before it reports
    // 1 MB; the message the run must not reach.
    QTest::addColumn<int>("plentyAnswers");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("notReached");
    QTest::newRow("features do not fit") << 0 << true << "Get all descriptors with position...";
    QTest::newRow("canvas and bands do not fit") << 1 << true << "Stitching image...";
    QTest::newRow("memory unknown: the run goes on") << 0 << false << "";
}

void TestModelImageStitching::runsThatDoNotFitInMemoryAreRefused()
{
    QFETCH(int, plentyAnswers);
    QFETCH(bool, known);
    QFETCH(QString, notReached);
    const QStringList paths{
        stitchfix::write(m_dir->path(), "a.jpg", stitchfix::view(m_scene, stitchfix::shift(-150, -120), kPictureSize)),
        stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    int asked = 0;
    ModelImageStitching model;
    std::vector<size_t> decodedWhenAsked;
    const stitching::AvailableMemoryFunction previous = stitching::setAvailableMemoryFunction([&]() -> qint64 {
        decodedWhenAsked.push_back(model.colorImages.size());
        if (!known)
            return -1;
        return asked++ < plentyAnswers ? qint64(1) << 40 : qint64(1) << 20;
    });
    model.setWithMultiBandBlending(true);
    model.setSaveLog(true);
    QStringList messages;
    const rx::Subscription s =
        model.getObservableProgressMessage().subscribe([&messages](const QString &m) { messages << m; });
    const QString result = runOn(model, paths, m_dir->filePath("o.jpg"));
    s.unsubscribe();
    stitching::setAvailableMemoryFunction(previous);

    // The pictures are counted before any is decoded.
    QVERIFY(!decodedWhenAsked.empty());
    QCOMPARE(decodedWhenAsked.front(), size_t(0));
    if (notReached.isEmpty()) {
        QCOMPARE(result, QString("Successful"));
        return;
    }
    // The estimate and what is available, in the message; the step never ran.
    const QRegularExpressionMatch m =
        QRegularExpression("^Failed to stitch images.\nThe run needs about ([0-9.]+) MB of memory, but only "
                           "([0-9.]+) MB is available.$")
            .match(result);
    QVERIFY2(m.hasMatch(), qPrintable(result));
    QVERIFY2(!messages.contains(notReached), qPrintable(messages.join(" | ")));
    QCOMPARE(asked, plentyAnswers + 1);
    // Features: two 480 x 360 pictures decoded in colour and grey, the scale
    // space of one and the key points of both.
    const double needed = m.captured(1).toDouble();
    const double pixels = kPictureSize.area();
    const double expected = pixels *
                            (2 * stitching::kDecodedBytesPerPixel + stitching::kFeatureBytesPerPixel +
                             2 * stitching::kKeyPointBytesPerPixel) /
                            (1 << 20);
    if (plentyAnswers == 0)
        QVERIFY2(std::abs(needed - expected) < 0.06 && needed > 35 && needed < 50, qPrintable(result));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("o.jpg")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("o_Log.txt")) ||
            QDir(m_dir->path()).entryList(QDir::Files).size() == 3); // the pictures and the log
}

void TestModelImageStitching::memoryFiguresAreToldApart_data()
{
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<QString>("message");
    const qint64 mb = qint64(1) << 20;
    const qint64 gb = qint64(1) << 30;
    QTest::newRow("2 % apart") << qint64(1.30 * gb) << qint64(1.27 * gb)
                               << "The run needs about 1.30 GB of memory, but only 1.27 GB is available.";
    QTest::newRow("0.006 % apart") << qint64(500.04 * mb) << qint64(500.01 * mb)
                                   << "The run needs about 500.04 MB of memory, but only 500.01 MB is available.";
    QTest::newRow("3 bytes apart") << 3 * gb + 3 << 3 * gb
                                   << "The run needs about 3.000000003 GB of memory, but only 3.000000000 GB is "
                                      "available.";
    // No more digits than it takes.
    QTest::newRow("far apart") << 2 * gb << gb << "The run needs about 2.0 GB of memory, but only 1.0 GB is available.";
    QTest::newRow("units differ") << gb << 900 * mb
                                  << "The run needs about 1.0 GB of memory, but only 900.0 MB is available.";
}

void TestModelImageStitching::memoryFiguresAreToldApart()
{
    QFETCH(qint64, needed);
    QFETCH(qint64, available);
    QFETCH(QString, message);
    const stitching::AvailableMemoryFunction previous =
        stitching::setAvailableMemoryFunction([available] { return available; });
    const QString refusal = stitching::memoryRefusal(0, needed);
    stitching::setAvailableMemoryFunction(previous);
    QCOMPARE(refusal, message);
}

void TestModelImageStitching::memoryRunningOutIsSaidInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("twoBands");
    QTest::addColumn<QString>("notEnoughMemory"); // what the text must say
    QTest::newRow("English, two bands, match pictures") << "en" << true << "not enough memory";
    QTest::newRow("German, single band, match pictures")
        << "de" << false << "(Speicher reicht nicht aus|nicht genug Arbeitsspeicher)";
}

// Each large allocation of a run failing in turn (SIFT, matching, the
// canvas, the bands, the match pictures, the encoders): every failure says
// that memory ran out, in the user's language, never OpenCV's own English
// text; the sweep goes on to the run that gets through.
void TestModelImageStitching::memoryRunningOutIsSaidInTheUsersLanguage()
{
    QFETCH(QString, language);
    QFETCH(bool, twoBands);
    QFETCH(QString, notEnoughMemory);
    const vxtest::UserLanguage user(language);
    const QStringList paths{
        stitchfix::write(m_dir->path(), "a.jpg", stitchfix::view(m_scene, stitchfix::shift(-150, -120), kPictureSize)),
        stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    const stitching::AvailableMemoryFunction previous =
        stitching::setAvailableMemoryFunction([] { return qint64(-1); });
    const QRegularExpression said(notEnoughMemory);
    QString result;
    int failing = 0;
    QStringList texts;
    while (++failing < 400) {
        ModelImageStitching model;
        model.setWithMultiBandBlending(twoBands);
        model.setSaveMatchingResults(true);
        std::atomic<int> large{0};
        {
            // A picture's grey copy (172 KB) and anything larger.
            const allocationfaults::FailingAllocation allocation(
                [&large, failing](double bytes, int) { return bytes >= 160 * 1024 && ++large == failing; });
            result = runOn(model, paths, m_dir->filePath("o.jpg"));
        }
        if (large < failing) // nothing failed: the run went through
            break;
        const QString where = QString("allocation %1: ").arg(failing);
        QVERIFY2(result != "Successful", qPrintable(where + "a failed step was passed off as done"));
        QVERIFY2(said.match(result).hasMatch(), qPrintable(where + result));
        QVERIFY2(!result.contains("OpenCV") && !result.contains("Insufficient") && !result.contains("allocate") &&
                     !result.contains("std::"),
                 qPrintable(where + result));
        if (!texts.contains(result.section('\n', 0, 1)))
            texts << result.section('\n', 0, 1);
    }
    stitching::setAvailableMemoryFunction(previous);
    QCOMPARE(result, QString("Successful"));
    QVERIFY2(failing > 10, qPrintable(QString::number(failing)));
    qInfo().noquote() << failing - 1 << "allocations failed in turn, said as:" << texts.join(" | ");
}

// The progress and the end of a run in German: numbers with a decimal comma.
void TestModelImageStitching::germanProgressHasTheDecimalComma()
{
    const vxtest::UserLanguage user("de");
    const QStringList paths{
        stitchfix::write(m_dir->path(), "a.jpg", stitchfix::view(m_scene, stitchfix::shift(-150, -120), kPictureSize)),
        stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    ModelImageStitching model;
    QStringList messages;
    const rx::Subscription s =
        model.getObservableProgressMessage().subscribe([&messages](const QString &m) { messages << m; });
    QCOMPARE(runOn(model, paths, m_dir->filePath("o.jpg")), QString("Successful"));
    s.unsubscribe();
    QVERIFY2(QRegularExpression("^Bildzusammenfügung abgeschlossen in: \\d+,\\d+(e-\\d+)? s$").match(messages.last()).hasMatch(),
             qPrintable(messages.last()));
    const QStringList rows = messages.filter(" %");
    QVERIFY(!rows.isEmpty());
    for (const QString &row : rows)
        QVERIFY2(QRegularExpression(" = \\d+,\\d %$").match(row).hasMatch(), qPrintable(row));
}

void TestModelImageStitching::settingsFileIsWholeOrReported_data() { writefaults::addRows(); }

// Qt's buffered save committed the file although the disk had refused its
// bytes: an empty file, reported as saved.
void TestModelImageStitching::settingsFileIsWholeOrReported()
{
    QFETCH(QString, fault);
    const QString path = writefaults::target(fault, m_dir->path(), "velorix-options.ini");
    if (path.isEmpty())
        QSKIP("this machine cannot make the fault");
    ModelImageStitching model;
    setAlgorithm(model, Algorithm{true, true, false, false, true, true, 2.5});
    bool saved = true;
    QString reason;
    {
        writefaults::FileSizeLimit limit(stitchfix::kSettingsRoomBytes);
        QVERIFY(limit.isActive());
        saved = model.saveSettingsFile(path, &reason);
    }
    QVERIFY(!saved);
    QCOMPARE(reason, writefaults::reason(fault));
    QString problem;
    QVERIFY2(writefaults::leftAsItWas(fault, path, &problem), qPrintable(problem));

    // Without the fault the same call writes it whole, keeping what else
    // the file holds.
    if (fault != "no space")
        return;
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        earlier.write("[Other]\nkept=7\n");
    }
    QVERIFY(model.saveSettingsFile(path, &reason));
    QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList({"ImageStitchingSettings", "Other"}));
    QCOMPARE(file.value("Other/kept").toInt(), 7);
    ModelImageStitching reader;
    reader.loadSettingsFile(path);
    QVERIFY(algorithmOf(reader) == algorithmOf(model));
}

// The run's own settings file on a full disk: the run goes on, and its
// result names the file with why; an earlier file of that name stays.
void TestModelImageStitching::runNamesItsUnwrittenSettingsFile()
{
    const QStringList paths{
        stitchfix::write(m_dir->path(), "a.jpg", stitchfix::view(m_scene, stitchfix::shift(-150, -120), kPictureSize)),
        stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    const QString settingsFile = writefaults::target("no space", m_dir->path(), "o_Settings.ini");
    QVERIFY(!settingsFile.isEmpty());
    ModelImageStitching model;
    setAlgorithm(model, Algorithm{false, false, false, false, false, true, 6.0});
    // The disk is full until the run announces its first step, after the
    // settings file and before every picture.
    auto limit = std::make_unique<writefaults::FileSizeLimit>(stitchfix::kSettingsRoomBytes);
    QVERIFY(limit->isActive());
    m_onPump = [&limit] { limit.reset(); };
    const QString result = runOn(model, paths, m_dir->filePath("o.jpg"));
    m_onPump = nullptr;
    QCOMPARE(result, "The stitched image was written, but not every file of the run:\nThe file \"" + settingsFile +
                         "\" could not be written: " + writefaults::reason("no space"));
    QVERIFY(model.resultImageWritten());
    QVERIFY(QFileInfo(m_dir->filePath("o.jpg")).isFile());
    QString problem;
    QVERIFY2(writefaults::leftAsItWas("no space", settingsFile, &problem), qPrintable(problem));

    // Room again: the run replaces it, keeping nothing of it beside.
    QCOMPARE(runOn(model, paths, m_dir->filePath("o.jpg")), QString("Successful"));
    ModelImageStitching reader;
    reader.setSaveSettings(false);
    reader.loadSettingsFile(settingsFile);
    QVERIFY(current(reader.getObservableSaveSettings()));
    QCOMPARE(QDir(m_dir->path()).entryList({"o_Settings.ini*"}, QDir::Files | QDir::Hidden),
             QStringList("o_Settings.ini"));
}

void TestModelImageStitching::failedRunRemovesWhatItWrote_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QStringList>("left"); // files in the folder afterwards
    QTest::addColumn<bool>("earlierSettings"); // an earlier run's settings file
    const QString earlier = "o_2020_01_01_00_00_00_img_lp.jpg"; // of an earlier run: stays
    // Match pictures and the settings file are written before the match
    // count fails.
    QTest::newRow("too few matches, with log") << "flat" << "o.jpg" << true
                                              << QStringList{"first.jpg", "o_2020_01_01_00_00_00_img_lp.jpg",
                                                             "o_Log.txt", "second.jpg"}
                                              << false;
    QTest::newRow("too few matches, without log")
        << "flat" << "o.jpg" << false << QStringList{"first.jpg", earlier, "second.jpg"} << false;
    // Band pictures are written before the result, which cannot be.
    QTest::newRow("result cannot be written, with log")
        << "good" << "pipe.jpg" << true
        << QStringList{"first.jpg", earlier, "pipe.jpg", "pipe_Log.txt", "second.jpg"} << false;
    // A file the run wrote over comes back as it was.
    QTest::newRow("too few matches, earlier settings file")
        << "flat" << "o.jpg" << false << QStringList{"first.jpg", earlier, "o_Settings.ini", "second.jpg"} << true;
    QTest::newRow("result cannot be written, earlier settings file")
        << "good" << "pipe.jpg" << true
        << QStringList{"first.jpg", earlier, "pipe.jpg", "pipe_Log.txt", "pipe_Settings.ini", "second.jpg"} << true;
}

void TestModelImageStitching::failedRunRemovesWhatItWrote()
{
    QFETCH(QString, second);
    QFETCH(QString, output);
    QFETCH(bool, log);
    QFETCH(QStringList, left);
    QFETCH(bool, earlierSettings);
    const QString folder = m_dir->path();
    const QString settingsFile = m_dir->filePath(QFileInfo(output).completeBaseName() + "_Settings.ini");
    const QByteArray earlierText = "[ImageStitchingSettings]\nsetMaxFeatureDistanceInPx=3.25\n\n[Other]\nkept=1\n";
    if (earlierSettings) {
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlierText);
    }
    const cv::Mat good = stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize);
    const QString firstPath =
        stitchfix::write(folder, "first.jpg", stitchfix::view(m_scene, stitchfix::shift(-150, -120), kPictureSize));
    const QString secondPath = stitchfix::write(
        folder, "second.jpg", second == "flat" ? cv::Mat(kPictureSize, CV_8UC3, cv::Scalar::all(128)) : good);
    stitchfix::write(folder, "o_2020_01_01_00_00_00_img_lp.jpg", good);
    if (output == "pipe.jpg")
        QCOMPARE(mkfifo(QFile::encodeName(m_dir->filePath(output)).constData(), 0600), 0);
    ModelImageStitching model;
    setAlgorithm(model, Algorithm{true, true, true, true, log, true, 6.0});
    const QString result = runOn(model, {firstPath, secondPath}, m_dir->filePath(output));
    QVERIFY(result.startsWith("Failed to stitch image"));
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    files.sort();
    QCOMPARE(files, left);
    if (earlierSettings)
        QCOMPARE(writefaults::readAll(settingsFile), earlierText);
    if (!log)
        return;
    // The log ends with the failure.
    QFile logFile(m_dir->filePath(QFileInfo(output).completeBaseName() + "_Log.txt"));
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = logFile.readAll().trimmed().split('\n');
    const QString last = QString::fromUtf8(lines.last()).trimmed();
    QVERIFY2(last.endsWith("Image stitching failed: " + QString(result).replace('\n', ' ')), qPrintable(last));
}

void TestModelImageStitching::transparentPixelsAreNoPicture_data()
{
    QTest::addColumn<bool>("twoBands");
    QTest::newRow("single band") << false;
    QTest::newRow("two bands") << true;
}

void TestModelImageStitching::transparentPixelsAreNoPicture()
{
    QFETCH(bool, twoBands);
    // The second picture, a PNG, has two transparent blocks over a loud
    // magenta: one at its centre, inside the first picture, where it weighs
    // most; one outside the first picture.
    const cv::Mat first = stitchfix::view(m_scene, stitchfix::shift(-kFirstOrigin.x, -kFirstOrigin.y), kPictureSize);
    const cv::Point2d secondOrigin(250, 200);
    cv::Mat second;
    cv::cvtColor(stitchfix::view(m_scene, stitchfix::shift(-secondOrigin.x, -secondOrigin.y), kPictureSize), second,
                 cv::COLOR_BGR2BGRA);
    const cv::Rect centre(180, 135, 120, 90);
    const cv::Rect outside(400, 20, 70, 80); // scene x 650..720, right of the first picture
    for (const cv::Rect &block : {centre, outside})
        second(block).setTo(cv::Scalar(255, 0, 255, 0));
    const QString secondPath = m_dir->filePath("second.png");
    QVERIFY(cv::imwrite(secondPath.toStdString(), second));
    const QStringList paths{stitchfix::write(m_dir->path(), "first.jpg", first), secondPath};

    ModelImageStitching model;
    model.setWithMultiBandBlending(twoBands);
    QCOMPARE(runOn(model, paths, m_dir->filePath("pano.jpg")), QString("Successful"));
    const cv::Mat result = cv::imread(m_dir->filePath("pano.jpg").toStdString());
    QVERIFY(!result.empty());

    // The canvas starts at the first picture's origin. Around and inside the
    // centre block the result shows the first picture.
    const cv::Point shift(int(secondOrigin.x - kFirstOrigin.x), int(secondOrigin.y - kFirstOrigin.y));
    const cv::Rect around = (centre + shift) + cv::Size(16, 16) - cv::Point(8, 8);
    cv::Mat difference;
    cv::absdiff(result(around), first(around), difference);
    const double meanDifference = cv::mean(difference.reshape(1))[0];
    // JPEG and whole-pixel placement leave a few grey levels; magenta there
    // would differ by a hundred.
    QVERIFY2(meanDifference < 20.0, qPrintable(QString::number(meanDifference)));
    // Where no picture shows anything the canvas stays black.
    const cv::Rect inner = (outside + shift) + cv::Size(-16, -16) + cv::Point(8, 8);
    QVERIFY(inner.x >= kPictureSize.width && (inner & cv::Rect(0, 0, result.cols, result.rows)) == inner);
    cv::Mat grey;
    cv::cvtColor(result(inner), grey, cv::COLOR_BGR2GRAY);
    double brightest = 0;
    cv::minMaxLoc(grey, nullptr, &brightest);
    QVERIFY2(brightest < 12, qPrintable(QString::number(brightest)));
}

void TestModelImageStitching::secondRunInsideARunIsRefused()
{
    const cv::Mat first = stitchfix::view(m_scene, stitchfix::shift(-kFirstOrigin.x, -kFirstOrigin.y), kPictureSize);
    const QStringList paths{stitchfix::write(m_dir->path(), "a.jpg", first),
                            stitchfix::write(m_dir->path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    ModelImageStitching model;
    model.setResultPathAndName(m_dir->filePath("out.jpg"));
    QString inner;
    m_onPump = [&] {
        if (inner.isEmpty()) {
            QVERIFY(model.isRunning());
            inner = model.stitchImages(paths);
        }
    };
    QCOMPARE(model.stitchImages(paths), QString("Successful"));
    QCOMPARE(inner, QString("An image stitching run is already under way."));
    QVERIFY(!model.isRunning());
}

void TestModelImageStitching::runNeverWritesOverItsPictures_data()
{
    // The pictures first.jpg and second.jpg, a third picture named as the
    // row says (none when empty), and the output chosen; every optional
    // file of the run is on.
    QTest::addColumn<QString>("third");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("overwritten");
    QTest::newRow("result named after a picture") << "" << "second.stitched.jpg" << "second.jpg";
    QTest::newRow("result through a symbolic link") << "" << "symbolic.jpg" << "first.jpg";
    QTest::newRow("result as a hard link") << "" << "hard.final.jpg" << "second.jpg";
    QTest::newRow("log named like a picture") << "o_Log.txt" << "o.jpg" << "o_Log.txt";
    QTest::newRow("settings named like a picture") << "o_Settings.ini" << "o.jpg" << "o_Settings.ini";
    QTest::newRow("band picture") << "o_2030_01_02_03_04_05_img_hp.jpg" << "o.jpg"
                                  << "o_2030_01_02_03_04_05_img_hp.jpg";
    QTest::newRow("match picture") << "o_2030_01_02_03_04_05_img_matches_first_and_second.jpg" << "o.jpg"
                                   << "o_2030_01_02_03_04_05_img_matches_first_and_second.jpg";
}

void TestModelImageStitching::runNeverWritesOverItsPictures()
{
    QFETCH(QString, third);
    QFETCH(QString, output);
    QFETCH(QString, overwritten);
    const QString folder = m_dir->path();
    QStringList paths{
        stitchfix::write(folder, "first.jpg", stitchfix::view(m_scene, stitchfix::shift(-150, -120), kPictureSize)),
        stitchfix::write(folder, "second.jpg", stitchfix::view(m_scene, stitchfix::shift(-250, -200), kPictureSize))};
    if (!third.isEmpty()) { // a JPEG whatever its name says
        QFile f(m_dir->filePath(third));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged::encoded(stitchfix::view(m_scene, stitchfix::shift(-200, -150), kPictureSize), ".jpg"));
        paths << f.fileName();
    }
    QVERIFY(QFile::link(paths[0], m_dir->filePath("symbolic.jpg")));
    QCOMPARE(::link(QFile::encodeName(paths[1]).constData(), QFile::encodeName(m_dir->filePath("hard.jpg")).constData()),
             0);
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        before.insert(name, f.readAll());
    }

    ModelImageStitching model;
    setAlgorithm(model, Algorithm{true, true, true, true, true, true, 6.0});
    const QString result = runOn(model, paths, m_dir->filePath(output));
    QCOMPARE(result, "Failed to stitch images.\nThe run would write over its input picture:\n" +
                         QFileInfo(m_dir->filePath(overwritten)).absoluteFilePath());
    // Refused before anything was written.
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        after.insert(name, f.readAll());
    }
    QCOMPARE(after.keys(), before.keys());
    QVERIFY(after == before);
    QCOMPARE(model.getProgress(), 0);
}

VX_REGISTER_TEST(TestModelImageStitching)
#include "tst_modelimagestitching.moc"
