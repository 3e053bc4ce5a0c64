// The stitching run on synthetic crops with known homographies: the result
// against the ground truth, progress and optional files, the run log, faults
// of the disk and of the input named, what a failed run leaves, and runs
// refused while one runs or when they would write over their pictures.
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

using Matrix = cv::Matx33d;
Q_DECLARE_METATYPE(Matrix)

namespace {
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
} // namespace

using stitchmodel::Algorithm;
using stitchmodel::current;
using stitchmodel::kFirstOrigin;
using stitchmodel::kPictureSize;
using stitchmodel::setAlgorithm;

class TestStitchingRun : public StitchingModelTest {
    Q_OBJECT
private slots:
    void initTestCase() { makeScene(); }
    void cleanupTestCase() { restorePump(); }
    void init() { beginFunction(); }


    void stitchedResultMatchesGroundTruth_data();
    void stitchedResultMatchesGroundTruth();
    void runProgressAndOptionalFiles_data();
    void runProgressAndOptionalFiles();
    void runLogHasCrLfAndSurvivesUnwritablePath();
    void diskFaultsAreNamed_data();
    void diskFaultsAreNamed();
    void failedRunsNameTheCause_data();
    void failedRunsNameTheCause();
    void germanProgressHasTheDecimalComma();
    void runNamesItsUnwrittenSettingsFile();
    void failedRunRemovesWhatItWrote_data();
    void failedRunRemovesWhatItWrote();
    void transparentPixelsAreNoPicture_data();
    void transparentPixelsAreNoPicture();
    void secondRunInsideARunIsRefused();
    void runNeverWritesOverItsPictures_data();
    void runNeverWritesOverItsPictures();
};

void TestStitchingRun::stitchedResultMatchesGroundTruth_data()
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

void TestStitchingRun::stitchedResultMatchesGroundTruth()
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

void TestStitchingRun::runProgressAndOptionalFiles_data()
{
    QTest::addColumn<bool>("saveMatches");
    QTest::addColumn<int>("blendStart");
    QTest::newRow("without match pictures") << false << 40;
    QTest::newRow("with match pictures") << true << 45;
}

void TestStitchingRun::runProgressAndOptionalFiles()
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

void TestStitchingRun::runLogHasCrLfAndSurvivesUnwritablePath()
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

void TestStitchingRun::diskFaultsAreNamed_data() { writefaults::addRows(); }

// The result picture and the run log on a full disk and in a folder that
// refuses files: the run names both with why; in a folder that is gone it
// is refused at the start. Earlier files of those names stay as they were.
void TestStitchingRun::diskFaultsAreNamed()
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

void TestStitchingRun::failedRunsNameTheCause_data()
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

void TestStitchingRun::failedRunsNameTheCause()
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

// The progress and the end of a run in German: numbers with a decimal comma.
void TestStitchingRun::germanProgressHasTheDecimalComma()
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

// The run's own settings file on a full disk: the run goes on, and its
// result names the file with why; an earlier file of that name stays.
void TestStitchingRun::runNamesItsUnwrittenSettingsFile()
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

void TestStitchingRun::failedRunRemovesWhatItWrote_data()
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

void TestStitchingRun::failedRunRemovesWhatItWrote()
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

void TestStitchingRun::transparentPixelsAreNoPicture_data()
{
    QTest::addColumn<bool>("twoBands");
    QTest::newRow("single band") << false;
    QTest::newRow("two bands") << true;
}

void TestStitchingRun::transparentPixelsAreNoPicture()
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

void TestStitchingRun::secondRunInsideARunIsRefused()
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

void TestStitchingRun::runNeverWritesOverItsPictures_data()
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

void TestStitchingRun::runNeverWritesOverItsPictures()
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

VX_REGISTER_TEST(TestStitchingRun)
#include "tst_stitchingrun.moc"
