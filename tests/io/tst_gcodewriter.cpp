// The G-code writer through the export operator: the example file and the
// every-kind drawing against golden files, left-to-right order with each
// polygon once, number format, scale and Y origin, length units in
// millimetres, open polygons closed,
// what cannot be written left out and reported, and failing paths.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "ExportFixture.h"
#include "TestMain.h"

namespace {

using iotest::Drawing;
using iotest::ExportFixture;

// The fixed opening lines of each file, two empty lines included, compared line by line.
const QStringList kOpening{"G21 ; millimeters", "G90 ; absolute coordinate", "G17 ; XY plane",
                           "G94 ; units per minute feed rate mode", "", "", "; Go to zero location", "F10000"};
// The last two lines of each file; the G0 move is the same for any Y origin, as
// numbersScaleAndOffset checks.
const QStringList kClosing{"G0 X574 Y400", "M02"};

// The lines of a file; every line ends with a newline, so the last piece is empty.
QStringList linesOf(const QString &path)
{
    QStringList lines = QString::fromUtf8(iotest::readAll(path)).split('\n');
    // Only one trailing empty piece is removed, so empty lines inside the file stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The G1 lines between the opening and the closing lines.
QStringList movesOf(const QString &path)
{
    // Only feed moves count here: G0 travel, comments and empty lines are dropped.
    QStringList moves;
    for (const QString &line : linesOf(path))
        if (line.startsWith("G1 "))
            moves << line;
    return moves;
}

} // namespace

class TestGCodeWriter : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void exampleMatchesGolden();
    void everyKindMatchesGoldenOthersReported();
    void order_data();
    void order();
    void sharedLeftmostPointWritesEachPolygonOnce();
    void numbersScaleAndOffset_data();
    void numbersScaleAndOffset();
    void numbersIgnoreTheDefaultLocale();
    void lengthUnitsWrittenInMillimetres_data();
    void lengthUnitsWrittenInMillimetres();
    void nonFinitePolygonLeftOutAndReported();
    void emptySetGivesOpeningAndClosingOnly();
    void namesLeaveNoCommandBytes();
    void brokenPolygonsSkipped();
    void failingPathsReported_data();
    void failingPathsReported();
};

void TestGCodeWriter::exampleMatchesGolden()
{
    ExportFixture f;
    Drawing d;
    d.polygon({{10, 20}, {30, 20}, {30, 40}});
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("example.gcode");
    QVERIFY(f.op->exportGCode(path));
    QVERIFY(iotest::matchesGolden(path, "example.gcode"));
    // With scale 1 and Y origin 400, y = 20 gives Y = 400 - 20 = 380; the fourth move returns to
    // the first point, an empty line follows the polygon, and X and Y are separated by two spaces.
    QCOMPARE(linesOf(path), kOpening + QStringList({"; Create polygon element", "G1 X10  Y380", "G1 X30  Y380",
                                                    "G1 X30  Y360", "G1 X10  Y380", ""}) +
                                kClosing);
}

void TestGCodeWriter::everyKindMatchesGoldenOthersReported()
{
    // A factor of 0.05 cm per scene unit is 0.5 mm, so s = 0.5.
    ExportFixture f(0.05, 1); // s = 0.5
    Drawing d;
    iotest::addEveryKind(d);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("every_kind.gcode");
    // Splines, the line, the circle and the arc cannot go into G-code: the
    // polygons are written and the rest is reported, not dropped unseen.
    QVERIFY(!f.op->exportGCode(path));
    const ExportReport report = f.op->getLastExportReport();
    QCOMPARE(report.getWrittenFiles(), QStringList{path});
    QCOMPARE(report.getSkippedElements().size(), 5);
    QVERIFY(iotest::matchesGolden(path, "every_kind.gcode"));
    // The open polygon is closed; the hidden and the mask polygon are absent.
    QCOMPARE(movesOf(path), QStringList({"G1 X0  Y400", "G1 X5  Y400", "G1 X5  Y390", "G1 X0  Y400",
                                         "G1 X10  Y400", "G1 X15  Y397.5", "G1 X20  Y400", "G1 X10  Y400"}));
}

