// The tracer program itv on pictures drawn here: the SVG it writes is read
// back with Qt's XML reader and renderer and compared with the picture
// (also in colour, on textured pictures, against the colour layers' own
// error); the splice threshold cuts curves; standard output carries the
// success text and nothing else.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

#include "ColorLayers.h"

#include "ItvFixture.h"
#include "TestMain.h"
#include "VectorizerTestSupport.h"

using itvtest::kSuccess;
using itvtest::squarePicture;
using vxtest::itvArguments;

namespace {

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

// How far each cubic of the path data turns, in degrees: from its start
// direction to its end direction.
QList<double> curveTurns(const QStringList &pathData)
{
    QList<double> turns;
    const QRegularExpression command("([MLCZ])([^MLCZ]*)");
    for (const QString &d : pathData) {
        QPointF current;
        auto it = command.globalMatch(d);
        while (it.hasNext()) {
            const auto match = it.next();
            QList<QPointF> points;
            const QStringList numbers = match.captured(2).split(' ', Qt::SkipEmptyParts);
            for (int i = 0; i + 1 < numbers.size(); i += 2)
                points << QPointF(numbers[i].toDouble(), numbers[i + 1].toDouble());
            const QString c = match.captured(1);
            if (c == "C" && points.size() == 3) {
                QPointF start = points[0] - current;
                if (QPointF::dotProduct(start, start) < 1e-12)
                    start = points[1] - current;
                QPointF end = points[2] - points[1];
                if (QPointF::dotProduct(end, end) < 1e-12)
                    end = points[2] - points[0];
                const double cross = start.x() * end.y() - start.y() * end.x();
                turns << std::abs(std::atan2(cross, QPointF::dotProduct(start, end))) * 180.0 / M_PI;
            }
            if (!points.isEmpty())
                current = points.last();
        }
    }
    return turns;
}

cv::Mat toBgr(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.bits()), size_t(rgb.bytesPerLine())),
                 bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

// Mean absolute difference per channel (B, G, R), where mask is set.
cv::Scalar meanError(const cv::Mat &a, const cv::Mat &b, const cv::Mat &mask = cv::Mat())
{
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    return cv::mean(difference, mask);
}

// The tracer's colour layers of a picture with the default options but
// the speckle filter: each pixel in its layer's colour, and its layer.
struct Layered {
    cv::Mat picture;
    cv::Mat1b labels;
};
Layered layered(const cv::Mat &picture, int filterSpeckle)
{
    itv::Picture bgr(picture.cols, picture.rows, 3);
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(bgr.row(y), picture.ptr(y), bgr.stride());
    itv::ItvOptions options;
    options.filterSpeckle = filterSpeckle;
    const itv::ColorLayers layers(bgr, options);
    Layered out{cv::Mat(bgr.height, bgr.width, CV_8UC3), cv::Mat1b(bgr.height, bgr.width)};
    for (int y = 0; y < bgr.height; ++y)
        for (int x = 0; x < bgr.width; ++x) {
            const std::uint8_t label = layers.labels().row(y)[x];
            const itv::Bgr c = layers.color(label);
            out.picture.at<cv::Vec3b>(y, x) = cv::Vec3b(c.b, c.g, c.r);
            out.labels(y, x) = label;
        }
    return out;
}

double average(const cv::Scalar &perChannel) { return (perChannel[0] + perChannel[1] + perChannel[2]) / 3.0; }

double darkShare(const cv::Mat &bgr)
{
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return double(cv::countNonZero(grey < 100)) / double(grey.total());
}

