// One file, one drawing: the SVG import with CSS styling off and on gives
// the same elements, the same shapes left out and named at the file's own
// lines, the same refusals, and differs only in what the file's style
// sheets change: paint, stroke, display and visibility.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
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

// An owner for the importer whose one override, createMemento, does nothing; load builds one on
// the stack for each import and passes its address to the importer.
struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

// To a thousandth, with every digit a drawing keeps before that.
QString number(double v)
{
    // Rounds to a thousandth, then prints up to 15 significant digits so that large coordinates
    // keep every digit. For example, 12345.678 prints whole, and 0.123456 becomes 123.456, rounds
    // to 123 and prints as 0.123. The test of r against 0.0 also holds for -0.0, so a tiny
    // negative value such as -0.0004 prints as "0" and not "-0".
    const double r = std::round(v * 1000) / 1000;
    return QString::number(r == 0.0 ? 0.0 : r, 'g', 15);
}

// The summary the rows compare against, such as "P3 L0 G1 S0 loop(0,0 20,0 20,10)", with every
// coordinate written by number.
QString describeStore() { return iotest::describeSvgStore(number); }

QByteArray svg(const QByteArray &rootAttributes, const QByteArray &body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + (rootAttributes.isEmpty() ? QByteArray() : " " + rootAttributes) +
           ">\n" + body + "</svg>\n";
}

// The end of each left-out entry, which follows "<element> at line N". The shape's own coordinates
// are never part of it.
const QString kBeyond = ": its coordinates lie beyond ±1e9, more than a drawing can hold";


// Loads `path` into an empty store, unticked or ticked; `told` gets what
// the import told the user: its warning, or why it failed.
bool load(const QString &path, bool normalise, QString &told, int maxFileSizeMB = 0)
{
    // Empties the store before each import. sameDrawing loads one file twice, and describeStore
    // must see only the shapes from the load just made.
    SvgPendingStore::instance().deleteAndClear();
    NoOwner owner;
    ScriptedUserDialogs dialogs;
    OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
    // A limit of 0 leaves the importer's own file-size limit in place. Only the "entities beyond
    // the size limit" row sets one, of 1 MB.
    if (maxFileSizeMB > 0)
        importer.setMaxFileSizeMB(maxFileSizeMB);
    // normalise false is the unticked way and true the ticked, CSS-styling way, as the rows name
    // them.
    const bool loaded = importer.loadSvg(path, normalise);
    // On success the warning is taken; on failure the reason is taken. Rows expect an empty string
    // when the import told nothing.
    told = loaded ? iotest::importWarning(dialogs) : iotest::importError(dialogs);
    return loaded;
}

// The text in UTF-16 with its byte order mark.
QByteArray utf16(const QByteArray &utf8, bool bigEndian)
{
    const QString text = QString::fromUtf8(utf8);
    // The byte order mark comes first: FE FF for big-endian, FF FE for little-endian.
    QByteArray out = bigEndian ? QByteArray("\xfe\xff", 2) : QByteArray("\xff\xfe", 2);
    for (const QChar c : text) {
        // Each QChar is one UTF-16 code unit, so a character outside the basic plane arrives as
        // two units and is written as a surrogate pair without special handling.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xff);
        // Starting from a QByteArray makes + append the second byte; two plain chars would add as
        // integers. For example, 'A' (0x0041) gives 00 41 big-endian and 41 00 little-endian.
        out += bigEndian ? QByteArray(1, high) + low : QByteArray(1, low) + high;
    }
    return out;
}

// Each shape's colour and line thickness, lines, polygons, then splines.
QString describePaint()
{
    const SvgPendingStore &s = SvgPendingStore::instance();
    QStringList paint;
    // One entry per element: QColor::name gives "#rrggbb", and the thickness is printed with
    // QString::number's default six significant digits, so a thickness of 3 gives "#00ff00 3".
    auto add = [&paint](const VxGraphicsElement *e) {
        paint << e->getColor().name() + " " + QString::number(e->getLineThickness());
    };
    // The order is fixed as lines, polygons, then splines, whatever order the file used. Only the
    // order within each kind follows the store.
    std::for_each(s.loadedLines.cbegin(), s.loadedLines.cend(), add);
    std::for_each(s.loadedPolygons.cbegin(), s.loadedPolygons.cend(), add);
    std::for_each(s.loadedSplines.cbegin(), s.loadedSplines.cend(), add);
    return paint.join(", ");
}
} // namespace

// Each test writes its file to a temporary directory, loads it through load once unticked and once
// ticked, and compares the store's summary and the text told to the user.
class TestSvgBothWays : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The counter for file names. It is pre-incremented in write, so the files are file1.svg,
    // file2.svg, and so on, and no row overwrites the file of another.
    int m_files = 0;

    // Writes content to a new file in the temporary directory and returns its path, or an empty
    // string when the file cannot be opened.
    QString write(const QByteArray &content)
    {
        QFile f(m_dir.filePath(QString("file%1.svg").arg(++m_files)));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content);
        // QFile closes the file when f leaves scope at this return, so the bytes are on disk
        // before the caller loads them.
        return f.fileName();
    }

