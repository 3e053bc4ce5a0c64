// The SVG writer through the export operator: the every-kind drawing
// against a golden file, read back by Qt's SVG renderer and an XML parser:
// the drawing fills the canvas wherever the scene starts, titles from
// hostile file names stay well-formed, the rectangle is widened to whole
// numbers while the scene's own rectangle is left alone, the real size in
// millimetres for length units, the description, and failing paths.
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>

#include "ExportFixture.h"
#include <limits>

#include "TestMain.h"
#include "io/ApplicationIdentity.h"
#include "io/SvgWriter.h"

namespace {

using iotest::Drawing;
using iotest::ExportFixture;

// Size, title and description of an SVG file; error is set when it is not well-formed.
struct SvgTexts {
    QString width; // of the root element
    QString height;
    QString title;
    QString description;
    QString error;
};

SvgTexts readTexts(const QString &path)
{
    QFile file(path);
    SvgTexts texts;
    if (!file.open(QIODevice::ReadOnly)) {
        texts.error = "cannot open";
        return texts;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("svg")) {
            texts.width = xml.attributes().value("width").toString();
            texts.height = xml.attributes().value("height").toString();
        } else if (xml.name() == QLatin1String("title"))
            texts.title = xml.readElementText();
        else if (xml.name() == QLatin1String("desc"))
            texts.description = xml.readElementText();
    }
    if (xml.hasError())
        texts.error = xml.errorString();
    return texts;
}

// The bounding box of the pixels that are not white.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

class IdentityScope {
public:
    IdentityScope(const QString &nameAndYear, const QString &version)
    {
        ApplicationIdentity::setApplicationNameAndYear(nameAndYear);
        ApplicationIdentity::setVersion(version);
    }
    ~IdentityScope()
    {
        ApplicationIdentity::setApplicationNameAndYear(QString());
        ApplicationIdentity::setVersion(QString());
    }
};

} // namespace

class TestSvgWriter : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void everyKindMatchesGoldenAndRenders();
    void drawingFillsCanvasWhereverSceneStarts_data();
    void drawingFillsCanvasWhereverSceneStarts();
    void titlesFromHostileNamesStayWellFormed_data();
    void titlesFromHostileNamesStayWellFormed();
    void wholeNumberRect_data();
    void wholeNumberRect();
    void sceneRectangleLeftAlone();
    void physicalSize_data();
    void physicalSize();
    void exportSizeFollowsUnit_data();
    void exportSizeFollowsUnit();
    void descriptionFollowsIdentity();
    void failingPathsReported();
    void shapesAtInfinityLeftOut_data();
    void shapesAtInfinityLeftOut();
    void drawingWithoutExtentGetsOneUnit();
};

void TestSvgWriter::everyKindMatchesGoldenAndRenders()
{
    IdentityScope identity("Velorix 2025", "Version 2.10.3");
    // The generator names the painter's font; keep the machine's fonts out of the golden file.
    const QFont previousFont = QGuiApplication::font();
    QGuiApplication::setFont(QFont("Velorix Golden", 12));
    const auto restoreFont = qScopeGuard([&] { QGuiApplication::setFont(previousFont); });
    ExportFixture f;
    Drawing d;
    iotest::addEveryKind(d);
    f.op->setInput(d.set);
    QGraphicsScene scene;
    f.op->addToScene(&scene, 20);

    QTemporaryDir dir;
    const QString path = dir.filePath("every_kind.svg");
    QVERIFY(f.op->exportSvg(path, &scene));
    QCOMPARE(f.op->getLastExportReport().getWrittenFiles(), QStringList{path});
    QVERIFY(iotest::matchesGolden(path, "every_kind.svg"));

    const SvgTexts texts = readTexts(path);
    QVERIFY2(texts.error.isEmpty(), qPrintable(texts.error));
    QCOMPARE(texts.title, QString("every_kind"));
    QCOMPARE(texts.description, QString("Velorix 2025 - Version 2.10.3 - SVG-Export"));
    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), SvgWriter::wholeNumberRect(scene.sceneRect()));
}

void TestSvgWriter::drawingFillsCanvasWhereverSceneStarts_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("at the origin") << QPointF(0, 0);
    QTest::newRow("right and down") << QPointF(20, 30);
    QTest::newRow("left and up") << QPointF(-40, -10);
    QTest::newRow("fractional") << QPointF(-10.5, 3.25);
}

