// Loading SVG files into the drawing editor: replace or add, failures that
// keep the drawing, cancel, and a drawing saved as SVG coming back.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementLine.h"
#include "io/ExportReport.h"
#include "io/SvgWriter.h"

using namespace edtest;

namespace {
const QByteArray kFixture = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L10 0 L10 10\"/></svg>";

QSet<QUuid> idsOf(const VxGraphicsElementSet &set)
{
    QSet<QUuid> ids;
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

// Loads the file into an empty drawing the way chosen, through the editor's
// own action; the file chooser answers with path.
void loadIntoEmptyDrawing(EditorHarness &h, ScriptedUserDialogs &dialogs, const QString &path, bool normalise)
{
    h.editor->setInput({});
    h.editor->setClearExistingGraphicsElements(true);
    h.editor->setEnableCSSStylingForLoadingSVG(normalise);
    dialogs.fileNames << path;
    h.editor->loadSvgElements();
}
} // namespace

class TestSvgLoad : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &content)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content);
        return f.fileName();
    }

private slots:
    void init() { vxtest::clearSettingsStore(); }

    void replaceOrAdd_data()
    {
        QTest::addColumn<bool>("clearExisting");
        QTest::addColumn<int>("expectedCount");
        // The square brings 4 points and a polygon; the file 3 points and a polygon.
        QTest::newRow("clear existing") << true << 4;
        QTest::newRow("add to existing") << false << 9;
    }
    void replaceOrAdd()
    {
        QFETCH(bool, clearExisting);
        QFETCH(int, expectedCount);
        const QString path = write("part.svg", kFixture);
        Drawing input;
        input.square(100, 100, 20);
        EditorHarness h;
        h.editor->setInput(input.set);
        h.editor->setClearExistingGraphicsElements(clearExisting);
        h.editor->setEnableCSSStylingForLoadingSVG(false);
        const QSet<QUuid> before = idsOf(h.display());
        const int snapshots = h.editor->getUndoMementoCount();

        ScriptedUserDialogs dialogs;
        dialogs.fileNames << path;
        h.editor->loadSvgElements();

        const VxGraphicsElementSet now = h.display();
        QCOMPARE(now.size(), expectedCount);
        QCOMPARE(idsOf(now).intersects(before), !clearExisting);
        QCOMPARE(h.editor->getUndoMementoCount(), qMin(30, snapshots + 1));
        // Loaded points belong to this editor, so their drags take snapshots here.
        for (VxGraphicsElement *e : now)
            if (e->getElementType() == VxGraphicsElement::PointType)
                QCOMPARE(static_cast<VxGraphicsElementPoint *>(e)->getOwner(),
                         static_cast<VxGraphicsElementOwner *>(h.editor.get()));
        QCOMPARE(dialogs.calls.first().title, QString("Open SVG"));
        QCOMPARE(dialogs.calls.first().text, QString("SVG files (*.svg)"));

        // Clearing, then undo brings the square back.
        if (clearExisting) {
            h.editor->undo();
            QCOMPARE(idsOf(h.display()), before);
        }
    }

    void loadingTwiceAddsTwoDisjointSets()
    {
        const QString path = write("part.svg", kFixture);
        EditorHarness h;
        h.editor->setInput({});
        h.editor->setClearExistingGraphicsElements(false);
        h.editor->setEnableCSSStylingForLoadingSVG(false);
        ScriptedUserDialogs dialogs;
        dialogs.fileNames << path;
        h.editor->loadSvgElements();
        const QSet<QUuid> first = idsOf(h.display());
        dialogs.fileNames << path;
        h.editor->loadSvgElements();
        QCOMPARE(h.display().size(), 8);
        QCOMPARE(first.size(), 4);
        QVERIFY(idsOf(h.display()).contains(first));
    }

    // A file that fails, read either way, leaves "Clear existing" nothing to clear.
    void brokenFileKeepsDrawing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("normalise");
        const QByteArray truncated = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L1 1\"/><g>";
        QByteArray deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
        for (int i = 0; i < 40000; ++i)
            deep += "<g>";
        QTest::newRow("truncated") << truncated << false;
        QTest::newRow("truncated, normalised") << truncated << true;
        QTest::newRow("too deep, normalised") << deep << true;
    }
    void brokenFileKeepsDrawing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, normalise);
        const QString path = write("broken.svg", content);
        Drawing input;
        input.square(0, 0, 10);
        {
            EditorHarness h;
            h.editor->setInput(input.set);
            h.editor->setClearExistingGraphicsElements(true);
            h.editor->setEnableCSSStylingForLoadingSVG(normalise);
            const QSet<QUuid> before = idsOf(h.display());
            const int snapshots = h.editor->getUndoMementoCount();
            ScriptedUserDialogs dialogs;
            dialogs.fileNames << path;
            h.editor->loadSvgElements();
            QCOMPARE(idsOf(h.display()), before);
            QCOMPARE(h.editor->getUndoMementoCount(), qMin(30, snapshots + 1));
            QCOMPARE(dialogs.calls.size(), 2);
            QCOMPARE(dialogs.calls.at(1).kind, QString("critical"));
        }
        QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("Drawing_1_LastSvgLoadPath").toString(),
                 m_dir.path());
    }

    // The user's load, either way of reading: a filled polyline is one
    // polygon of its four points, as the status line counts it, and a far
    // shape is named at its own line, the rest loaded.
    void oneDrawingEitherWay_data()
    {
        QTest::addColumn<bool>("normalise");
        QTest::newRow("as it stands") << false;
        QTest::newRow("CSS styling") << true;
    }
    void oneDrawingEitherWay()
    {
        QFETCH(bool, normalise);
        const QString path = write("polyline.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
                                                   "<polyline points=\"0,0 10,0 10,10 0,20\"/>\n"
                                                   "<path d=\"M0 0 L2147483648 0 L2147483648 10 Z\"/>\n</svg>\n");
        EditorHarness h;
        ScriptedUserDialogs dialogs;
        loadIntoEmptyDrawing(h, dialogs, path, normalise);
        QCOMPARE(dialogs.calls.size(), 2);
        QCOMPARE(dialogs.calls.at(1).text, QString("These shapes were left out:\n<path> at line 3: its coordinates lie "
                                                   "beyond ±1e9, more than a drawing can hold"));
        QCOMPARE(h.display().size(), 5);
        QVERIFY2(h.editor->getStatusMessage().startsWith("Visible Elements: 1 from 1 |  Polygons: 1 from 1  |"),
                 qPrintable(h.editor->getStatusMessage()));
    }

    void cancelChangesNothing()
    {
        {
            EditorHarness h;
            h.editor->setInput({});
            const int snapshots = h.editor->getUndoMementoCount();
            ScriptedUserDialogs dialogs; // no answer: cancelled
            h.editor->loadSvgElements();
            QCOMPARE(h.editor->getUndoMementoCount(), snapshots);
        }
        QCOMPARE(QSettings(vx::kOrganisation, vx::kApplication).value("Drawing_1_LastSvgLoadPath").toString(),
                 QDir::homePath());
    }

    // A drawing written by the SVG writer loads back with its shapes in
    // place, with and without normalisation (which rewrites the file with
    // Qt's generator once more).
    void savedDrawingLoadsBack_data()
    {
        QTest::addColumn<bool>("normalise");
        QTest::addColumn<double>("millimetresPerUnit"); // 0: no physical size
        QTest::newRow("as written") << false << 0.0;
        QTest::newRow("normalised") << true << 0.0;
        QTest::newRow("real size, as written") << false << 2.5;
        QTest::newRow("real size, normalised") << true << 2.5;
    }
    void savedDrawingLoadsBack()
    {
        QFETCH(bool, normalise);
        QFETCH(double, millimetresPerUnit);
        Drawing input;
        VxGraphicsElementPolygon *square = input.square(10, 10, 30);
        const QString path = m_dir.filePath(QString("saved%1_%2.svg").arg(normalise).arg(millimetresPerUnit));
        {
            EditorHarness h;
            h.editor->setInput(input.set);
            QGraphicsScene scene;
            h.editor->addToScene(&scene, 20);
            ExportReport report;
            QVERIFY(SvgWriter::write(path, &scene, QStringLiteral("Velorix - round trip - SVG-Export"), report,
                                     millimetresPerUnit));
        }
        EditorHarness h;
        ScriptedUserDialogs dialogs;
        loadIntoEmptyDrawing(h, dialogs, path, normalise);
        // The file dialog, then the warning naming the editor's point marks
        // (circles), which the import does not read.
        QCOMPARE(dialogs.calls.size(), 2);
        QVERIFY2(dialogs.calls.at(1).text.startsWith("These elements were not loaded") &&
                     dialogs.calls.at(1).text.contains("\ncircle: "),
                 qPrintable(dialogs.calls.at(1).text));

        // The editor draws each edge as its own line, so the square comes
        // back as four lines, where it was drawn (the file's view box starts
        // at the drawing's corner, not at the origin).
        const VxGraphicsElementSet loaded = h.display();
        QVector<QPointF> corners;
        for (const QUuid &id : square->getPointIds())
            corners << static_cast<VxGraphicsElementPoint *>(input.set.value(id))->getPosition();
        QVector<QLineF> edges;
        QRectF loadedBox;
        for (VxGraphicsElement *e : loaded) {
            if (e->getElementType() != VxGraphicsElement::LineType)
                continue;
            const auto *line = static_cast<VxGraphicsElementLine *>(e);
            const QVector<QPointF> got{
                static_cast<VxGraphicsElementPoint *>(loaded.value(line->getFirstPointId()))->getPosition(),
                static_cast<VxGraphicsElementPoint *>(loaded.value(line->getSecondPointId()))->getPosition()};
            edges << QLineF(got.first(), got.last());
            loadedBox = loadedBox.united(QRectF(got.first(), got.last()).normalized());
        }
        QCOMPARE(edges.size(), 4);
        QRectF inputBox;
        for (int i = 0; i < corners.size(); ++i)
            inputBox = inputBox.united(QRectF(corners.at(i), corners.at((i + 1) % corners.size())).normalized());
        const QPointF shift = loadedBox.topLeft() - inputBox.topLeft();
        QVERIFY2(std::abs(shift.x()) < 0.01 && std::abs(shift.y()) < 0.01,
                 qPrintable(QString("moved by %1, %2").arg(shift.x()).arg(shift.y())));
        // The writer states the size in millimetres to four places.
        QVERIFY(std::abs(loadedBox.width() - inputBox.width()) < 0.01);
        QVERIFY(std::abs(loadedBox.height() - inputBox.height()) < 0.01);
        for (int i = 0; i < 4; ++i) {
            const QLineF expected(corners.at(i) + shift, corners.at((i + 1) % 4) + shift);
            bool found = false;
            for (const QLineF &edge : edges)
                found = found || (QLineF(edge.p1(), expected.p1()).length() < 0.01 &&
                                  QLineF(edge.p2(), expected.p2()).length() < 0.01);
            QVERIFY2(found, qPrintable(QString("edge %1 comes back").arg(i)));
        }
        for (VxGraphicsElement *e : loaded)
            if (e->getElementType() == VxGraphicsElement::PointType) {
                const QPointF p = static_cast<VxGraphicsElementPoint *>(e)->getPosition();
                QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
            }
    }
};

VX_REGISTER_TEST(TestSvgLoad)
#include "tst_svgload.moc"
