// The stitching model's settings: the store and INI files, hostile and
// damaged settings files, the settings file on a full disk, progress and
// run file names.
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
#include "StitchingModelFixture.h"

using stitchmodel::Algorithm;
using stitchmodel::algorithmOf;
using stitchmodel::setAlgorithm;

// initTestCase makes the 900 x 700 scene once and routes progress pumping to m_onPump, and
// cleanupTestCase puts the previous pump back. Before each test function, init empties the
// settings store, gives the function a fresh temporary folder and clears the hook.
class TestModelImageStitching : public StitchingModelTest {
    Q_OBJECT
private slots:
    void initTestCase() { makeScene(); }
    void cleanupTestCase() { restorePump(); }
    void init() { beginFunction(); }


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

    void settingsFileIsWholeOrReported_data();
    void settingsFileIsWholeOrReported();
};

void TestModelImageStitching::newModelHasDefaultsAndRestoresThem()
{
    ModelImageStitching model;
    // The field order is matches, high pass, low pass, two bands, log, settings, distance; only
    // two-band blending is on and the RANSAC distance is 6 px.
    const Algorithm defaults{false, false, false, true, false, false, 6.0};
    QVERIFY(algorithmOf(model) == defaults);
    QCOMPARE(model.getProgress(), 0);
    QVERIFY(model.getImageList().isEmpty());
    QCOMPARE(model.getMaxCanvasMegapixels(), 400.0);

    // Every algorithm field is set away from its default first, so the reset has something to
    // undo.
    setAlgorithm(model, {true, true, true, false, true, true, 2.5});
    model.setLastImagePath("/pictures");
    model.setResultPath("/results");
    // restoreDefaultSettings must return the seven algorithm values while leaving both folders
    // unchanged.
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
    // Everything goes into the one group ImageStitchingSettings under kOrganisation and
    // kSettingsApplication, with no other group beside it.
    QCOMPARE(store.childGroups(), QStringList({"ImageStitchingSettings"}));
    // A new model reads the store in its constructor, which is why the values set above show up
    // here without a load.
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
    // The flags alternate field by field, so a value saved under the wrong key would show up as a
    // mismatch. The "all off" row saves {false, true, false, true, false, true, 19.5}.
    const Algorithm saved{flags, !flags, flags, !flags, flags, !flags, distance};
    {
        ModelImageStitching model;
        setAlgorithm(model, saved);
        model.saveSettingsFile(path);
    }
    QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList({"ImageStitchingSettings"}));
    file.beginGroup("ImageStitchingSettings");
    // Seven keys, one for each field of Algorithm; the folders and the image list are not written
    // to the file.
    QCOMPARE(file.childKeys().size(), 7);

    ModelImageStitching model;
    // Loading onto defaults makes every saved value that differs from a default visible.
    model.restoreDefaultSettings();
    model.setResultPath("/kept");
    // Loading replaces the algorithm values only, so the result path set just before must survive.
    model.loadSettingsFile(path);
    QVERIFY(algorithmOf(model) == saved);
    QCOMPARE(model.getResultPath(), QString("/kept"));
}

void TestModelImageStitching::iniFileWithOtherGroupChangesNothing_data()
{
    QTest::addColumn<QString>("group");
    // The group name is matched case-sensitively, so the lower-case spelling counts as a foreign
    // group.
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
    // An empty path must also load nothing and leave every value as it was.
    model.loadSettingsFile(QString());
    // Every value is still the default, so neither the foreign group's keys nor the empty path
    // took effect.
    QVERIFY(algorithmOf(model) == (Algorithm{false, false, false, true, false, false, 6.0}));
}

namespace {
// Warnings about stored settings, collected while one lives (a failed
// comparison leaves the test function early).
QStringList g_warnings;
// Holds the handler that was installed before the collector, so messages the collector does not
// keep still reach it.
QtMessageHandler g_previousHandler = nullptr;
// Only warnings beginning "Stored setting " are kept; every other message, including other
// warnings, goes on to the previous handler if there was one.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith("Stored setting "))
        g_warnings << message;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}
// Construction empties the list and installs collectWarnings; destruction reinstalls the earlier
// handler. Tying the handler to a scope means it is also removed when a failed check returns
// early.
struct WarningCollector {
    WarningCollector()
    {
        g_warnings.clear();
        g_previousHandler = qInstallMessageHandler(collectWarnings);
    }
    ~WarningCollector() { qInstallMessageHandler(g_previousHandler); }
};

