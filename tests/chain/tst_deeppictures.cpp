// Scanner pictures of every depth through the real chain: a 16-bit or
// floating-point file made from an 8-bit picture gives every stage the same
// image and the same contours as the 8-bit file itself.
#include <QtTest>
#include <algorithm>

#include "ChainFixture.h"
#include "TestMain.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRas.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

using chaintest::Chain;

namespace {

// What the chain made of one file: every raster stage's output and the
// detected polygons, sorted so that hash order does not matter.
struct ChainResult {
    QList<cv::Mat> stages; // positions 1 to 8
    QList<QList<QPointF>> polygons;
};

ChainResult runChain(const QString &path)
{
    Chain chain;
    ChainResult result;
    if (!chain.model->getOpInpToRasImage()->loadImage(path))
        return result;
    result.stages << chain.model->getOpInpToRasImage()->getOutputImage();
    for (int position = 2; position <= 8; ++position)
        result.stages << chain.model->getRasterFilter(position)->getOutputImage();
    result.polygons = chaintest::polygonVertices(chain.model->getOpRasToVecFindAndApproxContours()->getOutput());
    for (QList<QPointF> &polygon : result.polygons)
        std::sort(polygon.begin(), polygon.end(),
                  [](const QPointF &a, const QPointF &b) { return qMakePair(a.x(), a.y()) < qMakePair(b.x(), b.y()); });
    std::sort(result.polygons.begin(), result.polygons.end(), [](const QList<QPointF> &a, const QList<QPointF> &b) {
        return qMakePair(a.value(0).x(), a.value(0).y()) < qMakePair(b.value(0).x(), b.value(0).y());
    });
    return result;
}

// Grey background 200 with shapes just either side of the black-white
// threshold (125): 100 and 120 become contours, 130 does not. A conversion
// that stretched the values found (100..200) would turn 130 black as well.
cv::Mat scan(int channels)
{
    cv::Mat grey(60, 80, CV_8UC1, cv::Scalar(200));
    cv::rectangle(grey, cv::Rect(5, 5, 20, 15), cv::Scalar(100), cv::FILLED);
    cv::circle(grey, cv::Point(50, 15), 9, cv::Scalar(120), cv::FILLED);
    cv::rectangle(grey, cv::Rect(10, 35, 25, 18), cv::Scalar(130), cv::FILLED);
    if (channels == 1)
        return grey;
    cv::Mat colour;
    cv::cvtColor(grey, colour, channels == 4 ? cv::COLOR_GRAY2BGRA : cv::COLOR_GRAY2BGR);
    // A coloured shape whose grey value (about 90) lies below the threshold.
    cv::rectangle(colour, cv::Rect(50, 35, 20, 18), cv::Scalar(40, 60, 160, 255), cv::FILLED);
    return colour;
}

} // namespace

class TestDeepPictures : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void init() { vxtest::clearSettingsStore(); }

    void sameContoursAsEightBit_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("channels");

        QTest::newRow("16-bit grey png") << "png" << int(CV_16U) << 1;
        QTest::newRow("16-bit colour png") << "png" << int(CV_16U) << 3;
        QTest::newRow("16-bit colour png with alpha") << "png" << int(CV_16U) << 4;
        QTest::newRow("16-bit grey tiff") << "tiff" << int(CV_16U) << 1;
        QTest::newRow("16-bit colour tiff") << "tiff" << int(CV_16U) << 3;
        QTest::newRow("float grey tiff") << "tiff" << int(CV_32F) << 1;
        QTest::newRow("float colour tiff") << "tiff" << int(CV_32F) << 3;
    }

    void sameContoursAsEightBit()
    {
        QFETCH(QString, extension);
        QFETCH(int, depth);
        QFETCH(int, channels);

        const cv::Mat eight = scan(channels);
        const QString eightPath = chaintest::writePicture(m_dir.filePath("eight." + extension), eight);
        cv::Mat deep;
        eight.convertTo(deep, CV_MAKETYPE(depth, channels), depth == CV_16U ? 257.0 : 1.0 / 255.0);
        const QString deepPath = m_dir.filePath("deep." + extension);
        // Uncompressed: OpenCV stores floating-point colour TIFFs as lossy LogLuv otherwise.
        QVERIFY(!eightPath.isEmpty());
        QVERIFY(cv::imwrite(deepPath.toStdString(), deep, {cv::IMWRITE_TIFF_COMPRESSION, 1}));

        const ChainResult expected = runChain(eightPath);
        const ChainResult actual = runChain(deepPath);
        // The 8-bit picture gives three contours: two grey shapes and, in
        // colour, the coloured one; the shape at 130 stays white.
        QCOMPARE(expected.polygons.size(), channels == 1 ? 2 : 3);
        QCOMPARE(actual.polygons, expected.polygons);

        // Every layer the view can show holds the same 8-bit picture.
        QCOMPARE(actual.stages.size(), expected.stages.size());
        for (int i = 0; i < expected.stages.size(); ++i) {
            QVERIFY2(actual.stages.at(i).depth() == CV_8U, qPrintable(QString("layer %1").arg(i + 1)));
            QVERIFY2(chaintest::sameImage(actual.stages.at(i), expected.stages.at(i)),
                     qPrintable(QString("layer %1").arg(i + 1)));
        }
    }
};

VX_REGISTER_TEST(TestDeepPictures)
#include "tst_deeppictures.moc"