private slots:
    // QtTest calls this before each test function and before each of its data rows, so every row
    // starts from cleared settings and a fresh store.
    void init()
    {
        vxtest::clearSettingsStore();
        SvgPendingStore::instance().startAfresh();
    }
    // Leaves the store empty after each row, including a row that failed partway.
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    // Each file is read both ways and compared element by element.
    // expected: the start of what both load (the whole of it when it ends
    // in ")"); ticked: what CSS styling loads where the file's own CSS
    // changes what it shows, empty when both are the same; tickedWarning:
    // what it adds to the warning, "-" when it gives none.
    void sameDrawing_data()
    {
        // The content is raw bytes rather than text, so rows can hand over UTF-16 or ISO-8859-1
        // files exactly as written.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("tickedWarning");
        // box gives a view box only. size adds width and height; "far shapes, no root size" and
        // "root size" rows use the two to show that the result is the same either way.
        const QByteArray box = "viewBox=\"0 0 100 100\"";
        const QByteArray size = "width=\"100\" height=\"100\" viewBox=\"0 0 100 100\"";
        const QByteArray triangle = "<path d=\"M0 0 L20 0 L20 10 Z\"/>\n";
        // The triangle's Z closes it into a loop of its three points, without repeating the start.
        const QString triangleLoaded = "P3 L0 G1 S0 loop(0,0 20,0 20,10)";
        // The heading of the list of left-out shapes. Each shape follows on its own line as
        // "<name> at line N" plus kBeyond.
        const QString leftOut = "These shapes were left out:\n";

        // Qt paints a filled polyline as a closed fill and an open outline.
        QTest::newRow("filled polyline") << svg(box, "<polyline points=\"0,0 10,0 10,10 0,20\"/>")
                                         << "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)" << QString() << QString() << QString();
        QTest::newRow("filled and stroked polyline")
            << svg(box, "<polyline points=\"0,0 10,0 10,10 0,20\" fill=\"red\" stroke=\"blue\" stroke-width=\"2\"/>")
            << "P4 L0 G1 S0 poly(0,0 10,0 10,10 0,20)" << QString() << QString() << QString();
        // The last point equals the first, so the four points become a loop of three.
        QTest::newRow("filled polyline back at its start")
            << svg(box, "<polyline points=\"0,0 10,0 10,10 0,0\"/>") << "P3 L0 G1 S0 loop(0,0 10,0 10,10)" << QString()
            << QString() << QString();
        QByteArray points;
        // x runs 0 to 99 and y is i/100, plus 0.5 on odd i. For example, i=1 gives "1,0.5" and i=2
        // gives "2,0", so no two neighbours repeat. The expected text does not end in ")", so only
        // its start is compared.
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
        // Each entry gives three rows: a polyline, the same polyline filled and stroked, and a
        // path.
        for (const auto &r : repeated) {
            const QByteArray points = r.points;
            QTest::addRow("repeated points, %s: polyline", r.name)
                << svg(box, "<polyline points=\"" + points + "\"/>\n") << r.loaded << QString() << QString() << QString();
            QTest::addRow("repeated points, %s: filled and stroked polyline", r.name)
                << svg(box, "<polyline points=\"" + points + "\" fill=\"red\" stroke=\"blue\" stroke-width=\"2\"/>\n")
                << r.loaded << QString() << QString() << QString();
            // In path data, coordinate pairs after the first M pair are line-tos, so "M" followed
            // by the point list draws the same polyline.
            QTest::addRow("repeated points, %s: path", r.name)
                << svg(box, "<path d=\"M" + points + "\"/>\n") << r.loaded << QString() << QString() << QString();
        }
        // 10,0 and 10,10 each appear twice, leaving three points. A polygon closes, so the result
        // is a loop.
        QTest::newRow("repeated points: polygon")
            << svg(box, "<polygon points=\"0,0 10,0 10,0 10,10 10,10\"/>\n") << "P3 L0 G1 S0 loop(0,0 10,0 10,10)"
            << QString() << QString() << QString();
        QByteArray many;
        // Each point is written twice in a row. i=0 and i=1 give "0,0", i=2 and i=3 give "1,0",
        // and so on, so the 20,000 entries load as 10,000 points.
        for (int i = 0; i < 20000; ++i)
            many += QByteArray::number((i / 2) % 100) + "," + QByteArray::number(i / 200) + " ";
        QTest::newRow("filled polyline of 20,000 points, each twice")
            << svg(box, "<polyline points=\"" + many + "\"/>") << "P10000 L0 G1 S0 poly(0,0 1,0 2,0" << QString()
            << QString() << QString();

        // Two shapes over the same points stay two.
        const QByteArray over = "0,0 10,0 10,10 0,20";
        const QString overOpen = "poly(0,0 10,0 10,10 0,20)";
        const QString overClosed = "loop(0,0 10,0 10,10 0,20)";
        // Both elements load even though they share every point: 8 points in 2 elements, closed
        // then open, in file order.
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
            // shown is the expected result for polylines, polygons, open paths and group-painted
            // shapes. lineShown is the expected result for a line, which has no fill and therefore
            // disappears whenever its stroke draws nothing.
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
        // Each paint gives five rows: polyline, polygon, open path, line, and a polyline that
        // inherits the paint from an outer group.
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
            // The paint sits on the outer group and the translation on the inner group. For
            // example, 0,0 becomes 5,5 and 0,20 becomes 5,25.
            QTest::addRow("%s: from the groups", p.name)
                << svg(box, "<g " + paint + "><g transform=\"translate(5 5)\"><polyline points=\"" + over + "\"/></g></g>\n")
                << (p.shown ? QString("P4 L0 G1 S0 poly(5,5 15,5 15,15 5,25)") : QString("P0 L0 G0 S0")) << QString()
                << QString() << QString();
        }

        // Leaving a far shape out changes nothing CSS selects.
        const QByteArray second = "<path d=\"M5 5 L9 5 L9 9 Z\"/>\n";
        const QByteArray secondPolygon = "<polygon points=\"5,5 9,5 9,9\"/>\n";
        // x2 of 2e9 lies beyond ±1e9, so this line is always left out and named.
        const QByteArray farLine = "<line x1=\"0\" y1=\"0\" x2=\"2e9\" y2=\"5\"/>\n";
        const QString both = "P6 L0 G2 S0 loop(0,0 20,0 20,10) loop(5,5 9,5 9,9)";
        const QString farLineNamed = leftOut + "<line> at line 4" + kBeyond;
        // In the file the far line sits between the two paths, so "path + path" matches no path
        // and both load ticked too. Removing the far line before the selectors were matched would
        // hide the second path.
        QTest::newRow("far shape between, path + path")
            << svg(size, "<style>path + path {display:none}</style>\n" + triangle + farLine + second) << both
            << farLineNamed << QString() << QString();
        QTest::newRow("far shape between, path + polygon")
            << svg(size, "<style>path + polygon {display:none}</style>\n" + triangle + farLine + secondPolygon) << both
            << farLineNamed << QString() << QString();
        // "line + path" does select the second path, since the far line precedes it. Ticked loads
        // only the triangle, and the warning is unchanged.
        QTest::newRow("far shape between, line + path")
            << svg(size, "<style>line + path {display:none}</style>\n" + triangle + farLine + second) << both
            << farLineNamed << "P3 L0 G1 S0 loop(0,0 20,0 20,10)" << QString();
        QTest::newRow("far shape between, line ~ path, in a group")
            << svg(size, "<style>line ~ path {display:none}</style>\n<g>\n" + triangle + farLine + second + "</g>\n")
            << both << leftOut + "<line> at line 5" + kBeyond << "P3 L0 G1 S0 loop(0,0 20,0 20,10)" << QString();
        // The name in the warning carries the id, but not the class with its escaped ampersand.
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
            // The triangles before and after the far shape both load, which shows that the rest
            // stays in place.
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
        // The element is named as written, prefix included.
        QTest::newRow("far shape with a prefix")
            << svg(size, triangle + "<s:polyline xmlns:s=\"http://www.w3.org/2000/svg\" points=\"0,0 2e9,0\"/>\n")
            << triangleLoaded << leftOut + "<s:polyline> at line 3" + kBeyond << QString() << QString();

        // Without width, height or view box, at the file's own coordinates.
        QTest::newRow("size-less place") << svg(QByteArray(), "<path d=\"M100 50 L120 50 L120 60 Z\" stroke-width=\"4\"/>\n")
                                         << "P3 L0 G1 S0 loop(100,50 120,50 120,60)" << QString() << QString() << QString();
        // Without a size or a view box, negative coordinates stay as they are and are not shifted
        // to the origin.
        QTest::newRow("size-less place, below the origin")
            << svg(QByteArray(), "<path d=\"M-30 -20 L-10 -20 L-10 -5 Z\"/>\n") << "P3 L0 G1 S0 loop(-30,-20 -10,-20 -10,-5)"
            << QString() << QString() << QString();

        // Every digit of the file comes back, also through a transform, a
        // scale or a view box.
        QTest::newRow("precision") << svg(QByteArray(), "<path d=\"M12345.678 0 L12345.679 5 L0 3\"/>\n")
                                   << "P3 L0 G1 S0 poly(12345.678,0 12345.679,5 0,3)" << QString() << QString()
                                   << QString();
        // number rounds to a thousandth, so 0.123456 loads as 0.123 and 12345.6 is kept whole.
        QTest::newRow("six digits are kept") << svg(QByteArray(), "<path d=\"M12345.6 0 L0.123456 5 L0 3\"/>\n")
                                             << "P3 L0 G1 S0 poly(12345.6,0 0.123,5 0,3)" << QString() << QString()
                                             << QString();
        QTest::newRow("precision through a translation")
            << svg(QByteArray(), "<g transform=\"translate(12345.678)\"><path d=\"M0 0 L1 5 L0 3\"/></g>\n")
            << "P3 L0 G1 S0 poly(12345.678,0 12346.678,5 12345.678,3)" << QString() << QString() << QString();
        // The scale applies first, then the rotation. For example, 1234.5678,0 becomes
        // 2469.1356,0, then rotating by 30° gives 2469.1356·cos30 ≈ 2138.334 and 2469.1356·0.5 ≈
        // 1234.568.
        QTest::newRow("precision through rotation and scale")
            << svg(QByteArray(), "<path transform=\"rotate(30) scale(2 0.5)\" d=\"M1234.5678 0 L0 2468.1234 L0 3\"/>\n")
            << "P3 L0 G1 S0 poly(2138.334,1234.568 -617.031,1068.729 -0.75,1.299)" << QString() << QString() << QString();
        // With no width or height the view box only moves the origin: 1234.5678 − 0.5 gives
        // 1234.068, and 0.25 − 0.25 gives 0.
        QTest::newRow("precision through a view box")
            << svg("viewBox=\"0.5 0.25 100000 100000\"", "<path d=\"M1234.5678 0.25 L99999.123 7 L0.5 3\"/>\n")
            << "P3 L0 G1 S0 poly(1234.068,0 99998.623,6.75 0,2.75)" << QString() << QString() << QString();
        // The warning ends with kBeyond alone; the coordinate 2000000000.5 appears nowhere in it.
        QTest::newRow("far shape's digits are not reported")
            << svg(size, triangle + "<path d=\"M0 0 L2000000000.5 0\"/>\n") << triangleLoaded
            << leftOut + "<path> at line 3" + kBeyond << QString() << QString();

        // Every file Qt's XML reader reads, read once, alike both ways: a
        // polyline stays one open polyline, a path without fill stays.
        const QByteArray pair = "<polyline points=\"" + over + "\"/>\n<path fill=\"none\" stroke=\"red\" d=\"M30 0 L40 0 L40 10\"/>\n";
        // One polyline and one stroked path without fill. Every encoding row below must give
        // pairLoaded and no warning.
        const QString pairLoaded = "P7 L0 G2 S0 " + overOpen + " poly(30,0 40,0 40,10)";
        QTest::newRow("UTF-16 LE with byte order mark") << utf16(svg(box, pair), false) << pairLoaded << QString()
                                                        << QString() << QString();
        QTest::newRow("UTF-16 BE with byte order mark") << utf16(svg(box, pair), true) << pairLoaded << QString()
                                                        << QString() << QString();
        QTest::newRow("UTF-16 declared") << utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + svg(box, pair), false)
                                         << pairLoaded << QString() << QString() << QString();
        QTest::newRow("UTF-8 with byte order mark") << "\xef\xbb\xbf" + svg(box, pair) << pairLoaded << QString()
                                                    << QString() << QString();
        // The description holds a single 0xDF byte, which is a character in ISO-8859-1 but no
        // complete UTF-8 sequence.
        QTest::newRow("ISO-8859-1 declared")
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + svg(box, "<desc>Ma\xdf</desc>\n" + pair) << pairLoaded
            << QString() << QString() << QString();
        const QByteArray prefixedPair = "<svg:polyline points=\"" + over +
                                        "\"/>\n<svg:path fill=\"none\" stroke=\"red\" d=\"M30 0 L40 0 L40 10\"/>\n";
        const QByteArray prefixed =
            "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" " + box + ">\n" + prefixedPair + "</svg:svg>\n";
        QTest::newRow("prefixed root") << prefixed << pairLoaded << QString() << QString() << QString();
        QTest::newRow("prefixed root, UTF-16") << utf16(prefixed, false) << pairLoaded << QString() << QString() << QString();
        QTest::newRow("prefixed root, far shape named as written")
            << QByteArray("<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" " + size + ">\n" + prefixedPair +
                          "<svg:line x1=\"0\" y1=\"0\" x2=\"2e9\" y2=\"5\"/>\n</svg:svg>\n")
            << pairLoaded << leftOut + "<svg:line> at line 4" + kBeyond << QString() << QString();
        // The entities supply the namespace, a whole polyline element, an attribute value and a
        // colour, so each kind of expansion must take place before the shapes are read.
        const QByteArray entities = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n"
                                    "<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
                                    "<!ENTITY pl '<polyline points=\"" + over + "\"/>'>\n"
                                    "<!ENTITY pts \"30,0 40,0 40,10\">\n<!ENTITY red \"red\">\n]>\n";
        const QByteArray fromEntities = entities + "<svg xmlns=\"&ns_svg;\" " + box + ">\n&pl;\n<path fill=\"none\" stroke=\"&red;\" d=\"M&pts;\"/>\n</svg>\n";
        QTest::newRow("entities: namespace, content and attributes") << fromEntities << pairLoaded << QString()
                                                                     << QString() << QString();
        QTest::newRow("entities, UTF-16") << utf16(fromEntities, true) << pairLoaded << QString() << QString() << QString();
        QTest::newRow("entities, far shape at the file's line")
            << QByteArray(entities + "<svg\n  xmlns=\"&ns_svg;\"\n  " + size + ">\n&pl;\n<polyline\n  points=\"0,0 &pts; 2e9,0\"/>\n</svg>\n")
            << "P4 L0 G1 S0 " + overOpen << leftOut + "<polyline> at line 12" + kBeyond << QString() << QString();

        // Both entities are declared SYSTEM. The row expects the same load and no warning as
        // without them, so nothing they name enters the drawing.
        QTest::newRow("an external entity is not read")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e SYSTEM \"file:///etc/hostname\">\n"
               "<!ENTITY p SYSTEM \"http://example.com/p.svg\">\n]>\n" + svg(box, "<desc>&e;</desc>&p;\n" + pair)
            << pairLoaded << QString() << QString() << QString();

        // Names SVG 1.1 does not know, or not at their place, are passed
        // over as Qt's renderer passes them over; an element a viewer may
        // draw is named.
        QTest::newRow("unknown attributes and style properties")
            << svg(box + " comp-op=\"xor\" data-name=\"Layer 1\"",
                   "<g comp-op=\"xor\" data-kind=\"part\">\n<polygon comp-op=\"xor\" points=\"" + over + "\" x1=\"3\"/>\n</g>\n"
                   "<polyline style=\"comp-op: xor; paint-order: stroke; -inkscape-stroke: none\" points=\"" + over + "\"/>\n")
            << "P8 L0 G2 S0 " + overClosed + " " + overOpen << QString() << QString() << QString();
        // Only flowRoot is counted; its rect and children are not. foo, stop and tspan are passed
        // over without a word, and the path holding a tspan still loads as poly(0,0 1,0).
        QTest::newRow("elements SVG does not know, or not there")
            << svg(box, "<flowRoot><flowRegion><rect width=\"9\" height=\"9\"/></flowRegion><flowPara>a</flowPara></flowRoot>\n"
                        "<foo display=\"none\"/><g visibility=\"hidden\"><foo/></g><stop/>\n<path d=\"M0 0 L1 0\"><tspan/></path>\n" + pair)
            << "P9 L0 G3 S0 poly(0,0 1,0) " + overOpen + " poly(30,0 40,0 40,10)"
            << "These elements were not loaded (the import reads lines, polylines, polygons and paths only):\nflowRoot: 1"
            << QString() << QString();

        // What the file says itself never changes what a shape is.
        QTest::newRow("comp-op in a style sheet")
            << svg(box, "<style>polygon, polyline { comp-op: xor }</style>\n<polygon points=\"" + over +
                            "\" stroke=\"blue\"/>\n<polyline points=\"" + over + "\" stroke=\"blue\"/>\n")
            << "P8 L0 G2 S0 " + overClosed + " " + overOpen << QString() << QString() << QString();
        // A zero stroke width does not drop a polyline whose default fill draws, and the stroked
        // one over the same points is a second element.
        QTest::newRow("stroke width 0, then a stroked polyline over the same points")
            << svg(box, "<polyline stroke-width=\"0\" points=\"" + over + "\"/>\n<polyline fill=\"none\" stroke=\"red\" points=\"" +
                            over + "\"/>\n")
            << "P8 L0 G2 S0 " + overOpen + " " + overOpen << QString() << QString() << QString();
        QTest::newRow("stroke width 0 from a group, then a stroked polyline")
            << svg(box, "<g stroke-width=\"0\"><polyline points=\"" + over + "\"/></g>\n<polyline fill=\"none\" stroke=\"red\" points=\"" +
                            over + "\"/>\n")
            << "P8 L0 G2 S0 " + overOpen + " " + overOpen << QString() << QString() << QString();
        QTest::newRow("stroke width 0 from a CSS class, then a stroked polyline")
            << svg(box, "<style>.thin { stroke-width: 0 }</style>\n<polyline class=\"thin\" points=\"" + over +
                            "\"/>\n<polyline fill=\"none\" stroke=\"red\" points=\"" + over + "\"/>\n")
            << "P8 L0 G2 S0 " + overOpen + " " + overOpen << QString() << QString() << QString();

        // Visibility: hidden shapes are not loaded; unlike display, a shape
        // shows itself again inside a hidden group.
        const QByteArray other = "30,0 40,0 40,10";
        const QString otherOpen = "poly(30,0 40,0 40,10)";
        QTest::newRow("visibility hidden")
            << svg(box, "<polyline visibility=\"hidden\" points=\"" + over + "\"/>\n<polyline points=\"" + other + "\"/>\n")
            << "P3 L0 G1 S0 " + otherOpen << QString() << QString() << QString();
        // visibility collapse counts as hidden, and so does the hidden line with a red stroke;
        // only the other polyline loads.
        QTest::newRow("visibility collapse, in style")
            << svg(box, "<polyline style=\"visibility: collapse\" points=\"" + over + "\"/>\n<line x1=\"0\" y1=\"0\" x2=\"9\" "
                        "y2=\"0\" stroke=\"red\" visibility=\"hidden\"/>\n<polyline points=\"" + other + "\"/>\n")
            << "P3 L0 G1 S0 " + otherOpen << QString() << QString() << QString();
        // The circle inside the hidden group is not reported as not loaded, so the warning stays
        // empty.
        QTest::newRow("visibility of a group, a child visible again")
            << svg(box, "<g visibility=\"hidden\"><polyline points=\"" + over + "\"/><circle r=\"2\"/>\n<polyline visibility=\"visible\" points=\"" +
                            other + "\"/></g>\n")
            << "P3 L0 G1 S0 " + otherOpen << QString() << QString() << QString();

        // Style sheets: what they set on parents and children, with the
        // cascade SVG gives, changes only paint, stroke, display and visibility.
        const QByteArray a = "<polyline points=\"" + over + "\"";
        const QByteArray b = "<polyline points=\"" + other + "\"";
        // Unticked ignores style sheets, so every CSS row below loads both polylines unticked.
        const QString both2 = "P7 L0 G2 S0 " + overOpen + " " + otherOpen;
        const QString onlyA = "P4 L0 G1 S0 " + overOpen;
        const QString onlyB = "P3 L0 G1 S0 " + otherOpen;
        // A group with display none hides all its children, so ticked keeps only b, which is
        // outside the group.
        QTest::newRow("CSS display none on a group")
            << svg(box, "<style>g { display: none }</style>\n<g>" + a + "/></g>\n" + b + "/>\n") << both2 << QString()
            << onlyB << QString();
        QTest::newRow("CSS paint none on a group reaches its children")
            << svg(box, "<style>g { fill: none; stroke: none }</style>\n<g>" + a + "/>\n" + b + "/></g>\n") << both2
            << QString() << "P0 L0 G0 S0" << QString();
        // .keep's fill on a overrides the fill none inherited from the group, so a draws. b still
        // inherits both nones and disappears.
        QTest::newRow("CSS paint of a child over its group's")
            << svg(box, "<style>g { fill: none; stroke: none } .keep { fill: red }</style>\n<g>" + a + " class=\"keep\"/>\n" +
                            b + "/></g>\n")
            << both2 << QString() << onlyA << QString();
        QTest::newRow("CSS over a presentation attribute")
            << svg(box, "<style>.gone { display: none }</style>\n" + a + " class=\"gone\" display=\"inline\"/>\n" + b + "/>\n")
            << both2 << QString() << onlyB << QString();
        QTest::newRow("style attribute over CSS")
            << svg(box, "<style>polyline { display: none }</style>\n" + a + " style=\"display: inline\"/>\n" + b + "/>\n")
            << both2 << QString() << onlyA << QString();
        QTest::newRow("CSS !important over the style attribute")
            << svg(box, "<style>#a { display: none !important }</style>\n" + a + " id=\"a\" style=\"display: inline\"/>\n" + b + "/>\n")
            << both2 << QString() << onlyB << QString();
        // The id selector wins over the type selector even though the type rule comes later.
        QTest::newRow("CSS: the more specific selector, whatever the order")
            << svg(box, "<style>#a { display: inline } polyline { display: none }</style>\n" + a + " id=\"a\"/>\n" + b + "/>\n")
            << both2 << QString() << onlyA << QString();
        // The later of two rules of equal weight wins, so a stays visible and both loads are the
        // same.
        QTest::newRow("CSS: the later of two alike")
            << svg(box, "<style>.x { visibility: hidden }</style><style>.x { visibility: visible }</style>\n" + a +
                            " class=\"x\"/>\n" + b + " class=\"y\"/>\n")
            << both2 << QString() << QString() << QString();
        QTest::newRow("CSS visibility of a group, a child visible again")
            << svg(box, "<style>g { visibility: hidden } .shown { visibility: visible }</style>\n<g>" + a + "/>\n" + b +
                            " class=\"shown\"/></g>\n")
            << both2 << QString() << onlyB << QString();
        // Unticked names the circle and the far line, with their two lists separated by a blank
        // line. Ticked, CSS hides both first, so "-" expects nothing to be told at all.
        QTest::newRow("CSS hides what is left out")
            << svg(box, "<style>circle, .far { display: none }</style>\n<circle r=\"3\"/>\n" + a + "/>\n<line class=\"far\" x2=\"2e9\"/>\n")
            << onlyA << "These elements were not loaded (the import reads lines, polylines, polygons and paths only):\ncircle: 1\n\n" +
                            leftOut + "<line> at line 5" + kBeyond
            << onlyA << "-";
        // A style element whose type is not CSS is ignored both ways, so a loads ticked too.
        QTest::newRow("CSS of a style element of another type")
            << svg(box, "<style type=\"text/x-other\">polyline { display: none }</style>\n" + a + "/>\n") << onlyA << QString()
            << QString() << QString();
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
        // false comes first, so entry 0 is unticked and entry 1 is ticked.
        for (bool normalise : {false, true}) {
            QString warningNow;
            // When a load fails, the failure reason is printed.
            QVERIFY2(load(path, normalise, warningNow), qPrintable(warningNow));
            loaded << describeStore();
            told << warningNow;
        }
        const QString unticked = loaded.at(0);
        // The expected text is matched whole when it ends in ")" and as a prefix otherwise, as in
        // the 5,000-point rows. The message shows at most 300 characters of the summary.
        QVERIFY2(expected.endsWith(')') ? unticked == expected : unticked.startsWith(expected), qPrintable(unticked.left(300)));
        QCOMPARE(told.at(0), warning);
        // An empty ticked column means the two ways must agree on both the drawing and the
        // warning.
        if (ticked.isEmpty()) {
            QCOMPARE(loaded.at(1), unticked);
            QCOMPARE(told.at(1), warning);
        } else {
            QCOMPARE(loaded.at(1), ticked);
            // "-" expects silence, an empty column repeats the warning, and otherwise the texts
            // are joined. For example, warning W and tickedWarning T give "W\n\nT", while an empty
            // W gives T alone.
            QCOMPARE(told.at(1), tickedWarning == "-"    ? QString()
                                 : tickedWarning.isEmpty() ? warning
                                 : warning.isEmpty()       ? tickedWarning
                                                           : warning + "\n\n" + tickedWarning);
        }
    }

    // What the one reader cannot read is refused both ways, for the same
    // reason; a file that is no SVG drawing says so rather than loading
    // nothing.
    void refusedBothWays_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // the start of it, when it ends in "..."
        // 0 keeps the importer's own limit; see load.
        QTest::addColumn<int>("maxFileSizeMB");
        const QByteArray shape = "<polyline points=\"0,0 10,0 10,10 0,20\"/>";
        // %1 is the root's name as written, prefix included, as "prefix of another namespace"
        // shows with d:svg.
        const QString notSvg = "its elements are not in the SVG namespace: the root element <%1> needs "
                               "xmlns=\"http://www.w3.org/2000/svg\"";
        QTest::newRow("no namespace") << "<svg>" + shape + "</svg>" << notSvg.arg("svg") << 0;
        QTest::newRow("no namespace, UTF-16") << utf16("<svg viewBox=\"0 0 9 9\">" + shape + "</svg>", false)
                                              << notSvg.arg("svg") << 0;
        QTest::newRow("another namespace") << "<svg xmlns=\"http://example.com/drawing\">" + shape + "</svg>"
                                           << notSvg.arg("svg") << 0;
        QTest::newRow("prefix of another namespace")
            << QByteArray("<d:svg xmlns:d=\"http://example.com/drawing\"><d:polyline points=\"0,0 1,1\"/></d:svg>")
            << notSvg.arg("d:svg")
            << 0;
        // The SVG is nested inside the html root, but only the root element decides whether the
        // file holds a drawing.
        QTest::newRow("no svg root") << "<html>" + svg(QByteArray(), shape) + "</html>"
                                     << "the file holds no SVG drawing: its root element is <html>" << 0;
        // Only the start is compared; the column and the rest of the message are left open.
        QTest::newRow("empty file") << QByteArray() << "XML error at line 1, column ..." << 0;
        const QByteArray rootAfterDoctype = "<?xml version=\"1.0\"?>\n<!-- <svg> -->\n<!DOCTYPE svg [\n<!ENTITY e \"a ]> b\">\n"
                                            "<!-- ]> -->\n]>\n\n<svg\n stroke-width=\"wide\" xmlns=\"http://www.w3.org/2000/svg\">" +
                                            shape + "</svg>\n";
        const QString rootRefused = "<svg> at line 8: the value of \"stroke-width\" cannot be read: \"wide\"";
        QTest::newRow("a root that cannot be read, after a DOCTYPE") << rootAfterDoctype << rootRefused << 0;
        QTest::newRow("a root that cannot be read, after a DOCTYPE, UTF-16") << utf16(rootAfterDoctype, true)
                                                                            << rootRefused << 0;
        QTest::newRow("a root that cannot be read, after a DOCTYPE, UTF-8 with byte order mark")
            << "\xef\xbb\xbf" + rootAfterDoctype << rootRefused << 0;
        QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"aaaaaaaaaa\">\n";
        for (char c = 'b'; c <= 'j'; ++c)
            bomb += QByteArray("<!ENTITY ") + c + " \"" + (QByteArray("&") + char(c - 1) + ';').repeated(10) + "\">\n";
        bomb += "]>\n" + svg(QByteArray(), "<desc>&j;</desc>" + shape);
        QTest::newRow("entity bomb") << bomb << "line 15: its entities expand the file beyond ..." << 0;
        QByteArray wide = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"" + QByteArray(4000, 'a') + "\">\n]>\n";
        wide += svg(QByteArray(), "<desc>" + QByteArray("&a;").repeated(300) + "</desc>" + shape);
        QTest::newRow("entities beyond the size limit")
            << wide << "line 6: its entities expand the file beyond 1,048,576 characters, the limit for this file" << 1;
    }
    void refusedBothWays()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(int, maxFileSizeMB);
        const QString path = write(content);
        for (bool normalise : {false, true}) {
            QString told;
            // The load must fail both ways. On failure the store's summary is printed, to show
            // what it loaded.
            QVERIFY2(!load(path, normalise, told, maxFileSizeMB), qPrintable(describeStore()));
            if (reason.endsWith("..."))
                QVERIFY2(told.startsWith(reason.chopped(3)), qPrintable(told));
            else
                QCOMPARE(told, reason);
            // After a refusal nothing stays in the store, not even shapes read before the fault.
            QCOMPARE(describeStore(), QString("P0 L0 G0 S0"));
        }
    }

    // A <use> copies a shape where the file says, however far: it is named
    // as not loaded, both ways, and the shape it copies loads in place.
    void useIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("rootAttributes");
        QTest::addColumn<QByteArray>("moved");
        // Placements far beyond ±1e9, at 2^31 and near the origin all give the same result, with
        // and without a root size.
        for (const char *moved : {"x=\"3e9\"", "transform=\"translate(3e9)\"", "x=\"2147483648\"", "x=\"5\""}) {
            QTest::addRow("%s, root size", moved) << QByteArray("width=\"100\" height=\"100\"") << QByteArray(moved);
            QTest::addRow("%s, no root size", moved) << QByteArray() << QByteArray(moved);
        }
    }
    void useIsLeftOut()
    {
        QFETCH(QByteArray, rootAttributes);
        QFETCH(QByteArray, moved);
        // The root declares the xlink namespace, which xlink:href needs.
        const QString path = write(svg(rootAttributes + " xmlns:xlink=\"http://www.w3.org/1999/xlink\"",
                                       "<path id=\"a\" d=\"M0 0 L20 0 L20 10 Z\"/>\n<use xlink:href=\"#a\" " + moved + "/>\n"));
        for (bool normalise : {false, true}) {
            QString told;
            QVERIFY2(load(path, normalise, told), qPrintable(told));
            QCOMPARE(describeStore(), QString("P3 L0 G1 S0 loop(0,0 20,0 20,10)"));
            // The use element is counted as not loaded and is not named as a far shape, whatever
            // its placement.
            QCOMPARE(told, QString("These elements were not loaded (the import reads lines, polylines, polygons and "
                                   "paths only):\nuse: 1"));
        }
    }

    // The colour and line thickness each shape gets, without and with the
    // file's style sheets: fill, else stroke, colour; stroke width.
    void styleSheetPaint_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("unticked");
        QTest::addColumn<QString>("ticked");
        // An open three-point path. Its geometry must come out the same both ways, so only
        // describePaint tells the rows apart.
        const QByteArray path = "<path d=\"M0 0 L10 0 L10 10\"";
        // Unticked takes the group's red fill. Ticked, the class's green fill wins and .thick sets
        // a stroke width of 3.
        QTest::newRow("class over the group's attribute")
            << "<style>.c { fill: #00ff00 } .thick { stroke-width: 3 }</style>\n<g fill=\"red\">" + path +
                   " class=\"c thick\"/></g>\n"
            << "#ff0000 0" << "#00ff00 3";
        QTest::newRow("group's paint from CSS reaches its child")
            << "<style>g { fill: blue; stroke-width: 2px }</style>\n<g fill=\"red\">" + path + "/></g>\n"
            << "#ff0000 0" << "#0000ff 2";
        QTest::newRow("child's own attribute over the group's CSS")
            << "<style>g { fill: blue }</style>\n<g>" + path + " fill=\"#123456\"/></g>\n" << "#123456 0" << "#123456 0";
        // With fill none the colour comes from the stroke: rgb(0, 128, 255) gives #0080ff.
        // Unticked shows the default black fill.
        QTest::newRow("stroke from CSS, fill none")
            << "<style>path { fill: none; stroke: rgb(0, 128, 255); stroke-width: 0.5 }</style>\n" + path + "/>\n"
            << "#000000 0" << "#0080ff 0.5";
        QTest::newRow("style attribute over CSS") << "<style>path { fill: blue }</style>\n" + path + " style=\"fill: #ff00ff\"/>\n"
                                                  << "#ff00ff 0" << "#ff00ff 0";
        // fill 12px, stroke-width -3 and stroke-width wide are dropped, so the first rule's red
        // fill and the attribute's width of 4 remain.
        QTest::newRow("a value SVG does not take is no declaration")
            << "<style>path { fill: red } path { fill: 12px; stroke-width: -3; stroke-width: wide }</style>\n" + path +
                   " stroke-width=\"4\"/>\n"
            << "#000000 4" << "#ff0000 4";
        // Only the screen block applies, so ticked paints red and not blue.
        QTest::newRow("@media screen and print")
            << "<style>@media screen { path { fill: red } } @media print { path { fill: blue } }</style>\n" + path + "/>\n"
            << "#000000 0" << "#ff0000 0";
    }
    void styleSheetPaint()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, unticked);
        QFETCH(QString, ticked);
        const QString path = write(svg("viewBox=\"0 0 100 100\"", body));
        QStringList paint;
        for (bool normalise : {false, true}) {
            QString told;
            QVERIFY2(load(path, normalise, told), qPrintable(told));
            // Neither way may tell the user anything for these files.
            QCOMPARE(told, QString());
            // Style sheets may change paint only, so the geometry is checked to match both ways
            // before the colours are compared.
            QCOMPARE(describeStore(), QString("P3 L0 G1 S0 poly(0,0 10,0 10,10)"));
            paint << describePaint();
        }
        QCOMPARE(paint.at(0), unticked);
        QCOMPARE(paint.at(1), ticked);
    }
};

// Hands the class to the test runner from TestMain.h.
VX_REGISTER_TEST(TestSvgBothWays)
#include "tst_svgbothways.moc"