void TestGCodeWriter::order_data()
{
    QTest::addColumn<double>("firstLeft");
    QTest::addColumn<double>("secondLeft");
    QTest::addColumn<bool>("firstCreatedFirst");
    // Polygons are ordered by their smallest x, not by their first point; equal x keeps creation
    // order.
    QTest::newRow("left-most x 50 then 20: the 20 one first") << 50.0 << 20.0 << false;
    QTest::newRow("left-most x 20 then 50") << 20.0 << 50.0 << true;
    QTest::newRow("equal x: identifier order") << 30.0 << 30.0 << true;
}

void TestGCodeWriter::order()
{
    QFETCH(double, firstLeft);
    QFETCH(double, secondLeft);
    QFETCH(bool, firstCreatedFirst);
    ExportFixture f;
    Drawing d;
    // The left-most point is not the first point of either polygon.
    auto *p1 = d.polygon({{firstLeft + 10, 0}, {firstLeft, 0}, {firstLeft + 5, 5}});
    auto *p2 = d.polygon({{secondLeft + 10, 10}, {secondLeft, 10}, {secondLeft + 5, 15}});
    f.op->setInput(d.set);

    const QList<VxGraphicsElement *> expected = firstCreatedFirst ? QList<VxGraphicsElement *>{p1, p2}
                                                                  : QList<VxGraphicsElement *>{p2, p1};
    QCOMPARE(f.op->sortPolygonsForGCode(f.op->getOutput()), expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("o.gcode");
    QVERIFY(f.op->exportGCode(path));
    const QStringList moves = movesOf(path);
    // Two polygons of three points each, plus a closing move each: 8.
    QCOMPARE(moves.size(), 8);
    // Writing starts at each polygon's listed first point (x + 10), with y = 0 giving Y400 and y =
    // 10 giving Y390; the order only picks which polygon comes first.
    QCOMPARE(moves[0], firstCreatedFirst ? QString("G1 X%1  Y400").arg(firstLeft + 10)
                                         : QString("G1 X%1  Y390").arg(secondLeft + 10));
    // Each polygon follows its comment directly: no travel move in between.
    const QStringList lines = linesOf(path);
    QCOMPARE(lines[lines.indexOf("; Create polygon element") + 1], moves[0]);
}

void TestGCodeWriter::sharedLeftmostPointWritesEachPolygonOnce()
{
    ExportFixture f;
    Drawing d;
    QList<VxGraphicsElementPoint *> a = d.points({{0, 0}, {10, 0}, {10, 10}});
    QList<VxGraphicsElementPoint *> b = d.points({{10, -10}, {20, -10}});
    auto *first = d.shape(new VxGraphicsElementPolygon(a, true, Qt::red, 1, false, {}, {}));
    // The second polygon shares point a[0] at x = 0, so both have the same left-most point and
    // creation order decides.
    d.shape(new VxGraphicsElementPolygon({a[0], b[0], b[1]}, true, Qt::red, 1, false, {}, {}));
    d.shape(new VxGraphicsElementLine(a[0], b[1], true, Qt::red, 1, {}, {}));        // shares the point too
    d.shape(new VxGraphicsElementCircle(a[0], 3, true, Qt::red, 1, {}, {}));          // and this
    f.op->setInput(d.set);

    const QList<VxGraphicsElement *> order = f.op->sortPolygonsForGCode(f.op->getOutput());
    // The line and the circle on the same point are not in the order; only the two polygons are.
    QCOMPARE(order.size(), 2);
    QCOMPARE(order[0], first);
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.gcode");
    f.op->exportGCode(path);
    QCOMPARE(linesOf(path).count("; Create polygon element"), 2);
    // Each polygon appears once: two comments and 2 × 4 moves.
    QCOMPARE(movesOf(path).size(), 8);
}

void TestGCodeWriter::numbersScaleAndOffset_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("move");
    // Rounded to four decimals: 12.3456789 gives 12.3457.
    QTest::newRow("four decimals, rounded") << 1.0 << 400 << QPointF(12.3456789, 0) << "G1 X12.3457  Y400";
    QTest::newRow("trailing zeros dropped") << 1.0 << 400 << QPointF(2.5, 0.25) << "G1 X2.5  Y399.75";
    QTest::newRow("no exponent from a million") << 1.0 << 400 << QPointF(1234567, 0) << "G1 X1234567  Y400";
    // 0.00012 rounds to 0.0001 and stays plain decimal.
    QTest::newRow("no exponent below 0.0001") << 1.0 << 400 << QPointF(0.00012, 0) << "G1 X0.0001  Y400";
    // What a half turn leaves of a zero coordinate.
    QTest::newRow("tiny negative is 0, not -0") << 1.0 << 400 << QPointF(-7.10543e-15, 400) << "G1 X0  Y0";
    // Y = offset - s*y: 0 - 1 × 20 = -20.
    QTest::newRow("offset 0: Y = -s*y") << 1.0 << 0 << QPointF(10, 20) << "G1 X10  Y-20";
    QTest::newRow("y = 100, offset 400") << 1.0 << 400 << QPointF(0, 100) << "G1 X0  Y300";
    QTest::newRow("y = 100, offset 500") << 1.0 << 500 << QPointF(0, 100) << "G1 X0  Y400";
    // X = 0.5 × 30 = 15 and Y = 400 - 0.5 × 40 = 380: only the scene part of Y is scaled, not the
    // origin.
    QTest::newRow("s = 0.5 halves X and the scene part of Y") << 0.5 << 400 << QPointF(30, 40) << "G1 X15  Y380";
}