// Pictures as cameras and scanners give them: texture, noise, specks.
cv::Mat texturedPicture(const QString &kind)
{
    const cv::Size size(240, 180);
    cv::RNG rng(0x5eed + uint64_t(qHash(kind)));
    cv::Mat picture(size, CV_8UC3);
    cv::Mat noise(size, CV_8UC3);
    if (kind == "painting") {
        // Brush strokes on a canvas, fine dark specks 6 % of the pixels.
        picture.setTo(cv::Scalar(200, 220, 235));
        for (int i = 0; i < 40; ++i) {
            const cv::Scalar colour(rng.uniform(30, 230), rng.uniform(30, 230), rng.uniform(30, 230));
            const cv::Point a(rng.uniform(0, size.width), rng.uniform(0, size.height));
            const cv::Point b = a + cv::Point(rng.uniform(-80, 80), rng.uniform(-50, 50));
            cv::line(picture, a, b, colour, rng.uniform(6, 16));
        }
        rng.fill(noise, cv::RNG::NORMAL, 0, 7);
        picture += noise;
        const int specks = int(0.06 * double(size.area()));
        for (int i = 0; i < specks; ++i)
            picture.at<cv::Vec3b>(rng.uniform(0, size.height), rng.uniform(0, size.width)) = cv::Vec3b(15, 15, 15);
    } else if (kind == "scan") {
        // Off-white paper, printed lines and a blue pen, slightly soft.
        picture.setTo(cv::Scalar(228, 234, 238));
        for (int line = 0; line < 6; ++line)
            cv::putText(picture, "Flat part 42 - drill 6.5", cv::Point(8, 24 + 26 * line), cv::FONT_HERSHEY_SIMPLEX, 0.6,
                        cv::Scalar(30, 30, 30), 1 + line % 2, cv::LINE_AA);
        cv::ellipse(picture, cv::Point(170, 120), cv::Size(50, 30), 20, 0, 300, cv::Scalar(160, 60, 20), 3, cv::LINE_AA);
        rng.fill(noise, cv::RNG::NORMAL, 0, 5);
        picture += noise;
        cv::GaussianBlur(picture, picture, cv::Size(3, 3), 0.7);
    } else if (kind == "photo") {
        // Smooth light, coloured parts, sensor noise, lens softness.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                picture.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(90 + 60 * x / size.width), uchar(110 + 50 * y / size.height),
                                                        uchar(140 + 40 * (x + y) / (size.width + size.height)));
        for (int i = 0; i < 12; ++i)
            cv::circle(picture, cv::Point(rng.uniform(0, size.width), rng.uniform(0, size.height)), rng.uniform(10, 50),
                       cv::Scalar(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)), cv::FILLED);
        rng.fill(noise, cv::RNG::NORMAL, 0, 6);
        picture += noise;
        cv::GaussianBlur(picture, picture, cv::Size(3, 3), 0.8);
    } else {
        // Woven fabric: two yarn colours crossing every 6 px, and wear.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                picture.at<cv::Vec3b>(y, x) = ((x / 6 + y / 6) % 2) ? cv::Vec3b(60, 40, 150) : cv::Vec3b(190, 170, 120);
        rng.fill(noise, cv::RNG::NORMAL, 0, 12);
        picture += noise;
    }
    return picture;
}

cv::Rect boundsOf(const cv::Mat1b &mask)
{
    std::vector<cv::Point> points;
    cv::findNonZero(mask, points);
    return points.empty() ? cv::Rect() : cv::boundingRect(points);
}

} // namespace

class TestItv : public ItvTest {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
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

