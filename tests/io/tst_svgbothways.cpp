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

    // Each file is read both ways. expected: the start of what both load
    // (the whole of it when it ends in ")"); ticked: what CSS styling loads
    // where Qt's renderer cannot give the same, empty when it does.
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

        // Qt's generator writes 6 significant digits: said where it matters.
        QTest::newRow("precision") << svg(QByteArray(), "<path d=\"M12345.678 0 L12345.679 5 L0 3\"/>\n")
                                   << "P3 L0 G1 S0 poly(12345.678,0 12345.679,5 0,3)" << QString()
                                   << "P3 L0 G1 S0 poly(12345.7,0 12345.7,5 0,3)"
                                   << "Qt's SVG renderer keeps 6 significant digits of each coordinate, so 12345.678 was "
                                      "loaded as 12345.7. Load the file without CSS styling to keep every digit.";
        QTest::newRow("six digits are kept") << svg(QByteArray(), "<path d=\"M12345.6 0 L0.123456 5 L0 3\"/>\n")
                                             << "P3 L0 G1 S0 poly(12345.6,0 0.123,5 0,3)" << QString() << QString()
                                             << QString();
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
            SvgPendingStore::instance().deleteAndClear();
            NoOwner owner;
            ScriptedUserDialogs dialogs;
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QVERIFY2(importer.loadSvg(path, normalise), qPrintable(iotest::importWarning(dialogs)));
            loaded << describeStore();
            told << iotest::importWarning(dialogs);
        }
        const QString unticked = loaded.at(0);
        QVERIFY2(expected.endsWith(')') ? unticked == expected : unticked.startsWith(expected), qPrintable(unticked.left(300)));
        QCOMPARE(told.at(0), warning);
        if (ticked.isEmpty()) {
            QCOMPARE(loaded.at(1), unticked);
            QCOMPARE(told.at(1), warning);
        } else {
            QCOMPARE(loaded.at(1), ticked);
            QCOMPARE(told.at(1), warning.isEmpty() ? tickedWarning : warning + "\n\n" + tickedWarning);
        }
    }

    // What the file as it stands cannot be read for is left to Qt's copy,
    // whose far shapes are named by kind: their line is not known.
    void farShapeOnlyQtReads()
    {
        const QString path = write(svg("width=\"100\" height=\"100\" viewBox=\"0 0 100 100\"",
                                       "<foo/>\n<path d=\"M0 0 L20 0 L20 10 Z\"/>\n<path d=\"M0 0 L2e9 0 L2e9 10 Z\"/>\n"));
        {
            NoOwner owner;
            ScriptedUserDialogs dialogs;
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            QVERIFY(!importer.loadSvg(path, false));
        }
        NoOwner owner;
        ScriptedUserDialogs dialogs;
        OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
        QVERIFY2(importer.loadSvg(path, true), qPrintable(iotest::importWarning(dialogs)));
        QCOMPARE(describeStore(), QString("P3 L0 G1 S0 loop(0,0 20,0 20,10)"));
        QCOMPARE(iotest::importWarning(dialogs),
                 "These shapes were left out:\n<path> drawn by Qt's SVG renderer (its line in the file is not known)" +
                     kBeyond);
    }
};

VX_REGISTER_TEST(TestSvgBothWays)
#include "tst_svgbothways.moc"
