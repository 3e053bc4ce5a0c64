// Stitching runs and memory: runs that cannot fit are refused before they
// start, the figures are told apart, and memory running out mid-run is said
// in the user's language.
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

using stitchmodel::kPictureSize;

class TestStitchingMemory : public StitchingModelTest {
    Q_OBJECT
private slots:
    void initTestCase() { makeScene(); }
    void cleanupTestCase() { restorePump(); }
    void init() { beginFunction(); }


    void runsThatDoNotFitInMemoryAreRefused_data();
    void runsThatDoNotFitInMemoryAreRefused();
    void memoryFiguresAreToldApart_data();
    void memoryFiguresAreToldApart();
    void memoryRunningOutIsSaidInTheUsersLanguage_data();
    void memoryRunningOutIsSaidInTheUsersLanguage();
};

void TestStitchingMemory::runsThatDoNotFitInMemoryAreRefused_data()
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

void TestStitchingMemory::runsThatDoNotFitInMemoryAreRefused()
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

void TestStitchingMemory::memoryFiguresAreToldApart_data()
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

void TestStitchingMemory::memoryFiguresAreToldApart()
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

void TestStitchingMemory::memoryRunningOutIsSaidInTheUsersLanguage_data()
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
void TestStitchingMemory::memoryRunningOutIsSaidInTheUsersLanguage()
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

VX_REGISTER_TEST(TestStitchingMemory)
#include "tst_stitchingmemory.moc"
