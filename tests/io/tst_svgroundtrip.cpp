// Our own files give back the same drawing: one element of each kind goes
// out through the SVG export and back in through the SVG import, with CSS
// styling off and on (the editor's default), and what comes back is compared
// element by element with what went out. Kinds the import does not read are
// named in its warning instead.
#include <QFile>
#include <QGraphicsScene>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "ExportFixture.h"
#include "ImportWarning.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgPendingStore.h"

namespace {

using iotest::Drawing;
using iotest::ExportFixture;

struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

QString fmt(double v) { return QString::number(v, 'g', 6); }

// A point of the set by identifier, as "x,y".
QString at(const QHash<QUuid, VxGraphicsElement *> &set, const QUuid &id)
{
    const auto *point = static_cast<const VxGraphicsElementPoint *>(set.value(id));
    if (!point || point->getElementType() != VxGraphicsElement::PointType)
        return QStringLiteral("?");
    return fmt(point->getPosition().x()) + "," + fmt(point->getPosition().y());
}

QString pointsOf(const QHash<QUuid, VxGraphicsElement *> &set, const QList<QUuid> &ids)
{
    QStringList out;
    for (const QUuid &id : ids)
        out << at(set, id);
    return out.join(' ');
}

// Every shape of the set (points only through their shapes), one per line,
// sorted: kind, open or closed, points in order, colour and thickness.
// Then how many point elements the set holds, so a doubled point shows.
QString describe(const QHash<QUuid, VxGraphicsElement *> &set)
{
    QStringList shapes;
    int points = 0;
    for (VxGraphicsElement *e : set) {
        const QString paint = " " + e->getColor().name() + " " + fmt(e->getLineThickness());
        switch (e->getElementType()) {
        case VxGraphicsElement::PointType:
            ++points;
            break;
        case VxGraphicsElement::LineType: {
            const auto *line = static_cast<VxGraphicsElementLine *>(e);
            shapes << "line (" + pointsOf(set, {line->getFirstPointId(), line->getSecondPointId()}) + ")" + paint;
            break;
        }
        case VxGraphicsElement::PolygonType:
        case VxGraphicsElement::SplineType: {
            const auto *polygon = static_cast<VxGraphicsElementPolygon *>(e);
            shapes << QString(e->getElementType() == VxGraphicsElement::PolygonType ? "polygon" : "spline") +
                          (polygon->isOpen() ? " open (" : " closed (") + pointsOf(set, polygon->getPointIds()) + ")" +
                          paint;
            break;
        }
        default:
            shapes << QString("kind %1").arg(e->getElementType());
        }
    }
    std::sort(shapes.begin(), shapes.end());
    return shapes.join('\n') + QString("\n%1 points").arg(points);
}

// The drawing's exported part: what the export operator keeps.
QHash<QUuid, VxGraphicsElement *> exported(const Drawing &d)
{
    QHash<QUuid, VxGraphicsElement *> kept;
    for (VxGraphicsElement *e : d.set) {
        if (e->getElementType() == VxGraphicsElement::PointType || !e->isVisible())
            continue;
        kept.insert(e->getId(), e);
        for (VxGraphicsElement *ref : e->getReferencedElements())
            if (ref)
                kept.insert(ref->getId(), ref);
    }
    return kept;
}

enum Kind { ClosedPolygon, OpenPolygon, Line, Spline, Circle, Arc, MaskPolygon, Everything };

void addKind(Drawing &d, int kind)
{
    switch (kind) {
    case ClosedPolygon:
        d.polygon({{0, 0}, {10, 0}, {10, 20}}, false, Qt::red);
        break;
    case OpenPolygon:
        d.polygon({{20, 0}, {30, 5}, {40, 0}}, true, QColor(255, 255, 0));
        break;
    case Line:
        d.line({0, 0}, {12.5, 4}, QColor(254, 1, 1), 2.0);
        break;
    case Spline:
        d.spline({{0, 30}, {10, 40}, {20, 30}, {30, 40}}, true, Qt::blue);
        break;
    case Circle:
        d.circle({50, 50}, 5, Qt::green);
        break;
    case Arc:
        d.arc({70, 10}, {80, 10}, {70, 0}, 10, true, Qt::magenta);
        break;
    case MaskPolygon:
        d.maskPolygon({{0, 0}, {100, 0}, {100, 100}});
        break;
    case Everything:
        d.polygon({{0, 0}, {10, 0}, {10, 20}}, false, Qt::red);
        d.polygon({{20, 0}, {30, 5}, {40, 0}}, true, QColor(255, 255, 0));
        d.line({0, 0}, {12.5, 4}, QColor(254, 1, 1), 2.0);
        d.spline({{0, 30}, {10, 40}, {20, 30}, {30, 40}}, true, Qt::blue);
        d.polygon({{50, 0}, {60, 0}, {60, 10}, {50, 10}}, false, Qt::black);
        break;
    }
}

// Writes the drawing through the SVG export, at 0.1 cm per unit: in
// millimetres (unit 1) the file declares its real size.
bool exportDrawing(Drawing &d, int unit, const QString &path)
{
    ExportFixture f(0.1, unit);
    f.op->setInput(d.set);
    QGraphicsScene scene;
    f.op->addToScene(&scene, 20);
    return f.op->exportSvg(path, &scene);
}

// What the importer loaded, described, then freed.
QString takeAndDescribe(OpInpToVecImage &importer)
{
    const QHash<QUuid, VxGraphicsElement *> loaded = importer.takeLoadedElements();
    importer.clearLoadedElements();
    const QString back = describe(loaded);
    QList<VxGraphicsElement *> owned = loaded.values();
    qDeleteAll(owned);
    return back;
}

} // namespace

class TestSvgRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        SvgPendingStore::instance().startAfresh();
    }
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    void everyKindComesBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<int>("unit");       // export unit: 0 pixels, 1 millimetres (a real size in the file)
        QTest::addColumn<QString>("expected"); // empty: the same as what went out
        QTest::addColumn<QString>("warning");  // the import's warning; empty: none
        const QString circleLeftOut =
            "These elements were not loaded (the import reads lines, polylines, polygons and paths only):\ncircle: 1";
        for (bool normalise : {false, true}) {
            const char *way = normalise ? "CSS styling on" : "CSS styling off";
            QTest::addRow("closed polygon, %s", way) << int(ClosedPolygon) << normalise << 0 << QString() << QString();
            QTest::addRow("open polygon, %s", way) << int(OpenPolygon) << normalise << 0 << QString() << QString();
            QTest::addRow("line, %s", way) << int(Line) << normalise << 0 << QString() << QString();
            QTest::addRow("spline, %s", way) << int(Spline) << normalise << 0 << QString() << QString();
            QTest::addRow("every kind read, %s", way) << int(Everything) << normalise << 0 << QString() << QString();
            QTest::addRow("every kind read, millimetres, %s", way)
                << int(Everything) << normalise << 1 << QString() << QString();
            QTest::addRow("circle, %s", way) << int(Circle) << normalise << 0 << "\n0 points" << circleLeftOut;
        }
        // An arc is drawn as Bézier pieces, which come back as splines
        // through the arc's ends.
        QTest::newRow("arc, CSS styling off") << int(Arc) << false << 0
                                       << "spline open (60,10 60,4.47715 64.4772,0 70,0) #ff00ff 1\n"
                                          "spline open (70,20 64.4772,20 60,15.5228 60,10) #ff00ff 1\n"
                                          "spline open (80,10 80,15.5228 75.5228,20 70,20) #ff00ff 1\n10 points"
                                       << QString();
        // A mask is drawn with its corner marks, which the import names.
        QTest::newRow("mask polygon, CSS styling off")
            << int(MaskPolygon) << false << 0 << "polygon closed (0,0 100,0 100,100) #000000 1\n3 points"
            << "These elements were not loaded (the import reads lines, polylines, polygons and paths only):\ncircle: 3";
    }
    void everyKindComesBack()
    {
        QFETCH(int, kind);
        QFETCH(bool, normalise);
        QFETCH(int, unit);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        Drawing d;
        addKind(d, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("round.svg");
        QVERIFY(exportDrawing(d, unit, path));

        NoOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY2(importer.loadSvg(path, normalise), qPrintable(dialogs.calls.isEmpty() ? QString() : dialogs.calls.first().text));
        const QString back = takeAndDescribe(importer);

        QCOMPARE(back, expected.isEmpty() ? describe(exported(d)) : expected);
        QCOMPARE(iotest::importWarning(dialogs), warning);
    }

    // An arc goes out as a move to its start and curves only: no straight
    // piece, of any length, joins a start point computed apart.
    void arcIsWrittenAsCurvesOnly_data()
    {
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("clockwise");
        QTest::newRow("quarter from 0 degrees") << QPointF(70, 10) << QPointF(80, 10) << QPointF(70, 0) << 10.0 << true;
        QTest::newRow("from 30 degrees") << QPointF(10, 10) << QPointF(10 + 5 * std::sqrt(3.0) / 2, 7.5)
                                         << QPointF(10 - 5 * std::sqrt(3.0) / 2, 7.5) << 5.0 << false;
        // The fillet of radius 7 at the corner (5, 2) between edges at 20 and 110 degrees.
        QTest::newRow("fillet") << QPointF(9.183707342221679, 10.971989348781038)
                                << QPointF(11.577848345501359, 4.394141003279682)
                                << QPointF(2.6058589967203187, 8.577848345501359) << 7.0 << false;
    }
    void arcIsWrittenAsCurvesOnly()
    {
        QFETCH(QPointF, center);
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(double, radius);
        QFETCH(bool, clockwise);
        Drawing d;
        d.arc(center, start, end, radius, clockwise, Qt::magenta);
        QTemporaryDir dir;
        const QString path = dir.filePath("arc.svg");
        QVERIFY(exportDrawing(d, 0, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList paths;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("path"))
                paths << xml.attributes().value("d").toString().simplified();
        QVERIFY(!xml.hasError());
        QCOMPARE(paths.size(), 1);
        QVERIFY2(QRegularExpression("^M[^A-Za-z]+(C[^A-Za-z]+)+$").match(paths.first()).hasMatch(),
                 qPrintable(paths.first()));
    }
};

VX_REGISTER_TEST(TestSvgRoundTrip)
#include "tst_svgroundtrip.moc"
