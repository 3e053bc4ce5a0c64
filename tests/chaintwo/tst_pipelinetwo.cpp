// The second chain for stitched pictures: the files it writes from a board
// picture (read back with ezdxf), its fixed values against whatever the main
// chain stored, the main chain's settings left untouched, and failures
// (a step running out of memory in any of its allocations too) reported to
// the caller, naming the step, with the earlier output left as it was.
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <opencv2/imgproc.hpp>

#include "AllocationFaults.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "io/IoTestSupport.h"
#include "pipeline/ControllerPipelineTwo.h"
#include "pipeline/ModelPipelineTwo.h"

namespace {

// A 200x100 board: white with a black rectangle (50,30)-(149,69).
cv::Mat boardPicture()
{
    cv::Mat image(100, 200, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(image, cv::Point(50, 30), cv::Point(149, 69), cv::Scalar(0, 0, 0), cv::FILLED);
    return image;
}

// The corners the chain finds for the board (scene units, y down).
const QList<QPointF> kCorners{{50, 31}, {51, 69}, {149, 68}, {148, 30}};

bool sameCorners(QList<QPointF> actual, const QList<QPointF> &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (const QPointF &e : expected) {
        auto near = std::find_if(actual.begin(), actual.end(),
                                 [&](const QPointF &a) { return qAbs(a.x() - e.x()) <= 1 && qAbs(a.y() - e.y()) <= 1; });
        if (near == actual.end())
            return false;
        actual.erase(near);
    }
    return true;
}

QString settingsFile() { return QSettings(vx::kOrganisation, vx::kApplication).fileName(); }

// Runs a fresh chain the way the stitching module does, then tears it down.
bool runChain(const cv::Mat &image, const QString &folder, const QString &name, ModelScaleFactor *scale,
              QString *failure = nullptr)
{
    ControllerPipelineTwo controller(new ModelPipelineTwo(scale));
    return controller.executePipeline(image, folder, name, failure);
}

// (x, 400 - Y) of every feed move: the scene points the G-code came from.
QList<QPointF> gcodeScenePoints(const QByteArray &gcode)
{
    QList<QPointF> points;
    static const QRegularExpression move("^G1 X(\\S+)\\s+Y(\\S+)$");
    for (const QByteArray &line : gcode.split('\n')) {
        const auto m = move.match(QString::fromLatin1(line));
        if (m.hasMatch())
            points << QPointF(m.captured(1).toDouble(), 400 - m.captured(2).toDouble());
    }
    return points;
}

QStringList infoLog;
void recordMessages(QtMsgType, const QMessageLogContext &, const QString &message) { infoLog << message; }

} // namespace

class TestPipelineTwo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void boardToDxfAndGCode();
    void storedMainChainValuesHaveNoInfluence_data();
    void storedMainChainValuesHaveNoInfluence();
    void emptyPicture();
    void failures_data();
    void failures();
    void memoryRunningOutInAnyStep();
    void scaleFactorStaysWithCaller();

private:
    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path() + "/"; }
};

void TestPipelineTwo::init()
{
    vxtest::clearSettingsStore();
    QVERIFY(m_dir.isValid());
}

void TestPipelineTwo::boardToDxfAndGCode()
{
    ModelScaleFactor scale("ChainTwoTest");
    QVERIFY(runChain(boardPicture(), folder(), "board", &scale));

    IOTEST_READ_DXF(dxf, folder() + "board.dxf");
    const QJsonArray entities = dxf.value("entities").toArray();
    QCOMPARE(entities.size(), 1);
    const QJsonObject polyline = entities.first().toObject();
    QCOMPARE(polyline.value("type").toString(), QString("LWPOLYLINE"));
    QVERIFY(polyline.value("closed").toBool());
    QList<QPointF> corners;
    for (const QJsonValue &p : polyline.value("points").toArray())
        corners << QPointF(p.toArray().at(0).toDouble(), -p.toArray().at(1).toDouble()); // DXF has y up
    QVERIFY2(sameCorners(corners, kCorners), qPrintable(QString::fromUtf8(QJsonDocument(polyline).toJson())));

    // The G-code cuts the same corners from the fixed origin 400, back to the first.
    QList<QPointF> moves = gcodeScenePoints(iotest::readAll(folder() + "board.gcode"));
    QCOMPARE(moves.size(), 5);
    QCOMPARE(moves.last(), moves.first());
    moves.removeLast();
    QVERIFY(sameCorners(moves, kCorners));
}