void TestSvgWriter::drawingFillsCanvasWhereverSceneStarts()
{
    QFETCH(QPointF, offset);
    QGraphicsScene scene;
    auto *rect = scene.addRect(QRectF(offset, QSizeF(100, 50)), Qt::NoPen, Qt::black);
    Q_UNUSED(rect);
    ExportFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("r.svg");
    QVERIFY(f.op->exportSvg(path, &scene));

    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    const QRectF box = renderer.viewBoxF();
    QCOMPARE(box, SvgWriter::wholeNumberRect(QRectF(offset, QSizeF(100, 50))));
    // The canvas is as large as the view box at 96 dots per inch.
    const SvgTexts texts = readTexts(path);
    QVERIFY(texts.width.endsWith("mm") && texts.height.endsWith("mm"));
    QVERIFY(qAbs(texts.width.chopped(2).toDouble() - box.width() * 25.4 / 96) < 1e-3);
    QVERIFY(qAbs(texts.height.chopped(2).toDouble() - box.height() * 25.4 / 96) < 1e-3);
    QImage image(box.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // The rectangle is the whole drawing: its ink covers the canvas but for
    // the fraction that rounding outwards added.
    const QRect ink = inkBox(image);
    const QRectF expected = QRectF(offset, QSizeF(100, 50)).translated(-box.topLeft());
    QVERIFY2(qAbs(ink.left() - expected.left()) <= 1 && qAbs(ink.top() - expected.top()) <= 1 &&
                 qAbs(ink.right() + 1 - expected.right()) <= 1 && qAbs(ink.bottom() + 1 - expected.bottom()) <= 1,
             qPrintable(QString("ink %1,%2 %3x%4 in %5x%6")
                            .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                            .arg(image.width()).arg(image.height())));
}

void TestSvgWriter::titlesFromHostileNamesStayWellFormed_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("ampersand") << "a&b.svg" << "a&b";
    QTest::newRow("less-than") << "x<y.svg" << "x<y";
    QTest::newRow("markup") << "<script>alert(1)<.svg" << "<script>alert(1)<";
    QTest::newRow("every suffix removed") << "drawing.final.svg" << "drawing";
    QTest::newRow("non-ASCII word characters") << QString::fromUtf8("Zeichnung.größe.svg") << "Zeichnung";
}

void TestSvgWriter::titlesFromHostileNamesStayWellFormed()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QGraphicsScene scene;
    scene.addRect(0, 0, 10, 10);
    ExportFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QVERIFY(f.op->exportSvg(path, &scene));
    const SvgTexts texts = readTexts(path);
    QVERIFY2(texts.error.isEmpty(), qPrintable(texts.error));
    QCOMPARE(texts.title, title);
    QVERIFY(QSvgRenderer(path).isValid());
}

void TestSvgWriter::wholeNumberRect_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("(0.4,0.6)-(99.6,50.5) gives 100 x 51")
        << QRectF(QPointF(0.4, 0.6), QPointF(99.6, 50.5)) << QRectF(0, 0, 100, 51);
    QTest::newRow("negative left edge goes outwards, nothing cut off")
        << QRectF(QPointF(-10.5, 0), QPointF(20, 10)) << QRectF(QPointF(-11, 0), QPointF(20, 10));
    QTest::newRow("negative right and bottom edges")
        << QRectF(QPointF(-30.2, -20.7), QPointF(-5.5, -1.2)) << QRectF(QPointF(-31, -21), QPointF(-5, -1));
    QTest::newRow("whole numbers stay") << QRectF(-5, 5, 10, 20) << QRectF(-5, 5, 10, 20);
}

void TestSvgWriter::wholeNumberRect()
{
    QFETCH(QRectF, rect);
    QFETCH(QRectF, expected);
    QCOMPARE(SvgWriter::wholeNumberRect(rect), expected);
}

