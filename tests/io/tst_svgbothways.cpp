// One file, one drawing: the SVG import read as the file stands and through
// Qt's renderer (CSS styling on) gives the same elements, the same shapes
// left out and named at the file's own lines, and says where it cannot.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "ImportWarning.h"
#include "ScriptedUserDialogs.h"
#include "SvgStoreText.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgPendingStore.h"

namespace {

struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

// To a thousandth, with every digit a drawing keeps before that.
QString number(double v)
{
    const double r = std::round(v * 1000) / 1000;
    return QString::number(r == 0.0 ? 0.0 : r, 'g', 15);
}

QString describeStore() { return iotest::describeSvgStore(number); }

QByteArray svg(const QByteArray &rootAttributes, const QByteArray &body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + (rootAttributes.isEmpty() ? QByteArray() : " " + rootAttributes) +
           ">\n" + body + "</svg>\n";
}

const QString kBeyond = ": its coordinates lie beyond ±1e9, more than a drawing can hold";


// Loads `path` into an empty store, unticked or ticked; `told` gets what
// the import told the user.
bool load(const QString &path, bool normalise, QString &told)
{
    SvgPendingStore::instance().deleteAndClear();
    NoOwner owner;
    ScriptedUserDialogs dialogs;
    OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
    const bool loaded = importer.loadSvg(path, normalise);
    told = iotest::importWarning(dialogs);
    return loaded;
}
} // namespace

class TestSvgBothWays : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;

    QString write(const QByteArray &content)
    {
        QFile f(m_dir.filePath(QString("file%1.svg").arg(++m_files)));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content);
        return f.fileName();
    }