// Gives the model's current value for one key name. A name not in the map yields an invalid
// QVariant, which matches no expected value in the rows.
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
    // For each row, "expected" is the value the model must hold after loading and "warned" is
    // whether exactly one "Stored setting" warning naming the key must appear.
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
    // The distance range kept runs from 0.1 to 20 inclusive. Zero, negative, huge, infinite, NaN
    // and non-numeric text all fall back to 6.0 with a warning.
    QTest::newRow("distance lowest kept") << distance << "0.1" << QVariant(0.1) << false;
    QTest::newRow("distance highest kept") << distance << "20" << QVariant(20.0) << false;
    // Any text read as true before.
    QTest::newRow("blending maybe") << "setWithMultiBandBlending" << "maybe" << QVariant(true) << true;
    // For flags, "false", "0", "1" and "TRUE" are kept, so letter case does not matter. Other text
    // such as "maybe", "yes" or "2" gives the key's default with a warning: true for blending,
    // false for log and high pass.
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
    // The file is written by hand rather than through QSettings, so the raw text reaches the
    // model's reader exactly as the row gives it.
    file.write(QString("[ImageStitchingSettings]\n%1=%2\n").arg(key, stored).toUtf8());
    file.close();

    {
        const WarningCollector collector;
        {
            ModelImageStitching model;
            model.loadSettingsFile(path);
            // The model is destroyed with the inner scope, storing the value it ended up holding
            // while the collector is still listening.
            QCOMPARE(algorithmValue(model, key), expected);
        } // stores what it holds
        // Exactly one warning when the value was refused and none otherwise; the warning must name
        // the key.
        QCOMPARE(g_warnings.size(), warned ? 1 : 0);
        if (warned)
            QVERIFY2(g_warnings.first().contains(key), qPrintable(g_warnings.first()));
    }
    // The next start reads the cleaned value from the store, quietly.
    const WarningCollector collector;
    // This second model reads the store, which already holds the cleaned value, so it must get the
    // same value with no warning.
    ModelImageStitching next;
    QCOMPARE(algorithmValue(next, key), expected);
    QVERIFY(g_warnings.isEmpty());
}

void TestModelImageStitching::settingsFileWithSerialisedValueIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    const QByteArray billionList = "@Variant(\\0\\0\\0\\x9@\\x18\\0\\0)";
    // Every row puts the same serialised value under setSaveLog, either plainly, after a comment
    // ended by a lone carriage return, after a quoted value left open across a line end, or with
    // its leading character escaped. The key column is the full group/key path the warning must
    // name.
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
    // The expected warning names the offending value as group/key.
    QFETCH(QString, key);
    const QString path = m_dir->filePath("serialised.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    ModelImageStitching model;
    // QTest::ignoreMessage both hides the warning and fails the test if the warning never arrives,
    // so the refusal must actually be reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Settings file refused, its value of " + key + " is not one"));
    model.loadSettingsFile(path);
    // The file sets blending to false, so a still-true value shows that nothing at all was taken
    // from it.
    QCOMPARE(model.getWithMultiBandBlending(), true); // nothing taken from it
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write the settings file .* " + key));
    // Saving over the file must also be refused with its own warning, leaving it as it was.
    model.saveSettingsFile(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes read back must be exactly those written, proving the save did not touch the file.
    QCOMPARE(file.readAll(), content);
}

void TestModelImageStitching::settingsFileThatIsNoRegularFileIsRefused()
{
    // Reading a pipe waits for a writer: should a load or save wait, this
    // writer frees it after a while with settings that would show.
    const QString pipe = m_dir->filePath("pipe.ini");
    // mkfifo makes a named pipe at the settings path, readable only by this user.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Stays zero unless the load or the save was found blocked opening the pipe.
    int waitingReaders = 0; // opens that found a reader waiting
    std::thread writer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The writer first waits 1.5 s. If the model has returned from both calls by then, done is
        // already set and the writer leaves without opening the pipe.
        if (finished.wait_for(lock, std::chrono::milliseconds(1500), [&] { return done; }))
            return;
        // Opening without blocking succeeds only while a reader waits.
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            // On POSIX a non-blocking open for writing fails while no reader has the pipe open, so
            // success means the model is stuck opening it. It is then sent text that would turn
            // the log on.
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
        // done is set under the lock so the writer's waiting predicate cannot miss it.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    writer.join();
    // No blocked reader was found, the log setting the pipe could supply is still off, and the
    // save did not replace the pipe with a regular file.
    QCOMPARE(waitingReaders, 0);
    QVERIFY(!model.getSaveLog());
    QVERIFY(QFileInfo::exists(pipe) && !QFileInfo(pipe).isFile()); // still the pipe
}

void TestModelImageStitching::setProgressIgnoresValuesAbove100()
{
    ModelImageStitching model;
    QList<int> seen;
    // The subscription first delivers the current progress, 0.
    const rx::Subscription s = model.getObservableProgress().subscribe([&seen](const int &v) { seen << v; });
    model.setProgress(101);
    model.setProgress(100);
    s.unsubscribe();
    // 101 is dropped without publishing, while 100 is accepted, so the list holds the initial 0
    // and then 100.
    QCOMPARE(seen, QList<int>({0, 100}));
}

void TestModelImageStitching::emptyOutputPathsAreIgnored()
{
    // A stored empty folder keeps the property empty.
    ModelImageStitching model;
    QVERIFY(model.getResultPath().isEmpty());
    model.setResultPath("/a");
    // An empty folder is ignored and the previous one, "/a", stays.
    model.setResultPath(QString());
    QCOMPARE(model.getResultPath(), QString("/a"));
    model.setResultPathAndName("/a/x.jpg");
    model.setResultPathAndName(QString());
    // The base name still comes from "/a/x.jpg", so the empty output name was ignored too.
    QCOMPARE(model.getBaseName(), QString("/a/x"));
}

void TestModelImageStitching::baseName_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("base");
    // Only the file name loses its extensions, from its first dot on: the dot in the folder
    // "run.old" stays, and "result.final.jpg" becomes "result".
    QTest::newRow("every extension of the file name") << "C:/out/run.old/result.final.jpg" << "C:/out/run.old/result";
    QTest::newRow("plain") << "/tmp/pano.jpg" << "/tmp/pano";
    QTest::newRow("no extension") << "/tmp/pano" << "/tmp/pano";
    QTest::newRow("no folder") << "pano.jpeg" << "pano";
}

