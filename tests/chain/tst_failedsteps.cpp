// A step of the main chain that fails: its layer is marked and shows no
// picture, the failure is said once, no contours go on to the drawing from
// it, and every save refuses, naming the step, until the step computes
// again. Over every picture-sized allocation of the chain failing in turn,
// Save as G-code writes the file of a run with enough memory or nothing.
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <opencv2/imgproc.hpp>

#include "AllocationFaults.h"
#include "ChainFixture.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/IoTestSupport.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasColorExchange.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

using chaintest::Chain;

namespace {

const char *const kSaidOnce = "Nothing can be saved until the step computes again.";
const char *const kNotSaved = "The file was not saved.";

// 200 x 150, two black rectangles on white: two contours.
cv::Mat board()
{
    cv::Mat image(150, 200, CV_8UC3, cv::Scalar::all(255));
    cv::rectangle(image, cv::Rect(20, 30, 60, 40), cv::Scalar::all(0), cv::FILLED);
    cv::rectangle(image, cv::Rect(110, 60, 70, 70), cv::Scalar::all(0), cv::FILLED);
    return image;
}

QStringList warnings(const ScriptedUserDialogs &dialogs)
{
    QStringList texts;
    for (const ScriptedUserDialogs::Call &call : dialogs.calls)
        if (call.kind == "warning")
            texts << call.text;
    return texts;
}

QString layerText(Chain &chain, int comboPosition, int index)
{
    const auto *combo = qobject_cast<QComboBox *>(chain.model->getToolBarWidgets().value(comboPosition));
    return combo ? combo->itemText(index) : QString();
}

} // namespace

class TestFailedSteps : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void load(Chain &chain)
    {
        const QString path = chaintest::writePicture(m_dir.filePath("in/board.png"), board());
        QVERIFY(chain.model->getOpInpToRasImage()->loadImage(path));
    }
    // Save as G-code, the way the user does it.
    void saveGCode(Chain &chain, ScriptedUserDialogs &dialogs, const QString &path)
    {
        QFile::remove(path);
        dialogs.calls.clear();
        dialogs.fileNames = QStringList{path};
        dialogs.selectedFilter = "*.dxf";
        chain.controller->saveImageAndGetPath();
    }

private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        QVERIFY(m_dir.isValid());
    }
    void failedStepIsMarkedSaidOnceAndKeptOutOfTheDrawing();
    void memoryRunningOutBeforeSavingGCode();
};

void TestFailedSteps::failedStepIsMarkedSaidOnceAndKeptOutOfTheDrawing()
{
    Chain chain;
    ScriptedUserDialogs dialogs;
    load(chain);
    OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
    const QList<QUuid> drawn = drawing->getOutputElements().keys();
    QCOMPARE(drawn.size(), 10); // two rectangles: four points and a polygon each
    QStringList chainFailures;
    chain.controller->getObservableChainFailure().subscribe(
        [&chainFailures](const QString &failure) { chainFailures << failure; });

    // A deviation OpenCV refuses: the blur step fails with OpenCV's reason.
    OpRasToRasBlur *blur = chain.model->getOpRasToRasBlur();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    blur->setKernelDeviation(-2.0);
    const QString failure = chain.controller->getChainFailure();
    QVERIFY2(failure.startsWith("The blur step failed: "), qPrintable(failure));
    QCOMPARE(layerText(chain, 1, 4), QString("Blur (failed)"));
    QCOMPARE(layerText(chain, 1, 5), QString("Color Exchange"));
    QVERIFY(blur->getOutputImage().empty());
    QVERIFY(chain.model->getOpRasToVecFindAndApproxContours()->getOutput().isEmpty());
    QCOMPARE(drawing->getOutputElements().keys(), drawn); // the drawing keeps its contours
    QCOMPARE(warnings(dialogs), QStringList()); // not from inside the chain's run
    QTRY_COMPARE(warnings(dialogs), QStringList{failure + "\n" + kSaidOnce});

    // Failing again for the same reason is not said again; nothing is saved.
    dialogs.calls.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    blur->setKernelDeviation(-3.0);
    QCoreApplication::processEvents();
    QCOMPARE(warnings(dialogs), QStringList());
    const QString path = m_dir.filePath("out.gcode");
    saveGCode(chain, dialogs, path);
    QCOMPARE(warnings(dialogs), QStringList{failure + "\n" + kNotSaved});
    QCOMPARE(dialogs.count("getSaveFileName"), 0);
    QVERIFY(!QFile::exists(path));

    // The next computation that succeeds clears it all.
    blur->setKernelDeviation(1.0);
    QCOMPARE(chain.controller->getChainFailure(), QString());
    QCOMPARE(chainFailures, QStringList({QString(), failure, QString()}));
    QCOMPARE(layerText(chain, 1, 4), QString("Blur"));
    QCOMPARE(drawing->getOutputElements().size(), 10);
    QVERIFY(drawing->getOutputElements().keys() != drawn); // new contours went on
    saveGCode(chain, dialogs, path);
    QCOMPARE(warnings(dialogs), QStringList());
    QVERIFY(iotest::readAll(path).contains("G1"));
}