void TestSvgWriter::sceneRectangleLeftAlone()
{
    QGraphicsScene scene;
    scene.addRect(QRectF(QPointF(0.4, 0.6), QPointF(99.6, 50.5)), Qt::NoPen, Qt::black);
    ExportFixture f;
    QTemporaryDir dir;
    const QString first = dir.filePath("first.svg");
    QVERIFY(f.op->exportSvg(first, &scene));
    QCOMPARE(QSvgRenderer(first).viewBoxF(), QRectF(0, 0, 100, 51));
    QCOMPARE(scene.sceneRect(), QRectF(QPointF(0.4, 0.6), QPointF(99.6, 50.5)));

    // The drawing grows after the export: the scene follows, and the next
    // export holds the new part as well.
    scene.addRect(QRectF(200, 100, 20, 20), Qt::NoPen, Qt::black);
    QCOMPARE(scene.sceneRect(), QRectF(QPointF(0.4, 0.6), QPointF(220, 120)));
    const QString second = dir.filePath("second.svg");
    QVERIFY(f.op->exportSvg(second, &scene));
    QSvgRenderer renderer(second);
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 220, 120));
    QImage image(220, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 220, 120));
    painter.end();
    QCOMPARE(image.pixel(210, 110), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(50, 25), qRgb(0, 0, 0));

    // Redrawn without the new part: the scene's rectangle never shrinks,
    // but the file is framed by what the scene holds now.
    delete scene.items().constFirst();
    QCOMPARE(scene.items().size(), 1);
    QCOMPARE(scene.sceneRect(), QRectF(QPointF(0.4, 0.6), QPointF(220, 120)));
    const QString third = dir.filePath("third.svg");
    QVERIFY(f.op->exportSvg(third, &scene));
    QCOMPARE(QSvgRenderer(third).viewBoxF(), QRectF(0, 0, 100, 51));
}

void TestSvgWriter::physicalSize_data()
{
    QTest::addColumn<double>("millimetresPerUnit");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // A 384 x 100 scene.
    QTest::newRow("1 mm per scene unit") << 1.0 << "384mm" << "100mm";
    QTest::newRow("half a millimetre per unit") << 0.5 << "192mm" << "50mm";
    // No real size: scene units at 96 dots per inch.
    QTest::newRow("none") << 0.0 << "101.6mm" << "26.4583mm";
}

void TestSvgWriter::physicalSize()
{
    QFETCH(double, millimetresPerUnit);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QGraphicsScene scene;
    scene.addRect(QRectF(0, 0, 384, 100), Qt::NoPen, Qt::black);
    QTemporaryDir dir;
    const QString path = dir.filePath("size.svg");
    ExportReport report;
    QVERIFY(SvgWriter::write(path, &scene, "size", report, millimetresPerUnit));
    const SvgTexts texts = readTexts(path);
    QVERIFY2(texts.error.isEmpty(), qPrintable(texts.error));
    QCOMPARE(texts.width, width);
    QCOMPARE(texts.height, height);
    QCOMPARE(QSvgRenderer(path).viewBoxF(), QRectF(0, 0, 384, 100)); // drawing coordinates unchanged

    // librsvg, an independent reader, sizes the picture from the same
    // millimetres at its 96 dots per inch, rounding up.
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-f", "png", "-o", dir.filePath("size.png"), path});
    QVERIFY2(rsvg.waitForFinished(iotest::kReaderTimeoutMs) && rsvg.exitCode() == 0,
             qPrintable("rsvg-convert (Debian package librsvg2-bin): " + rsvg.errorString() +
                        QString::fromUtf8(rsvg.readAllStandardError())));
    const QImage png(dir.filePath("size.png"));
    QCOMPARE(png.width(), int(std::ceil(width.chopped(2).toDouble() / 25.4 * 96 - 1e-6)));
}

void TestSvgWriter::exportSizeFollowsUnit_data()
{
    QTest::addColumn<double>("factor"); // centimetres per scene unit
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("width");
    // A 384-unit scene at 1 mm per scene unit is 384 mm wide in every length unit.
    QTest::newRow("millimetre") << 0.1 << 1 << "384mm";
    QTest::newRow("centimetre") << 0.1 << 2 << "384mm";
    QTest::newRow("metre") << 0.1 << 3 << "384mm";
    QTest::newRow("inch") << 0.1 << 4 << "384mm";
    QTest::newRow("half a millimetre per unit") << 0.05 << 1 << "192mm";
    // Pixels have no real size: scene units at 96 dots per inch.
    QTest::newRow("pixel") << 0.1 << 0 << "101.6mm";
}

void TestSvgWriter::exportSizeFollowsUnit()
{
    QFETCH(double, factor);
    QFETCH(int, unit);
    QFETCH(QString, width);
    QGraphicsScene scene;
    scene.addRect(QRectF(0, 0, 384, 100), Qt::NoPen, Qt::black);
    ExportFixture f(factor, unit);
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.svg");
    QVERIFY(f.op->exportSvg(path, &scene));
    QCOMPARE(readTexts(path).width, width);
    QCOMPARE(QSvgRenderer(path).viewBoxF(), QRectF(0, 0, 384, 100));
}