void TestPipelineTwo::storedMainChainValuesHaveNoInfluence_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::newRow("blur deviation 7") << QVariantMap{{"gaussianBlurKernelDeviationInX", 7.0}};
    QTest::newRow("epsilon 1, all contours")
        << QVariantMap{{"FindAndApproxContoursEpsilon", 1.0}, {"FindAndApproxContoursRetrievalModeV2_0_3", 1}};
    QTest::newRow("threshold 30, automatic one found") << QVariantMap{{"binaryThreshold", 30.0}};
    QTest::newRow("filters switched off")
        << QVariantMap{{"gaussianBlurActive", false}, {"binaryActive", false}, {"invertColorsActive", false}};
    QTest::newRow("contour finder switched off") << QVariantMap{{"FindAndApproxContoursActive", false}};
    QTest::newRow("manual sending") << QVariantMap{{"OutputBehaviorSendManually", true}};
    QTest::newRow("own export origin 100") << QVariantMap{{"PullExport_2_ZeroOffsetY", 100}};
}

void TestPipelineTwo::storedMainChainValuesHaveNoInfluence()
{
    QFETCH(QVariantMap, stored);
    ModelScaleFactor scale("ChainTwoTest");
    QVERIFY(runChain(boardPicture(), folder(), "defaults", &scale));
    const QByteArray expected = iotest::readAll(folder() + "defaults.gcode");
    QVERIFY(!gcodeScenePoints(expected).isEmpty());

    {
        QSettings settings(vx::kOrganisation, vx::kApplication);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
    }
    const QByteArray before = iotest::readAll(settingsFile());
    QVERIFY(!before.isEmpty());

    QVERIFY(runChain(boardPicture(), folder(), "stored", &scale));
    QCOMPARE(iotest::readAll(folder() + "stored.gcode"), expected);
    // The forced values stay in the second chain.
    QCOMPARE(iotest::readAll(settingsFile()), before);
}

void TestPipelineTwo::emptyPicture()
{
    ModelScaleFactor scale("ChainTwoTest");
    QVERIFY(runChain(cv::Mat(), folder(), "empty", &scale));
    IOTEST_READ_DXF(dxf, folder() + "empty.dxf");
    QCOMPARE(dxf.value("entities").toArray().size(), 0);
    const QByteArray gcode = iotest::readAll(folder() + "empty.gcode");
    QVERIFY(gcode.contains("M02"));
    QVERIFY(gcodeScenePoints(gcode).isEmpty());
}

void TestPipelineTwo::failures_data()
{
    QTest::addColumn<int>("imageType");
    QTest::addColumn<bool>("unwritableFolder");
    QTest::addColumn<QString>("failedStep");
    // OpenCV finds no contours in a 16-bit picture.
    QTest::newRow("16-bit picture") << CV_16UC3 << false << "The contour step";
    QTest::newRow("two-channel picture") << CV_8UC2 << false << "The black-and-white step";
    QTest::newRow("folder cannot be written") << CV_8UC3 << true << QString();
}

void TestPipelineTwo::failures()
{
    QFETCH(int, imageType);
    QFETCH(bool, unwritableFolder);
    QFETCH(QString, failedStep);

    // An earlier run's files, which must not pass for this run's.
    for (const QString &suffix : QStringList{".dxf", ".gcode"}) {
        QFile stale(folder() + "board" + suffix);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("earlier run");
    }
    QString target = folder();
    if (unwritableFolder) {
        // Below a plain file nothing can be created.
        target = folder() + "board.dxf/";
    }
    cv::Mat image(100, 200, imageType, cv::Scalar::all(1000));
    if (imageType == CV_8UC3)
        image = boardPicture();

    ModelScaleFactor scale("ChainTwoTest");
    infoLog.clear();
    QString failure;
    const QtMessageHandler previous = qInstallMessageHandler(recordMessages);
    const bool ok = runChain(image, target, "board", &scale, &failure);
    qInstallMessageHandler(previous);

    QVERIFY(!ok);
    // The step that failed is named, with OpenCV's reason.
    if (!failedStep.isEmpty())
        QVERIFY2(failure.startsWith(failedStep + " failed: ") && failure.size() > failedStep.size() + 9,
                 qPrintable(failure));
    else
        QVERIFY2(failure.contains(target + "board.dxf"), qPrintable(failure));
    QVERIFY(infoLog.contains("ControllerPipelineTwo:executePipeline() : " + failure));
    // The caller reports the failure; the earlier pair stays as it was, and
    // nothing is left beside it.
    for (const QString &suffix : QStringList{".dxf", ".gcode"})
        QCOMPARE(iotest::readAll(folder() + "board" + suffix), QByteArray("earlier run"));
    QCOMPARE(QDir(folder()).entryList({"board*"}, QDir::Files | QDir::Hidden),
             QStringList({"board.dxf", "board.gcode"}));
    if (unwritableFolder)
        QVERIFY(!QFile::exists(target + "board.dxf"));
}