void TestGCodeWriter::numbersScaleAndOffset()
{
    QFETCH(double, factor);
    QFETCH(int, offset);
    QFETCH(QPointF, point);
    QFETCH(QString, move);
    // Unit 0 uses the factor as it stands, so factor 1.0 gives s = 1.
    ExportFixture f(factor, 0);
    f.op->setZeroOffsetY(offset);
    Drawing d;
    // Two equal points, closed: both are written plus the closing move, three identical lines.
    d.polygon({point, point}, true);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("n.gcode");
    QVERIFY(f.op->exportGCode(path));
    QCOMPARE(movesOf(path), QStringList({move, move, move}));
    QCOMPARE(linesOf(path).mid(linesOf(path).size() - 2), kClosing); // also when the offset is 0
}

void TestGCodeWriter::numbersIgnoreTheDefaultLocale()
{
    const QLocale previous;
    // Under this locale QLocale::toString would write a decimal comma; the file must still have a
    // dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The guard restores the default locale even when a QCOMPARE below returns early.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    ExportFixture f;
    Drawing d;
    d.polygon({{1234.5, 0.25}, {1234.5, 0.25}}, true);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("l.gcode");
    QVERIFY(f.op->exportGCode(path));
    QCOMPARE(movesOf(path).value(0), QString("G1 X1234.5  Y399.75"));
}

void TestGCodeWriter::lengthUnitsWrittenInMillimetres_data()
{
    QTest::addColumn<double>("factor"); // centimetres per scene unit
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("move");
    // One scene unit is 1 mm: every length unit gives the same millimetres.
    QTest::newRow("millimetre") << 0.1 << 1 << "G1 X10  Y380";
    QTest::newRow("centimetre") << 0.1 << 2 << "G1 X10  Y380";
    QTest::newRow("metre") << 0.1 << 3 << "G1 X10  Y380";
    QTest::newRow("inch") << 0.1 << 4 << "G1 X10  Y380";
    // 2.54 cm is 25.4 mm per unit: X = 25.4 × 10 = 254, Y = 400 - 25.4 × 20 = -108.
    QTest::newRow("one inch per scene unit") << 2.54 << 4 << "G1 X254  Y-108";
    // Pixels have no physical size: the scale factor as it stands.
    QTest::newRow("pixel") << 0.1 << 0 << "G1 X1  Y398";
}