    // Every kind of file the tracer reads gives the same square; a
    // transparent surround counts as white paper.
    void readsEveryPictureKind_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"colour.png", "grey.png", "deep.png", "alpha.png", "colour.jpg", "grey.jpg", "bitmap.pbm",
                                 "grey.pgm"})
            QTest::newRow(file) << file;
    }
    void readsEveryPictureKind()
    {
        QFETCH(QString, file);
        cv::Mat1b expected;
        const cv::Mat colour = squarePicture(&expected);
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        const QString input = path(file);
        if (file == "colour.png" || file == "colour.jpg") {
            QVERIFY(vxtest::writePicture(input, colour));
        } else if (file == "grey.png" || file == "grey.jpg" || file == "grey.pgm") {
            QVERIFY(vxtest::writePicture(input, grey));
        } else if (file == "deep.png") {
            cv::Mat deep;
            colour.convertTo(deep, CV_16UC3, 257.0);
            QVERIFY(vxtest::writePicture(input, deep));
        } else if (file == "alpha.png") {
            // All black, but only the square opaque.
            cv::Mat bgra(colour.size(), CV_8UC4, cv::Scalar(0, 0, 0, 0));
            bgra.setTo(cv::Scalar(0, 0, 0, 255), expected);
            QVERIFY(vxtest::writePicture(input, bgra));
        } else {
            QByteArray pbm = "P4\n# drawn by the test\n" + QByteArray::number(grey.cols) + " " + QByteArray::number(grey.rows) + "\n";
            for (int y = 0; y < grey.rows; ++y) {
                QByteArray row((grey.cols + 7) / 8, '\0');
                for (int x = 0; x < grey.cols; ++x)
                    if (expected(y, x))
                        row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
                pbm += row;
            }
            QFile out(input);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(pbm);
        }
        const QString svg = path(file + ".svg");
        const auto result =
            vxtest::runProgram(vxtest::itvProgram(), itvArguments(input, svg, {{"--colormode", "bw"}, {"--mode", "pixel"}}));
        QCOMPARE(result.out, kSuccess);
        QCOMPARE(vxtest::mismatches(vxtest::darkPixels(vxtest::renderSvg(svg)), expected, 0), 0);
    }

    // A plain 8-bit colour PNG is decoded straight into the tracer's own
    // buffers (grey at once in black-and-white mode): the result is the
    // same, byte for byte, as from the same pixels in a P6 file, which goes
    // the general way. Random colours catch swapped channels; greys near
    // the threshold catch another grey formula.
    void plainPngTracesAsNetpbm_data()
    {
        QTest::addColumn<QString>("colormode");
        QTest::newRow("bw") << "bw";
        QTest::newRow("color") << "color";
    }
    void plainPngTracesAsNetpbm()
    {
        QFETCH(QString, colormode);
        cv::Mat picture(48, 64, CV_8UC3);
        cv::RNG rng(77);
        rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
        cv::Mat blocks;
        cv::resize(picture(cv::Rect(0, 0, 16, 12)), blocks, picture.size(), 0, 0, cv::INTER_NEAREST);
        blocks(cv::Rect(0, 0, 64, 8)).setTo(cv::Scalar(120, 130, 140)); // grey 132: just light
        blocks(cv::Rect(0, 8, 64, 8)).setTo(cv::Scalar(140, 125, 120));  // grey 126: just dark
        QVERIFY(vxtest::writePicture(path("plain.png"), blocks));
        QVERIFY(vxtest::writePicture(path("plain.ppm"), blocks));
        QByteArray traced[2];
        int i = 0;
        for (const char *name : {"plain.png", "plain.ppm"}) {
            const QString svg = path(QString(name) + ".svg");
            const auto result =
                vxtest::runProgram(vxtest::itvProgram(), itvArguments(path(name), svg, {{"--colormode", colormode}}));
            QCOMPARE(result.out, kSuccess);
            QFile file(svg);
            QVERIFY(file.open(QIODevice::ReadOnly));
            traced[i++] = file.readAll();
        }
        QVERIFY(!traced[0].isEmpty());
        QVERIFY(traced[0] == traced[1]);
        if (colormode == "bw") // both threshold greys were met
            QVERIFY(traced[0].contains("<path"));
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

    // The splice threshold is the most one curve may turn before the
    // outline is cut: a lower one gives more, shorter curves; any keeps the
    // shape.
    void spliceThresholdCutsCurves()
    {
        cv::Mat1b expected(160, 200, uchar(0));
        cv::ellipse(expected, cv::Point(70, 80), cv::Size(55, 40), 0, 0, 360, cv::Scalar(255), cv::FILLED);
        cv::circle(expected, cv::Point(160, 60), 30, cv::Scalar(255), cv::FILLED);
        cv::Mat picture(expected.size(), CV_8UC3, cv::Scalar(255, 255, 255));
        picture.setTo(cv::Scalar(0, 0, 0), expected);
        QVERIFY(vxtest::writePicture(path("round.png"), picture));

        QMap<int, QList<double>> turns;
        QMap<int, QByteArray> files;
        for (const int threshold : {0, 45, 180}) {
            const QString svg = path(QString("round-%1.svg").arg(threshold));
            const auto result = vxtest::runProgram(
                vxtest::itvProgram(),
                itvArguments(path("round.png"), svg, {{"--colormode", "bw"}, {"--splice_threshold", QString::number(threshold)}}));
            QCOMPARE(result.out, kSuccess);
            QCOMPARE(vxtest::mismatches(vxtest::darkPixels(vxtest::renderSvg(svg)), expected, 2), 0);
            turns[threshold] = curveTurns(vxtest::readSvg(svg).pathData);
            QFile file(svg);
            QVERIFY(file.open(QIODevice::ReadOnly));
            files[threshold] = file.readAll();
        }
        QVERIFY(files[0] != files[180]);
        QVERIFY2(turns[0].size() > turns[45].size() && turns[45].size() > turns[180].size(),
                 qPrintable(QString("%1 %2 %3").arg(turns[0].size()).arg(turns[45].size()).arg(turns[180].size())));
        // Only potrace's own single pieces (all there is at 0) may turn more.
        const double single = *std::max_element(turns[0].begin(), turns[0].end());
        for (const double turn : turns[45])
            QVERIFY2(turn <= std::max(45.0, single) + 0.5, qPrintable(QString::number(turn)));
        QVERIFY(*std::max_element(turns[180].begin(), turns[180].end()) > std::max(45.0, single));
    }

    // Textured pictures in colour with the default options: the SVG drawn
    // at the picture's size differs from the picture no more than its
    // colour layers do (each pixel in its layer's colour once specks have
    // taken on their surroundings' colour), so nothing below shows through.
    // Where no speck was merged it differs no more than the colour
    // quantisation does: a layer is not tinted by the specks it took in.
    // Over all pixels it stays within what the tracer reaches now (mean
    // difference per channel; the quantisation alone gives 2.3 / 2.2 / 2.5 /
    // 2.6, the rest is the specks' own colours, which the filter takes away,
    // and on the painting curves across pixel steps). Dark specks do not
    // spread, and dark strokes stay.
    void colourTraceOfTexturedPictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("darkStays"); // false: the dark is all specks
        QTest::addColumn<double>("bound");
        QTest::newRow("painting") << "painting" << false << 14.5;
        QTest::newRow("scan") << "scan" << true << 8.8;
        QTest::newRow("photo") << "photo" << true << 3.0;
        QTest::newRow("fabric") << "fabric" << true << 5.1;
    }
    void colourTraceOfTexturedPictures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, darkStays);
        QFETCH(double, bound);
        const cv::Mat picture = texturedPicture(kind);
        QVERIFY(vxtest::writePicture(path(kind + ".png"), picture));
        const QString svg = path(kind + ".svg");
        const auto result = vxtest::runProgram(vxtest::itvProgram(), itvArguments(path(kind + ".png"), svg));
        QCOMPARE(result.out, kSuccess);
        const cv::Mat rendered = toBgr(vxtest::renderSvg(svg));
        QCOMPARE(rendered.size(), picture.size());

        // The picture in its layers' colours: with the tracer's defaults,
        // and with no speck filtered (the quantisation alone).
        const Layered filtered = layered(picture, 4), quantised = layered(picture, 1);
        const cv::Mat kept = filtered.labels == quantised.labels;
        const double traced = average(meanError(rendered, picture));
        const double layers = average(meanError(filtered.picture, picture));
        const double tracedKept = average(meanError(rendered, picture, kept));
        const double quantisedKept = average(meanError(quantised.picture, picture, kept));
        qInfo("%s: traced %.2f, its layers %.2f, quantisation %.2f; where no speck merged (%.0f %%): traced %.2f, "
              "quantisation %.2f; dark %.1f %% of %.1f %%",
              qPrintable(kind), traced, layers, average(meanError(quantised.picture, picture)),
              100.0 * cv::countNonZero(kept) / double(kept.total()), tracedKept, quantisedKept,
              100 * darkShare(rendered), 100 * darkShare(picture));
        // Curves round the corners of the smallest patches a little.
        QVERIFY2(traced <= 1.1 * layers + 0.5, qPrintable(QString("%1 > %2").arg(traced).arg(layers)));
        QVERIFY2(tracedKept <= 1.25 * quantisedKept + 1.25,
                 qPrintable(QString("%1 > %2").arg(tracedKept).arg(quantisedKept)));
        QVERIFY2(traced <= bound, qPrintable(QString("%1 > %2").arg(traced).arg(bound)));
        QVERIFY(darkShare(rendered) <= darkShare(picture) + 0.02);
        if (darkStays)
            QVERIFY(darkShare(rendered) >= darkShare(picture) / 2);
    }

    // A speck on the edge between two regions goes to them pixel by pixel,
    // each to the one nearer its own colour: a 2x3 speck of greys 120 and
    // 134 (one layer) between grey 100 on the left and 155 on the right
    // splits down the middle, where as a whole it would go to 100. A speck
    // of one grey goes whole; without the filter a speck stays a layer.
    // The regions keep 100 and 155 exactly.
    void specksSplitAlongTheirColours_data()
    {
        QTest::addColumn<int>("leftGrey");
        QTest::addColumn<int>("rightGrey");
        QTest::addColumn<int>("filterSpeckle");
        QTest::addColumn<int>("leftBecomes");
        QTest::addColumn<int>("rightBecomes");
        QTest::newRow("straddling speck splits") << 120 << 134 << 4 << 100 << 155;
        QTest::newRow("even speck goes whole") << 120 << 120 << 4 << 100 << 100;
        QTest::newRow("no filter keeps it") << 120 << 134 << 1 << 120 << 120; // one layer: the lower median
    }
    void specksSplitAlongTheirColours()
    {
        QFETCH(int, leftGrey);
        QFETCH(int, rightGrey);
        QFETCH(int, filterSpeckle);
        QFETCH(int, leftBecomes);
        QFETCH(int, rightBecomes);
        cv::Mat picture(20, 30, CV_8UC3, cv::Scalar::all(100));
        picture(cv::Rect(15, 0, 15, 20)).setTo(cv::Scalar::all(155));
        picture(cv::Rect(14, 8, 1, 3)).setTo(cv::Scalar::all(leftGrey));
        picture(cv::Rect(15, 8, 1, 3)).setTo(cv::Scalar::all(rightGrey));
        const Layered out = layered(picture, filterSpeckle);
        cv::Mat expected(picture.size(), CV_8UC3, cv::Scalar::all(100));
        expected(cv::Rect(15, 0, 15, 20)).setTo(cv::Scalar::all(155));
        expected(cv::Rect(14, 8, 1, 3)).setTo(cv::Scalar::all(leftBecomes));
        expected(cv::Rect(15, 8, 1, 3)).setTo(cv::Scalar::all(rightBecomes));
        cv::Mat difference;
        cv::absdiff(out.picture, expected, difference);
        QCOMPARE(cv::countNonZero(difference.reshape(1)), 0);
    }

    // Pixel outlines are exact, so what the renderer draws is each pixel in
    // its layer's colour, neither more nor less: the stacking order, the
    // canvas below and the seams between layers add no error of their own,
    // with specks merged and without.
    void pixelTraceIsItsLayers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("speckle");
        for (const char *kind : {"painting", "scan", "photo", "fabric"})
            for (const int speckle : {1, 4})
                QTest::addRow("%s speckle %d", kind, speckle) << kind << speckle;
    }
    void pixelTraceIsItsLayers()
    {
        QFETCH(QString, kind);
        QFETCH(int, speckle);
        const cv::Mat picture = texturedPicture(kind);
        const QString png = path(kind + "-pixel.png"), svg = path(kind + "-pixel.svg");
        QVERIFY(vxtest::writePicture(png, picture));
        const auto result = vxtest::runProgram(
            vxtest::itvProgram(),
            itvArguments(png, svg, {{"--mode", "pixel"}, {"--filter_speckle", QString::number(speckle)}}));
        QCOMPARE(result.out, kSuccess);
        const cv::Mat rendered = toBgr(vxtest::renderSvg(svg));
        QCOMPARE(rendered.size(), picture.size());
        const Layered expected = layered(picture, speckle);
        QVERIFY2(average(meanError(rendered, expected.picture)) < 0.01,
                 qPrintable(QString::number(average(meanError(rendered, expected.picture)))));
    }
};

VX_REGISTER_TEST(TestItv)
#include "tst_itv.moc"