// Every picture-sized allocation of the chain failing in turn: both files
// are byte for byte those of a run with enough memory, or neither is
// written and the step that ran out is named. A step that swallowed its
// failure would send on a picture it did not make.
void TestPipelineTwo::memoryRunningOutInAnyStep()
{
    ModelScaleFactor scale("ChainTwoTest");
    const cv::Mat picture = boardPicture();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + "/";
    const auto large = [](double bytes) { return bytes >= 200 * 100; };
    std::atomic<int> allocations{0};
    {
        const allocationfaults::FailingAllocation counting([&](double bytes, int) {
            allocations += large(bytes);
            return false;
        });
        QVERIFY(runChain(picture, folder, "reference", &scale));
    }
    const QByteArray dxf = iotest::readAll(folder + "reference.dxf");
    const QByteArray gcode = iotest::readAll(folder + "reference.gcode");
    QCOMPARE(gcodeScenePoints(gcode).size(), 5);

    const QRegularExpression stepFailed("^(The .+ step) failed: there is not enough memory\\.$");
    QSet<QString> failedSteps;
    const allocationfaults::QuietLog quiet;
    for (int failing = 1; failing <= allocations; ++failing) {
        const QString at = QString("allocation %1 of %2").arg(failing).arg(allocations.load());
        QString failure;
        bool ok = false;
        {
            std::atomic<int> seen{0};
            const allocationfaults::FailingAllocation allocation(
                [&](double bytes, int) { return large(bytes) && ++seen == failing; });
            ok = runChain(picture, folder, "board", &scale, &failure);
        }
        if (ok) {
            QVERIFY2(iotest::readAll(folder + "board.dxf") == dxf, qPrintable(at));
            QVERIFY2(iotest::readAll(folder + "board.gcode") == gcode, qPrintable(at));
            for (const char *suffix : {".dxf", ".gcode"})
                QVERIFY(QFile::remove(folder + "board" + suffix));
            continue;
        }
        const QRegularExpressionMatch match = stepFailed.match(failure);
        QVERIFY2(match.hasMatch(), qPrintable(at + ": " + failure));
        failedSteps << match.captured(1);
        QVERIFY2(QDir(folder).entryList({"board*"}, QDir::Files | QDir::Hidden).isEmpty(), qPrintable(at));
    }
    QStringList named = failedSteps.values();
    named.sort();
    QCOMPARE(named, QStringList({"The black-and-white step", "The blur step", "The colour inversion step",
                                 "The contour step"}));
}

void TestPipelineTwo::scaleFactorStaysWithCaller()
{
    QPointer<ModelScaleFactor> scale = new ModelScaleFactor("ChainTwoTest");
    scale->setScaleFactor(0.5); // centimetres per pixel: the export writes x * 0.5
    QVERIFY(runChain(boardPicture(), folder(), "scaled", scale));
    QVERIFY(!scale.isNull());
    const QList<QPointF> moves = gcodeScenePoints(iotest::readAll(folder() + "scaled.gcode"));
    QVERIFY(!moves.isEmpty());
    for (const QPointF &p : moves)
        QVERIFY2(p.x() <= 149 * 0.5 + 1, qPrintable(QString::number(p.x())));
    delete scale;
}

VX_REGISTER_TEST(TestPipelineTwo)
#include "tst_pipelinetwo.moc"
