// The tracer program itv on pictures drawn here: the SVG it writes is read
// back with Qt's XML reader and renderer and compared with the picture;
// standard output carries the success text and nothing else; bad command
// lines and unreadable pictures fail without output or result file.
#include <QTemporaryDir>

#include "TestMain.h"
#include "VectorizerTestSupport.h"

using vxtest::itvArguments;

namespace {

const QByteArray kSuccess = "Conversion successful.\n";

// 40x30 white with a black 15x12 square at (10, 8).
cv::Mat squarePicture(cv::Mat1b *expectedDark = nullptr)
{
    cv::Mat picture(30, 40, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(picture, cv::Rect(10, 8, 15, 12), cv::Scalar(0, 0, 0), cv::FILLED);
    if (expectedDark) {
        *expectedDark = cv::Mat1b(30, 40, uchar(0));
        cv::rectangle(*expectedDark, cv::Rect(10, 8, 15, 12), cv::Scalar(255), cv::FILLED);
    }
    return picture;
}

// 160x120 white with a black square, a black ring and a black dot inside
// the ring's hole: holes and islands for both stacking modes.
cv::Mat shapesPicture(cv::Mat1b &expectedDark)
{
    expectedDark = cv::Mat1b(120, 160, uchar(0));
    cv::rectangle(expectedDark, cv::Rect(10, 10, 40, 30), cv::Scalar(255), cv::FILLED);
    cv::circle(expectedDark, cv::Point(105, 65), 40, cv::Scalar(255), cv::FILLED);
    cv::circle(expectedDark, cv::Point(105, 65), 25, cv::Scalar(0), cv::FILLED);
    cv::circle(expectedDark, cv::Point(105, 65), 10, cv::Scalar(255), cv::FILLED);
    cv::Mat picture(120, 160, CV_8UC3, cv::Scalar(255, 255, 255));
    picture.setTo(cv::Scalar(0, 0, 0), expectedDark);
    return picture;
}

cv::Rect boundsOf(const cv::Mat1b &mask)
{
    std::vector<cv::Point> points;
    cv::findNonZero(mask, points);
    return points.empty() ? cv::Rect() : cv::boundingRect(points);
}

} // namespace

class TestItv : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(vxtest::itvProgram()).isExecutable(), qPrintable(vxtest::itvProgram()));
    }

    void squareTracesToOneClosedPath_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("pixel") << "pixel";
        QTest::newRow("polygon") << "polygon";
        QTest::newRow("spline") << "spline";
    }
    void squareTracesToOneClosedPath()
    {
        QFETCH(QString, mode);
        cv::Mat1b expected;
        QVERIFY(vxtest::writePicture(path("square.png"), squarePicture(&expected)));
        const QString svg = path("square-" + mode + ".svg");

        const auto result = vxtest::runProgram(
            vxtest::itvProgram(), itvArguments(path("square.png"), svg, {{"--colormode", "bw"}, {"--mode", mode}}));
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, kSuccess);

        const auto summary = vxtest::readSvg(svg);
        QVERIFY(summary.valid);
        QCOMPARE(summary.width, QString("40"));
        QCOMPARE(summary.height, QString("30"));
        QCOMPARE(summary.viewBox, QString("0 0 40 30"));
        QCOMPARE(summary.pathData.size(), 1);
        QCOMPARE(summary.fills, QStringList{"#000000"});
        const QString d = summary.pathData.first();
        QCOMPARE(d.count('M'), 1);
        QVERIFY2(d.startsWith('M') && d.endsWith('Z'), qPrintable(d));

        const QImage rendered = vxtest::renderSvg(svg);
        QCOMPARE(rendered.size(), QSize(40, 30));
        const cv::Rect bounds = boundsOf(vxtest::darkPixels(rendered));
        const cv::Rect square(10, 8, 15, 12);
        QVERIFY2(std::abs(bounds.x - square.x) <= 1 && std::abs(bounds.y - square.y) <= 1 &&
                     std::abs(bounds.br().x - square.br().x) <= 1 && std::abs(bounds.br().y - square.br().y) <= 1,
                 qPrintable(QString("bounds %1,%2 %3x%4").arg(bounds.x).arg(bounds.y).arg(bounds.width).arg(bounds.height)));
        QCOMPARE(vxtest::mismatches(vxtest::darkPixels(rendered), expected, 2), 0);
    }

    // Holes stay open and islands in them come back, in every mode.
    void renderedTraceMatchesPicture_data()
    {
        QTest::addColumn<QString>("colormode");
        QTest::addColumn<QString>("hierarchical");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("tolerance");
        for (const char *colormode : {"bw", "color"})
            for (const char *hierarchical : {"stacked", "cutout"})
                for (const char *mode : {"pixel", "polygon", "spline"}) {
                    // Pixel outlines are exact; curves may round a corner.
                    const int tolerance = QByteArray(mode) == "pixel" ? 0 : 2;
                    QTest::addRow("%s %s %s", colormode, hierarchical, mode)
                        << colormode << hierarchical << mode << tolerance;
                }
    }
    void renderedTraceMatchesPicture()
    {
        QFETCH(QString, colormode);
        QFETCH(QString, hierarchical);
        QFETCH(QString, mode);
        QFETCH(int, tolerance);
        cv::Mat1b expected;
        QVERIFY(vxtest::writePicture(path("shapes.png"), shapesPicture(expected)));
        const QString svg = path("shapes.svg");

        const auto result = vxtest::runProgram(
            vxtest::itvProgram(),
            itvArguments(path("shapes.png"), svg,
                         {{"--colormode", colormode}, {"--hierarchical", hierarchical}, {"--mode", mode}}));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, kSuccess);
        const QImage rendered = vxtest::renderSvg(svg);
        QCOMPARE(rendered.size(), QSize(160, 120));
        QCOMPARE(vxtest::mismatches(vxtest::darkPixels(rendered), expected, tolerance), 0);
    }

    void twoColoursGiveTwoFills_data()
    {
        QTest::addColumn<QString>("hierarchical");
        QTest::addColumn<QString>("mode");
        for (const char *hierarchical : {"stacked", "cutout"})
            for (const char *mode : {"pixel", "polygon", "spline"})
                QTest::addRow("%s %s", hierarchical, mode) << hierarchical << mode;
    }
    void twoColoursGiveTwoFills()
    {
        QFETCH(QString, hierarchical);
        QFETCH(QString, mode);
        cv::Mat picture(40, 60, CV_8UC3, cv::Scalar(255, 0, 0)); // blue
        cv::circle(picture, cv::Point(30, 20), 12, cv::Scalar(0, 0, 255), cv::FILLED); // red
        QVERIFY(vxtest::writePicture(path("two.png"), picture));
        const QString svg = path("two.svg");

        const auto result = vxtest::runProgram(
            vxtest::itvProgram(), itvArguments(path("two.png"), svg, {{"--hierarchical", hierarchical}, {"--mode", mode}}));
        QCOMPARE(result.out, kSuccess);
        QStringList fills = vxtest::readSvg(svg).fills;
        fills.removeDuplicates();
        fills.sort();
        QCOMPARE(fills, (QStringList{"#0000ff", "#ff0000"}));
        // The disc's centre is red, the corner blue, as the picture.
        const QImage rendered = vxtest::renderSvg(svg);
        QCOMPARE(QColor(rendered.pixel(30, 20)), QColor(Qt::red));
        QCOMPARE(QColor(rendered.pixel(2, 2)), QColor(Qt::blue));
    }

    // Specks dropped on the border between two shapes leave no gap in a
    // stacked trace: nothing of the white canvas shows through.
    void stackedTraceLeavesNoGaps_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("pixel") << "pixel";
        QTest::newRow("polygon") << "polygon";
        QTest::newRow("spline") << "spline";
    }
    void stackedTraceLeavesNoGaps()
    {
        QFETCH(QString, mode);
        cv::Mat picture(40, 60, CV_8UC3, cv::Scalar(255, 0, 0));                 // blue
        picture(cv::Rect(30, 0, 30, 40)).setTo(cv::Scalar(0, 0, 255));           // red
        for (int y = 1; y < 40; y += 3)
            picture.at<cv::Vec3b>(y, 30) = cv::Vec3b(0, 255, 255);                // yellow specks
        QVERIFY(vxtest::writePicture(path("specks.png"), picture));
        const QString svg = path("specks.svg");
        const auto result = vxtest::runProgram(vxtest::itvProgram(), itvArguments(path("specks.png"), svg, {{"--mode", mode}}));
        QCOMPARE(result.out, kSuccess);
        const QImage rendered = vxtest::renderSvg(svg);
        int light = 0;
        for (int y = 0; y < rendered.height(); ++y)
            for (int x = 0; x < rendered.width(); ++x)
                light += qGray(rendered.pixel(x, y)) > 160;
        QCOMPARE(light, 0);
    }

    // Two greys 10 apart: merged by a gradient step above 10 or by too few
    // bits of precision, kept apart otherwise.
    void colourPrecisionAndGradientStep_data()
    {
        QTest::addColumn<QString>("precision");
        QTest::addColumn<QString>("gradient");
        QTest::addColumn<int>("fills");
        QTest::newRow("step 16 merges") << "8" << "16" << 1;
        QTest::newRow("step 0 keeps") << "8" << "0" << 2;
        QTest::newRow("step 10 keeps") << "8" << "10" << 2;
        QTest::newRow("1 bit merges") << "1" << "0" << 1;
        QTest::newRow("0 bits counts as 1") << "0" << "0" << 1;
    }
    void colourPrecisionAndGradientStep()
    {
        QFETCH(QString, precision);
        QFETCH(QString, gradient);
        QFETCH(int, fills);
        cv::Mat picture(20, 40, CV_8UC3, cv::Scalar(100, 100, 100));
        picture(cv::Rect(20, 0, 20, 20)).setTo(cv::Scalar(110, 110, 110));
        QVERIFY(vxtest::writePicture(path("greys.png"), picture));
        const QString svg = path("greys.svg");
        const auto result = vxtest::runProgram(
            vxtest::itvProgram(),
            itvArguments(path("greys.png"), svg,
                         {{"--hierarchical", "cutout"}, {"--color_precision", precision}, {"--gradient_step", gradient}}));
        QCOMPARE(result.out, kSuccess);
        QCOMPARE(vxtest::readSvg(svg).fills.size(), fills);
    }

    // A 3x3 speck survives a filter of 3 px and goes with one of 4 px.
    void speckleFilter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("speckle");
        QTest::addColumn<int>("paths");
        for (const char *mode : {"pixel", "spline"}) {
            QTest::addRow("%s 3 keeps", mode) << mode << "3" << 1;
            QTest::addRow("%s 4 drops", mode) << mode << "4" << 0;
        }
    }
    void speckleFilter()
    {
        QFETCH(QString, mode);
        QFETCH(QString, speckle);
        QFETCH(int, paths);
        cv::Mat picture(20, 20, CV_8UC3, cv::Scalar(255, 255, 255));
        picture(cv::Rect(8, 8, 3, 3)).setTo(cv::Scalar(0, 0, 0));
        QVERIFY(vxtest::writePicture(path("speck.png"), picture));
        const QString svg = path("speck.svg");
        const auto result = vxtest::runProgram(
            vxtest::itvProgram(),
            itvArguments(path("speck.png"), svg, {{"--colormode", "bw"}, {"--mode", mode}, {"--filter_speckle", speckle}}));
        QCOMPARE(result.out, kSuccess);
        QCOMPARE(vxtest::readSvg(svg).pathData.size(), paths);
    }

    void rangeEndsAreAccepted_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        const QList<QPair<const char *, QStringList>> ends{
            {"--filter_speckle", {"1", "16"}},   {"--color_precision", {"0", "8"}},
            {"--gradient_step", {"0", "128"}},   {"--corner_threshold", {"0", "180"}},
            {"--segment_length", {"3.5", "4.2", "10"}}, {"--splice_threshold", {"0", "180"}},
            {"--mode", {"pixel", "polygon", "spline"}}, {"--colormode", {"bw", "color"}},
            {"--hierarchical", {"cutout", "stacked"}}};
        for (const auto &option : ends)
            for (const QString &value : option.second)
                QTest::addRow("%s %s", option.first, qPrintable(value)) << option.first << value;
    }
    void rangeEndsAreAccepted()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        cv::Mat1b expected;
        QVERIFY(vxtest::writePicture(path("ends.png"), squarePicture(&expected)));
        const QString svg = path("ends.svg");
        QFile::remove(svg);
        const auto result = vxtest::runProgram(vxtest::itvProgram(), itvArguments(path("ends.png"), svg, {{option, value}}));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, kSuccess);
        QVERIFY(vxtest::readSvg(svg).valid);
    }

    // Every failure: non-zero exit, a reason on standard error, nothing on
    // standard output and no result file.
    void failuresSayWhyAndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString in = m_dir.filePath("input.png");
        const QString out = m_dir.filePath("never.svg");
        const auto with = [&](const QList<QPair<QString, QString>> &replaced) { return itvArguments(in, out, replaced); };
        QTest::newRow("unknown option") << with({{"--colour", "red"}});
        QTest::newRow("missing value") << (with({}) << "--mode");
        QTest::newRow("stray word") << (QStringList{"spline"} + with({}));
        QTest::newRow("option twice") << (with({}) << "--mode" << "pixel");
        QTest::newRow("no output") << QStringList(with({}).mid(0, 20));
        QTest::newRow("speckle 0") << with({{"--filter_speckle", "0"}});
        QTest::newRow("speckle 17") << with({{"--filter_speckle", "17"}});
        QTest::newRow("precision 9") << with({{"--color_precision", "9"}});
        QTest::newRow("precision -1") << with({{"--color_precision", "-1"}});
        QTest::newRow("gradient 129") << with({{"--gradient_step", "129"}});
        QTest::newRow("corner 181") << with({{"--corner_threshold", "181"}});
        QTest::newRow("splice x") << with({{"--splice_threshold", "x"}});
        QTest::newRow("segment 3.49") << with({{"--segment_length", "3.49"}});
        QTest::newRow("segment 10.01") << with({{"--segment_length", "10.01"}});
        QTest::newRow("segment nan") << with({{"--segment_length", "nan"}});
        QTest::newRow("speckle 4px") << with({{"--filter_speckle", "4px"}});
        QTest::newRow("mode curve") << with({{"--mode", "curve"}});
        QTest::newRow("colormode grey") << with({{"--colormode", "grey"}});
        QTest::newRow("missing picture") << itvArguments(m_dir.filePath("nothing.png"), out);
        QTest::newRow("corrupt picture") << itvArguments(m_dir.filePath("corrupt.png"), out);
        QTest::newRow("unwritable output") << itvArguments(in, m_dir.filePath("no/such/folder/out.svg"));
    }
    void failuresSayWhyAndWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(vxtest::writePicture(path("input.png"), squarePicture()));
        QFile corrupt(path("corrupt.png"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("\x89PNG\r\n\x1a\nthis is no picture");
        corrupt.close();

        const auto result = vxtest::runProgram(vxtest::itvProgram(), arguments);
        QVERIFY(result.finished);
        QVERIFY(result.exitCode != 0);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.trimmed().isEmpty());
        QVERIFY(!QFile::exists(path("never.svg")));
        QVERIFY(!QFile::exists(path("never.svg.part")));
    }
};

VX_REGISTER_TEST(TestItv)
#include "tst_itv.moc"
