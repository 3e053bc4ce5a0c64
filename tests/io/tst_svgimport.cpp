// SVG import: what each kind of SVG input becomes, transforms and paint,
// with CSS styling off and on, a file in normal form, painted shapes, the
// geometry of other programs' files and the hand-over of what was read.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "ImportWarning.h"
#include "ScriptedUserDialogs.h"
#include "SvgImportFixture.h"
#include "SvgStoreText.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgPendingStore.h"

namespace {

// The numbers of a description to three decimals.
QString rounded(const QString &text)
{
    // The pattern takes an optional minus sign, digits, an optional fraction and an optional
    // exponent with a lowercase e, so "1e3" is read as one number worth 1000, while the text
    // around each number is kept as written.
    static const QRegularExpression number("-?\\d+(\\.\\d+)?(e[+-]?\\d+)?");
    QString out;
    int from = 0;
    for (auto m = number.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        // Scaling by 1000, rounding and scaling back keeps three decimals: 12.34567 becomes
        // 12345.67, then 12346, then 12.346. A value that rounds to zero, such as -0.0001,
        // compares equal to 0.0 and is written as 0, so "-0" never shows up in a description.
        const double value = std::round(match.captured().toDouble() * 1000) / 1000;
        // Copies the text between the previous match and this one unchanged, then the rounded
        // number. QString::number's default format drops trailing zeros, so 20.000 prints as 20.
        out += text.mid(from, match.capturedStart() - from) + QString::number(value == 0.0 ? 0.0 : value);
        from = match.capturedEnd();
    }
    // Appends whatever follows the last number; a text without numbers comes back unchanged.
    return out + text.mid(from);
}

} // namespace

using iotest::describeStore;
using iotest::fmt;
using iotest::RecordingOwner;