void TestSvgWriter::descriptionFollowsIdentity()
{
    QGraphicsScene scene;
    scene.addRect(0, 0, 10, 10);
    ExportFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("d.svg");
    {
        IdentityScope identity("Velorix 2025 <beta>", "Version 2.10.3 & more");
        QVERIFY(f.op->exportSvg(path, &scene));
        QCOMPARE(readTexts(path).description, QString("Velorix 2025 <beta> - Version 2.10.3 & more - SVG-Export"));
    }
    // Until the application sets it: the application's own name and version.
    QCoreApplication::setApplicationVersion("9.8.7");
    QVERIFY(f.op->exportSvg(path, &scene));
    QCOMPARE(readTexts(path).description,
             QCoreApplication::applicationName() + " - Version 9.8.7 - SVG-Export");
    QCoreApplication::setApplicationVersion(QString());
}

void TestSvgWriter::failingPathsReported()
{
    QGraphicsScene scene;
    scene.addRect(0, 0, 10, 10);
    ExportFixture f;
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("taken.svg")));
    for (const QString &path : {dir.filePath("missing/x.svg"), dir.filePath("taken.svg"), QString()}) {
        QVERIFY(!f.op->exportSvg(path, &scene));
        QCOMPARE(f.op->getLastExportReport().getFailedFiles(), QStringList{path});
        QVERIFY(!f.op->getLastExportReport().getMessage().isEmpty());
    }
    QVERIFY(!f.op->exportSvg(dir.filePath("noscene.svg"), nullptr));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// A shape at infinity (or beyond the range every export keeps to) cannot be
// drawn: it is left out and counted in the report, and the file holds the
// rest with a view box around it, never a NaN. With nothing left to draw the
// canvas is one unit.
void TestSvgWriter::shapesAtInfinityLeftOut_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("alone");
    for (bool alone : {false, true}) {
        const char *with = alone ? ", alone" : "";
        QTest::addRow("ellipse at infinity%s", with) << 0 << alone;
        QTest::addRow("line to a NaN point%s", with) << 1 << alone;
        QTest::addRow("polygon far away%s", with) << 2 << alone;
        QTest::addRow("rectangle past 2^31%s", with) << 3 << alone;
    }
}

void TestSvgWriter::shapesAtInfinityLeftOut()
{
    QFETCH(int, kind);
    QFETCH(bool, alone);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QGraphicsScene scene;
    if (!alone)
        scene.addRect(QRectF(10, 20, 30, 40), Qt::NoPen, Qt::black);
    QGraphicsItem *bad = nullptr;
    if (kind == 0)
        bad = scene.addEllipse(QRectF(inf, -inf, inf, 5));
    else if (kind == 1)
        bad = scene.addLine(QLineF(QPointF(0, 0), QPointF(nan, 3)));
    else if (kind == 2)
        bad = scene.addPolygon(QPolygonF({QPointF(1e300, 0), QPointF(0, 1e300), QPointF(5, 5)}));
    else
        bad = scene.addRect(QRectF(0, 0, 2.2e9, 10), Qt::NoPen, Qt::black);
    QTemporaryDir dir;
    const QString path = dir.filePath("far.svg");
    ExportReport report;
    QVERIFY(!SvgWriter::write(path, &scene, "test", report));
    QCOMPARE(report.getWrittenFiles(), QStringList{path});
    QCOMPARE(report.getSkippedElements().size(), 1);
    QVERIFY(bad->isVisible()); // shown again after the export
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(!text.contains("nan") && !text.contains("inf"), text.constData());
    QCOMPARE(QSvgRenderer(path).viewBoxF(), alone ? QRectF(0, 0, 1, 1) : QRectF(10, 20, 30, 40));
    const SvgTexts texts = readTexts(path);
    QVERIFY(!texts.width.isEmpty() && !texts.height.isEmpty());
    QString failure;
    QVERIFY2(iotest::rendersWithRsvg(path, &failure), qPrintable(failure));
}

// A drawing with no extent (an arc through points that are not numbers is
// drawn as an empty path) still gets a canvas of one unit: a view box of
// zero width renders nothing and leaves no scale to render with.
void TestSvgWriter::drawingWithoutExtentGetsOneUnit()
{
    QGraphicsScene scene;
    scene.addPath(QPainterPath());
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.svg");
    ExportReport report;
    QVERIFY(SvgWriter::write(path, &scene, "test", report));
    const QByteArray text = iotest::readAll(path);
    QVERIFY2(!text.contains("nan") && !text.contains("inf"), text.constData());
    QCOMPARE(QSvgRenderer(path).viewBoxF(), QRectF(0, 0, 1, 1));
    QString failure;
    QVERIFY2(iotest::rendersWithRsvg(path, &failure), qPrintable(failure));
}

VX_REGISTER_TEST(TestSvgWriter)
#include "tst_svgwriter.moc"