void TestGCodeWriter::lengthUnitsWrittenInMillimetres()
{
    QFETCH(double, factor);
    QFETCH(int, unit);
    QFETCH(QString, move);
    ExportFixture f(factor, unit);
    Drawing d;
    // Two points, closed: three moves.
    d.polygon({{10, 20}, {30, 20}}, true);
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("u.gcode");
    QVERIFY(f.op->exportGCode(path));
    QCOMPARE(movesOf(path).value(0), move);
    // The whole file keeps to the grammar a controller reads: the header's
    // G21, plain decimal numbers with at most four decimals, no exponent.
    const QRegularExpression grammar("^(|;[^\\n]*|G21 ; millimeters|G90 ; absolute coordinate|G17 ; XY plane|"
                                     "G94 ; units per minute feed rate mode|F10000|M02|G0 X574 Y400|"
                                     "G1 X-?[0-9]+(\\.[0-9]{1,4})?  Y-?[0-9]+(\\.[0-9]{1,4})?)$");
    const QStringList lines = linesOf(path);
    QCOMPARE(lines.first(), QString("G21 ; millimeters"));
    for (const QString &line : lines)
        QVERIFY2(grammar.match(line).hasMatch(), qPrintable(line));

    // A real interpreter moves the machine where the line says, in mm.
    QString failure;
    const QVector<QPointF> moves = iotest::feedMovesOfRs274(path, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(moves.size(), 3);
    // Dropping "G1 X" and splitting at "  Y" gives the X and Y texts of the expected move.
    const QStringList numbers = move.mid(4).split("  Y");
    QCOMPARE(moves[0], QPointF(numbers[0].toDouble(), numbers[1].toDouble()));
}

void TestGCodeWriter::nonFinitePolygonLeftOutAndReported()
{
    const double inf = std::numeric_limits<double>::infinity();
    ExportFixture f;
    Drawing d;
    d.polygon({{0, 0}, {inf, 0}, {1, 1}})->setName("Far");
    d.polygon({{0, 0}, {std::nan(""), 5}, {1, 1}});
    // s = 10 here, so 1e308 × 10 is no longer finite.
    d.polygon({{1e308, 0}, {2, 2}, {3, 1}}); // finite, but not once scaled by 10 mm
    d.polygon({{5, 5}, {6, 5}, {6, 6}});
    f.op->setInput(d.set);
    // 1 cm per scene unit in millimetres: s = 10, so (5, 5) gives X50 and Y = 400 - 50 = 350.
    f.scale->setScaleFactor(1.0);
    f.scale->setExportUnit(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("nf.gcode");
    QVERIFY(!f.op->exportGCode(path));
    const ExportReport report = f.op->getLastExportReport();
    QCOMPARE(report.getWrittenFiles(), QStringList{path});
    QCOMPARE(report.getSkippedElements().size(), 3);
    // The report keeps drawing order, so the first skip is the named infinite polygon.
    QVERIFY(report.getSkippedElements()[0].contains("\"Far\""));
    QCOMPARE(movesOf(path), QStringList({"G1 X50  Y350", "G1 X60  Y350", "G1 X60  Y340", "G1 X50  Y350"}));
    const QByteArray text = iotest::readAll(path).toLower();
    // Lower-cased, so "INF", "NaN" and exponent text in any case are caught.
    QVERIFY(!text.contains("inf") && !text.contains("nan") && !text.contains("e+"));
    QString failure;
    QCOMPARE(iotest::feedMovesOfRs274(path, &failure).size(), 4);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestGCodeWriter::emptySetGivesOpeningAndClosingOnly()
{
    ExportFixture f;
    Drawing d;
    // A lone point and a mask polygon give no moves, and the export still reports success.
    d.point(1, 1);
    d.maskPolygon({{0, 0}, {5, 0}, {5, 5}});
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("e.gcode");
    QVERIFY(f.op->exportGCode(path));
    QCOMPARE(linesOf(path), kOpening + kClosing);
}

// Whatever a drawing's element names hold (umlauts, dashes, quotes, the
// signs Grbl acts on at once), the file holds printable ASCII without ?, !
// and ~ only, so the gantry runs it as written, comments included.
void TestGCodeWriter::namesLeaveNoCommandBytes()
{
    ExportFixture f;
    Drawing d;
    d.polygon({{0, 0}, {10, 0}, {10, 10}})->setName("Außenkontur – „Teil 1“");
    d.polygon({{20, 0}, {30, 0}, {30, 10}})->setName("Öse ’a’ 2×3 mm ?!~");
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("names.gcode");
    QVERIFY(f.op->exportGCode(path));
    const QByteArray text = iotest::readAll(path);
    // char is signed on common platforms, so bytes of 0x80 and above come out negative and fail c
    // >= 0x20.
    for (const char c : text)
        QVERIFY2(c == '\n' || (c >= 0x20 && c < 0x7F && c != '?' && c != '!' && c != '~'),
                 qPrintable(QString::number(uchar(c), 16)));
    QCOMPARE(movesOf(path).size(), 8);
}

void TestGCodeWriter::brokenPolygonsSkipped()
{
    ExportFixture f;
    Drawing d;
    // An empty polygon is left out without a report.
    d.polygon({}, false); // nothing to cut: left out without complaint
    VxGraphicsElementPolygon *broken = d.polygon({{1, 1}, {2, 2}, {3, 1}});
    // The polygon loses the element behind its first point id, so it can no longer be written.
    broken->getReferencedElements().remove(broken->getPointIds().at(0));
    d.polygon({{5, 5}, {6, 5}, {6, 6}});
    f.op->setInput(d.set);
    QTemporaryDir dir;
    const QString path = dir.filePath("b.gcode");
    QVERIFY(!f.op->exportGCode(path));
    // Only the broken polygon is reported, not the empty one.
    QCOMPARE(f.op->getLastExportReport().getSkippedElements().size(), 1);
    QCOMPARE(f.op->sortPolygonsForGCode(f.op->getOutput()).size(), 1);
    // At s = 1, (5, 5) gives X5 and Y395.
    QCOMPARE(movesOf(path), QStringList({"G1 X5  Y395", "G1 X6  Y395", "G1 X6  Y394", "G1 X5  Y395"}));
}

void TestGCodeWriter::failingPathsReported_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing folder") << "missing/x.gcode";
    QTest::newRow("folder under the name") << "taken.gcode";
    QTest::newRow("empty path") << "";
}

void TestGCodeWriter::failingPathsReported()
{
    QFETCH(QString, relativePath);
    ExportFixture f;
    Drawing d;
    d.polygon({{0, 0}, {1, 0}, {1, 1}});
    f.op->setInput(d.set);
    QTemporaryDir dir;
    // Made in every row, so the "folder under the name" row finds a directory there.
    QVERIFY(QDir().mkpath(dir.filePath("taken.gcode")));
    // The empty row passes an empty path, not the folder's path.
    const QString path = relativePath.isEmpty() ? QString() : dir.filePath(relativePath);
    QVERIFY(!f.op->exportGCode(path));
    // The failed path is listed even when it is empty.
    QCOMPARE(f.op->getLastExportReport().getFailedFiles(), QStringList{path});
    QVERIFY(f.op->getLastExportReport().getWrittenFiles().isEmpty());
    QVERIFY(!f.op->getLastExportReport().getMessage().isEmpty());
    // No file is left in the folder by any failing export.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

VX_REGISTER_TEST(TestGCodeWriter)
#include "tst_gcodewriter.moc"
