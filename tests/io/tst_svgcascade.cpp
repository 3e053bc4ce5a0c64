// "Enable CSS Styling" applies a file's style sheets in the order CSS gives
// them: among rules of the same importance and specificity the later in the
// document wins, whatever kind of selector each has, inside @media or not,
// in one <style> or across several; @media and the media attribute count
// for the screen. Each row's drawing is what a browser shows for the file.
// A style attribute's !important and a paint reference the import cannot
// follow are read the same way with and without CSS styling.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <iostream>
#include <sstream>

#include "ImportWarning.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgPendingStore.h"

namespace {

// Importer owner whose createMemento does nothing, so a load records no undo state; each load
// makes one on its stack and hands its address to the importer.
struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

// The colour of each loaded polygon, "nothing" when none loaded.
QString shown()
{
    // Reads the polygons left by the latest load. Each QColor::name() gives lower-case "#rrggbb",
    // joined by spaces, so two lime polygons read "#00ff00 #00ff00".
    const SvgPendingStore &s = SvgPendingStore::instance();
    if (s.loadedPolygons.isEmpty())
        return QStringLiteral("nothing");
    QStringList colours;
    for (const VxGraphicsElementPolygon *p : s.loadedPolygons)
        colours << p->getColor().name();
    return colours.join(' ');
}

// Expected strings spelled exactly as QColor::name() writes them, so they compare equal to what
// shown() returns.
const char kLime[] = "#00ff00";
const char kRed[] = "#ff0000";
// The colour rows expect when no fill rule or attribute reaches the polyline, as in the display
// and visibility rows.
const char kBlack[] = "#000000";

} // namespace

// Each data row writes its own SVG file into a temporary directory, loads it through
// OpInpToVecImage, and compares the colours in SvgPendingStore with the expected string. The
// boolean given to loadSvg selects the unticked (false) or ticked (true) CSS styling path.
class TestSvgCascade : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts the files written so far, so every row gets a new name and never reads an earlier
    // row's file.
    int m_files = 0;

    // One polyline with an id, a class and its points; `sheets` stands
    // before it, `attributes` are its own.
    QString write(const QByteArray &sheets, const QByteArray &attributes = QByteArray())
    {
        // Pre-increment, so the first file is cascade1.svg, the second cascade2.svg, and so on.
        QFile f(m_dir.filePath(QString("cascade%1.svg").arg(++m_files)));
        // An empty path is returned when the file cannot be created.
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        // The sheets go before the polyline, inside the root. A space comes before the attributes
        // only when there are some, so an empty argument closes the tag straight after points.
        f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n" + sheets +
                "\n<polyline id=\"a\" class=\"x y\" points=\"0,0 10,0 10,10\"" +
                (attributes.isEmpty() ? QByteArray() : " " + attributes) + "/>\n</svg>\n");
        return f.fileName();
    }

    // Loads into an empty store; what the import told the user goes to `told`.
    static bool load(const QString &path, bool normalise, QString &told)
    {
        // The store is emptied first, so shown() reports only this load even when a row loads the
        // same file twice.
        SvgPendingStore::instance().deleteAndClear();
        NoOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        const bool loaded = importer.loadSvg(path, normalise);
        // The warning text is read on success and the error text on failure, so one string holds
        // whatever the dialogs were asked to show.
        told = loaded ? iotest::importWarning(dialogs) : iotest::importError(dialogs);
        return loaded;
    }