private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        SvgPendingStore::instance().startAfresh();
    }
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    // Each file is read both ways and compared element by element.
    // expected: the start of what both load (the whole of it when it ends
    // in ")"); ticked: what CSS styling loads where the file's own CSS
    // changes what it shows, empty when both are the same.
    void sameDrawing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("tickedWarning");
        const QByteArray box = "viewBox=\"0 0 100 100\"";
        const QByteArray size = "width=\"100\" height=\"100\" viewBox=\"0 0 100 100\"";
        const QByteArray triangle = "<path d=\"M0 0 L20 0 L20 10 Z\"/>\n";
        const QString triangleLoaded = "P3 L0 G1 S0 loop(0,0 20,0 20,10)";
        const QString leftOut = "These shapes were left out:\n";

        // Qt paints a filled polyline as a closed fill and an open outline.
        QTest::newRow("filled polyline") << svg(box, "<polyline points=\"0,0 10,0 10,10 0,20\"/>")
                                         << "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)" << QString() << QString() << QString();
        QTest::newRow("filled and stroked polyline")
            << svg(box, "<polyline points=\"0,0 10,0 10,10 0,20\" fill=\"red\" stroke=\"blue\" stroke-width=\"2\"/>")
            << "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)" << QString() << QString() << QString();
        QTest::newRow("filled polyline back at its start")
            << svg(box, "<polyline points=\"0,0 10,0 10,10 0,0\"/>") << "P3 L0 G1 S0 loop(0,0 10,0 10,10)" << QString()
            << QString() << QString();
        QByteArray points;
        for (int i = 0; i < 5000; ++i)
            points += QByteArray::number(i % 100) + "," + QByteArray::number(i / 100 + (i % 2) * 0.5) + " ";
        QTest::newRow("filled polyline of 5,000 points")
            << svg(box, "<polyline points=\"" + points + "\"/>") << "P5000 L0 G1 S0 poly(0,0 1,0.5 2,0" << QString()
            << QString() << QString();

        // Points Qt's fill pass keeps or drops: each polyline is one element,
        // open, without the repeated points.
        const struct {
            const char *name;
            const char *points;
            const char *loaded;
        } repeated[] = {{"middle", "0,0 10,0 10,0 10,10 0,20", "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)"},
                        {"start", "0,0 0,0 10,0 10,10 0,20", "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)"},
                        {"end", "0,0 10,0 10,10 0,20 0,20", "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)"},
                        {"several", "0,0 0,0 10,0 10,0 10,0 10,10 0,20 0,20", "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)"},
                        {"start and end alike", "0,0 10,0 10,10 0,0", "P3 L0 G1 S0 loop(0,0 10,0 10,10)"},
                        {"start and end alike, repeated", "0,0 0,0 10,0 10,10 0,0 0,0", "P3 L0 G1 S0 loop(0,0 10,0 10,10)"}};
        for (const auto &r : repeated) {
            const QByteArray points = r.points;
            QTest::addRow("repeated points, %s: polyline", r.name)
                << svg(box, "<polyline points=\"" + points + "\"/>\n") << r.loaded << QString() << QString() << QString();
            QTest::addRow("repeated points, %s: filled and stroked polyline", r.name)
                << svg(box, "<polyline points=\"" + points + "\" fill=\"red\" stroke=\"blue\" stroke-width=\"2\"/>\n")
                << r.loaded << QString() << QString() << QString();
            QTest::addRow("repeated points, %s: path", r.name)
                << svg(box, "<path d=\"M" + points + "\"/>\n") << r.loaded << QString() << QString() << QString();
        }
        QTest::newRow("repeated points: polygon")
            << svg(box, "<polygon points=\"0,0 10,0 10,0 10,10 10,10\"/>\n") << "P3 L0 G1 S0 loop(0,0 10,0 10,10)"
            << QString() << QString() << QString();
        QByteArray many;
        for (int i = 0; i < 20000; ++i)
            many += QByteArray::number((i / 2) % 100) + "," + QByteArray::number(i / 200) + " ";
        QTest::newRow("filled polyline of 20,000 points, each twice")
            << svg(box, "<polyline points=\"" + many + "\"/>") << "P10000 L0 G1 S0 poly(0,0 1,0 2,0" << QString()
            << QString() << QString();

        // Two shapes over the same points stay two.
        const QByteArray over = "0,0 10,0 10,10 0,20";
        const QString overOpen = "poly(0,0 10,0 10,10 0,20)";
        const QString overClosed = "loop(0,0 10,0 10,10 0,20)";
        QTest::newRow("filled polygon, then outline polyline")
            << svg(box, "<polygon points=\"" + over + "\" fill=\"red\"/>\n<polyline points=\"" + over +
                            "\" fill=\"none\" stroke=\"blue\"/>\n")
            << "P8 L0 G2 S0 " + overClosed + " " + overOpen << QString() << QString() << QString();
        QTest::newRow("filled closed path, then outline polyline")
            << svg(box, "<path d=\"M0 0 L10 0 L10 10 L0 20 Z\" fill=\"red\" stroke=\"none\"/>\n<polyline points=\"" +
                            over + "\" fill=\"none\" stroke=\"blue\"/>\n")
            << "P8 L0 G2 S0 " + overClosed + " " + overOpen << QString() << QString() << QString();
        QTest::newRow("outline polyline, then filled polygon")
            << svg(box, "<polyline points=\"" + over + "\" fill=\"none\" stroke=\"blue\"/>\n<polygon points=\"" + over +
                            "\" fill=\"red\"/>\n")
            << "P8 L0 G2 S0 " + overOpen + " " + overClosed << QString() << QString() << QString();
        QTest::newRow("filled polygon, then outline path")
            << svg(box, "<polygon points=\"" + over + "\" fill=\"red\" stroke=\"none\"/>\n<path d=\"M0 0 L10 0 L10 10 L0 20 Z\" "
                                                      "fill=\"none\" stroke=\"blue\"/>\n")
            << "P8 L0 G2 S0 " + overClosed + " " + overClosed << QString() << QString() << QString();
        QTest::newRow("two filled polylines alike")
            << svg(box, "<polyline points=\"" + over + "\"/>\n<polyline points=\"" + over + "\"/>\n")
            << "P8 L0 G2 S0 " + overOpen + " " + overOpen << QString() << QString() << QString();
        QTest::newRow("filled polyline, then its outline alone")
            << svg(box, "<polyline points=\"" + over + "\" stroke=\"none\"/>\n<polyline points=\"" + over +
                            "\" fill=\"none\" stroke=\"blue\"/>\n")
            << "P8 L0 G2 S0 " + overOpen + " " + overOpen << QString() << QString() << QString();

        // Paint: a shape with neither fill nor a stroke that draws is not
        // loaded; one that draws anything is, open as it is.
        // A line has no fill: it shows its stroke alone (unset draws).
        const struct {
            const char *name;
            const char *paint;
            bool shown;
            bool lineShown;
        } paints[] = {{"default paint", "", true, true},
                      {"fill none", "fill=\"none\"", true, true},
                      {"stroke none", "stroke=\"none\"", true, false},
                      {"stroke-width 0", "stroke-width=\"0\"", true, false},
                      {"fill and stroke", "fill=\"red\" stroke=\"blue\" stroke-width=\"3\"", true, true},
                      {"stroke and stroke-width 0", "fill=\"red\" stroke=\"blue\" stroke-width=\"0\"", true, false},
                      {"fill none, stroke", "fill=\"none\" stroke=\"blue\"", true, true},
                      {"fill none, stroke none", "fill=\"none\" stroke=\"none\"", false, false},
                      {"fill none, stroke none, stroke-width 2", "fill=\"none\" stroke=\"none\" stroke-width=\"2\"", false, false},
                      {"fill none, stroke-width 0", "fill=\"none\" stroke-width=\"0\"", false, false},
                      {"fill none, stroke, stroke-width 0", "fill=\"none\" stroke=\"blue\" stroke-width=\"0\"", false, false},
                      {"in style", "style=\"fill:none;stroke:none\"", false, false}};
        for (const auto &p : paints) {
            const QByteArray paint = p.paint;
            QTest::addRow("%s: polyline", p.name)
                << svg(box, "<polyline points=\"" + over + "\" " + paint + "/>\n")
                << (p.shown ? "P4 L0 G1 S0 " + overOpen : QString("P0 L0 G0 S0")) << QString() << QString() << QString();
            QTest::addRow("%s: polygon", p.name)
                << svg(box, "<polygon points=\"" + over + "\" " + paint + "/>\n")
                << (p.shown ? "P4 L0 G1 S0 " + overClosed : QString("P0 L0 G0 S0")) << QString() << QString() << QString();
            QTest::addRow("%s: open path", p.name)
                << svg(box, "<path d=\"M" + over + "\" " + paint + "/>\n")
                << (p.shown ? "P4 L0 G1 S0 " + overOpen : QString("P0 L0 G0 S0")) << QString() << QString() << QString();
            QTest::addRow("%s: line", p.name)
                << svg(box, "<line x1=\"1\" y1=\"2\" x2=\"30\" y2=\"4\" " + paint + "/>\n")
                << (p.lineShown ? QString("P2 L1 G0 S0 line(1,2 30,4)") : QString("P0 L0 G0 S0")) << QString() << QString()
                << QString();
            QTest::addRow("%s: from the groups", p.name)
                << svg(box, "<g " + paint + "><g transform=\"translate(5 5)\"><polyline points=\"" + over + "\"/></g></g>\n")
                << (p.shown ? QString("P4 L0 G1 S0 poly(5,5 15,5 15,15 5,25)") : QString("P0 L0 G0 S0")) << QString()
                << QString() << QString();
        }

        // Leaving a far shape out changes nothing CSS selects.
        const QByteArray second = "<path d=\"M5 5 L9 5 L9 9 Z\"/>\n";
        const QByteArray secondPolygon = "<polygon points=\"5,5 9,5 9,9\"/>\n";
        const QByteArray farLine = "<line x1=\"0\" y1=\"0\" x2=\"2e9\" y2=\"5\"/>\n";
        const QString both = "P6 L0 G2 S0 loop(0,0 20,0 20,10) loop(5,5 9,5 9,9)";
        const QString farLineNamed = leftOut + "<line> at line 4" + kBeyond;
        QTest::newRow("far shape between, path + path")
            << svg(size, "<style>path + path {display:none}</style>\n" + triangle + farLine + second) << both
            << farLineNamed << QString() << QString();
        QTest::newRow("far shape between, path + polygon")
            << svg(size, "<style>path + polygon {display:none}</style>\n" + triangle + farLine + secondPolygon) << both
            << farLineNamed << QString() << QString();
        QTest::newRow("far shape between, line + path")
            << svg(size, "<style>line + path {display:none}</style>\n" + triangle + farLine + second) << both
            << farLineNamed << "P3 L0 G1 S0 loop(0,0 20,0 20,10)" << QString();
        QTest::newRow("far shape between, line ~ path, in a group")
            << svg(size, "<style>line ~ path {display:none}</style>\n<g>\n" + triangle + farLine + second + "</g>\n")
            << both << leftOut + "<line> at line 5" + kBeyond << "P3 L0 G1 S0 loop(0,0 20,0 20,10)" << QString();
        QTest::newRow("far shape with an id, #far + path")
            << svg(size, "<style>#far + path {display:none}</style>\n" + triangle +
                             "<line id=\"far\" class=\"a &amp; b\" x1=\"0\" y1=\"0\" x2=\"2e9\" y2=\"5\"/>\n" + second)
            << both << leftOut + "<line id=\"far\"> at line 4" + kBeyond << "P3 L0 G1 S0 loop(0,0 20,0 20,10)"
            << QString();

        // Far shapes: left out one by one, at the file's own line, the rest in place.
        const QByteArray far = "<path d=\"M0 0 L2e9 0 L2e9 10 Z\"/>\n<path d=\"M0 0 L1e308 0 L1e308 1e308 Z\"/>\n"
                               "<line x1=\"-1000000001\" y1=\"0\" x2=\"0\" y2=\"5\"/>\n";
        const QString farNamed = leftOut + "<path> at line 3" + kBeyond + "\n<path> at line 4" + kBeyond +
                                 "\n<line> at line 5" + kBeyond;
        QTest::newRow("far shapes, no root size") << svg(QByteArray(), triangle + far) << triangleLoaded << farNamed
                                                  << QString() << QString();
        QTest::newRow("far shapes, root size") << svg(size, triangle + far) << triangleLoaded << farNamed << QString()
                                               << QString();
        const struct {
            const char *name;
            QByteArray shape;
        } alone[] = {{"1e308", "<path d=\"M0 0 L1e308 0 L1e308 1e308 Z\"/>\n"},
                     {"2^31", "<path d=\"M0 0 L2147483648 0 L2147483648 10 Z\"/>\n"},
                     {"moved to 2^31 by its group", "<g transform=\"translate(2147483648,0)\">\n<path d=\"M0 0 L1 1\"/>\n</g>\n"}};
        for (const auto &shape : alone) {
            const QString named = leftOut + "<path> at line " + (shape.shape.startsWith("<g") ? "4" : "3") + kBeyond;
            QTest::addRow("%s shape, no root size", shape.name)
                << svg(QByteArray(), triangle + shape.shape + triangle) << "P6 L0 G2 S0 loop(0,0 20,0 20,10) loop(0,0 20,0 20,10)"
                << named << QString() << QString();
            QTest::addRow("%s shape, root size", shape.name)
                << svg(size, triangle + shape.shape) << triangleLoaded << named << QString() << QString();
        }

        // Only the far shape's element is left out, whatever it holds or however it is written.
        QTest::newRow("far shape holding a title, with a comment")
            << svg(size, triangle + "<path d=\"M0 0 L2e9 0 L2e9 10 Z\"><title>a &lt;g&gt; 'far' one</title><!-- </path> -->\n"
                                    "</path><path d=\"M5 5 L9 5 L9 9 Z\"/>\n")
            << "P6 L0 G2 S0 loop(0,0 20,0 20,10) loop(5,5 9,5 9,9)" << leftOut + "<path> at line 3" + kBeyond
            << QString() << QString();
        QTest::newRow("far shape with a prefix")
            << svg(size, triangle + "<s:polyline xmlns:s=\"http://www.w3.org/2000/svg\" points=\"0,0 2e9,0\"/>\n")
            << triangleLoaded << leftOut + "<s:polyline> at line 3" + kBeyond << QString() << QString();

        // Without width, height or view box, at the file's own coordinates.
        QTest::newRow("size-less place") << svg(QByteArray(), "<path d=\"M100 50 L120 50 L120 60 Z\" stroke-width=\"4\"/>\n")
                                         << "P3 L0 G1 S0 loop(100,50 120,50 120,60)" << QString() << QString() << QString();
        QTest::newRow("size-less place, below the origin")
            << svg(QByteArray(), "<path d=\"M-30 -20 L-10 -20 L-10 -5 Z\"/>\n") << "P3 L0 G1 S0 loop(-30,-20 -10,-20 -10,-5)"
            << QString() << QString() << QString();

        // Every digit Qt's renderer reads comes back, also through a
        // transform, a scale or a view box.
        QTest::newRow("precision") << svg(QByteArray(), "<path d=\"M12345.678 0 L12345.679 5 L0 3\"/>\n")
                                   << "P3 L0 G1 S0 poly(12345.678,0 12345.679,5 0,3)" << QString() << QString()
                                   << QString();
        QTest::newRow("six digits are kept") << svg(QByteArray(), "<path d=\"M12345.6 0 L0.123456 5 L0 3\"/>\n")
                                             << "P3 L0 G1 S0 poly(12345.6,0 0.123,5 0,3)" << QString() << QString()
                                             << QString();
        QTest::newRow("precision through a translation")
            << svg(QByteArray(), "<g transform=\"translate(12345.678)\"><path d=\"M0 0 L1 5 L0 3\"/></g>\n")
            << "P3 L0 G1 S0 poly(12345.678,0 12346.678,5 12345.678,3)" << QString() << QString() << QString();
        QTest::newRow("precision through rotation and scale")
            << svg(QByteArray(), "<path transform=\"rotate(30) scale(2 0.5)\" d=\"M1234.5678 0 L0 2468.1234 L0 3\"/>\n")
            << "P3 L0 G1 S0 poly(2138.334,1234.568 -617.031,1068.729 -0.75,1.299)" << QString() << QString() << QString();
        QTest::newRow("precision through a view box")
            << svg("viewBox=\"0.5 0.25 100000 100000\"", "<path d=\"M1234.5678 0.25 L99999.123 7 L0.5 3\"/>\n")
            << "P3 L0 G1 S0 poly(1234.068,0 99998.623,6.75 0,2.75)" << QString() << QString() << QString();
        QTest::newRow("far shape's digits are not reported")
            << svg(size, triangle + "<path d=\"M0 0 L2000000000.5 0\"/>\n") << triangleLoaded
            << leftOut + "<path> at line 3" + kBeyond << QString() << QString();
    }
    void sameDrawing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        QFETCH(QString, ticked);
        QFETCH(QString, tickedWarning);
        const QString path = write(content);
        QStringList loaded, told;
        for (bool normalise : {false, true}) {
            QString warningNow;
            QVERIFY2(load(path, normalise, warningNow), qPrintable(warningNow));
            loaded << describeStore();
            told << warningNow;
        }
        const QString unticked = loaded.at(0);
        QVERIFY2(expected.endsWith(')') ? unticked == expected : unticked.startsWith(expected), qPrintable(unticked.left(300)));
        QCOMPARE(told.at(0), warning);
        if (ticked.isEmpty()) {
            QCOMPARE(loaded.at(1), unticked);
            QCOMPARE(told.at(1), warning);
        } else {
            QCOMPARE(loaded.at(1), ticked);
            QCOMPARE(told.at(1), tickedWarning.isEmpty() ? warning
                                 : warning.isEmpty()     ? tickedWarning
                                                         : warning + "\n\n" + tickedWarning);
        }
    }

    // What the file as it stands cannot be read for is left to Qt's copy,
    // whose far shapes are named by kind: their line is not known.
    void farShapeOnlyQtReads()
    {
        const QString path = write(svg("width=\"100\" height=\"100\" viewBox=\"0 0 100 100\"",
                                       "<foo/>\n<path d=\"M0 0 L20 0 L20 10 Z\"/>\n<path d=\"M0 0 L2e9 0 L2e9 10 Z\"/>\n"));
        QString told;
        QVERIFY(!load(path, false, told));
        QVERIFY2(load(path, true, told), qPrintable(told));
        QCOMPARE(describeStore(), QString("P3 L0 G1 S0 loop(0,0 20,0 20,10)"));
        QCOMPARE(told,
                 "These shapes were left out:\n<path> drawn by Qt's SVG renderer (its line in the file is not known)" +
                     kBeyond);
    }

    // A copy Qt's renderer draws far away is left out of its drawing alone,
    // however far: the file still loads, the rest in place.
    void useMovedFar_data()
    {
        QTest::addColumn<QByteArray>("rootAttributes");
        QTest::addColumn<QByteArray>("moved");
        for (const char *moved : {"x=\"3e9\"", "transform=\"translate(3e9)\"", "x=\"2147483648\""}) {
            QTest::addRow("%s, root size", moved) << QByteArray("width=\"100\" height=\"100\"") << QByteArray(moved);
            QTest::addRow("%s, no root size", moved) << QByteArray() << QByteArray(moved);
        }
    }
    void useMovedFar()
    {
        QFETCH(QByteArray, rootAttributes);
        QFETCH(QByteArray, moved);
        const QString path = write(svg(rootAttributes + " xmlns:xlink=\"http://www.w3.org/1999/xlink\"",
                                       "<path id=\"a\" d=\"M0 0 L20 0 L20 10 Z\"/>\n<use xlink:href=\"#a\" " + moved + "/>\n"));
        QString told;
        QVERIFY2(load(path, true, told), qPrintable(told));
        QCOMPARE(describeStore(), QString("P3 L0 G1 S0 loop(0,0 20,0 20,10)"));
        QCOMPARE(told,
                 "These shapes were left out:\n<path> drawn by Qt's SVG renderer (its line in the file is not known)" +
                     kBeyond);
    }
};

VX_REGISTER_TEST(TestSvgBothWays)
#include "tst_svgbothways.moc"
