// Stored values of the chain's operators and the layer choice, as a hand-
// edited or damaged settings file holds them: a value outside its control's
// range falls back to the default with one warning, the operator works with
// the cleaned value, and the cleaned value is what is written back.
#include <QColor>
#include <QtTest>
#include <functional>
#include <limits>

#include "ChainFixture.h"
#include "TestMain.h"
#include "drawing/PictureHeader.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasColorExchange.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToRasMask.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

namespace {

using Getter = std::function<QVariant(const ModelPipeline &)>;

// The value the program works with, per key.
const QHash<QString, Getter> &getters()
{
    // Built once on first use by a lambda that runs immediately. Each key must match the stored
    // settings key exactly, including case and spelling, because cleanedAtLoad first checks that
    // its key is present here.
    static const QHash<QString, Getter> table = [] {
        QHash<QString, Getter> g;
        g["gaussianBlurActive"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasBlur()->isActive()); };
        g["gaussianBlurKernelDeviationInX"] = [](const ModelPipeline &m) {
            return QVariant(m.getOpRasToRasBlur()->getKernelDeviation());
        };
        g["binaryActive"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasBinary()->isActive()); };
        g["binaryThreshold"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasBinary()->getThreshold()); };
        g["cannyActive"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasCanny()->isActive()); };
        g["cannyThreshold1"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasCanny()->getThreshold1()); };
        g["cannyThreshold2"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasCanny()->getThreshold2()); };
        g["cannyApertureSize"] = [](const ModelPipeline &m) {
            return QVariant(m.getOpRasToRasCanny()->getApertureSizeIndex());
        };
        g["cannyL2Gradient"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasCanny()->isL2Gradient()); };
        g["rectMaskActive"] = [](const ModelPipeline &m) { return QVariant(m.getOpRasToRasMask()->isActive()); };
        g["invertColorsActive"] = [](const ModelPipeline &m) {
            return QVariant(m.getOpRasToRasInvertColors()->isActive());
        };
        g["cameraCalibrationActive"] = [](const ModelPipeline &m) {
            return QVariant(m.getOpRasToRasCameraCalib()->isActive());
        };
        g["colorExchangeActive"] = [](const ModelPipeline &m) {
            return QVariant(m.getOpRasToRasColorExchange()->isActive());
        };
        // Channel letters follow index order, so i = 2 gives the keys ending in "R". For example,
        // "colorToChangeR" reads value(2) of getColorToChange().
        const char *channels = "BGRA";
        for (int i = 0; i < 4; ++i) {
            // i is captured by value, so each getter keeps its own channel after the loop has
            // moved on.
            g[QString("colorToChange") + channels[i]] = [i](const ModelPipeline &m) {
                return QVariant(m.getOpRasToRasColorExchange()->getColorToChange().value(i));
            };
            g[QString("colorRange") + channels[i]] = [i](const ModelPipeline &m) {
                return QVariant(m.getOpRasToRasColorExchange()->getColorRange().value(i));
            };
            // The replacement keys begin with a capital C, unlike the other two colour-exchange
            // groups.
            g[QString("ColorReplacement") + channels[i]] = [i](const ModelPipeline &m) {
                return QVariant(m.getOpRasToRasColorExchange()->getColorReplacement().value(i));
            };
        }
        // Shared accessor for the contour operator. The getters below copy it in through [=].
        auto contours = [](const ModelPipeline &m) { return m.getOpRasToVecFindAndApproxContours(); };
        g["FindAndApproxContoursActive"] = [=](const ModelPipeline &m) { return QVariant(contours(m)->isActive()); };
        g["FindAndApproxContoursRetrievalModeV2_0_3"] = [=](const ModelPipeline &m) {
            return QVariant(contours(m)->getRetrievalMode());
        };
        g["FindAndApproxContoursApproximationMethod"] = [=](const ModelPipeline &m) {
            return QVariant(contours(m)->getApproximationMethod());
        };
        g["FindAndApproxContoursEpsilon"] = [=](const ModelPipeline &m) { return QVariant(contours(m)->getEpsilon()); };
        g["FindAndApproxContoursClosed"] = [=](const ModelPipeline &m) { return QVariant(contours(m)->isClosed()); };
        g["FindAndApproxContours_LineThicknessForAllContours"] = [=](const ModelPipeline &m) {
            return QVariant(contours(m)->getLineThickness());
        };
        g["FindAndApproxContoursColorForAllContoursRed"] = [=](const ModelPipeline &m) {
            return QVariant(contours(m)->getLineColor().red());
        };
        g["FindAndApproxContoursColorForAllContoursGreen"] = [=](const ModelPipeline &m) {
            return QVariant(contours(m)->getLineColor().green());
        };
        g["FindAndApproxContoursColorForAllContoursBlue"] = [=](const ModelPipeline &m) {
            return QVariant(contours(m)->getLineColor().blue());
        };
        // The send-manually flag is read from the contour operator, not from the export operator.
        g["OutputBehaviorSendManually"] = [=](const ModelPipeline &m) {
            return QVariant(contours(m)->isSendManually());
        };
        // The layer keys read the model's current view indexes rather than any operator value.
        g["setImageInViewIndex"] = [](const ModelPipeline &m) { return QVariant(m.getImageInViewIndex()); };
        g["setVectorInViewIndex"] = [](const ModelPipeline &m) { return QVariant(m.getVectorInViewIndex()); };
        // The granularity and zero-offset keys read the export operator's current values.
        g["PullExport_1_SplineAsPolylinieGranularityValue"] = [](const ModelPipeline &m) {
            return QVariant(m.getOpVecToOutPullExport()->getSplineAsPolylinieGranularityValue());
        };
        g["PullExport_1_ZeroOffsetY"] = [](const ModelPipeline &m) {
            return QVariant(m.getOpVecToOutPullExport()->getZeroOffsetY());
        };
        return g;
    }();
    return table;
}