// Data-driven cases that each write an SVG with the inherited svg() and writeFile() helpers, load
// it through OpInpToVecImage::loadSvg and check what the shared SvgPendingStore singleton then
// holds, or what the dialogs showed. Every load uses a RecordingOwner and a ScriptedUserDialogs
// that live only for that case.
class TestSvgImport : public SvgImportTest {
    Q_OBJECT

private slots:
    // QtTest runs this before each test, so every case starts with no stored settings and an empty
    // pending store.
    void init()
    {
        // Keeps a setting left by one case from changing how the next case reads its file.
        vxtest::clearSettingsStore();
        // Path state outlives loads by design; each case starts from a fresh one.
        SvgPendingStore::instance().startAfresh();
    }
    // Frees what the store holds after each test so that no elements from one case are counted or
    // leaked into the next.
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    // Each row is an SVG body fragment and the description expected from describeStore. The
    // leading counts after P, L, G and S match the points, lines, polygons and splines the rows
    // produce, followed by each shape's points. For example, a line gives P2 L1.
    void resultsPerInput_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A line element gives one line of two points.
        QTest::newRow("line") << QByteArray("<line x1='1' y1='2' x2='3' y2='4'/>") << "P2 L1 G0 S0 line(1,2 3,4)";
        // Absent coordinates count as 0, so only x2 is set: the line runs from (0,0) to (3,0).
        QTest::newRow("line, missing coordinates") << QByteArray("<line x2='3'/>") << "P2 L1 G0 S0 line(0,0 3,0)";
        // An open polyline becomes one open polygon, written "poly".
        QTest::newRow("polyline of 3") << QByteArray("<polyline points='0,0 10,0 10,10'/>")
                                       << "P3 L0 G1 S0 poly(0,0 10,0 10,10)";
        // A polygon element becomes a closed polygon, written "loop", without repeating its first
        // point at the end.
        QTest::newRow("polygon of 3") << QByteArray("<polygon points='0,0 10,0 10,10'/>")
                                      << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        // A single point makes no shape, but it is still counted as a point.
        QTest::newRow("polygon of 1") << QByteArray("<polygon points='5,5'/>") << "P1 L0 G0 S0";
        // Z closes the path into a loop of its three distinct points.
        QTest::newRow("M L L Z") << QByteArray("<path d='M0 0 L10 0 L10 10 Z'/>")
                                 << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        // Closed as drawn: no doubled point, and no Z needed.
        QTest::newRow("last point on the first") << QByteArray("<path d='M0 0 L10 0 L10 10 L0 0'/>")
                                                 << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        // A polyline ending on its first point closes as a loop; its four points in become three
        // out.
        QTest::newRow("polyline back to its start") << QByteArray("<polyline points='0,0 10,0 10,10 0,0'/>")
                                                    << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        // Each subpath closes on its own, the first by Z and the second by returning to 5,5,
        // giving two loops of three points each.
        QTest::newRow("two subpaths, each closed") << QByteArray("<path d='M0 0 L1 0 L1 1 Z M5 5 L6 5 L6 6 L5 5'/>")
                                                   << "P6 L0 G2 S0 loop(0,0 1,0 1,1) loop(5,5 6,5 6,6)";
        // Here the return to 0,0 does not close the polygon, because a curve starts from that
        // point. Seven points are listed but P6 is counted, because the polygon's last point and
        // the spline's first are one point.
        QTest::newRow("closing point a curve starts from stays")
            << QByteArray("<path d='M0 0 L10 0 L0 0 C1 1 2 1 3 0'/>")
            << "P6 L0 G1 S1 poly(0,0 10,0 0,0) spline(0,0 1,1 2,1 3,0)";
        // Two points still make a polygon, not a line, because this is not a file from the
        // program's own export (see twoPointPolylines).
        QTest::newRow("polyline of 2 is a polygon") << QByteArray("<polyline points='1,2 3,4'/>") << "P2 L0 G1 S0 poly(1,2 3,4)";
        // Without Z or a return to the start, the path stays an open polygon.
        QTest::newRow("M L L") << QByteArray("<path d='M0 0 L10 0 L10 10'/>") << "P3 L0 G1 S0 poly(0,0 10,0 10,10)";
        // The relative and shorthand commands trace m1 1 to (1,1), h9 to (10,1), v9 to (10,10) and
        // l-9 0 to (1,10); the lowercase z then closes a loop of four points.
        QTest::newRow("relative and shorthand lines") << QByteArray("<path d='m1 1 h9 v9 l-9 0 z'/>")
                                                      << "P4 L0 G1 S0 loop(1,1 10,1 10,10 1,10)";
        // A cubic keeps its four points, start, two controls and end, as one spline.
        QTest::newRow("M C") << QByteArray("<path d='M0 0 C1 1 2 1 3 0'/>") << "P4 L0 G0 S1 spline(0,0 1,1 2,1 3,0)";
        // Z after a curve adds no closing segment, so the gap from 3,0 back to 0,0 stays open and
        // no polygon appears.
        QTest::newRow("M C Z, gap stays open") << QByteArray("<path d='M0 0 C1 1 2 1 3 0 Z'/>")
                                               << "P4 L0 G0 S1 spline(0,0 1,1 2,1 3,0)";
        // The curve splits the straight parts into two polygons. The second polygon runs from the
        // curve's end through 13,10, and Z adds 0,0 as its last point. Nine points are listed but
        // P7 is counted, because the spline's two ends are the same points as the polygon ends
        // they touch.
        QTest::newRow("M L C L Z") << QByteArray("<path d='M0 0 L10 0 C11 1 12 1 13 0 L13 10 Z'/>")
                                   << "P7 L0 G2 S1 poly(0,0 10,0) poly(13,0 13,10 0,0) spline(10,0 11,1 12,1 13,0)";
        // The joint 3,0 is shared: eight points are listed and seven are counted.
        QTest::newRow("M C C share the joint") << QByteArray("<path d='M0 0 C1 1 2 1 3 0 C4 -1 5 -1 6 0'/>")
                                               << "P7 L0 G0 S2 spline(0,0 1,1 2,1 3,0) spline(3,0 4,-1 5,-1 6,0)";
        // S reflects the previous second control point (2,1) about the joint (3,0) to give (4,-1),
        // so the result equals the row above.
        QTest::newRow("smooth cubic reflected") << QByteArray("<path d='M0 0 C1 1 2 1 3 0 S5 -1 6 0'/>")
                                                << "P7 L0 G0 S2 spline(0,0 1,1 2,1 3,0) spline(3,0 4,-1 5,-1 6,0)";
        // A quadratic keeps its three points as one spline.
        QTest::newRow("M Q") << QByteArray("<path d='M0 0 Q5 5 10 0'/>") << "P3 L0 G0 S1 spline(0,0 5,5 10,0)";
        // The arc adds neither a shape nor a point, and the line after it continues the same
        // polygon straight from 10,0 to 30,0.
        QTest::newRow("M L A L, arc makes nothing") << QByteArray("<path d='M0 0 L10 0 A5 5 0 0 1 20 0 L30 0'/>")
                                                    << "P3 L0 G1 S0 poly(0,0 10,0 30,0)";
        // A moveto with nothing drawn after it starts no polygon of its own; its point stays as
        // the first point of the following polygon.
        QTest::newRow("M M L, one polygon") << QByteArray("<path d='M 0 0 M 10 10 L 20 20'/>")
                                            << "P3 L0 G1 S0 poly(0,0 10,10 20,20)";
        // A moveto after drawn segments starts a new polygon.
        QTest::newRow("M L M L, two polygons") << QByteArray("<path d='M 0 0 L 10 0 M 20 0 L 30 0'/>")
                                               << "P4 L0 G2 S0 poly(0,0 10,0) poly(20,0 30,0)";
        // Nothing inside defs, title, desc or metadata is imported, not even the circle.
        QTest::newRow("skipped containers") << QByteArray("<defs><path d='M0 0 L1 1'/><circle r='1'/></defs><title>t</title><desc>d</desc><metadata/>")
                                            << "P0 L0 G0 S0";
        // An element with both fill and stroke set to none is skipped.
        QTest::newRow("fill and stroke none skip") << QByteArray("<path fill='none' stroke='none' d='M0 0 L1 1'/>")
                                                   << "P0 L0 G0 S0";
        // The skip covers only that element: the two later paths, each with a fill, give two
        // polygons of two points.
        QTest::newRow("skip is the element's own") << QByteArray("<path fill='none' stroke='none' d='M0 0 L1 1'/>"
                                                                 "<path fill='red' d='M0 0 L2 2'/>"
                                                                 "<path fill='#00ff00' d='M0 0 L3 3'/>")
                                                   << "P4 L0 G2 S0 poly(0,0 2,2) poly(0,0 3,3)";
        // A group with fill and stroke none skips its children unless a child sets its own paint,
        // here a red stroke. The path after the group is kept.
        QTest::newRow("skip inherited from the group") << QByteArray("<g fill='none' stroke='none'><path d='M0 0 L1 1'/>"
                                                                     "<path stroke='red' d='M0 0 L2 2'/></g><path d='M0 0 L3 3'/>")
                                                       << "P4 L0 G2 S0 poly(0,0 2,2) poly(0,0 3,3)";
        // display:none hides a group, as a style or as an attribute, and everything nested in it,
        // as well as a single element. An explicit display:inline is shown.
        QTest::newRow("hidden layers left out")
            << QByteArray("<g style='display:none'><path d='M0 0 L1 1'/><g><path d='M0 0 L2 2'/></g></g>"
                          "<g display='none'><line x2='3'/></g><path display='none' d='M0 0 C1 1 2 1 3 0'/>"
                          "<path style='display:inline' d='M5 5 L6 6'/>")
            << "P2 L0 G1 S0 poly(5,5 6,6)";
        // A display value that SVG does not define is treated as shown.
        QTest::newRow("display value SVG lacks is shown") << QByteArray("<path style='display:inline-block' d='M0 0 L1 1'/>")
                                                           << "P2 L0 G1 S0 poly(0,0 1,1)";
        // A straight segment of length zero draws nothing and leaves nothing.
        QTest::newRow("zero-length path") << QByteArray("<path d='M4 5 L4 5'/>") << "P0 L0 G0 S0";
        QTest::newRow("zero-length line") << QByteArray("<line x1='3' y1='4' x2='3' y2='4'/>") << "P0 L0 G0 S0";
        // The zero-length segment before the curves leaves nothing, and the first spline still
        // starts at 0,0, giving the same P7 as two joined cubics.
        QTest::newRow("zero-length start of an arc's curves")
            << QByteArray("<path d='M0 0 L0 0 C1 1 2 1 3 0 C4 -1 5 -1 6 0'/>")
            << "P7 L0 G0 S2 spline(0,0 1,1 2,1 3,0) spline(3,0 4,-1 5,-1 6,0)";
        // A repeated consecutive point is dropped: four points in, three out.
        QTest::newRow("repeated polyline point") << QByteArray("<polyline points='0,0 5,0 5,0 5,5'/>")
                                                 << "P3 L0 G1 S0 poly(0,0 5,0 5,5)";
        // Returning to the start and then giving Z still leaves three points, with no doubled
        // start.
        QTest::newRow("back at the start before Z") << QByteArray("<path d='M0 0 L10 0 L10 10 L0 0 Z'/>")
                                                    << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        // The lone point of the first polygon does not join the polyline: P4 is that one point
        // plus the polyline's three.
        QTest::newRow("lone point stays out of the next shape") << QByteArray("<polygon points='5,5'/><polyline points='0,0 1,1 2,0'/>")
                                                                << "P4 L0 G1 S0 poly(0,0 1,1 2,0)";
        // Builds a path of 40,000 points to check that a large input loads completely.
        QString longPath = "M0 0";
        QString longPoints;
        // Point i is (i % 1000, i / 1000), so the first row of 1000 points lies on y 0, i = 1000
        // gives (0,1), and the last point is (999,39).
        for (int i = 1; i < 40000; ++i)
            longPath += QString(" L%1 %2").arg(i % 1000).arg(i / 1000);
        // The expected text has no closing parenthesis, so only this start of the description is
        // compared.
        QTest::newRow("40,000-point path") << ("<path d='" + longPath + "'/>").toLatin1()
                                           << "P40000 L0 G1 S0 poly(0,0 1,0 2,0";
    }
    // Loads each body with CSS styling off and checks the store, and that a successful load opens
    // no dialog.
    void resultsPerInput()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        // Points created by the import are expected to carry this owner (see
        // handOverAndOwnership).
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        // The second argument chooses CSS styling on or off; here it is off.
        QVERIFY(importer.loadSvg(writeFile(svg(body)), false));
        // A full expectation ends with ')' and is compared whole. A shortened one is checked as a
        // prefix, and on failure the first 200 characters of the description are shown.
        if (expected.endsWith(')'))
            QCOMPARE(describeStore(), expected);
        else
            QVERIFY2(describeStore().startsWith(expected), qPrintable(describeStore().left(200)));
        QVERIFY2(dialogs.calls.isEmpty(), "no message on success");
    }

    // Each row is a complete document and the description expected after group, element, root and
    // nested-svg transforms.
    void transforms_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        // The path's own transform applies first, then the group's: scale(2) takes (1,1) to (2,2),
        // and translate(10,0) takes that to (12,2).
        QTest::newRow("group and path transform") << svg("<g transform='translate(10,0)'><path transform='scale(2)' d='M1 1 L2 2'/></g>")
                                                  << "P2 L0 G1 S0 poly(12,2 14,4)";
        // From the inside out: translate(1,1) takes (0,0) to (1,1), scale(2) takes it to (2,2),
        // and translate(100,0) gives (102,2).
        QTest::newRow("three deep") << svg("<g transform='translate(100,0)'><g transform='scale(2)'>"
                                           "<path transform='translate(1,1)' d='M0 0 L1 0'/></g></g>")
                                    << "P2 L0 G1 S0 poly(102,2 104,2)";
        // The drawing keeps the file's user units (view box units): the size
        // does not scale it.
        QTest::newRow("root with size keeps viewBox units") << svg("<path d='M1 1 L10 5'/>", "width='200' height='100' viewBox='0 0 100 50'")
                                                            << "P2 L0 G1 S0 poly(1,1 10,5)";
        // Without a width and height the coordinates are the same as with them.
        QTest::newRow("root without size keeps viewBox units") << svg("<path d='M1 1 L10 5'/>", "viewBox='0 0 100 50'")
                                                               << "P2 L0 G1 S0 poly(1,1 10,5)";
        // A size in millimetres does not scale the drawing either: 10 view box units stay 10.
        QTest::newRow("root in millimetres") << svg("<line x1='0' y1='0' x2='10' y2='0'/>", "width='100mm' height='100mm' viewBox='0 0 100 100'")
                                             << "P2 L1 G0 S0 line(0,0 10,0)";
        // A drawing this program exported at its real size comes back where it was drawn.
        QTest::newRow("own export at real size keeps viewBox units")
            << svg("<desc>Velorix 2025 - Version 1 - SVG-Export</desc><line x1='0' y1='0' x2='10' y2='0'/>",
                   "width='100mm' height='100mm' viewBox='0 0 100 100'")
            << "P2 L1 G0 S0 line(0,0 10,0)";
        // The nested svg maps its 10-unit view box onto 20 units, a scale of 2, then offsets by
        // x=10, then the group adds 5. (1,1) becomes (2,2), then (12,2), then (17,2). The sibling
        // path is only moved by 5.
        QTest::newRow("nested svg behaves like a group") << svg("<g transform='translate(5,0)'><svg x='10' y='0' width='20' height='20' viewBox='0 0 10 10'>"
                                                                "<path d='M1 1 L2 2'/></svg><path d='M0 0 L1 0'/></g>")
                                                         << "P4 L0 G2 S0 poly(17,2 19,4) poly(5,0 6,0)";
    }
    // Unlike resultsPerInput, this test does not check whether a dialog was opened.
    void transforms()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(document), false));
        QCOMPARE(describeStore(), expected);
    }

    // Our export writes each line as a polyline of two points: only in its
    // files is such a polyline read back as a line.
    void twoPointPolylines_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<QString>("expected");
        // The program's own export, recognised by its description text, with a millimetre size
        // equal to the view box units.
        const QByteArray own = svg("<desc>Velorix 2025 - Version 1 - SVG-Export</desc>"
                                   "<polyline fill='none' stroke='#ff0000' points='1,2 7,4'/>",
                                   "width='30mm' height='20mm' viewBox='0 0 30 20'");
        // The same polyline without that description and with a plain size.
        const QByteArray other = svg("<polyline fill='none' stroke='#ff0000' points='1,2 7,4'/>",
                                     "width='30' height='20' viewBox='0 0 30 20'");
        // Only in the own export does the two-point polyline become a line, and it does so with
        // either styling setting.
        QTest::newRow("own export, as it is") << own << false << "P2 L1 G0 S0 line(1,2 7,4)";
        QTest::newRow("own export, with CSS styling") << own << true << "P2 L1 G0 S0 line(1,2 7,4)";
        QTest::newRow("other file, as it is") << other << false << "P2 L0 G1 S0 poly(1,2 7,4)";
        QTest::newRow("other file, with CSS styling") << other << true << "P2 L0 G1 S0 poly(1,2 7,4)";
    }
    // Compares rounded numbers so that floating-point noise from the load cannot fail the exact
    // comparison.
    void twoPointPolylines()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, normalise);
        QFETCH(QString, expected);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(document), normalise));
        // Passing the description through rounded() first means values such as 6.9999999 compare
        // as 7.
        QCOMPARE(rounded(describeStore()), expected);
        QVERIFY(dialogs.calls.isEmpty());
    }

    // One file, one drawing, with CSS styling off or on. The drawing keeps
    // the file's user units: view box units, else the coordinates as written
    // (pixels, also where the size is in an absolute unit); view box numbers
    // apart by spaces and/or commas, with white space around them; a size or
    // view box that cannot be used is named the same way and does not scale it.
    void fileScaleBothWays_data()
    {
        // Each file row is loaded with CSS styling off and on. The warning column holds the
        // expected dialog text; an empty string means no warning.
        QTest::addColumn<QByteArray>("rootAttributes");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning"); // empty: none
        // The test path M0 0 L20 0 L20 10 Z read unscaled; every file whose view box starts at 0,0
        // or that has no usable view box gives this result.
        const QString triangle = "P3 L0 G1 S0 loop(0,0 20,0 20,10)";
        // The prefix of the warning, followed by each unusable attribute as written in the file,
        // one per line.
        const QString notUsed = "This size cannot be used, so the drawing is not scaled by it:\n";
        // The rows as a table, each named for what its root attributes test. In "view box moved"
        // the origin (-5,-5) shifts every point by +5, so (0,0) reads as (5,5).
        const struct {
            const char *name;
            const char *attributes;
            QString expected;
            QString warning;
        } files[] = {
            {"view box apart by spaces", "width='100' height='100' viewBox='0 0 1000 1000'", triangle, QString()},
            {"view box apart by commas", "width='100' height='100' viewBox='0,0,1000,1000'", triangle, QString()},
            {"view box with double and trailing spaces", "width='100' height='100' viewBox=' 0  0 1000\t1000 '", triangle, QString()},
            {"view box with a trailing space", "viewBox='0 0 1000 1000 '", triangle, QString()},
            {"view box with a leading space", "viewBox=' 0 0 1000 1000'", triangle, QString()},
            {"view box with commas and spaces", "width='100' height='100' viewBox='0 , 0,1000 ,1000'", triangle, QString()},
            {"view box in fractions, millimetres", "width='210mm' height='297mm' viewBox='0 0 793.7 1122.5'", triangle, QString()},
            {"view box units, millimetres", "width='100mm' height='100mm' viewBox='0 0 100 100'", triangle, QString()},
            {"view box moved", "viewBox='-5 -5 100.5 50.25'", "P3 L0 G1 S0 loop(5,5 25,5 25,15)", QString()},
            {"pixels in fractions", "width='100.9px' height='50.2'", triangle, QString()},
            {"width only", "width='100'", triangle, QString()},
            {"width only, centimetres", "width='10cm'", triangle, QString()},
            {"centimetres", "width='10cm' height='5cm'", triangle, QString()},
            {"inches", "width='4in' height='2in'", triangle, QString()},
            {"points", "width='300pt' height='150pt'", triangle, QString()},
            {"view box beyond range", "viewBox='0 0 2.2e9 2.2e9'", triangle, notUsed + "viewBox=\"0 0 2.2e9 2.2e9\""},
            {"view box beyond range, with a size", "width='100' height='100' viewBox='0 0 2.2e9 2.2e9'", triangle,
             notUsed + "viewBox=\"0 0 2.2e9 2.2e9\""},
            {"view box not finite", "viewBox='   inf'", triangle, notUsed + "viewBox=\"   inf\""},
            {"view box of nothing", "width='100' height='100' viewBox='0 0 0 1000'", triangle, notUsed + "viewBox=\"0 0 0 1000\""},
            {"view box of three numbers", "width='100' height='100' viewBox='0 0 1000'", triangle, notUsed + "viewBox=\"0 0 1000\""},
            {"size beyond range", "width='1e12' height='50'", triangle, notUsed + "width=\"1e12\""},
            {"size in percent", "width='100%' height='-3'", triangle, notUsed + "width=\"100%\"\nheight=\"-3\""},
        };
        // Each of the 22 files is added twice, so there are 44 rows, named for example "width
        // only, CSS styling on".
        for (const auto &file : files)
            for (bool normalise : {false, true})
                QTest::addRow("%s, %s", file.name, normalise ? "CSS styling on" : "CSS styling off")
                    << QByteArray(file.attributes) << normalise << file.expected << file.warning;
    }
    // Even with a warning the load must succeed. On failure the message shows the warning text.
    void fileScaleBothWays()
    {
        QFETCH(QByteArray, rootAttributes);
        QFETCH(bool, normalise);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        // The same closed test path is written under each set of root attributes.
        QVERIFY2(importer.loadSvg(writeFile(svg("<path d='M0 0 L20 0 L20 10 Z'/>", rootAttributes)), normalise),
                 qPrintable(iotest::importWarning(dialogs)));
        // Rounding absorbs small floating-point differences, such as from the fractional view box
        // of 793.7 by 1122.5.
        QCOMPARE(rounded(describeStore()), expected);
        // Compares the warning text gathered from the dialogs exactly, so an unexpected warning
        // also fails the row.
        QCOMPARE(iotest::importWarning(dialogs), warning);
    }

    // Each row gives a body and the colour and line thickness every polygon it produces must have.
    void paint_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("thickness");
        // With no paint at all the shape is black and 0 thick.
        QTest::newRow("nothing: black, 0") << QByteArray("<path d='M0 0 L1 1'/>") << QColor(0, 0, 0) << 0.0;
        // Together with the next row: a black fill gives way to a red stroke, but a red fill wins
        // over a blue stroke.
        QTest::newRow("black fill, red stroke") << QByteArray("<path fill='black' stroke='red' d='M0 0 L1 1'/>") << QColor(255, 0, 0) << 0.0;
        QTest::newRow("red fill, blue stroke") << QByteArray("<path fill='red' stroke='blue' d='M0 0 L1 1'/>") << QColor(255, 0, 0) << 0.0;
        // A stroke without stroke-width gives thickness 0.
        QTest::newRow("no fill, stroke, no width") << QByteArray("<path fill='none' stroke='#00ff00' d='M0 0 L1 1'/>") << QColor(0, 255, 0) << 0.0;
        // stroke-width is taken as the thickness.
        QTest::newRow("no fill, stroke width") << QByteArray("<path fill='none' stroke='#00ff00' stroke-width='2.5' d='M0 0 L1 1'/>")
                                               << QColor(0, 255, 0) << 2.5;
        // The style attribute overrides the fill attribute, and its stroke-width also applies.
        QTest::newRow("style wins over attribute") << QByteArray("<path fill='red' style='fill:#0000ff;stroke-width:3' d='M0 0 L1 1'/>")
                                                   << QColor(0, 0, 255) << 3.0;
        // A paint given as a url() reference is not used, and the shape falls back to black.
        QTest::newRow("local reference ignored") << QByteArray("<path fill='url(#g)' d='M0 0 L1 1'/>") << QColor(0, 0, 0) << 0.0;
        // Group paint reaches direct children and children of a nested group alike.
        QTest::newRow("group paint reaches every descendant")
            << QByteArray("<g fill='red' stroke-width='2'><path d='M0 0 L1 1'/><path d='M0 0 L2 2'/>"
                          "<g><path d='M0 0 L3 3'/></g></g>")
            << QColor(255, 0, 0) << 2.0;
        // A fill on the element overrides the group's fill.
        QTest::newRow("own fill wins over the group's") << QByteArray("<g fill='red'><path fill='#0000ff' d='M0 0 L1 1'/></g>")
                                                        << QColor(0, 0, 255) << 0.0;
        // Inside the group the only path is skipped; the path after the group gets none of the
        // group's paint.
        QTest::newRow("group paint ends with the group") << QByteArray("<g fill='red' stroke-width='2'><path fill='none' stroke='none' d='M0 0 L1 1'/></g>"
                                                                       "<path d='M0 0 L2 2'/>")
                                                         << QColor(0, 0, 0) << 0.0;
        // A skipped earlier sibling leaves no paint behind. Of the two remaining paths, one has a
        // red fill and one a red stroke, and both come out red.
        QTest::newRow("no paint from an earlier sibling") << QByteArray("<path fill='none' stroke='none' d='M0 0 L9 9'/><path fill='red' d='M0 0 L1 1'/>"
                                                                        "<path stroke='#ff0000' d='M0 0 L2 2'/>")
                                                          << QColor(255, 0, 0) << 0.0;
    }
    // Loads with CSS styling off and checks the colour and thickness of every polygon in the
    // store.
    void paint()
    {
        QFETCH(QByteArray, body);
        QFETCH(QColor, color);
        QFETCH(double, thickness);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(svg(body)), false));
        const SvgPendingStore &s = SvgPendingStore::instance();
        // The store must not be empty, or the loop below would check nothing.
        QVERIFY(!s.loadedPolygons.isEmpty());
        // Every shape of the case has the same paint.
        for (const VxGraphicsElementPolygon *polygon : s.loadedPolygons) {
            // Only polygons are checked; every row's shapes are straight paths.
            QCOMPARE(polygon->getColor(), color);
            QCOMPARE(polygon->getLineThickness(), thickness);
        }
    }

    // A file whose name holds markup characters loads with CSS styling on,
    // every shape once.
    void normalisedFileLoads()
    {
        // The file name contains & and <, which must be escaped in markup, and it is loaded with
        // CSS styling on.
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        // One open path and one two-point polyline, in a file without the program's export
        // description.
        const QString path = writeFile(svg("<path fill='none' stroke='black' stroke-width='1' d='M10 10 L90 10 L90 40'/>"
                                           "<polyline fill='none' stroke='red' points='10,45 50,45'/>",
                                           "width='100' height='50' viewBox='0 0 100 50'"),
                                       "a&b<c.svg");
        // An empty path means the file could not be written.
        QVERIFY(!path.isEmpty());
        // On failure, shows the text of the first dialog if there was one.
        QVERIFY2(importer.loadSvg(path, true), qPrintable(dialogs.calls.isEmpty() ? QString() : dialogs.calls.first().text));
        const SvgPendingStore &s = SvgPendingStore::instance();
        // The polyline of two points is a polygon, as in every file but our export's.
        QCOMPARE(s.loadedPolygons.size(), 2);
        // No line comes from the two-point polyline here.
        QCOMPARE(s.loadedLines.size(), 0);
        // The load succeeds without any message.
        QVERIFY(dialogs.calls.isEmpty());
    }

    // A filled and stroked shape comes back once, with the same paint, with
    // CSS styling off and on.
    void paintedShapesComeBackOnce_data()
    {
        // Each row is a painted body and the number of shapes the store must hold after each load.
        // The test also requires both loads to give the same description, paints and first dialog
        // text.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("shapes");
        // A shape with both fill and stroke must not be imported twice.
        QTest::newRow("closed path") << QByteArray("<path d='M10 10 L50 10 L50 50 Z' fill='red' stroke='blue' stroke-width='2'/>") << 1;
        QTest::newRow("open path") << QByteArray("<path d='M10 10 L50 10 L50 50' fill='#00ff00' stroke='black' stroke-width='3'/>") << 1;
        QTest::newRow("polygon") << QByteArray("<polygon points='60,60 70,60 70,70' fill='red' stroke='blue'/>") << 1;
        QTest::newRow("polyline") << QByteArray("<polyline points='10,10 50,10 50,50 20,60' fill='red' stroke='blue' stroke-width='2'/>") << 1;
        QTest::newRow("curve") << QByteArray("<path d='M10 60 C20 80 40 80 50 60' fill='yellow' stroke='blue' stroke-width='1.5'/>") << 1;
        // Two shapes with identical paint stay two shapes.
        QTest::newRow("two shapes with the same paints")
            << QByteArray("<path d='M10 10 L50 10 L50 50' fill='red' stroke='blue'/><path d='M60 10 L90 10 L90 50' fill='red' stroke='blue'/>") << 2;
        QTest::newRow("in a moved group")
            << QByteArray("<g transform='translate(5,5)'><path d='M10 10 L50 10 L50 50' fill='red' stroke='blue' stroke-width='2'/></g>") << 1;
        QTest::newRow("fill only") << QByteArray("<path d='M10 10 L50 10 L50 50' fill='red' stroke='none'/>") << 1;
        QTest::newRow("stroke only") << QByteArray("<path d='M10 10 L50 10 L50 50' fill='none' stroke='blue' stroke-width='2'/>") << 1;
        // The circle adds no shape to the store; only the path counts, giving 1.
        QTest::newRow("circle, named once") << QByteArray("<circle cx='50' cy='50' r='20' fill='red' stroke='blue'/><path d='M0 0 L1 1' stroke='blue'/>") << 1;
        // A shape without a fill gets an empty fill pass from Qt, which must not count twice.
        QTest::newRow("stroked circle, rect and ellipse, named once")
            << QByteArray("<circle cx='50' cy='50' r='20' fill='none' stroke='blue'/><rect x='5' y='5' width='9' height='4' "
                          "fill='none' stroke='red'/><ellipse cx='20' cy='70' rx='8' ry='3' fill='none' stroke='green'/>"
                          "<path d='M0 0 L1 1' stroke='blue'/>")
            << 1;
        // A filled circle without a stroke also adds no shape; only the path counts.
        QTest::newRow("filled circle, named once") << QByteArray("<circle cx='50' cy='50' r='20' fill='red'/><path d='M0 0 L1 1' stroke='blue'/>") << 1;
    }
    // Loads one file with CSS styling off, then on, and requires the same shapes, paints and first
    // warning from both loads.
    void paintedShapesComeBackOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, shapes);
        // The file is written once and read by both loads.
        const QString path = writeFile(svg(body, "width='100' height='100' viewBox='0 0 100 100'"));
        QStringList warnings;
        QStringList read;
        for (bool normalise : {false, true}) {
            // init runs only once for this test, so the store is emptied before each of the two
            // loads.
            SvgPendingStore::instance().deleteAndClear();
            RecordingOwner owner;
            ScriptedUserDialogs dialogs;
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QVERIFY(importer.loadSvg(path, normalise));
            const SvgPendingStore &s = SvgPendingStore::instance();
            QStringList paint;
            // Records each element's colour name and its thickness, formatted by fmt.
            auto addPaint = [&paint](const VxGraphicsElement *e) {
                paint << e->getColor().name() + " " + fmt(e->getLineThickness());
            };
            // Lines, polygons and splines are recorded in that order, so both loads are compared
            // in the same order.
            std::for_each(s.loadedLines.cbegin(), s.loadedLines.cend(), addPaint);
            std::for_each(s.loadedPolygons.cbegin(), s.loadedPolygons.cend(), addPaint);
            std::for_each(s.loadedSplines.cbegin(), s.loadedSplines.cend(), addPaint);
            // Counts every kind of shape together against the row's number.
            QCOMPARE(s.loadedLines.size() + s.loadedPolygons.size() + s.loadedSplines.size(), shapes);
            // The rounded description and the paint list together form one text per load.
            read << rounded(describeStore()) + " | " + paint.join(", ");
            // Only the first dialog's text is kept; an empty string means no dialog appeared.
            warnings << (dialogs.calls.isEmpty() ? QString() : dialogs.calls.first().text);
        }
        // The load with CSS styling on must read exactly what the load without it reads.
        QCOMPARE(read.at(1), read.at(0));
        QCOMPARE(warnings.at(1), warnings.at(0));
    }

    // Each row gives width, height and viewBox strings for generatorGeometry. It also gives the
    // expected source of the size, the integer size, and the view box, which is an invalid QRectF
    // where none is expected.
    void generatorGeometry_data()
    {
        using SizeFrom = OpInpToVecImage::GeneratorGeometry::SizeFrom;
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("viewBox");
        QTest::addColumn<int>("sizeFrom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRectF>("viewBoxOut");
        // A usable view box sets the size even when millimetre attributes are present.
        QTest::newRow("mm with viewBox") << "210mm" << "297mm" << "0 0 100 50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        // The view box origin is dropped: 10 20 100 50 gives a rectangle at 0,0 of 100 by 50.
        QTest::newRow("viewBox origin dropped") << "" << "" << "10 20 100 50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        QTest::newRow("comma viewBox") << "210mm" << "297mm" << "0,0,100,50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        QTest::newRow("two spaces") << "" << "" << "0  0 100 50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        // Fractions round up: 100.2 gives 101 and 49.5 gives 50.
        QTest::newRow("fractions round up") << "" << "" << "0 0 100.2 49.5" << int(SizeFrom::ViewBox) << QSize(101, 50) << QRectF(0, 0, 101, 50);
        // Millimetres are counted as pixels at 96 per inch and rounded up: 210 / 25.4 × 96 = 793.7
        // gives 794, and 297 mm gives 1122.5, then 1123.
        QTest::newRow("mm counts pixels") << "210mm" << "297mm" << "" << int(SizeFrom::Attributes) << QSize(794, 1123) << QRectF();
        // A px suffix and a bare number are both pixels, rounded up: 100.9 gives 101 and 50.2
        // gives 51.
        QTest::newRow("px and fractions") << "100.9px" << "50.2" << "" << int(SizeFrom::Attributes) << QSize(101, 51) << QRectF();
        // 10 cm is 377.95 pixels, giving 378, and 5 cm is 188.98 pixels, giving 189.
        QTest::newRow("cm counts pixels") << "10cm" << "5cm" << "" << int(SizeFrom::Attributes) << QSize(378, 189) << QRectF();
        // A width without a height gives no size.
        QTest::newRow("width only") << "100" << "" << "" << int(SizeFrom::Default) << QSize() << QRectF();
        // With no attributes at all the size comes from the scene rectangle.
        QTest::newRow("nothing") << "" << "" << "" << int(SizeFrom::SceneRect) << QSize() << QRectF();
        // A view box of five numbers cannot be used, so the size comes from file units.
        QTest::newRow("viewBox of five numbers") << "" << "" << "0 0 100 50 7" << int(SizeFrom::FileUnits) << QSize(500, 500) << QRectF();
        // A view box beyond the int range falls back to the width and height attributes.
        QTest::newRow("viewBox beyond int") << "100" << "100" << "0 0 2.2e9 2.2e9" << int(SizeFrom::Attributes) << QSize(100, 100) << QRectF();
        // A width that is not finite falls back to file units, like the bad view box.
        QTest::newRow("width not finite") << "nan" << "100" << "" << int(SizeFrom::FileUnits) << QSize(500, 500) << QRectF();
    }
    // Calls generatorGeometry directly, without loading a file.
    void generatorGeometry()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, viewBox);
        QFETCH(int, sizeFrom);
        QFETCH(QSize, size);
        QFETCH(QRectF, viewBoxOut);
        const auto g = OpInpToVecImage::generatorGeometry(width, height, viewBox);
        QCOMPARE(int(g.sizeFrom), sizeFrom);
        QCOMPARE(g.size, size);
        // A view box is expected exactly when the expected rectangle is valid. A default QRectF is
        // invalid and means no view box.
        QCOMPARE(g.hasViewBox, viewBoxOut.isValid());
        if (g.hasViewBox)
            QCOMPARE(g.viewBox, viewBoxOut);
    }

    // Checks how loaded elements are handed out, which owner their points get, and that clearing
    // empties the result.
    void handOverAndOwnership()
    {
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        // One line of two points and one cubic of four points.
        QVERIFY(importer.loadSvg(writeFile(svg("<line x1='0' y1='0' x2='1' y2='1'/><path d='M0 0 C1 1 2 1 3 0'/>")), false));
        // Taking twice returns the same elements, so taking does not empty the importer's result.
        const auto first = importer.takeLoadedElements();
        const auto second = importer.takeLoadedElements();
        QCOMPARE(first.size(), 8); // 2 + 4 points, a line and a spline
        QCOMPARE(first, second);
        // Each point carries the owner passed to the importer.
        for (VxGraphicsElement *e : first)
            if (e->getElementType() == VxGraphicsElement::PointType)
                QCOMPARE(static_cast<VxGraphicsElementPoint *>(e)->getOwner(), &owner);
        // After clearing, nothing more is handed out.
        importer.clearLoadedElements();
        QVERIFY(importer.takeLoadedElements().isEmpty());
        // The elements are deleted through the collection taken before the clear.
        QList<VxGraphicsElement *> owned = first.values();
        qDeleteAll(owned);
    }
};

// Registers the test class with the shared test main.
VX_REGISTER_TEST(TestSvgImport)
#include "tst_svgimport.moc"