private slots:
    // Runs before each test function, so settings and the store from an earlier function cannot
    // change the result.
    void init()
    {
        vxtest::clearSettingsStore();
        SvgPendingStore::instance().startAfresh();
    }
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    // Two alike rules (the same selector, or selectors of the same
    // specificity), the later in the document winning; the polyline's own
    // fill is what loads without CSS styling.
    void laterOfTwoAlike_data()
    {
        // The "ticked" column is the colour expected from the second load, the one made with CSS
        // styling.
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QString>("ticked");
        // Wraps rules in one style element. Adding two results together gives two separate sheets,
        // as the "in two sheets" rows need.
        const auto style = [](const QByteArray &rules) { return "<style>" + rules + "</style>"; };
        const QByteArray none;
        // Five selector kinds, each producing the same eleven rows. The kind goes into the row
        // name, which keeps all names distinct.
        const struct {
            const char *kind;
            const char *selector;
        } kinds[] = {{"element name", "polyline"}, {"id", "#a"}, {"class", ".x"}, {"universal", "*"},
                     {"attribute", "[points]"}};
        for (const auto &k : kinds) {
            const QByteArray s = k.selector;
            // For "#a" the sheet reads "#a { fill: red } #a { fill: lime }". Both rules have equal
            // specificity, so lime, the later one, is expected.
            QTest::addRow("%s, red then lime", k.kind) << style(s + " { fill: red } " + s + " { fill: lime }") << none << kLime;
            QTest::addRow("%s, lime then red", k.kind) << style(s + " { fill: lime } " + s + " { fill: red }") << none << kRed;
            QTest::addRow("%s, in two sheets", k.kind)
                << style(s + " { fill: red }") + style(s + " { fill: lime }") << none << kLime;
            // No fill is set anywhere, so the shown polyline is black; the next row's "nothing"
            // means no polygon loaded at all.
            QTest::addRow("%s, display none then inline", k.kind)
                << style(s + " { display: none } " + s + " { display: inline }") << none << kBlack;
            QTest::addRow("%s, display inline then none", k.kind)
                << style(s + " { display: inline } " + s + " { display: none }") << none << "nothing";
            QTest::addRow("%s, visibility hidden then visible", k.kind)
                << style(s + " { visibility: hidden } " + s + " { visibility: visible }") << none << kBlack;
            QTest::addRow("%s, before @media screen", k.kind)
                << style(s + " { fill: red } @media screen { " + s + " { fill: lime } }") << none << kLime;
            QTest::addRow("%s, after @media screen", k.kind)
                << style("@media screen { " + s + " { fill: red } } " + s + " { fill: lime }") << none << kLime;
            QTest::addRow("%s, inside @media screen", k.kind)
                << style("@media screen { " + s + " { fill: red } " + s + " { fill: lime } }") << none << kLime;
            // A print block never applies on screen, so its red is ignored whether it comes before
            // or after the plain rule.
            QTest::addRow("%s, after @media print", k.kind)
                << style("@media print { " + s + " { fill: red } } " + s + " { fill: lime }") << none << kLime;
            QTest::addRow("%s, before @media print", k.kind)
                << style(s + " { fill: lime } @media print { " + s + " { fill: red } }") << none << kLime;
        }
        // Selectors of different kinds with the same specificity.
        QTest::newRow("class, then attribute") << style(".x { fill: red } [points] { fill: lime }") << none << kLime;
        QTest::newRow("attribute, then class") << style("[points] { fill: red } .x { fill: lime }") << none << kLime;
        // In a selector list only the matching "polyline" counts, giving the same specificity as
        // the earlier rule, so the later lime wins.
        QTest::newRow("element name, then a list holding it") << style("polyline { fill: red } g, polyline { fill: lime }")
                                                              << none << kLime;
        QTest::newRow("two classes, the later") << style(".y { fill: red } .x { fill: lime }") << none << kLime;
        QTest::newRow("class attribute, then class") << style("[class] { fill: red } .x { fill: lime }") << none << kLime;
        QTest::newRow("class, then class attribute") << style(".x { fill: red } [class] { fill: lime }") << none << kLime;
        QTest::newRow("a word of the class, then the id as attribute")
            << style("[class~=y] { fill: red } [id=a] { fill: lime }") << none << kLime;
        QTest::newRow("a rule of other properties between")
            << style("polyline { fill: red } polyline { font-size: 3px } #a { opacity: 1 } polyline { fill: lime }") << none
            << kLime;
        // [x1] does not match the polyline, so the earlier lime stands even though red comes
        // later.
        QTest::newRow("an attribute the element lacks") << style("[points] { fill: lime } [x1] { fill: red }") << none << kLime;
        QTest::newRow("id inside @media all, then before it")
            << style("#a { fill: red } @media all { #a { fill: lime } }") << none << kLime;
        QTest::newRow("@media screen, print: applies") << style("polyline { fill: red } @media print, screen { polyline { fill: lime } }")
                                                       << none << kLime;
        QTest::newRow("@media speech: not on screen") << style("polyline { fill: lime } @media speech { polyline { fill: red } }")
                                                      << none << kLime;
        // One rule or block that cannot be read (or not matched here)
        // between two alike rules: left out alone, the later rule wins.
        const char *const unreadable[] = {"@media screen and (min-width: 1px) { circle { fill: red } }",
                                          "@media (prefers-color-scheme: dark) { circle { fill: red } }",
                                          "@media not print { circle { fill: red } }",
                                          "@media only screen { circle { fill: red } }",
                                          "polyline:not(.x) { fill: red }",
                                          "circle:nth-child(2n+1) { fill: red }",
                                          "*|polygon { fill: red }",
                                          "[id=\"b\" i] { fill: red }",
                                          "@import url(other.css);",
                                          "@charset \"utf-8\";",
                                          "@font-face { font-family: f; src: url(f.woff) }",
                                          "polyline!! { fill: red }",
                                          "polyline:hover { fill: red }"};
        // Thirteen rules give two rows each. The display rows expect black, not nothing: if the
        // unreadable text swallowed the following rule, display none would stay in force.
        for (const char *rule : unreadable) {
            QTest::addRow("display none, %s, display inline", rule)
                << style(QByteArray("polyline { display: none } ") + rule + " polyline { display: inline }") << none << kBlack;
            QTest::addRow("fill red, %s, fill lime", rule)
                << style(QByteArray("polyline { fill: red } ") + rule + " polyline { fill: lime }") << none << kLime;
        }
        // A stray } is read into the rule after it, which is dropped.
        QTest::newRow("a stray } takes the rule after it")
            << style("polyline { display: none } } polyline { display: inline }") << none << "nothing";
        // Here the stray brace swallows the red polyline rule. The polygon rule matches nothing
        // here, so lime remains.
        QTest::newRow("a stray } takes only the rule after it")
            << style("polyline { fill: lime } } polyline { fill: red } polygon { fill: red }") << none << kLime;
        // The unclosed last rule is still applied, as CSS closes it at the end of the sheet, so
        // lime wins over the earlier red.
        QTest::newRow("the last rule cut short") << style("polyline { fill: red } polyline { fill: lime") << none << kLime;
        // Media queries for a screen whose size and colours are not known.
        QTest::newRow("@media not print") << style("polyline { fill: red } @media not print { polyline { fill: lime } }")
                                          << none << kLime;
        QTest::newRow("@media only screen") << style("polyline { fill: red } @media only screen { polyline { fill: lime } }")
                                            << none << kLime;
        QTest::newRow("@media not screen") << style("polyline { fill: lime } @media not screen { polyline { fill: red } }")
                                           << none << kLime;
        QTest::newRow("@media with a feature") << style("polyline { fill: lime } @media screen and (min-width: 1px) { polyline { fill: red } }")
                                               << none << kLime;
        QTest::newRow("@media not with a feature")
            << style("polyline { fill: lime } @media not print and (color) { polyline { fill: red } }") << none << kLime;
        QTest::newRow("@media, one query of a list") << style("polyline { fill: red } @media (color), screen { polyline { fill: lime } }")
                                                     << none << kLime;
        QTest::newRow("@media print inside @media screen")
            << style("polyline { fill: lime } @media screen { @media print { polyline { fill: red } } }") << none << kLime;
        // A media attribute with a feature is not applied, so the polyline's own lime fill
        // attribute shows.
        QTest::newRow("media with a feature") << QByteArray("<style media=\"screen and (color)\">polyline { fill: red }</style>")
                                              << QByteArray("fill=\"lime\"") << kLime;
        // Ancestors in the selector.
        QTest::newRow("an ancestor, the later") << style("svg polyline { fill: red } svg > polyline { fill: lime }") << none << kLime;
        QTest::newRow("an ancestor the element lacks") << style("polyline { fill: lime } g polyline { fill: red }") << none << kLime;
        // Specificity and importance before order.
        QTest::newRow("an id over 16 classes") << style("#a { fill: lime } .x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x { fill: red }")
                                               << none << kLime;
        QTest::newRow("an id over 16 attributes")
            << style("#a { fill: lime } " + QByteArray("[points]").repeated(16) + " { fill: red }") << none << kLime;
        QTest::newRow("16 classes under an id") << style(".x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x { fill: red } #a { fill: lime }")
                                                << none << kLime;
        // From here on, specificity or !important decides and document order alone does not.
        QTest::newRow("more specific earlier") << style("#a { fill: lime } polyline { fill: red }") << none << kLime;
        QTest::newRow("class earlier over name later") << style(".x { fill: lime } polyline { fill: red }") << none << kLime;
        QTest::newRow("!important earlier") << style("polyline { fill: lime !important } polyline { fill: red }") << none << kLime;
        QTest::newRow("two !important, the later") << style(".x { fill: red !important } .x { fill: lime !important }")
                                                   << none << kLime;
        // !important inside @media screen still outranks a plain id rule written after it.
        QTest::newRow("!important inside @media screen, earlier")
            << style("@media screen { .x { fill: lime !important } } #a { fill: red }") << none << kLime;
        // The media attribute of a sheet.
        QTest::newRow("media print") << QByteArray("<style media=\"print\">polyline { fill: red }</style>") << QByteArray("fill=\"lime\"")
                                     << kLime;
        QTest::newRow("media print hides nothing")
            << QByteArray("<style media=\"print\">polyline { display: none }</style>") << QByteArray("fill=\"lime\"") << kLime;
        QTest::newRow("media screen") << QByteArray("<style media=\"screen\">polyline { fill: lime }</style>") << QByteArray("fill=\"red\"")
                                      << kLime;
        QTest::newRow("media all") << QByteArray("<style media=\"all\">polyline { fill: lime }</style>") << QByteArray("fill=\"red\"") << kLime;
        // Any entry in the list may match, and "Screen" in upper case still counts as the screen.
        QTest::newRow("media print, screen") << QByteArray("<style media=\"print, Screen\">polyline { fill: lime }</style>")
                                             << QByteArray("fill=\"red\"") << kLime;
        QTest::newRow("a later print sheet does not win")
            << QByteArray("<style>polyline { fill: lime }</style><style media=\"print\">polyline { fill: red }</style>") << none << kLime;
    }
    // Each row loads twice. The unticked load only has to succeed: its message is overwritten, and
    // the store is cleared before the ticked load, so the comparisons see only the ticked one.
    void laterOfTwoAlike()
    {
        QFETCH(QByteArray, sheets);
        QFETCH(QByteArray, attributes);
        QFETCH(QString, ticked);
        const QString path = write(sheets, attributes);
        QString told;
        QVERIFY2(load(path, false, told), qPrintable(told));
        QVERIFY2(load(path, true, told), qPrintable(told));
        // An empty string means the import showed neither a warning nor an error.
        QCOMPARE(told, QString());
        QCOMPARE(shown(), ticked);
    }

    // A style attribute is read as CSS reads it, !important included, and
    // a paint reference the import cannot follow loads the file both ways.
    void readTheSameBothWays_data()
    {
        QTest::addColumn<QByteArray>("sheets");
        QTest::addColumn<QByteArray>("attributes");
        // Colour expected from the load without CSS styling; "ticked" is the colour expected with
        // it.
        QTest::addColumn<QString>("unticked");
        QTest::addColumn<QString>("ticked");
        const QByteArray none;
        QTest::newRow("style !important") << none << QByteArray("style=\"fill:#00ff00 !important\"") << kLime << kLime;
        QTest::newRow("style ! important, spaced, upper case")
            << none << QByteArray("style=\"stroke: red; fill: #00ff00 ! IMPORTANT ;\"") << kLime << kLime;
        // Inside one style attribute, !important outranks a later plain value for the same
        // property.
        QTest::newRow("style !important over a later plain one")
            << none << QByteArray("style=\"fill: lime !important; fill: red\"") << kLime << kLime;
        QTest::newRow("style !important over a sheet's !important")
            << QByteArray("<style>polyline { fill: red !important }</style>") << QByteArray("style=\"fill: lime !important\"")
            << kLime << kLime;
        // Unticked, the sheet is not used and the style's red shows. Ticked, the sheet's
        // !important beats a plain style declaration.
        QTest::newRow("a sheet's !important over a plain style")
            << QByteArray("<style>polyline { fill: lime !important }</style>") << QByteArray("style=\"fill: red\"") << kRed
            << kLime;
        // The reference is not followed even with !important, and black loads both ways.
        QTest::newRow("style !important after a reference")
            << none << QByteArray("style=\"fill: url(#p) lime !important\"") << kBlack << kBlack;
        // Unticked, the sheet is not used and the lime fill attribute shows. Ticked, the reference
        // is not followed and black loads, while the file still loads with no message.
        QTest::newRow("a sheet's paint from another file")
            << QByteArray("<style>polyline { fill: url(file:///etc/hostname) }</style>") << QByteArray("fill=\"lime\"") << kLime
            << kBlack;
        QTest::newRow("a sheet's paint from the web, with a fallback")
            << QByteArray("<style>.x { fill: url(\"http://127.0.0.1:9/p.svg#g\") red }</style>") << QByteArray("fill=\"lime\"")
            << kLime << kBlack;
        QTest::newRow("a sheet's paint from this file") << QByteArray("<style>.x { fill: url(#g) }</style>")
                                                      << QByteArray("fill=\"lime\"") << kLime << kBlack;
    }
    // Both loads must succeed silently; only the colours they leave may differ.
    void readTheSameBothWays()
    {
        QFETCH(QByteArray, sheets);
        QFETCH(QByteArray, attributes);
        QFETCH(QString, unticked);
        QFETCH(QString, ticked);
        const QString path = write(sheets, attributes);
        QStringList loaded;
        // Loop order false then true puts the unticked result at index 0 and the ticked one at
        // index 1.
        for (bool normalise : {false, true}) {
            QString told;
            QVERIFY2(load(path, normalise, told), qPrintable(told));
            QCOMPARE(told, QString());
            loaded << shown();
        }
        QCOMPARE(loaded.at(0), unticked);
        QCOMPARE(loaded.at(1), ticked);
    }

    // A rule left out is named in the log once, whatever it might match.
    void leftOutRuleNamedOnce()
    {
        // The sheet holds two rules to be left out, and a second polyline is added, so both
        // polylines are available to match them.
        const QString path = write("<style>polyline:hover { fill: red } @import url(o.css); polyline { fill: lime }</style>\n"
                                   "<polyline class=\"x\" points=\"0,0 1,1\"/>");
        std::ostringstream log;
        // cerr writes into the local stream until the matching restore; the old buffer is kept for
        // that restore.
        std::streambuf *const kept = std::cerr.rdbuf(log.rdbuf());
        QString told;
        const bool loaded = load(path, true, told);
        // Restored before any check, because a failing QVERIFY returns early and would leave cerr
        // writing into the destroyed local stream.
        std::cerr.rdbuf(kept);
        QVERIFY2(loaded, qPrintable(told));
        QCOMPARE(told, QString());
        // Both polylines load lime, read as "#00ff00 #00ff00".
        QCOMPARE(shown(), QString("%1 %1").arg(kLime));
        const QString text = QString::fromStdString(log.str());
        // Exactly two lines in total, one per left-out rule, not one per polyline it might apply
        // to.
        QCOMPARE(text.count("SVG style rule left out: "), 2);
        QCOMPARE(text.count("SVG style rule left out: polyline:hover { fill: red }\n"), 1);
        QCOMPARE(text.count("SVG style rule left out: @import url(o.css);\n"), 1);
    }

    // An attribute's paint from another file is refused both ways, as before.
    void attributePaintFromAnotherFile()
    {
        // The same reference placed in a sheet loads in black; as a fill attribute it stops the
        // whole load.
        const QString path = write(QByteArray(), "fill=\"url(file:///etc/hostname)\"");
        for (bool normalise : {false, true}) {
            QString told;
            // The load fails both ways, so told holds the error text from the dialogs.
            QVERIFY(!load(path, normalise, told));
            QVERIFY2(told.contains("Non-local references aren't supported"), qPrintable(told));
        }
    }
};

VX_REGISTER_TEST(TestSvgCascade)
#include "tst_svgcascade.moc"