// Warnings about stored settings, collected while a test runs.
QStringList g_warnings;
// Holds the handler that was active before init installed collectWarnings. Other messages are
// forwarded to it, and cleanup puts it back.
QtMessageHandler g_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings starting with "Stored setting " are collected. Every other message goes to the
    // previous handler if there is one; with no previous handler, it is dropped.
    if (type == QtWarningMsg && message.startsWith("Stored setting "))
        g_warnings << message;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The same kind of value as expected, read from what was stored.
QVariant asKindOf(const QVariant &stored, const QVariant &expected)
{
    switch (expected.type()) {
    case QVariant::Bool:
        return stored.toString() == "true" || stored.toString() == "1";
    case QVariant::Double:
        return stored.toDouble();
    default:
        return stored.toInt();
    }
}

} // namespace

class TestStoredValues : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with an empty settings store and no collected warnings. The collecting
    // handler is installed for the length of one test.
    void init()
    {
        vxtest::clearSettingsStore();
        g_warnings.clear();
        g_previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void cleanup() { qInstallMessageHandler(g_previousHandler); }

    void cleanedAtLoad_data()
    {
        // Each row stores one key as text, then states the value the program should work with and
        // whether one warning is expected.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // as a hand-edited file holds it
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("warned");

        // Blur: a negative deviation made every run throw; a huge one froze the window.
        QTest::newRow("blur deviation negative") << "gaussianBlurKernelDeviationInX" << "-5" << QVariant(1.0) << true;
        QTest::newRow("blur deviation huge") << "gaussianBlurKernelDeviationInX" << "1000" << QVariant(1.0) << true;
        QTest::newRow("blur deviation not a number") << "gaussianBlurKernelDeviationInX" << "nan" << QVariant(1.0)
                                                     << true;
        QTest::newRow("blur deviation text") << "gaussianBlurKernelDeviationInX" << "wide" << QVariant(1.0) << true;
        // 12.5 lies inside the range. The next row shows 30 is accepted as the inclusive upper
        // end, while 1000 falls back to 1.0.
        QTest::newRow("blur deviation in range kept") << "gaussianBlurKernelDeviationInX" << "12.5" << QVariant(12.5)
                                                      << false;
        QTest::newRow("blur deviation upper end kept") << "gaussianBlurKernelDeviationInX" << "30" << QVariant(30.0)
                                                       << false;
        // "maybe" is no flag, so the stored value falls back to the default of true with a
        // warning. A well-formed "false" is kept without one.
        QTest::newRow("blur active not a flag") << "gaussianBlurActive" << "maybe" << QVariant(true) << true;
        QTest::newRow("blur active off kept") << "gaussianBlurActive" << "false" << QVariant(false) << false;

        // The threshold range runs from 0 to 255 with a default of 125: both 999 and -1 fall back
        // to it, while 200 stays.
        QTest::newRow("threshold above 255") << "binaryThreshold" << "999" << QVariant(125.0) << true;
        QTest::newRow("threshold negative") << "binaryThreshold" << "-1" << QVariant(125.0) << true;
        QTest::newRow("threshold kept") << "binaryThreshold" << "200" << QVariant(200.0) << false;
        // "2" is not accepted as a flag. The value falls back to true with a warning.
        QTest::newRow("black-white active not a flag") << "binaryActive" << "2" << QVariant(true) << true;

        // Both Canny thresholds accept 1000 and reject 1001 or negative values. Their defaults are
        // 100 and 300.
        QTest::newRow("canny threshold 1 above 1000") << "cannyThreshold1" << "1001" << QVariant(100.0) << true;
        QTest::newRow("canny threshold 2 negative") << "cannyThreshold2" << "-3" << QVariant(300.0) << true;
        QTest::newRow("canny threshold 2 kept") << "cannyThreshold2" << "1000" << QVariant(1000.0) << false;
        // Aperture index 2 is kept and 3 is rejected, with a fallback to index 0.
        QTest::newRow("canny aperture index 3") << "cannyApertureSize" << "3" << QVariant(0) << true;
        QTest::newRow("canny aperture index kept") << "cannyApertureSize" << "2" << QVariant(2) << false;
        // For Canny, "yes" and "on" are not flags. Both the active switch and the L2 switch fall
        // back to false.
        QTest::newRow("canny active not a flag") << "cannyActive" << "yes" << QVariant(false) << true;
        QTest::newRow("canny L2 not a flag") << "cannyL2Gradient" << "on" << QVariant(false) << true;

        QTest::newRow("mask active not a flag") << "rectMaskActive" << "x" << QVariant(true) << true;
        QTest::newRow("inversion active not a flag") << "invertColorsActive" << "x" << QVariant(true) << true;
        QTest::newRow("undistortion active not a flag") << "cameraCalibrationActive" << "x" << QVariant(false) << true;

        // Colour exchange: colours and tolerances are channel values.
        QTest::newRow("colour to change at the int limit") << "colorToChangeR" << "2147483647" << QVariant(0) << true;
        QTest::newRow("colour to change beyond int") << "colorToChangeG" << "99999999999" << QVariant(0) << true;
        QTest::newRow("colour range 256") << "colorRangeR" << "256" << QVariant(0) << true;
        QTest::newRow("colour range kept") << "colorRangeA" << "255" << QVariant(255) << false;
        QTest::newRow("replacement negative") << "ColorReplacementB" << "-1" << QVariant(0) << true;
        QTest::newRow("replacement kept") << "ColorReplacementG" << "17" << QVariant(17) << false;
        QTest::newRow("colour exchange active not a flag") << "colorExchangeActive" << "2" << QVariant(true) << true;

        // Retrieval mode 2 is rejected with a fallback to 1, and 0 is kept.
        QTest::newRow("retrieval mode 2") << "FindAndApproxContoursRetrievalModeV2_0_3" << "2" << QVariant(1) << true;
        QTest::newRow("retrieval mode kept") << "FindAndApproxContoursRetrievalModeV2_0_3" << "0" << QVariant(0)
                                             << false;
        // Approximation methods 4 and -1 both fall back to 3.
        QTest::newRow("approximation 4") << "FindAndApproxContoursApproximationMethod" << "4" << QVariant(3) << true;
        QTest::newRow("approximation negative") << "FindAndApproxContoursApproximationMethod" << "-1" << QVariant(3)
                                                << true;
        // An epsilon of 100 falls back to 3.0, while 7.5 is kept.
        QTest::newRow("epsilon 100") << "FindAndApproxContoursEpsilon" << "100" << QVariant(3.0) << true;
        QTest::newRow("epsilon kept") << "FindAndApproxContoursEpsilon" << "7.5" << QVariant(7.5) << false;
        QTest::newRow("contour closed not a flag") << "FindAndApproxContoursClosed" << "x" << QVariant(true) << true;
        // A line thickness of 11 falls back to 1.0.
        QTest::newRow("line thickness 11") << "FindAndApproxContours_LineThicknessForAllContours" << "11"
                                           << QVariant(1.0) << true;
        // Contour colour channels fall back per channel: red above 255 goes to 255, green below 0
        // goes to 0, and blue 40 is kept.
        QTest::newRow("contour red 300") << "FindAndApproxContoursColorForAllContoursRed" << "300" << QVariant(255)
                                         << true;
        QTest::newRow("contour green negative") << "FindAndApproxContoursColorForAllContoursGreen" << "-1"
                                                << QVariant(0) << true;
        QTest::newRow("contour blue kept") << "FindAndApproxContoursColorForAllContoursBlue" << "40" << QVariant(40)
                                           << false;
        QTest::newRow("send manually not a flag") << "OutputBehaviorSendManually" << "x" << QVariant(false) << true;

        // Layer choice: the entries of the two combo boxes.
        QTest::newRow("raster layer 42") << "setImageInViewIndex" << "42" << QVariant(0) << true;
        QTest::newRow("raster layer 9") << "setImageInViewIndex" << "9" << QVariant(0) << true;
        QTest::newRow("raster layer kept") << "setImageInViewIndex" << "8" << QVariant(8) << false;
        QTest::newRow("vector layer -7") << "setVectorInViewIndex" << "-7" << QVariant(0) << true;
        QTest::newRow("vector layer 4") << "setVectorInViewIndex" << "4" << QVariant(0) << true;
        QTest::newRow("vector layer kept") << "setVectorInViewIndex" << "3" << QVariant(3) << false;

        // Granularity accepts 20 and rejects 0 and 21, with a fallback to 1.
        QTest::newRow("export granularity 0") << "PullExport_1_SplineAsPolylinieGranularityValue" << "0" << QVariant(1)
                                              << true;
        QTest::newRow("export granularity 21") << "PullExport_1_SplineAsPolylinieGranularityValue" << "21"
                                               << QVariant(1) << true;
        QTest::newRow("export granularity kept") << "PullExport_1_SplineAsPolylinieGranularityValue" << "20"
                                                 << QVariant(20) << false;
        // A zero offset that is not a number falls back to 400, while a negative number such as
        // -250 is kept.
        QTest::newRow("zero offset not a number") << "PullExport_1_ZeroOffsetY" << "high" << QVariant(400) << true;
        QTest::newRow("zero offset kept") << "PullExport_1_ZeroOffsetY" << "-250" << QVariant(-250) << false;
    }

    void cleanedAtLoad()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QVariant, expected);
        QFETCH(bool, warned);
        // Guards against a data row whose key has no getter, which would otherwise call an empty
        // std::function.
        QVERIFY2(getters().contains(key), qPrintable(key));
        {
            // The block closes this QSettings after sync, so the stored text is written before the
            // model reads it.
            QSettings settings(vx::kOrganisation, vx::kApplication);
            settings.setValue(key, stored);
            settings.sync();
        }
        {
            // The model lives only in this block. It is destroyed before the stored value is read
            // back below.
            ModelPipeline model;
            model.loadSettings(); // the layer choice is read when the main window asks
            QCOMPARE(getters().value(key)(model), expected);
        }
        // One line names the key and the stored value; a good value says nothing.
        QStringList aboutKey;
        // The prefix includes the key and the exact stored text, so a warning about another key or
        // value does not count.
        for (const QString &w : qAsConst(g_warnings))
            if (w.startsWith(QString("Stored setting %1=%2 ").arg(key, stored)))
                aboutKey << w;
        QCOMPARE(aboutKey.size(), warned ? 1 : 0);
        // No warnings may appear about other keys: all collected warnings must be the ones about
        // this key.
        QCOMPARE(g_warnings.size(), aboutKey.size());

        QSettings settings(vx::kOrganisation, vx::kApplication);
        // Reads back what the load left in the settings. For example, stored "-5" for the blur
        // deviation must now read as 1.0, showing the cleaned value was written back.
        QCOMPARE(asKindOf(settings.value(key), expected), expected);
    }

    // The picture and calibration file limits: a value above what the
    // program survives is cleaned to the ceiling, once, and written back.
    void limitsHaveACeiling_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("warned");
        // A value above the ceiling becomes the ceiling. Zero, text or a negative value falls back
        // to the defaults 250 and 16 instead.
        const QString pictures = "maxPictureMegapixels";
        const int pictureCeiling = vx::kPictureLimitCeilingMegapixels;
        QTest::newRow("pictures at the int limit") << pictures << "2147483647" << pictureCeiling << true;
        QTest::newRow("pictures beyond int") << pictures << "99999999999" << pictureCeiling << true;
        // Exponent notation is still understood as a number far above the ceiling, so it is
        // clamped rather than treated as text.
        QTest::newRow("pictures in exponent notation") << pictures << "1e12" << pictureCeiling << true;
        QTest::newRow("pictures at the ceiling kept") << pictures << QString::number(pictureCeiling) << pictureCeiling
                                                       << false;
        QTest::newRow("pictures lowered kept") << pictures << "40" << 40 << false;
        QTest::newRow("pictures 0") << pictures << "0" << 250 << true;
        QTest::newRow("pictures text") << pictures << "many" << 250 << true;
        const QString files = "maxCalibrationFileMB";
        const int fileCeiling = OpRasToRasCameraCalib::kCalibrationFileCeilingMB;
        QTest::newRow("calibration file at the int limit") << files << "2147483647" << fileCeiling << true;
        QTest::newRow("calibration file at the ceiling kept") << files << QString::number(fileCeiling) << fileCeiling
                                                               << false;
        QTest::newRow("calibration file negative") << files << "-1" << 16 << true;
    }

    void limitsHaveACeiling()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(bool, warned);
        // The value is written without a sync. The limit functions read the settings themselves.
        QSettings(vx::kOrganisation, vx::kApplication).setValue(key, stored);
        // Picks the limit function by key. It is a lambda so that the second call below reads the
        // settings afresh.
        const auto limit = [&key] {
            return key == "maxPictureMegapixels" ? vx::pictureLimitMegapixels()
                                                 : OpRasToRasCameraCalib::calibrationFileLimitMB();
        };
        QCOMPARE(limit(), expected);
        QCOMPARE(g_warnings.size(), warned ? 1 : 0);
        // When a warning is expected, its text must begin with "Stored setting ", the key, "=",
        // the stored text and a space.
        if (warned)
            QVERIFY2(g_warnings.first().startsWith(QString("Stored setting %1=%2 ").arg(key, stored)),
                     qPrintable(g_warnings.first()));
        // A value above the ceiling is the ceiling from now on, quietly.
        if (warned && stored.toDouble() > expected) {
            // "1e12" converts to a double above the ceiling, so this branch runs. "0" and "many"
            // convert to 0, below their defaults, so they skip it.
            QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value(key).toInt(), expected);
            g_warnings.clear();
            QCOMPARE(limit(), expected);
            // The second read finds the ceiling already stored, so no new warning is raised.
            QVERIFY(g_warnings.isEmpty());
        }
    }

    // The colour exchange computes its bounds without overflowing, whatever
    // a caller passes: a colour at the int limit matches no pixel.
    void colourExchangeAtTheIntLimit()
    {
        // The operator is used on its own here, outside any chain.
        chaintest::clearSettings();
        OpRasToRasColorExchange op("Color_1");
        // Settings persistence is switched off before any setter runs.
        op.setPersistSettings(false);
        // Every pixel is pure red in BGR order, (0, 0, 255). Only the red channel matters for the
        // bounds checked below.
        const cv::Mat input(4, 4, CV_8UC3, cv::Scalar(0, 0, 255));
        op.setInput(input);
        op.setColorReplacement({9, 9, 9, 0});
        op.setColorRange({0, 0, 1, 0});
        // The colour at the int limit with a range of 1 must not overflow into a band that holds
        // 255, so no pixel changes.
        op.setColorToChange({0, 0, std::numeric_limits<int>::max(), 0});
        QVERIFY(chaintest::sameImage(op.getOutputImage(), input));
        op.setColorRange({0, 0, std::numeric_limits<int>::max(), 0});
        // The minimum int with the maximum range must not wrap into a band that holds 255, so the
        // input comes back unchanged.
        op.setColorToChange({0, 0, std::numeric_limits<int>::min(), 0});
        QVERIFY(chaintest::sameImage(op.getOutputImage(), input)); // bounds 0..0 in red
        // With 250 and a range at the int limit, red 255 falls inside the band, so every pixel
        // becomes (9, 9, 9).
        op.setColorToChange({0, 0, 250, 0});
        QVERIFY(chaintest::sameImage(op.getOutputImage(), cv::Mat(4, 4, CV_8UC3, cv::Scalar(9, 9, 9))));
    }
};

VX_REGISTER_TEST(TestStoredValues)
#include "tst_storedvalues.moc"
