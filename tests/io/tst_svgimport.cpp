// SVG import: what each kind of SVG input becomes, transforms and paint,
// with CSS styling off and on, and every way a load can fail.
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

const char kNs[] = "xmlns=\"http://www.w3.org/2000/svg\"";

struct RecordingOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

QString fmt(double v) { return QString::number(v, 'g', 6); }

QString describeStore() { return iotest::describeSvgStore(fmt); }

// Puts every text of the import's translation context in brackets, so a
// reason that does not go through the translation shows bare.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "Operator") == 0 ? "[" + QString::fromUtf8(sourceText) + "]" : QString();
    }
    bool isEmpty() const override { return false; }
};

// The numbers of a description to three decimals.
QString rounded(const QString &text)
{
    static const QRegularExpression number("-?\\d+(\\.\\d+)?(e[+-]?\\d+)?");
    QString out;
    int from = 0;
    for (auto m = number.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        const double value = std::round(match.captured().toDouble() * 1000) / 1000;
        out += text.mid(from, match.capturedStart() - from) + QString::number(value == 0.0 ? 0.0 : value);
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

} // namespace

class TestSvgImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_fileCounter = 0;

    QString writeFile(const QByteArray &content, const QString &name = QString())
    {
        const QString path = m_dir.filePath(name.isEmpty() ? QString("in%1.svg").arg(++m_fileCounter) : name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content);
        return path;
    }
    static QByteArray svg(const QByteArray &body, const QByteArray &rootAttributes = QByteArray())
    {
        return QByteArray("<svg ") + kNs + " " + rootAttributes + ">" + body + "</svg>";
    }

private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        // Path state outlives loads by design; each case starts from a fresh one.
        SvgPendingStore::instance().startAfresh();
    }
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    void resultsPerInput_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("line") << QByteArray("<line x1='1' y1='2' x2='3' y2='4'/>") << "P2 L1 G0 S0 line(1,2 3,4)";
        QTest::newRow("line, missing coordinates") << QByteArray("<line x2='3'/>") << "P2 L1 G0 S0 line(0,0 3,0)";
        QTest::newRow("polyline of 3") << QByteArray("<polyline points='0,0 10,0 10,10'/>")
                                       << "P3 L0 G1 S0 poly(0,0 10,0 10,10)";
        QTest::newRow("polygon of 3") << QByteArray("<polygon points='0,0 10,0 10,10'/>")
                                      << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        QTest::newRow("polygon of 1") << QByteArray("<polygon points='5,5'/>") << "P1 L0 G0 S0";
        QTest::newRow("M L L Z") << QByteArray("<path d='M0 0 L10 0 L10 10 Z'/>")
                                 << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        // Closed as drawn: no doubled point, and no Z needed.
        QTest::newRow("last point on the first") << QByteArray("<path d='M0 0 L10 0 L10 10 L0 0'/>")
                                                 << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        QTest::newRow("polyline back to its start") << QByteArray("<polyline points='0,0 10,0 10,10 0,0'/>")
                                                    << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        QTest::newRow("two subpaths, each closed") << QByteArray("<path d='M0 0 L1 0 L1 1 Z M5 5 L6 5 L6 6 L5 5'/>")
                                                   << "P6 L0 G2 S0 loop(0,0 1,0 1,1) loop(5,5 6,5 6,6)";
        QTest::newRow("closing point a curve starts from stays")
            << QByteArray("<path d='M0 0 L10 0 L0 0 C1 1 2 1 3 0'/>")
            << "P6 L0 G1 S1 poly(0,0 10,0 0,0) spline(0,0 1,1 2,1 3,0)";
        QTest::newRow("polyline of 2 is a polygon") << QByteArray("<polyline points='1,2 3,4'/>") << "P2 L0 G1 S0 poly(1,2 3,4)";
        QTest::newRow("M L L") << QByteArray("<path d='M0 0 L10 0 L10 10'/>") << "P3 L0 G1 S0 poly(0,0 10,0 10,10)";
        QTest::newRow("relative and shorthand lines") << QByteArray("<path d='m1 1 h9 v9 l-9 0 z'/>")
                                                      << "P4 L0 G1 S0 loop(1,1 10,1 10,10 1,10)";
        QTest::newRow("M C") << QByteArray("<path d='M0 0 C1 1 2 1 3 0'/>") << "P4 L0 G0 S1 spline(0,0 1,1 2,1 3,0)";
        QTest::newRow("M C Z, gap stays open") << QByteArray("<path d='M0 0 C1 1 2 1 3 0 Z'/>")
                                               << "P4 L0 G0 S1 spline(0,0 1,1 2,1 3,0)";
        QTest::newRow("M L C L Z") << QByteArray("<path d='M0 0 L10 0 C11 1 12 1 13 0 L13 10 Z'/>")
                                   << "P7 L0 G2 S1 poly(0,0 10,0) poly(13,0 13,10 0,0) spline(10,0 11,1 12,1 13,0)";
        QTest::newRow("M C C share the joint") << QByteArray("<path d='M0 0 C1 1 2 1 3 0 C4 -1 5 -1 6 0'/>")
                                               << "P7 L0 G0 S2 spline(0,0 1,1 2,1 3,0) spline(3,0 4,-1 5,-1 6,0)";
        QTest::newRow("smooth cubic reflected") << QByteArray("<path d='M0 0 C1 1 2 1 3 0 S5 -1 6 0'/>")
                                                << "P7 L0 G0 S2 spline(0,0 1,1 2,1 3,0) spline(3,0 4,-1 5,-1 6,0)";
        QTest::newRow("M Q") << QByteArray("<path d='M0 0 Q5 5 10 0'/>") << "P3 L0 G0 S1 spline(0,0 5,5 10,0)";
        QTest::newRow("M L A L, arc makes nothing") << QByteArray("<path d='M0 0 L10 0 A5 5 0 0 1 20 0 L30 0'/>")
                                                    << "P3 L0 G1 S0 poly(0,0 10,0 30,0)";
        QTest::newRow("M M L, one polygon") << QByteArray("<path d='M 0 0 M 10 10 L 20 20'/>")
                                            << "P3 L0 G1 S0 poly(0,0 10,10 20,20)";
        QTest::newRow("M L M L, two polygons") << QByteArray("<path d='M 0 0 L 10 0 M 20 0 L 30 0'/>")
                                               << "P4 L0 G2 S0 poly(0,0 10,0) poly(20,0 30,0)";
        QTest::newRow("skipped containers") << QByteArray("<defs><path d='M0 0 L1 1'/><circle r='1'/></defs><title>t</title><desc>d</desc><metadata/>")
                                            << "P0 L0 G0 S0";
        QTest::newRow("fill and stroke none skip") << QByteArray("<path fill='none' stroke='none' d='M0 0 L1 1'/>")
                                                   << "P0 L0 G0 S0";
        QTest::newRow("skip is the element's own") << QByteArray("<path fill='none' stroke='none' d='M0 0 L1 1'/>"
                                                                 "<path fill='red' d='M0 0 L2 2'/>"
                                                                 "<path fill='#00ff00' d='M0 0 L3 3'/>")
                                                   << "P4 L0 G2 S0 poly(0,0 2,2) poly(0,0 3,3)";
        QTest::newRow("skip inherited from the group") << QByteArray("<g fill='none' stroke='none'><path d='M0 0 L1 1'/>"
                                                                     "<path stroke='red' d='M0 0 L2 2'/></g><path d='M0 0 L3 3'/>")
                                                       << "P4 L0 G2 S0 poly(0,0 2,2) poly(0,0 3,3)";
        QTest::newRow("hidden layers left out")
            << QByteArray("<g style='display:none'><path d='M0 0 L1 1'/><g><path d='M0 0 L2 2'/></g></g>"
                          "<g display='none'><line x2='3'/></g><path display='none' d='M0 0 C1 1 2 1 3 0'/>"
                          "<path style='display:inline' d='M5 5 L6 6'/>")
            << "P2 L0 G1 S0 poly(5,5 6,6)";
        QTest::newRow("display value SVG lacks is shown") << QByteArray("<path style='display:inline-block' d='M0 0 L1 1'/>")
                                                           << "P2 L0 G1 S0 poly(0,0 1,1)";
        // A straight segment of length zero draws nothing and leaves nothing.
        QTest::newRow("zero-length path") << QByteArray("<path d='M4 5 L4 5'/>") << "P0 L0 G0 S0";
        QTest::newRow("zero-length line") << QByteArray("<line x1='3' y1='4' x2='3' y2='4'/>") << "P0 L0 G0 S0";
        QTest::newRow("zero-length start of an arc's curves")
            << QByteArray("<path d='M0 0 L0 0 C1 1 2 1 3 0 C4 -1 5 -1 6 0'/>")
            << "P7 L0 G0 S2 spline(0,0 1,1 2,1 3,0) spline(3,0 4,-1 5,-1 6,0)";
        QTest::newRow("repeated polyline point") << QByteArray("<polyline points='0,0 5,0 5,0 5,5'/>")
                                                 << "P3 L0 G1 S0 poly(0,0 5,0 5,5)";
        QTest::newRow("back at the start before Z") << QByteArray("<path d='M0 0 L10 0 L10 10 L0 0 Z'/>")
                                                    << "P3 L0 G1 S0 loop(0,0 10,0 10,10)";
        QTest::newRow("lone point stays out of the next shape") << QByteArray("<polygon points='5,5'/><polyline points='0,0 1,1 2,0'/>")
                                                                << "P4 L0 G1 S0 poly(0,0 1,1 2,0)";
        QString longPath = "M0 0";
        QString longPoints;
        for (int i = 1; i < 40000; ++i)
            longPath += QString(" L%1 %2").arg(i % 1000).arg(i / 1000);
        QTest::newRow("40,000-point path") << ("<path d='" + longPath + "'/>").toLatin1()
                                           << "P40000 L0 G1 S0 poly(0,0 1,0 2,0";
    }
    void resultsPerInput()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(svg(body)), false));
        if (expected.endsWith(')'))
            QCOMPARE(describeStore(), expected);
        else
            QVERIFY2(describeStore().startsWith(expected), qPrintable(describeStore().left(200)));
        QVERIFY2(dialogs.calls.isEmpty(), "no message on success");
    }

    void transforms_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        QTest::newRow("group and path transform") << svg("<g transform='translate(10,0)'><path transform='scale(2)' d='M1 1 L2 2'/></g>")
                                                  << "P2 L0 G1 S0 poly(12,2 14,4)";
        QTest::newRow("three deep") << svg("<g transform='translate(100,0)'><g transform='scale(2)'>"
                                           "<path transform='translate(1,1)' d='M0 0 L1 0'/></g></g>")
                                    << "P2 L0 G1 S0 poly(102,2 104,2)";
        // The drawing keeps the file's user units (view box units): the size
        // does not scale it.
        QTest::newRow("root with size keeps viewBox units") << svg("<path d='M1 1 L10 5'/>", "width='200' height='100' viewBox='0 0 100 50'")
                                                            << "P2 L0 G1 S0 poly(1,1 10,5)";
        QTest::newRow("root without size keeps viewBox units") << svg("<path d='M1 1 L10 5'/>", "viewBox='0 0 100 50'")
                                                               << "P2 L0 G1 S0 poly(1,1 10,5)";
        QTest::newRow("root in millimetres") << svg("<line x1='0' y1='0' x2='10' y2='0'/>", "width='100mm' height='100mm' viewBox='0 0 100 100'")
                                             << "P2 L1 G0 S0 line(0,0 10,0)";
        // A drawing this program exported at its real size comes back where it was drawn.
        QTest::newRow("own export at real size keeps viewBox units")
            << svg("<desc>Velorix 2025 - Version 1 - SVG-Export</desc><line x1='0' y1='0' x2='10' y2='0'/>",
                   "width='100mm' height='100mm' viewBox='0 0 100 100'")
            << "P2 L1 G0 S0 line(0,0 10,0)";
        QTest::newRow("nested svg behaves like a group") << svg("<g transform='translate(5,0)'><svg x='10' y='0' width='20' height='20' viewBox='0 0 10 10'>"
                                                                "<path d='M1 1 L2 2'/></svg><path d='M0 0 L1 0'/></g>")
                                                         << "P4 L0 G2 S0 poly(17,2 19,4) poly(5,0 6,0)";
    }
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
        const QByteArray own = svg("<desc>Velorix 2025 - Version 1 - SVG-Export</desc>"
                                   "<polyline fill='none' stroke='#ff0000' points='1,2 7,4'/>",
                                   "width='30mm' height='20mm' viewBox='0 0 30 20'");
        const QByteArray other = svg("<polyline fill='none' stroke='#ff0000' points='1,2 7,4'/>",
                                     "width='30' height='20' viewBox='0 0 30 20'");
        QTest::newRow("own export, as it is") << own << false << "P2 L1 G0 S0 line(1,2 7,4)";
        QTest::newRow("own export, with CSS styling") << own << true << "P2 L1 G0 S0 line(1,2 7,4)";
        QTest::newRow("other file, as it is") << other << false << "P2 L0 G1 S0 poly(1,2 7,4)";
        QTest::newRow("other file, with CSS styling") << other << true << "P2 L0 G1 S0 poly(1,2 7,4)";
    }
    void twoPointPolylines()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, normalise);
        QFETCH(QString, expected);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(document), normalise));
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
        QTest::addColumn<QByteArray>("rootAttributes");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning"); // empty: none
        const QString triangle = "P3 L0 G1 S0 loop(0,0 20,0 20,10)";
        const QString notUsed = "This size cannot be used, so the drawing is not scaled by it:\n";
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
        for (const auto &file : files)
            for (bool normalise : {false, true})
                QTest::addRow("%s, %s", file.name, normalise ? "CSS styling on" : "CSS styling off")
                    << QByteArray(file.attributes) << normalise << file.expected << file.warning;
    }
    void fileScaleBothWays()
    {
        QFETCH(QByteArray, rootAttributes);
        QFETCH(bool, normalise);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY2(importer.loadSvg(writeFile(svg("<path d='M0 0 L20 0 L20 10 Z'/>", rootAttributes)), normalise),
                 qPrintable(iotest::importWarning(dialogs)));
        QCOMPARE(rounded(describeStore()), expected);
        QCOMPARE(iotest::importWarning(dialogs), warning);
    }

    void paint_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("thickness");
        QTest::newRow("nothing: black, 0") << QByteArray("<path d='M0 0 L1 1'/>") << QColor(0, 0, 0) << 0.0;
        QTest::newRow("black fill, red stroke") << QByteArray("<path fill='black' stroke='red' d='M0 0 L1 1'/>") << QColor(255, 0, 0) << 0.0;
        QTest::newRow("red fill, blue stroke") << QByteArray("<path fill='red' stroke='blue' d='M0 0 L1 1'/>") << QColor(255, 0, 0) << 0.0;
        QTest::newRow("no fill, stroke, no width") << QByteArray("<path fill='none' stroke='#00ff00' d='M0 0 L1 1'/>") << QColor(0, 255, 0) << 0.0;
        QTest::newRow("no fill, stroke width") << QByteArray("<path fill='none' stroke='#00ff00' stroke-width='2.5' d='M0 0 L1 1'/>")
                                               << QColor(0, 255, 0) << 2.5;
        QTest::newRow("style wins over attribute") << QByteArray("<path fill='red' style='fill:#0000ff;stroke-width:3' d='M0 0 L1 1'/>")
                                                   << QColor(0, 0, 255) << 3.0;
        QTest::newRow("local reference ignored") << QByteArray("<path fill='url(#g)' d='M0 0 L1 1'/>") << QColor(0, 0, 0) << 0.0;
        QTest::newRow("group paint reaches every descendant")
            << QByteArray("<g fill='red' stroke-width='2'><path d='M0 0 L1 1'/><path d='M0 0 L2 2'/>"
                          "<g><path d='M0 0 L3 3'/></g></g>")
            << QColor(255, 0, 0) << 2.0;
        QTest::newRow("own fill wins over the group's") << QByteArray("<g fill='red'><path fill='#0000ff' d='M0 0 L1 1'/></g>")
                                                        << QColor(0, 0, 255) << 0.0;
        QTest::newRow("group paint ends with the group") << QByteArray("<g fill='red' stroke-width='2'><path fill='none' stroke='none' d='M0 0 L1 1'/></g>"
                                                                       "<path d='M0 0 L2 2'/>")
                                                         << QColor(0, 0, 0) << 0.0;
        QTest::newRow("no paint from an earlier sibling") << QByteArray("<path fill='none' stroke='none' d='M0 0 L9 9'/><path fill='red' d='M0 0 L1 1'/>"
                                                                        "<path stroke='#ff0000' d='M0 0 L2 2'/>")
                                                          << QColor(255, 0, 0) << 0.0;
    }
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
        QVERIFY(!s.loadedPolygons.isEmpty());
        // Every shape of the case has the same paint.
        for (const VxGraphicsElementPolygon *polygon : s.loadedPolygons) {
            QCOMPARE(polygon->getColor(), color);
            QCOMPARE(polygon->getLineThickness(), thickness);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("messageStart");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<int>("maxFileSizeMB");
        QTest::newRow("not XML") << QByteArray("this is not xml <<<") << "Error:\n" << false << 0;
        QTest::newRow("truncated XML") << QByteArray("<svg ") + kNs + "><path d='M0 0 L1 1'/><g>" << "Error:\n" << false << 0;
        QTest::newRow("path without d") << svg("<path d='M0 0 L1 1'/><path/>") << "Error:\n" << false << 0;
        QTest::newRow("non-local reference") << svg("<path d='M0 0 L1 1'/><path fill='url(other.svg#g)' d='M0 0 L1 1'/>")
                                             << "Error:\nNon-local references aren't supported" << false << 0;
        QTest::newRow("number out of range") << svg("<path d='M0 0 L1e999 1'/>") << "Error:\n" << false << 0;
        QTest::newRow("negative viewport") << svg("<path d='M0 0 L1 1'/><svg width='-5' height='5'/>") << "Error:\n" << false << 0;
        QByteArray tooDeep, veryDeep;
        for (int i = 0; i < 1000; ++i)
            tooDeep += "<g>";
        tooDeep += "<path d='M0 0 L1 1'/>";
        for (int i = 0; i < 1000; ++i)
            tooDeep += "</g>";
        for (int i = 0; i < 40000; ++i)
            veryDeep += "<g>";
        const QString deepMessage = "Error:\nelements are nested deeper than 1000 levels";
        QByteArray entityBomb = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
        for (char c = 'b'; c <= 'j'; ++c)
            entityBomb += QByteArray("<!ENTITY ") + c + " '" + QByteArray("&") .append(char(c - 1)).append(';').repeated(10) + "'>";
        entityBomb += "]>" + svg("<title>&j;</title><path d='M0 0 L1 1'/>");
        QByteArray big = svg(QByteArray("<path d='M0 0 L1 1'/>").repeated(60000));
        for (bool normalise : {false, true}) {
            const char *way = normalise ? ", normalised" : "";
            // The XML parser names no place for a prefix nothing declares.
            QTest::addRow("undeclared attribute prefix%s", way)
                << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" a:b=\"1\"/>") << "Error:\n" << normalise << 0;
            QTest::addRow("xlink:href without its declaration%s", way)
                << svg("<defs><path id='p' d='M0 0 L20 0 L20 10 Z'/></defs><use xlink:href='#p'/>") << "Error:\n"
                << normalise << 0;
            QTest::addRow("1,001 levels%s", way) << svg(tooDeep) << deepMessage << normalise << 0;
            QTest::addRow("40,000 levels%s", way) << svg(veryDeep) << deepMessage << normalise << 0;
            QTest::addRow("above the size limit%s", way) << big << "Error:\nfile too large: 1.2 MB, the limit is 1 MB" << normalise << 1;
        }
        QTest::newRow("truncated XML, normalised") << QByteArray("<svg ") + kNs + "><path d='M0 0 L1 1'/><g>"
                                                   << "Error:\nXML error at line 1" << true << 0;
        QTest::newRow("not XML, normalised") << QByteArray("this is not xml <<<") << "Error:\nXML error" << true << 0;
        // Counted before the XML reader expands anything.
        QTest::newRow("entity expansion") << entityBomb << "Error:\nline 1: its entities expand the file beyond" << false << 0;
        QTest::newRow("entity expansion, normalised") << entityBomb << "Error:\nline 1: its entities expand the file beyond"
                                                      << true << 0;
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, messageStart);
        QFETCH(bool, normalise);
        QFETCH(int, maxFileSizeMB);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        importer.setMaxFileSizeMB(maxFileSizeMB > 0 ? maxFileSizeMB : importer.getMaxFileSizeMB());
        QVERIFY(!importer.loadSvg(writeFile(content), normalise));
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.first().kind, QString("critical"));
        QCOMPARE(dialogs.calls.first().title, QString("Error loading SVG file"));
        QVERIFY2(dialogs.calls.first().text.startsWith(messageStart), qPrintable(dialogs.calls.first().text));
        // What the failed load made before the error is gone, not handed to the next import.
        QCOMPARE(describeStore(), QString("P0 L0 G0 S0"));
        QVERIFY(importer.takeLoadedElements().isEmpty());
    }

    // Every reason the user is shown goes through the translation, also
    // those of the SVG library, with the place they name; the XML reader's
    // own come in Qt's translation, with ours around them.
    void reasonsAreTranslated_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<int>("maxFileSizeMB");
        QTest::addColumn<QString>("pattern"); // the whole message text, a regular expression
        QByteArray tooDeep;
        for (int i = 0; i < 1001; ++i)
            tooDeep += "<g>";
        const QString error = "\\[Error:\\]\n";
        for (bool normalise : {false, true}) {
            const char *way = normalise ? ", normalised" : "";
            QTest::addRow("nested too deep%s", way) << svg(tooDeep) << normalise << 0
                                                    << error + "\\[elements are nested deeper than 1000 levels\\]";
            QTest::addRow("file too large%s", way) << svg(QByteArray("<path d='M0 0 L1 1'/>").repeated(60000)) << normalise << 1
                                                   << error + "\\[file too large: 1.2 MB, the limit is 1 MB\\]";
            QTest::addRow("XML reader%s", way) << QByteArray("<svg ") + kNs + ">\n<g></svg>" << normalise << 0
                                               << error + "\\[XML error at line 2, column \\d+: [^\\[\\]]+\\]";
            QTest::addRow("XML reader, end of data%s", way) << QByteArray("<svg ") + kNs + "><g>" << normalise << 0
                                                            << error + "\\[XML error at line 1, column \\d+: [^\\[\\]]+\\]";
            QTest::addRow("XML reader, undeclared prefix%s", way)
                << QByteArray("<svg ") + kNs + "><use xlink:href='#p'/></svg>" << normalise << 0
                << error + "\\[XML error at line 1, column \\d+: [^\\[\\]]+\\]";
            QTest::addRow("no SVG drawing%s", way) << QByteArray("<html/>") << normalise << 0
                                                   << error + "\\[the file holds no SVG drawing: its root element is <html>\\]";
            QTest::addRow("not in the SVG namespace%s", way)
                << QByteArray("<svg/>") << normalise << 0
                << error + "\\[its elements are not in the SVG namespace: the root element <svg> needs "
                           "xmlns=\"http://www.w3.org/2000/svg\"\\]";
            QByteArray wide = "<!DOCTYPE svg [<!ENTITY a '" + QByteArray(4000, 'a') + "'>]>";
            wide += svg("<desc>" + QByteArray("&a;").repeated(300) + "</desc>");
            QTest::addRow("entities beyond the limit%s", way)
                << wide << normalise << 1
                << error + "\\[line 1: its entities expand the file beyond 1,048,576 characters, the limit for this file\\]";
        }
        QTest::newRow("unknown element") << svg("<path d='M0 0 L1 1'/>\n<foo id='f'/>") << false << 0
                                         << "\\[These elements were not loaded \\(the import reads lines, polylines, "
                                            "polygons and paths only\\):\\]\nfoo: 1";
        QTest::newRow("missing attribute") << svg("<path/>") << false << 0
                                           << error + "\\[<path> at line 1\\]: \\[the required attribute \"d\" is missing\\]";
        QTest::newRow("value that does not parse") << svg("<path d='M0 0 L1 1' stroke-width='wide'/>") << false << 0
                                                   << error + "\\[<path> at line 1\\]: \\[the value of \"stroke-width\" cannot be read: \"wide\"\\]";
        QTest::newRow("negative size") << svg("<path d='M0 0 L1 1'/><svg width='-5' height='5'/>") << false << 0
                                       << error + "\\[<svg> at line 1\\]: \\[the attribute \"width\" is negative\\]";
        QTest::newRow("beyond a drawing") << svg("<path id='far' d='M0 0 L2e9 1'/>") << false << 0
                                          << "\\[These shapes were left out:\\]\n\\[<path id=\"far\"> at line 1\\]: "
                                             "\\[its coordinates lie beyond ±1e9, more than a drawing can hold\\]";
        QTest::newRow("non-local reference") << svg("<path fill='url(other.svg#g)' d='M0 0 L1 1'/>") << false << 0
                                             << error + "\\[Non-local references aren't supported\\]";
        QTest::newRow("shape refused") << svg("<path id='far' transform='matrix(1e308 0 0 1e308 0 0) scale(10)' d='M0 0 L10 1'/>")
                                       << false << 0
                                       << "\\[These shapes were left out:\\]\n\\[<path id=\"far\"> at line 1\\]: "
                                          "\\[its coordinates are not finite after its transforms\\]";
        QTest::newRow("size not used") << svg("<path d='M0 0 L1 1'/>", "viewBox='0 0 inf 5'") << true << 0
                                       << "\\[This size cannot be used, so the drawing is not scaled by it:\\]\nviewBox=\"0 0 inf 5\"";
    }
    void reasonsAreTranslated()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, normalise);
        QFETCH(int, maxFileSizeMB);
        QFETCH(QString, pattern);
        MarkingTranslator marking;
        QVERIFY(QCoreApplication::installTranslator(&marking));
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        if (maxFileSizeMB > 0)
            importer.setMaxFileSizeMB(maxFileSizeMB);
        importer.loadSvg(writeFile(content), normalise);
        QCoreApplication::removeTranslator(&marking);
        QCOMPARE(dialogs.calls.size(), 1);
        const QString text = dialogs.calls.first().text;
        QVERIFY2(QRegularExpression("^" + pattern + "$").match(text).hasMatch(), qPrintable(text));
    }

    void oddButReadable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expectedCounts");
        QTest::addColumn<QString>("leftOut"); // start of the warning naming refused shapes
        QByteArray deep;
        for (int i = 0; i < 200; ++i)
            deep += "<g transform='translate(1,0)'>";
        deep += "<path d='M0 0 L1 0'/>";
        for (int i = 0; i < 200; ++i)
            deep += "</g>";
        QTest::newRow("200 nested groups") << svg(deep) << "P2 L0 G1 S0 poly(200,0 201,0)" << QString();
        QTest::newRow("huge numbers") << svg("<path d='M0 0 L1e300 -1e300'/><path d='M1e9 -1e9 L0 0'/>")
                                      << "P2 L0 G1 S0 poly(1e+09,-1e+09 0,0)"
                                      << "These shapes were left out:\n<path> at line 1: its coordinates lie beyond ±1e9, "
                                         "more than a drawing can hold";
        QTest::newRow("every command kind")
            << svg("<path d='M0 0 L1 0 H2 V1 C3 1 3 2 4 2 S5 3 6 3 Q7 3 7 4 T8 5 A1 1 0 0 1 9 5 Z m1 1 l1 0 h1 v1 c0 1 1 1 1 2 "
                   "s1 1 2 1 q1 0 1 1 t1 1 a1 1 0 0 0 1 1 z'/>")
            << "P28 L0 G2 S8" << QString();
        // Refused, both ways: the file is no SVG drawing (TestSvgBothWays).
        QTest::newRow("prefixed root") << QByteArray("<svg:svg xmlns:svg='http://www.w3.org/2000/svg'><svg:path d='M0 0 L1 1'/></svg:svg>")
                                       << "P2 L0 G1 S0 poly(0,0 1,1)" << QString();
        QTest::newRow("foreign namespace skipped") << svg("<x:thing xmlns:x='urn:x'><x:path/></x:thing><path d='M0 0 L1 1'/>")
                                                   << "P2 L0 G1 S0 poly(0,0 1,1)" << QString();
        QByteArray atLimit;
        for (int i = 0; i < 998; ++i)
            atLimit += "<g>";
        atLimit += "<path d='M0 0 L1 0'/>";
        for (int i = 0; i < 998; ++i)
            atLimit += "</g>";
        QTest::newRow("1,000 levels, the limit") << svg(atLimit) << "P2 L0 G1 S0 poly(0,0 1,0)" << QString();
        QTest::newRow("non-finite transform")
            << svg("<path d='M0 0 L1 1'/>\n<g transform='matrix(1e308 0 0 1e308 0 0)'>\n"
                   "<path id='far' transform='scale(10)' d='M0 0 L10 1 C1 1 2 2 3 3'/><line x2='1e10'/></g><path d='M0 0 L2 2'/>")
            << "P4 L0 G2 S0 poly(0,0 1,1) poly(0,0 2,2)"
            << "These shapes were left out:\n<path id=\"far\"> at line 3: its coordinates are not finite after its transforms\n"
               "<line> at line 3";
    }
    void oddButReadable()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expectedCounts);
        QFETCH(QString, leftOut);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(content), false));
        QVERIFY2(describeStore().startsWith(expectedCounts), qPrintable(describeStore()));
        if (leftOut.isEmpty()) {
            QVERIFY(dialogs.calls.isEmpty());
        } else {
            QCOMPARE(dialogs.calls.size(), 1);
            QCOMPARE(dialogs.calls.first().kind, QString("warning"));
            QVERIFY2(dialogs.calls.first().text.startsWith(leftOut), qPrintable(dialogs.calls.first().text));
        }
    }

    // What cannot be read is named, with the reason, either way of reading;
    // a pipe is refused without waiting for a writer.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<QString>("reason");
        for (bool normalise : {false, true}) {
            const char *way = normalise ? ", normalised" : "";
            QTest::addRow("missing%s", way) << "missing" << normalise << "the file does not exist";
            QTest::addRow("folder%s", way) << "folder" << normalise << "it is a folder";
            QTest::addRow("FIFO%s", way) << "fifo" << normalise << "it is not a regular file (a pipe, device or socket)";
        }
    }
    void unreadableFiles()
    {
        QFETCH(QString, what);
        QFETCH(bool, normalise);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(what + ".svg");
        if (what == "folder")
            QVERIFY(QDir().mkdir(path));
        if (what == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(!importer.loadSvg(path, normalise));
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.first().text, "Error:\ncannot open file " + path + ": " + reason);
    }

    // A byte that is no UTF-8 is reported on its own line, wherever the
    // XML reader's block starts.
    void badByteOnItsLine_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<int>("column");
        QTest::newRow("stray 0xFF") << QByteArray("\xff") << 10;
        QTest::newRow("cut sequence") << QByteArray("\xc3(") << 10;
        QTest::newRow("after a two-byte character") << QByteArray("\xc3\xa4\xfe") << 11;
    }
    void badByteOnItsLine()
    {
        QFETCH(QByteArray, bad);
        QFETCH(int, column);
        QByteArray body;
        for (int line = 2; line < 43; ++line)
            body += "<path d='M0 0 L1 1'/>\n";
        body += "<!-- abcd" + bad + " -->\n";
        const QByteArray content = QByteArray("<svg ") + kNs + ">\n" + body + "</svg>\n";
        const QString path = writeFile(content);
        for (bool normalise : {false, true}) {
            RecordingOwner owner;
            ScriptedUserDialogs dialogs;
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QVERIFY(!importer.loadSvg(path, normalise));
            QCOMPARE(dialogs.calls.size(), 1);
            QVERIFY2(dialogs.calls.first().text.startsWith(QString("Error:\nXML error at line 43, column %1:").arg(column)),
                     qPrintable(dialogs.calls.first().text));
        }
    }

    // Elements the import does not read are counted by kind in its warning,
    // where a viewer would draw them; what it reads loads as before.
    void leftOutElementsAreNamed_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning"); // empty: no message
        const QString head =
            "These elements were not loaded (the import reads lines, polylines, polygons and paths only):\n";
        QTest::newRow("rect circle ellipse")
            << QByteArray("<rect width='5' height='5'/><circle r='3'/><ellipse rx='2' ry='1'/><circle r='1'/>"
                          "<path d='M0 0 L1 1'/>")
            << false << "P2 L0 G1 S0 poly(0,0 1,1)" << head + "circle: 2\nellipse: 1\nrect: 1";
        QTest::newRow("in groups and nested svg")
            << QByteArray("<g><circle r='1'/><g><rect width='1' height='1'/></g></g><svg><ellipse rx='1' ry='1'/></svg>")
            << false << "P0 L0 G0 S0" << head + "circle: 1\nellipse: 1\nrect: 1";
        QTest::newRow("text, image, use and a link")
            << QByteArray("<text>x</text><image width='1' height='1'/><use/><a><path d='M0 0 L1 1'/></a>")
            << false << "P0 L0 G0 S0" << head + "a: 1\nimage: 1\ntext: 1\nuse: 1";
        QTest::newRow("hidden, defined or foreign: not drawn, not named")
            << QByteArray("<circle r='1' display='none'/><rect style='display: none' width='1' height='1'/>"
                          "<g display='none'><circle r='1'/></g><defs><circle r='1'/></defs>"
                          "<x:circle xmlns:x='urn:x'/><title>t</title><path d='M0 0 L1 1'/>")
            << false << "P2 L0 G1 S0 poly(0,0 1,1)" << QString();
        QTest::newRow("text with CSS styling")
            << QByteArray("<style>.gone { display: none }</style><text x='10' y='40' font-size='30'>Hi</text>"
                          "<g class='gone'><text>x</text></g><text class='gone'>y</text>")
            << true << "P0 L0 G0 S0" << head + "text: 1";
        QTest::newRow("with a shape refused")
            << QByteArray("<circle r='1'/>\n<path id='far' transform='matrix(1e308 0 0 1e308 0 0) scale(10)' d='M0 0 L10 1'/>")
            << false << "P0 L0 G0 S0"
            << head + "circle: 1\n\nThese shapes were left out:\n<path id=\"far\"> at line 2: its coordinates are not "
                      "finite after its transforms";
    }
    void leftOutElementsAreNamed()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, normalise);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(svg(body, "width='100' height='100' viewBox='0 0 100 100'")), normalise));
        if (expected.contains('('))
            QCOMPARE(describeStore(), expected);
        else
            QVERIFY2(describeStore().startsWith(expected), qPrintable(describeStore()));
        QCOMPARE(iotest::importWarning(dialogs), warning);
    }

    void emptyPathFailsSilently()
    {
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(!importer.loadSvg(QString(), false));
        QVERIFY(!importer.loadSvg(QString(), true));
        QVERIFY(dialogs.calls.isEmpty());
    }

    // A file whose name holds markup characters loads with CSS styling on,
    // every shape once.
    void normalisedFileLoads()
    {
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        const QString path = writeFile(svg("<path fill='none' stroke='black' stroke-width='1' d='M10 10 L90 10 L90 40'/>"
                                           "<polyline fill='none' stroke='red' points='10,45 50,45'/>",
                                           "width='100' height='50' viewBox='0 0 100 50'"),
                                       "a&b<c.svg");
        QVERIFY(!path.isEmpty());
        QVERIFY2(importer.loadSvg(path, true), qPrintable(dialogs.calls.isEmpty() ? QString() : dialogs.calls.first().text));
        const SvgPendingStore &s = SvgPendingStore::instance();
        // The polyline of two points is a polygon, as in every file but our export's.
        QCOMPARE(s.loadedPolygons.size(), 2);
        QCOMPARE(s.loadedLines.size(), 0);
        QVERIFY(dialogs.calls.isEmpty());
    }

    // A filled and stroked shape comes back once, with the same paint, with
    // CSS styling off and on.
    void paintedShapesComeBackOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("shapes");
        QTest::newRow("closed path") << QByteArray("<path d='M10 10 L50 10 L50 50 Z' fill='red' stroke='blue' stroke-width='2'/>") << 1;
        QTest::newRow("open path") << QByteArray("<path d='M10 10 L50 10 L50 50' fill='#00ff00' stroke='black' stroke-width='3'/>") << 1;
        QTest::newRow("polygon") << QByteArray("<polygon points='60,60 70,60 70,70' fill='red' stroke='blue'/>") << 1;
        QTest::newRow("polyline") << QByteArray("<polyline points='10,10 50,10 50,50 20,60' fill='red' stroke='blue' stroke-width='2'/>") << 1;
        QTest::newRow("curve") << QByteArray("<path d='M10 60 C20 80 40 80 50 60' fill='yellow' stroke='blue' stroke-width='1.5'/>") << 1;
        QTest::newRow("two shapes with the same paints")
            << QByteArray("<path d='M10 10 L50 10 L50 50' fill='red' stroke='blue'/><path d='M60 10 L90 10 L90 50' fill='red' stroke='blue'/>") << 2;
        QTest::newRow("in a moved group")
            << QByteArray("<g transform='translate(5,5)'><path d='M10 10 L50 10 L50 50' fill='red' stroke='blue' stroke-width='2'/></g>") << 1;
        QTest::newRow("fill only") << QByteArray("<path d='M10 10 L50 10 L50 50' fill='red' stroke='none'/>") << 1;
        QTest::newRow("stroke only") << QByteArray("<path d='M10 10 L50 10 L50 50' fill='none' stroke='blue' stroke-width='2'/>") << 1;
        QTest::newRow("circle, named once") << QByteArray("<circle cx='50' cy='50' r='20' fill='red' stroke='blue'/><path d='M0 0 L1 1' stroke='blue'/>") << 1;
        // A shape without a fill gets an empty fill pass from Qt, which must not count twice.
        QTest::newRow("stroked circle, rect and ellipse, named once")
            << QByteArray("<circle cx='50' cy='50' r='20' fill='none' stroke='blue'/><rect x='5' y='5' width='9' height='4' "
                          "fill='none' stroke='red'/><ellipse cx='20' cy='70' rx='8' ry='3' fill='none' stroke='green'/>"
                          "<path d='M0 0 L1 1' stroke='blue'/>")
            << 1;
        QTest::newRow("filled circle, named once") << QByteArray("<circle cx='50' cy='50' r='20' fill='red'/><path d='M0 0 L1 1' stroke='blue'/>") << 1;
    }
    void paintedShapesComeBackOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, shapes);
        const QString path = writeFile(svg(body, "width='100' height='100' viewBox='0 0 100 100'"));
        QStringList warnings;
        QStringList read;
        for (bool normalise : {false, true}) {
            SvgPendingStore::instance().deleteAndClear();
            RecordingOwner owner;
            ScriptedUserDialogs dialogs;
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QVERIFY(importer.loadSvg(path, normalise));
            const SvgPendingStore &s = SvgPendingStore::instance();
            QStringList paint;
            auto addPaint = [&paint](const VxGraphicsElement *e) {
                paint << e->getColor().name() + " " + fmt(e->getLineThickness());
            };
            std::for_each(s.loadedLines.cbegin(), s.loadedLines.cend(), addPaint);
            std::for_each(s.loadedPolygons.cbegin(), s.loadedPolygons.cend(), addPaint);
            std::for_each(s.loadedSplines.cbegin(), s.loadedSplines.cend(), addPaint);
            QCOMPARE(s.loadedLines.size() + s.loadedPolygons.size() + s.loadedSplines.size(), shapes);
            read << rounded(describeStore()) + " | " + paint.join(", ");
            warnings << (dialogs.calls.isEmpty() ? QString() : dialogs.calls.first().text);
        }
        QCOMPARE(read.at(1), read.at(0));
        QCOMPARE(warnings.at(1), warnings.at(0));
    }

    void generatorGeometry_data()
    {
        using SizeFrom = OpInpToVecImage::GeneratorGeometry::SizeFrom;
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("viewBox");
        QTest::addColumn<int>("sizeFrom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRectF>("viewBoxOut");
        QTest::newRow("mm with viewBox") << "210mm" << "297mm" << "0 0 100 50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        QTest::newRow("viewBox origin dropped") << "" << "" << "10 20 100 50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        QTest::newRow("comma viewBox") << "210mm" << "297mm" << "0,0,100,50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        QTest::newRow("two spaces") << "" << "" << "0  0 100 50" << int(SizeFrom::ViewBox) << QSize(100, 50) << QRectF(0, 0, 100, 50);
        QTest::newRow("fractions round up") << "" << "" << "0 0 100.2 49.5" << int(SizeFrom::ViewBox) << QSize(101, 50) << QRectF(0, 0, 101, 50);
        QTest::newRow("mm counts pixels") << "210mm" << "297mm" << "" << int(SizeFrom::Attributes) << QSize(794, 1123) << QRectF();
        QTest::newRow("px and fractions") << "100.9px" << "50.2" << "" << int(SizeFrom::Attributes) << QSize(101, 51) << QRectF();
        QTest::newRow("cm counts pixels") << "10cm" << "5cm" << "" << int(SizeFrom::Attributes) << QSize(378, 189) << QRectF();
        QTest::newRow("width only") << "100" << "" << "" << int(SizeFrom::Default) << QSize() << QRectF();
        QTest::newRow("nothing") << "" << "" << "" << int(SizeFrom::SceneRect) << QSize() << QRectF();
        QTest::newRow("viewBox of five numbers") << "" << "" << "0 0 100 50 7" << int(SizeFrom::FileUnits) << QSize(500, 500) << QRectF();
        QTest::newRow("viewBox beyond int") << "100" << "100" << "0 0 2.2e9 2.2e9" << int(SizeFrom::Attributes) << QSize(100, 100) << QRectF();
        QTest::newRow("width not finite") << "nan" << "100" << "" << int(SizeFrom::FileUnits) << QSize(500, 500) << QRectF();
    }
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
        QCOMPARE(g.hasViewBox, viewBoxOut.isValid());
        if (g.hasViewBox)
            QCOMPARE(g.viewBox, viewBoxOut);
    }

    void handOverAndOwnership()
    {
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(importer.loadSvg(writeFile(svg("<line x1='0' y1='0' x2='1' y2='1'/><path d='M0 0 C1 1 2 1 3 0'/>")), false));
        const auto first = importer.takeLoadedElements();
        const auto second = importer.takeLoadedElements();
        QCOMPARE(first.size(), 8); // 2 + 4 points, a line and a spline
        QCOMPARE(first, second);
        for (VxGraphicsElement *e : first)
            if (e->getElementType() == VxGraphicsElement::PointType)
                QCOMPARE(static_cast<VxGraphicsElementPoint *>(e)->getOwner(), &owner);
        importer.clearLoadedElements();
        QVERIFY(importer.takeLoadedElements().isEmpty());
        QList<VxGraphicsElement *> owned = first.values();
        qDeleteAll(owned);
    }

    // Hostile values in the settings file: each limit is taken within 1 and
    // its ceiling, with one warning, and written back as taken.
    void storedLimits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("taken");
        QTest::addColumn<bool>("warned");
        const int depth = OpInpToVecImage::kMaxNestingDepthCeiling;
        const int size = OpInpToVecImage::kMaxFileSizeMBCeiling;
        for (const char *key : {"_maxNestingDepth", "_maxFileSizeMB"}) {
            const bool isDepth = QByteArray(key) == "_maxNestingDepth";
            const int ceiling = isDepth ? depth : size;
            const int byDefault = isDepth ? 1000 : 64;
            QTest::addRow("%s 100000000", key) << key << QVariant(100000000) << ceiling << true;
            QTest::addRow("%s 2^40", key) << key << QVariant(qlonglong(1) << 40) << ceiling << true;
            QTest::addRow("%s at the ceiling", key) << key << QVariant(ceiling) << ceiling << false;
            QTest::addRow("%s 0", key) << key << QVariant(0) << 1 << true;
            QTest::addRow("%s -5", key) << key << QVariant(-5) << 1 << true;
            QTest::addRow("%s text", key) << key << QVariant("deep") << byDefault << true;
            QTest::addRow("%s 1e300", key) << key << QVariant("1e300") << byDefault << true;
        }
    }
    void storedLimits()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(int, taken);
        QFETCH(bool, warned);
        QSettings settings("BRELTAQ", "Velorix");
        settings.setValue(key, stored);
        settings.sync();
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Stored setting " + key + "=.*; using " +
                                                                  QString::number(taken) + "$"));
        RecordingOwner owner;
        {
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QCOMPARE(key == "_maxNestingDepth" ? importer.getMaxNestingDepth() : importer.getMaxFileSizeMB(), taken);
        }
        settings.sync();
        QCOMPARE(settings.value(key).toInt(), taken);
        settings.remove(key);
    }

    // At its ceiling the depth limit still loads what it lets through, with
    // CSS styling off and on; a settings file cannot raise it further, so
    // a file nested 50,000 levels deep is refused instead of overflowing the
    // stack.
    void nestingAtTheCeiling_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<bool>("loads");
        const int ceiling = OpInpToVecImage::kMaxNestingDepthCeiling;
        for (bool normalise : {false, true}) {
            const char *way = normalise ? ", normalised" : "";
            QTest::addRow("at the ceiling%s", way) << ceiling << normalise << true;
            QTest::addRow("one above%s", way) << ceiling + 1 << normalise << false;
            QTest::addRow("50,000 levels%s", way) << 50000 << normalise << false;
        }
    }
    void nestingAtTheCeiling()
    {
        QFETCH(int, levels);
        QFETCH(bool, normalise);
        QFETCH(bool, loads);
        QSettings settings("BRELTAQ", "Velorix");
        settings.setValue("_maxNestingDepth", 100000000);
        settings.sync();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Stored setting _maxNestingDepth="));
        // The svg element and the path are two of the levels.
        QByteArray body = QByteArray("<g>").repeated(levels - 2) + "<path d='M0 0 L1 1'/>" +
                          QByteArray("</g>").repeated(levels - 2);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        {
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QCOMPARE(importer.loadSvg(writeFile(svg(body)), normalise), loads);
        }
        settings.remove("_maxNestingDepth");
        if (loads) {
            QCOMPARE(dialogs.calls.size(), 0);
            QCOMPARE(describeStore(), QString("P2 L0 G1 S0 poly(0,0 1,1)"));
        } else {
            QCOMPARE(dialogs.calls.size(), 1);
            QCOMPARE(dialogs.calls.first().text,
                     QString("Error:\nelements are nested deeper than %1 levels")
                         .arg(OpInpToVecImage::kMaxNestingDepthCeiling));
        }
    }

    // The size limit at its ceiling: a file of that size is read, one byte
    // more is refused before anything is read.
    void fileSizeAtTheCeiling()
    {
        QSettings settings("BRELTAQ", "Velorix");
        settings.setValue("_maxFileSizeMB", 100000000);
        settings.sync();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Stored setting _maxFileSizeMB="));
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        settings.remove("_maxFileSizeMB");
        const qint64 ceiling = qint64(OpInpToVecImage::kMaxFileSizeMBCeiling) * 1024 * 1024;
        // The drawing, then zero bytes (a sparse file) up to the size: the
        // parser stops at the first of them.
        const QString path = writeFile(svg("<path d='M0 0 L1 1'/>"));
        QFile file(path);
        QVERIFY(file.resize(ceiling));
        QVERIFY(importer.loadSvg(path, false));
        QCOMPARE(describeStore(), QString("P2 L0 G1 S0 poly(0,0 1,1)"));
        QVERIFY(file.resize(ceiling + 1));
        QVERIFY(!importer.loadSvg(path, false));
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.first().text, QString("Error:\nfile too large: %1.0 MB, the limit is %1 MB")
                                                 .arg(OpInpToVecImage::kMaxFileSizeMBCeiling));
        file.remove();
    }

    void settingDefaultsToTrueText()
    {
        RecordingOwner owner;
        {
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QCOMPARE(importer.getSubjectPathAndName(), QString("true"));
        }
        QSettings settings("BRELTAQ", "Velorix");
        QCOMPARE(settings.value("_subjectPathAndName").toString(), QString("true"));
    }
};

VX_REGISTER_TEST(TestSvgImport)
#include "tst_svgimport.moc"