// Each picture-sized allocation of the chain failing in turn, for all of
// them: Save as G-code then writes the very file of a run with enough
// memory, or writes nothing and names the step that ran out.
void TestFailedSteps::memoryRunningOutBeforeSavingGCode()
{
    Chain chain;
    ScriptedUserDialogs dialogs;
    // A colour exchange that computes (near-black to black) rather than
    // passing the picture on untouched.
    chain.model->getOpRasToRasColorExchange()->setColorRange({10, 10, 10, 0});
    load(chain);
    const QString path = m_dir.filePath("out.gcode");
    saveGCode(chain, dialogs, path);
    const QByteArray reference = iotest::readAll(path);
    QVERIFY(reference.contains("G1"));

    // The chain from its first step on, as a newly loaded picture runs it.
    const cv::Mat picture = chain.model->getOpInpToRasImage()->getOutputImage();
    OpRasToRasCameraCalib *first = chain.model->getOpRasToRasCameraCalib();
    const auto large = [](double bytes) { return bytes >= 200 * 150; };
    std::atomic<int> allocations{0};
    {
        const allocationfaults::FailingAllocation counting([&](double bytes, int) {
            allocations += large(bytes);
            return false;
        });
        first->setInput(picture);
    }
    QVERIFY(allocations > 0);

    const QRegularExpression stepFailed("^(The .+ step) failed: there is not enough memory\\.$");
    QSet<QString> failedSteps;
    const allocationfaults::QuietLog quiet;
    for (int failing = 1; failing <= allocations; ++failing) {
        const QString at = QString("allocation %1 of %2").arg(failing).arg(allocations.load());
        dialogs.calls.clear();
        {
            std::atomic<int> seen{0};
            const allocationfaults::FailingAllocation allocation(
                [&](double bytes, int) { return large(bytes) && ++seen == failing; });
            first->setInput(picture);
        }
        QCoreApplication::processEvents();
        const QString failure = chain.controller->getChainFailure();
        // Said at most once, with the failure the chain holds.
        const QStringList said = warnings(dialogs);
        QVERIFY2(said.isEmpty() || said == QStringList{failure + "\n" + kSaidOnce}, qPrintable(at));

        saveGCode(chain, dialogs, path);
        if (failure.isEmpty()) {
            QVERIFY2(warnings(dialogs).isEmpty(), qPrintable(at + ": " + warnings(dialogs).join('\n')));
            QVERIFY2(iotest::readAll(path) == reference, qPrintable(at));
            continue;
        }
        const QRegularExpressionMatch match = stepFailed.match(failure);
        QVERIFY2(match.hasMatch(), qPrintable(at + ": " + failure));
        failedSteps << match.captured(1);
        QVERIFY2(warnings(dialogs) == QStringList{failure + "\n" + kNotSaved}, qPrintable(at));
        QVERIFY2(!QFile::exists(path), qPrintable(at));
    }
    // The steps that compute here (undistortion and edges are off, the mask
    // covers the whole picture).
    QStringList named = failedSteps.values();
    named.sort();
    QCOMPARE(named, QStringList({"The black-and-white step", "The blur step", "The colour exchange step",
                                 "The colour inversion step", "The contour step"}));
}

VX_REGISTER_TEST(TestFailedSteps)
#include "tst_failedsteps.moc"
