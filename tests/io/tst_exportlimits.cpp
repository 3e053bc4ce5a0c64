// Elements that no file can hold, through every format of the export
// operator: far beyond the coordinate range the writers share (in scene
// units or only once scaled to millimetres), a drawing wider than an int,
// an arc through points that are not numbers, a circle without a positive
// radius, a polygon of one vertex. Each is left out of the DXF, G-code and
// SVG file alike and named in the report; each file holds exactly what the
// drawing without it gives, and its independent reader takes it.
#include <QGraphicsScene>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "ExportFixture.h"
#include "TestMain.h"

namespace {

using iotest::Drawing;
using iotest::ExportFixture;

// The polygon every drawing of the table keeps.
void addKept(Drawing &d) { d.polygon({{0, 0}, {10, 0}, {10, 10}}, false, Qt::red, "Kept"); }

VxGraphicsElement *addUnwritable(Drawing &d, const QString &kind)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (kind == "polygon at 1e300")
        return d.polygon({{0, 0}, {1e300, 5}, {1, 1}});
    if (kind == "polygon at 2e6 units, 2e9 mm")
        return d.polygon({{2e6, 0}, {2e6 + 10, 0}, {2e6, 10}});
    if (kind == "polygon past 2^31 units")
        return d.polygon({{2.2e9, 0}, {2.2e9 + 10, 0}, {2.2e9, 10}});
    if (kind == "spline at -1e300")
        return d.spline({{0, 0}, {-1e300, 5}, {1, 1}, {2, 0}}, true);
    if (kind == "line to 1e300")
        return d.line({0, 0}, {1e300, 0});
    if (kind == "arc through NaN")
        return d.arc({nan, nan}, {nan, 0}, {0, nan}, 10, false);
    if (kind == "circle of radius 0")
        return d.circle({5, 5}, 0);
    if (kind == "circle of radius -3")
        return d.circle({5, 5}, -3);
    if (kind == "polygon of one vertex")
        return d.polygon({{5, 5}});
    return nullptr;
}

enum class Format { Dxf, GCode, Svg };

// Exports d in format to dir/name; true when the export claimed success.
bool exportTo(ExportFixture &f, Drawing &d, Format format, const QString &path)
{
    f.op->setInput(d.set);
    switch (format) {
    case Format::Dxf:
        return f.op->exportDxf(path);
    case Format::GCode:
        return f.op->exportGCode(path);
    case Format::Svg: {
        QGraphicsScene scene;
        f.op->addToScene(&scene, 20);
        return f.op->exportSvg(path, &scene);
    }
    }
    return false;
}

} // namespace

class TestExportLimits : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void unwritableElementsLeftOutOfEveryFormat_data();
    void unwritableElementsLeftOutOfEveryFormat();
};

void TestExportLimits::unwritableElementsLeftOutOfEveryFormat_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("factor"); // centimetres per scene unit
    QTest::addColumn<int>("unit");
    const QStringList kinds{"polygon at 1e300",     "polygon past 2^31 units", "spline at -1e300",
                            "line to 1e300",        "arc through NaN",         "circle of radius 0",
                            "circle of radius -3",  "polygon of one vertex"};
    for (const QString &kind : kinds)
        QTest::newRow(qPrintable(kind)) << kind << 1.0 << 0;
    // 2e6 scene units fit, but at one metre per unit each file holds 2e9 mm.
    QTest::newRow("polygon at 2e6 units, 2e9 mm") << "polygon at 2e6 units, 2e9 mm" << 100.0 << 1;
}

void TestExportLimits::unwritableElementsLeftOutOfEveryFormat()
{
    QFETCH(QString, kind);
    QFETCH(double, factor);
    QFETCH(int, unit);
    ExportFixture f(factor, unit);
    Drawing withIt;
    addKept(withIt);
    VxGraphicsElement *unwritable = addUnwritable(withIt, kind);
    QVERIFY(unwritable);
    unwritable->setName("Unwritable");
    Drawing without;
    addKept(without);

    const QList<QPair<Format, QString>> formats{
        {Format::Dxf, "drawing.dxf"}, {Format::GCode, "drawing.gcode"}, {Format::Svg, "drawing.svg"}};
    for (const auto &format : formats) {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("with") && QDir(dir.path()).mkdir("without"));
        const QString path = dir.filePath("with/" + format.second);
        const QString expected = dir.filePath("without/" + format.second);
        QVERIFY2(exportTo(f, without, format.first, expected), qPrintable(f.op->getLastExportReport().getMessage()));

        // Not a success, but written, and the element is named.
        QVERIFY(!exportTo(f, withIt, format.first, path));
        const ExportReport report = f.op->getLastExportReport();
        QCOMPARE(report.getWrittenFiles(), QStringList{path});
        QCOMPARE(report.getSkippedElements().size(), 1);
        QVERIFY2(report.getSkippedElements().first().startsWith(ExportReport::describe(*unwritable) + ": "),
                 qPrintable(report.getSkippedElements().first()));
        QVERIFY(report.getMessage().contains("\"Unwritable\""));
        QCOMPARE(iotest::readAll(path), iotest::readAll(expected));

        QString failure;
        switch (format.first) {
        case Format::Dxf: {
            IOTEST_READ_DXF(read, path);
            QCOMPARE(read.value("entities").toArray().size(), 1);
            break;
        }
        case Format::GCode:
            QCOMPARE(iotest::feedMovesOfRs274(path, &failure).size(), 4);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            break;
        case Format::Svg:
            QVERIFY(QSvgRenderer(path).isValid());
            QVERIFY2(iotest::rendersWithRsvg(path, &failure), qPrintable(failure));
            break;
        }
    }
}

VX_REGISTER_TEST(TestExportLimits)
#include "tst_exportlimits.moc"
