// SVG import failures: every way a load can fail and the reason it gives,
// in the user's language; files odd but readable, elements left out, and
// the stored limits of nesting and file size.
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

// Puts every text of the import's translation context in brackets, so a
// reason that does not go through the translation shows bare.
class MarkingTranslator : public QTranslator {
public:
    // Qt asks each installed translator with the context and source text; this one answers only
    // for the "Operator" context and wraps the untranslated source in brackets, so a test sees
    // which parts of a message went through tr() and where each part begins and ends.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // An empty QString gives no translation, so texts of every other context, such as the XML
        // reader's own messages, come through without brackets.
        return qstrcmp(context, "Operator") == 0 ? "[" + QString::fromUtf8(sourceText) + "]" : QString();
    }
    // Reports itself non-empty, since no translation file is ever loaded into it.
    bool isEmpty() const override { return false; }
};

} // namespace

using iotest::describeStore;
using iotest::kNs;
using iotest::RecordingOwner;

// Data-driven cases of the SVG import through OpInpToVecImage::loadSvg: each row builds file
// content, writes it with the fixture's writeFile, loads it with a RecordingOwner and
// ScriptedUserDialogs in place, then checks the return value, the dialogs recorded and the store
// description. The settings cases write their values before constructing the importer, because the
// limits are taken when it is built.
class TestSvgImportFailures : public SvgImportTest {
    Q_OBJECT

private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        // Path state outlives loads by design; each case starts from a fresh one.
        SvgPendingStore::instance().startAfresh();
    }
    // Runs after every row, also a failing one, so elements a load left in the shared store do not
    // outlive the case.
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    // Each row gives the file bytes, the start the error text must have, whether the load reads
    // the normalised way, and a size limit in MB, where 0 keeps the importer's own limit.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("messageStart");
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<int>("maxFileSizeMB");
        // "Error:\n" alone checks only that a critical error came, not its wording.
        QTest::newRow("not XML") << QByteArray("this is not xml <<<") << "Error:\n" << false << 0;
        // The file stops inside an open <g> after a well-formed path, so the reader reaches end of
        // data; the path read before must be discarded too, which failures checks.
        QTest::newRow("truncated XML") << QByteArray("<svg ") + kNs + "><path d='M0 0 L1 1'/><g>" << "Error:\n" << false << 0;
        QTest::newRow("path without d") << svg("<path d='M0 0 L1 1'/><path/>") << "Error:\n" << false << 0;
        QTest::newRow("non-local reference") << svg("<path d='M0 0 L1 1'/><path fill='url(other.svg#g)' d='M0 0 L1 1'/>")
                                             << "Error:\nNon-local references aren't supported" << false << 0;
        // 1e999 overflows a double, so the number cannot be read at all, unlike the 1e300 of
        // oddButReadable, which parses and is then left out.
        QTest::newRow("number out of range") << svg("<path d='M0 0 L1e999 1'/>") << "Error:\n" << false << 0;
        QTest::newRow("negative viewport") << svg("<path d='M0 0 L1 1'/><svg width='-5' height='5'/>") << "Error:\n" << false << 0;
        // tooDeep nests a path in 1000 groups inside the root svg, beyond the default 1000 levels;
        // veryDeep opens 40000 groups and never closes them, so the depth error must come before
        // the reader reaches the end of data.
        QByteArray tooDeep, veryDeep;
        for (int i = 0; i < 1000; ++i)
            tooDeep += "<g>";
        tooDeep += "<path d='M0 0 L1 1'/>";
        for (int i = 0; i < 1000; ++i)
            tooDeep += "</g>";
        for (int i = 0; i < 40000; ++i)
            veryDeep += "<g>";
        const QString deepMessage = "Error:\nelements are nested deeper than 1000 levels";
        // Each entity b to j is ten references to the one before, and a is ten characters, so b
        // expands to 100, c to 1000, and &j; to 10 to the tenth power characters.
        QByteArray entityBomb = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
        for (char c = 'b'; c <= 'j'; ++c)
            entityBomb += QByteArray("<!ENTITY ") + c + " '" + QByteArray("&") .append(char(c - 1)).append(';').repeated(10) + "'>";
        entityBomb += "]>" + svg("<title>&j;</title><path d='M0 0 L1 1'/>");
        // Each path is 21 bytes, so 60000 of them make over 1,260,000 bytes; 1,260,000 / 1,048,576
        // is about 1.2, the size named by the rows that set the limit to 1 MB.
        QByteArray big = svg(QByteArray("<path d='M0 0 L1 1'/>").repeated(60000));
        // Rows added in this loop expect the same message both ways, so the plain and normalised
        // readings must agree on these failures.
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
        // Normalised, the truncated and non-XML files name the XML error and its line, while the
        // plain rows above check only the "Error:" start.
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
        // A zero in the data sets the limit to the importer's current value, leaving it unchanged.
        importer.setMaxFileSizeMB(maxFileSizeMB > 0 ? maxFileSizeMB : importer.getMaxFileSizeMB());
        // Every row must make loadSvg return false and record exactly one critical dialog with the
        // fixed title.
        QVERIFY(!importer.loadSvg(writeFile(content), normalise));
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.first().kind, QString("critical"));
        QCOMPARE(dialogs.calls.first().title, QString("Error loading SVG file"));
        // Only the start is compared, so the reader's own wording after the given text may vary.
        QVERIFY2(dialogs.calls.first().text.startsWith(messageStart), qPrintable(dialogs.calls.first().text));
        // What the failed load made before the error is gone, not handed to the next import.
        QCOMPARE(describeStore(), QString("P0 L0 G0 S0"));
        // The importer must hand nothing over either, so a failed load leaves the caller no
        // elements.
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
        // Patterns are regular expressions anchored at both ends, so the brackets the
        // MarkingTranslator adds are escaped; "[Error:]" proves the heading went through the
        // translation.
        const QString error = "\\[Error:\\]\n";
        for (bool normalise : {false, true}) {
            const char *way = normalise ? ", normalised" : "";
            // 1001 groups inside the root svg exceed the default 1000 levels; no closing tags are
            // needed, since the depth error comes first.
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
            // One entity of 4000 characters used 300 times expands to 1,200,000 characters, above
            // the 1,048,576 characters of the 1 MB limit this row sets.
            QByteArray wide = "<!DOCTYPE svg [<!ENTITY a '" + QByteArray(4000, 'a') + "'>]>";
            wide += svg("<desc>" + QByteArray("&a;").repeated(300) + "</desc>");
            QTest::addRow("entities beyond the limit%s", way)
                << wide << normalise << 1
                << error + "\\[line 1: its entities expand the file beyond 1,048,576 characters, the limit for this file\\]";
        }
        // A warning, not an error: the text has no "[Error:]" heading, and the element kind with
        // its count stays bare as "foo: 1".
        QTest::newRow("unknown element") << svg("<path d='M0 0 L1 1'/>\n<foo id='f'/>") << false << 0
                                         << "\\[These elements were not loaded \\(the import reads lines, polylines, "
                                            "polygons and paths only\\):\\]\nfoo: 1";
        // The element with its line and the reason are translated as two separate texts joined by
        // ": ".
        QTest::newRow("missing attribute") << svg("<path/>") << false << 0
                                           << error + "\\[<path> at line 1\\]: \\[the required attribute \"d\" is missing\\]";
        QTest::newRow("value that does not parse") << svg("<path d='M0 0 L1 1' stroke-width='wide'/>") << false << 0
                                                   << error + "\\[<path> at line 1\\]: \\[the value of \"stroke-width\" cannot be read: \"wide\"\\]";
        QTest::newRow("negative size") << svg("<path d='M0 0 L1 1'/><svg width='-5' height='5'/>") << false << 0
                                       << error + "\\[<svg> at line 1\\]: \\[the attribute \"width\" is negative\\]";
        // 2e9 lies past ±1e9, so the path is left out with a warning instead of failing the load.
        QTest::newRow("beyond a drawing") << svg("<path id='far' d='M0 0 L2e9 1'/>") << false << 0
                                          << "\\[These shapes were left out:\\]\n\\[<path id=\"far\"> at line 1\\]: "
                                             "\\[its coordinates lie beyond ±1e9, more than a drawing can hold\\]";
        QTest::newRow("non-local reference") << svg("<path fill='url(other.svg#g)' d='M0 0 L1 1'/>") << false << 0
                                             << error + "\\[Non-local references aren't supported\\]";
        // 1e308 times 10 overflows a double to infinity, so the coordinates after both transforms
        // are not finite.
        QTest::newRow("shape refused") << svg("<path id='far' transform='matrix(1e308 0 0 1e308 0 0) scale(10)' d='M0 0 L10 1'/>")
                                       << false << 0
                                       << "\\[These shapes were left out:\\]\n\\[<path id=\"far\"> at line 1\\]: "
                                          "\\[its coordinates are not finite after its transforms\\]";
        // An infinite viewBox width makes the size unusable; the load goes on without scaling,
        // checked here on the normalised way.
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
        // The result is not checked: failed loads and loads with warnings alike must give exactly
        // one dialog, and only its text matters.
        importer.loadSvg(writeFile(content), normalise);
        // Removed right after the load, before any check can end the row early, so the bracketing
        // never reaches later tests.
        QCoreApplication::removeTranslator(&marking);
        QCOMPARE(dialogs.calls.size(), 1);
        const QString text = dialogs.calls.first().text;
        QVERIFY2(QRegularExpression("^" + pattern + "$").match(text).hasMatch(), qPrintable(text));
    }

    // Each row gives the start of the expected store description and the start of the warning; an
    // empty leftOut means no dialog at all.
    void oddButReadable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expectedCounts");
        QTest::addColumn<QString>("leftOut"); // start of the warning naming refused shapes
        // Each of the 200 groups moves x by 1, so the path's points 0,0 and 1,0 end at 200,0 and
        // 201,0: the transforms of all levels add up.
        QByteArray deep;
        for (int i = 0; i < 200; ++i)
            deep += "<g transform='translate(1,0)'>";
        deep += "<path d='M0 0 L1 0'/>";
        for (int i = 0; i < 200; ++i)
            deep += "</g>";
        QTest::newRow("200 nested groups") << svg(deep) << "P2 L0 G1 S0 poly(200,0 201,0)" << QString();
        // The first path's 1e300 lies beyond ±1e9 and is left out; the second reaches exactly ±1e9
        // and is kept, so the bound itself is inside.
        QTest::newRow("huge numbers") << svg("<path d='M0 0 L1e300 -1e300'/><path d='M1e9 -1e9 L0 0'/>")
                                      << "P2 L0 G1 S0 poly(1e+09,-1e+09 0,0)"
                                      << "These shapes were left out:\n<path> at line 1: its coordinates lie beyond ±1e9, "
                                         "more than a drawing can hold";
        // Every absolute and relative path command once, with Z and z closing two subpaths.
        QTest::newRow("every command kind")
            << svg("<path d='M0 0 L1 0 H2 V1 C3 1 3 2 4 2 S5 3 6 3 Q7 3 7 4 T8 5 A1 1 0 0 1 9 5 Z m1 1 l1 0 h1 v1 c0 1 1 1 1 2 "
                   "s1 1 2 1 q1 0 1 1 t1 1 a1 1 0 0 0 1 1 z'/>")
            << "P28 L0 G2 S8" << QString();
        // Refused, both ways: the file is no SVG drawing (TestSvgBothWays).
        QTest::newRow("prefixed root") << QByteArray("<svg:svg xmlns:svg='http://www.w3.org/2000/svg'><svg:path d='M0 0 L1 1'/></svg:svg>")
                                       << "P2 L0 G1 S0 poly(0,0 1,1)" << QString();
        // Elements of another namespace are skipped with their children and without a warning,
        // even the x:path that has no d.
        QTest::newRow("foreign namespace skipped") << svg("<x:thing xmlns:x='urn:x'><x:path/></x:thing><path d='M0 0 L1 1'/>")
                                                   << "P2 L0 G1 S0 poly(0,0 1,1)" << QString();
        // The root svg, 998 groups and the path make 1000 levels, exactly the default limit, which
        // still loads.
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
        // Every row must load; what is odd shows only in the description and the warning.
        QVERIFY(importer.loadSvg(writeFile(content), false));
        QVERIFY2(describeStore().startsWith(expectedCounts), qPrintable(describeStore()));
        if (leftOut.isEmpty()) {
            QVERIFY(dialogs.calls.isEmpty());
        } else {
            // A refused shape gives exactly one dialog, a warning, never an error.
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
        // Each row gets its own temporary folder; nothing is created for "missing", so the .svg
        // path inside it does not exist.
        QTemporaryDir dir;
        const QString path = dir.filePath(what + ".svg");
        if (what == "folder")
            QVERIFY(QDir().mkdir(path));
        // mkfifo returns 0 on success; mode 0600 lets only the owner read and write it.
        if (what == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        RecordingOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY(!importer.loadSvg(path, normalise));
        QCOMPARE(dialogs.calls.size(), 1);
        // The whole text is compared, path included, so the reason must follow "cannot open file
        // <path>: " exactly.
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
        // ä is two bytes but one character, so 0xFE is at column 11: columns count characters, not
        // bytes.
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
        // The same file is read both ways, each with fresh dialogs, so the count of one holds for
        // each way.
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
        // Four elements of three kinds in the order rect, circle, ellipse, circle; the warning
        // lists the kinds sorted by name with their counts, circle: 2 first.
        QTest::newRow("rect circle ellipse")
            << QByteArray("<rect width='5' height='5'/><circle r='3'/><ellipse rx='2' ry='1'/><circle r='1'/>"
                          "<path d='M0 0 L1 1'/>")
            << false << "P2 L0 G1 S0 poly(0,0 1,1)" << head + "circle: 2\nellipse: 1\nrect: 1";
        // Elements inside groups and a nested svg are counted too; nothing drawable remains, so
        // the store keeps its empty description.
        QTest::newRow("in groups and nested svg")
            << QByteArray("<g><circle r='1'/><g><rect width='1' height='1'/></g></g><svg><ellipse rx='1' ry='1'/></svg>")
            << false << "P0 L0 G0 S0" << head + "circle: 1\nellipse: 1\nrect: 1";
        // The path inside <a> is not loaded either; the link itself is counted as "a".
        QTest::newRow("text, image, use and a link")
            << QByteArray("<text>x</text><image width='1' height='1'/><use/><a><path d='M0 0 L1 1'/></a>")
            << false << "P0 L0 G0 S0" << head + "a: 1\nimage: 1\ntext: 1\nuse: 1";
        // Elements hidden by display='none' as attribute or style, under a hidden group, in defs,
        // in another namespace, and titles are neither loaded nor named, so no dialog comes.
        QTest::newRow("hidden, defined or foreign: not drawn, not named")
            << QByteArray("<circle r='1' display='none'/><rect style='display: none' width='1' height='1'/>"
                          "<g display='none'><circle r='1'/></g><defs><circle r='1'/></defs>"
                          "<x:circle xmlns:x='urn:x'/><title>t</title><path d='M0 0 L1 1'/>")
            << false << "P2 L0 G1 S0 poly(0,0 1,1)" << QString();
        // Read normalised so the <style> sheet applies: the class "gone" hides one text inside a
        // group and one directly, leaving one text counted.
        QTest::newRow("text with CSS styling")
            << QByteArray("<style>.gone { display: none }</style><text x='10' y='40' font-size='30'>Hi</text>"
                          "<g class='gone'><text>x</text></g><text class='gone'>y</text>")
            << true << "P0 L0 G0 S0" << head + "text: 1";
        // Both warnings come in one dialog, the left-out elements first, then an empty line and
        // the refused shape.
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
        // Rows that list shapes compare the whole description; the others compare only its start.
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
        // An empty path returns false both ways without any dialog, unlike a missing file, which
        // is named in an error.
        QVERIFY(!importer.loadSvg(QString(), false));
        QVERIFY(!importer.loadSvg(QString(), true));
        QVERIFY(dialogs.calls.isEmpty());
    }

    // Hostile values in the settings file: each limit is taken within 1 and
    // its ceiling, with one warning, and written back as taken.
    void storedLimits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("taken");
        QTest::addColumn<bool>("warned");
        // The ceilings come from the importer's constants, so the rows follow them if they change.
        const int depth = OpInpToVecImage::kMaxNestingDepthCeiling;
        const int size = OpInpToVecImage::kMaxFileSizeMBCeiling;
        for (const char *key : {"_maxNestingDepth", "_maxFileSizeMB"}) {
            const bool isDepth = QByteArray(key) == "_maxNestingDepth";
            const int ceiling = isDepth ? depth : size;
            // The defaults, 1000 levels and 64 MB, are taken when the stored value is no number at
            // all.
            const int byDefault = isDepth ? 1000 : 64;
            // Values too large, also 2^40 beyond the int range, are clamped to the ceiling, 0 and
            // negatives rise to 1, and only a value already in range gives no warning.
            QTest::addRow("%s 100000000", key) << key << QVariant(100000000) << ceiling << true;
            QTest::addRow("%s 2^40", key) << key << QVariant(qlonglong(1) << 40) << ceiling << true;
            QTest::addRow("%s at the ceiling", key) << key << QVariant(ceiling) << ceiling << false;
            QTest::addRow("%s 0", key) << key << QVariant(0) << 1 << true;
            QTest::addRow("%s -5", key) << key << QVariant(-5) << 1 << true;
            QTest::addRow("%s text", key) << key << QVariant("deep") << byDefault << true;
            // "1e300" stored as text is not taken as a number, so it falls back to the default
            // like "deep", not to the ceiling.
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
        // The importer takes its limits when constructed, so the value is written and synced
        // before it is built.
        settings.setValue(key, stored);
        settings.sync();
        // The row fails if this warning does not come; the expression pins the taken value at its
        // end.
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Stored setting " + key + "=.*; using " +
                                                                  QString::number(taken) + "$"));
        RecordingOwner owner;
        {
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            // The inner scope ends the importer before the settings are read back, so what it
            // writes is checked from the store.
            QCOMPARE(key == "_maxNestingDepth" ? importer.getMaxNestingDepth() : importer.getMaxFileSizeMB(), taken);
        }
        settings.sync();
        QCOMPARE(settings.value(key).toInt(), taken);
        // Removed so a later row does not inherit this value.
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
            // One level above the ceiling must already be refused, since no stored value can lift
            // the limit past it.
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
        // 100000000 is clamped to the ceiling, with its warning ignored below, which gives the
        // highest depth limit a settings file can reach.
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
        // Removed only after the importer is gone, so the next row starts from no stored depth.
        settings.remove("_maxNestingDepth");
        if (loads) {
            QCOMPARE(dialogs.calls.size(), 0);
            QCOMPARE(describeStore(), QString("P2 L0 G1 S0 poly(0,0 1,1)"));
        } else {
            QCOMPARE(dialogs.calls.size(), 1);
            // The error names the ceiling, not the stored 100000000, proving the clamped value is
            // the one applied.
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
        // The importer has already taken the clamped ceiling, so removing the setting now leaves
        // its limit at the ceiling.
        settings.remove("_maxFileSizeMB");
        // The ceiling in bytes: its MB count times 1024 times 1024.
        const qint64 ceiling = qint64(OpInpToVecImage::kMaxFileSizeMBCeiling) * 1024 * 1024;
        // The drawing, then zero bytes (a sparse file) up to the size: the
        // parser stops at the first of them.
        const QString path = writeFile(svg("<path d='M0 0 L1 1'/>"));
        QFile file(path);
        QVERIFY(file.resize(ceiling));
        // A file of exactly the ceiling size must still load.
        QVERIFY(importer.loadSvg(path, false));
        QCOMPARE(describeStore(), QString("P2 L0 G1 S0 poly(0,0 1,1)"));
        QVERIFY(file.resize(ceiling + 1));
        // One byte more is refused; the size is shown to one decimal, so the ceiling plus one byte
        // reads as "<ceiling>.0 MB".
        QVERIFY(!importer.loadSvg(path, false));
        // One dialog in all, because the load at the ceiling raised none.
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
            // With no stored value, the importer reports the text "true" for this setting.
            QCOMPARE(importer.getSubjectPathAndName(), QString("true"));
        }
        QSettings settings("BRELTAQ", "Velorix");
        // The constructor also writes the value back, so the settings hold the string "true".
        QCOMPARE(settings.value("_subjectPathAndName").toString(), QString("true"));
    }
};

VX_REGISTER_TEST(TestSvgImportFailures)
#include "tst_svgimportfailures.moc"