void TestModelImageStitching::baseName()
{
    QFETCH(QString, output);
    QFETCH(QString, base);
    // baseNameOf is static, so no model or settings are involved.
    QCOMPARE(ModelImageStitching::baseNameOf(output), base);
}

void TestModelImageStitching::canvasLimitRejectsNonsense()
{
    {
        ModelImageStitching model;
        model.setMaxCanvasMegapixels(0.0);
        model.setMaxCanvasMegapixels(-3.0);
        // Zero, a negative value and infinity are all refused, leaving the 400 MP default.
        model.setMaxCanvasMegapixels(std::numeric_limits<double>::infinity());
        QCOMPARE(model.getMaxCanvasMegapixels(), 400.0);
        // 120 is accepted and stored when this model is destroyed, which is why a new model reads
        // it back below.
        model.setMaxCanvasMegapixels(120.0);
    }
    QCOMPARE(ModelImageStitching().getMaxCanvasMegapixels(), 120.0);
}

// The rows, each naming one write fault, come from writefaults::addRows.
void TestModelImageStitching::settingsFileIsWholeOrReported_data() { writefaults::addRows(); }

// Qt's buffered save committed the file although the disk had refused its
// bytes: an empty file, reported as saved.
void TestModelImageStitching::settingsFileIsWholeOrReported()
{
    QFETCH(QString, fault);
    // An empty path means this machine cannot set up the fault, and the row is skipped rather than
    // failed.
    const QString path = writefaults::target(fault, m_dir->path(), "velorix-options.ini");
    if (path.isEmpty())
        QSKIP("this machine cannot make the fault");
    ModelImageStitching model;
    setAlgorithm(model, Algorithm{true, true, false, false, true, true, 2.5});
    bool saved = true;
    QString reason;
    {
        // The limit is scoped so that only the save runs under it: 128 bytes leave room for Qt's
        // lock file but not for the settings text.
        writefaults::FileSizeLimit limit(stitchfix::kSettingsRoomBytes);
        QVERIFY(limit.isActive());
        saved = model.saveSettingsFile(path, &reason);
    }
    // The save must report failure, give the reason that belongs to the fault and leave the file
    // as it was before.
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
        // A foreign group is written first, so the save must merge into the file rather than
        // replace it.
        earlier.write("[Other]\nkept=7\n");
    }
    QVERIFY(model.saveSettingsFile(path, &reason));
    QSettings file(path, QSettings::IniFormat);
    // Both groups are present, and the foreign value 7 is unchanged.
    QCOMPARE(file.childGroups(), QStringList({"ImageStitchingSettings", "Other"}));
    QCOMPARE(file.value("Other/kept").toInt(), 7);
    ModelImageStitching reader;
    reader.loadSettingsFile(path);
    // A fresh model that loads the file gets every algorithm value the saving model held.
    QVERIFY(algorithmOf(reader) == algorithmOf(model));
}

VX_REGISTER_TEST(TestModelImageStitching)
#include "tst_modelimagestitching.moc"
