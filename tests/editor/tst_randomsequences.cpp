// Random sequences of the user's own operations on the drawing editor,
// through its public actions, with the scene redrawn in place as the
// program does. After every step: every reference exists and runs both
// ways, the selection record holds only items of the scene, no coordinate
// is NaN, and undo gives back exactly the drawing before the step, redo the
// one after; at every move of a drag each item it takes along moves by
// exactly the mouse's travel, also when the selection changes while the
// button is held. A failure names the seed and the steps that led there.
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGraphicsView>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "BuildPaths.h"
#include "DragTravel.h"
#include "DrawingStateChecks.h"
#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/ElementIds.h"
#include "io/ExportReport.h"
#include "io/SvgWriter.h"

using namespace edtest;

namespace {

constexpr int kDefaultSeeds = 5;
constexpr int kDefaultSteps = 300;
// The working set grows by pastes, offsets and inputs; beyond this many
// elements new input replaces it, which keeps a run's time in bounds.
constexpr int kLargeDrawing = 400;

const QList<int> kEditableTypes = {VxGraphicsItemPoint::Type,       VxGraphicsItemLine::Type,
                                   VxGraphicsItemPolygonLine::Type, VxGraphicsItemSplineLine::Type,
                                   VxGraphicsItemCircle::Type,      VxGraphicsItemArc::Type};

// One run: the editor, its inputs (owned here as the detector owns its
// sets), the dialogs and the random source.
class Sequence {
public:
    explicit Sequence(quint32 seed) : m_random(seed) { m_harness.editor->setInput(newInput()->set); }

    // One random step; its name goes to the log.
    void step()
    {
        // Answers left over by a command that did not ask go.
        m_dialogs.doubles.clear();
        m_dialogs.colors.clear();
        m_dialogs.dialogScripts.clear();
        m_dialogs.fileNames.clear();
        const Operation &operation = m_operations[pick(0, int(m_operations.size()) - 1)];
        m_log << operation.name;
        m_problem.clear();
        // A run that crashes cannot name its steps afterwards.
        if (qEnvironmentVariableIsSet("VX_RANDOM_TRACE"))
            qInfo("step %d: %s", int(m_log.size()), operation.name);
        operation.run(*this);
    }
    const QStringList &log() const { return m_log; }
    EditorHarness &harness() { return m_harness; }
    OpVecToVecDrawing &editor() { return *m_harness.editor; }
    bool isUndoOrRedo() const { return m_log.last() == "undo" || m_log.last() == "redo"; }
    // What went wrong inside the last step; empty when nothing did.
    const QString &problem() const { return m_problem; }

private:
    struct Operation {
        const char *name;
        std::function<void(Sequence &)> run;
    };

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    double number(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    QPointF somewhere() { return QPointF(number(-20, 420), number(-20, 320)); }

    QList<QGraphicsItem *> editableItems() const
    {
        QList<QGraphicsItem *> found;
        for (QGraphicsItem *item : m_harness.scene.items())
            if (kEditableTypes.contains(item->type()))
                found << item;
        return found;
    }
    QGraphicsItem *anyEditable(int type = 0)
    {
        QList<QGraphicsItem *> items = editableItems();
        if (type)
            items.erase(std::remove_if(items.begin(), items.end(), [type](QGraphicsItem *i) { return i->type() != type; }),
                        items.end());
        return items.isEmpty() ? nullptr : items[pick(0, items.size() - 1)];
    }

    // A detection of our own: squares, a chain of lines, an open polygon,
    // a spline, a circle and an arc, at random places.
    Drawing *newInput()
    {
        auto drawing = std::make_unique<Drawing>();
        Drawing &d = *drawing;
        for (int i = pick(1, 3); i > 0; --i)
            d.square(number(0, 300), number(0, 200), number(10, 80));
        VxGraphicsElementPoint *previous = d.point(number(0, 400), number(0, 300));
        for (int i = pick(1, 3); i > 0; --i) {
            VxGraphicsElementPoint *next = d.point(number(0, 400), number(0, 300));
            d.line(previous, next);
            previous = next;
        }
        if (chance(70))
            d.polygon({d.point(number(0, 400), number(0, 300)), d.point(number(0, 400), number(0, 300)),
                       d.point(number(0, 400), number(0, 300))},
                      true);
        if (chance(60))
            d.spline({d.point(number(0, 400), number(0, 300)), d.point(number(0, 400), number(0, 300)),
                      d.point(number(0, 400), number(0, 300)), d.point(number(0, 400), number(0, 300))},
                     chance(50));
        if (chance(60))
            d.circle(number(0, 400), number(0, 300), number(5, 60));
        if (chance(60)) {
            const QPointF c(number(50, 350), number(50, 250));
            const double r = number(5, 50);
            // End points off the circle on purpose: the editor puts them on.
            d.arc(c, c + QPointF(r * number(0.5, 1.5), number(-5, 5)), c + QPointF(number(-5, 5), r), r);
        }
        m_inputs.push_back(std::move(drawing));
        return m_inputs.back().get();
    }

    void select(bool add)
    {
        if (!add)
            m_harness.scene.clearSelection();
        for (int i = pick(1, 3); i > 0; --i)
            if (QGraphicsItem *item = anyEditable())
                item->setSelected(true);
    }
    void rubberBand()
    {
        const QPointF a = somewhere();
        QPainterPath area;
        area.addRect(QRectF(a, a + QPointF(number(10, 200), number(10, 200))));
        m_harness.scene.setSelectionArea(area);
    }
    // One mouse move of a drag on the scene, as the view hands it over:
    // every item it takes along moves by exactly the mouse's travel, and
    // nothing else moves.
    void dragMove(QPointF from, QPointF to, QWidget *viewport)
    {
        DragTravel travel(m_harness.scene);
        travel.before();
        sendMouse(m_harness.scene, QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton, viewport);
        const QString problem = travel.after(to - from);
        if (m_problem.isEmpty() && !problem.isEmpty())
            m_problem = problem;
    }
    // What the user may do to the selection with the button held.
    void changeSelectionWhileHeld()
    {
        const int kind = pick(0, 8);
        m_log.last() += QStringLiteral(" (%1)").arg(
            QStringList{"select all", "invert", "clear", "add", "rubber band", "select element", "chain", "copy",
                        "paste"}[kind]);
        switch (kind) {
        case 0: editor().selectAllElements(); break;
        case 1: editor().invertSelection(); break;
        case 2: m_harness.scene.clearSelection(); break;
        case 3: select(true); break;
        case 4: rubberBand(); break;
        case 5:
            select(true);
            editor().selectElement();
            break;
        case 6:
            select(true);
            editor().chainSelection();
            break;
        case 7: editor().copyElement(); break;
        default: editor().pasteElement(); break;
        }
    }

    // Press, moves and release on the scene, as the view hands them over,
    // then the main window's release call; the selection may change while
    // the button is held.
    void dragPoint(bool changeSelection)
    {
        auto *item = static_cast<VxGraphicsItemPoint *>(anyEditable(VxGraphicsItemPoint::Type));
        if (!item)
            return;
        const QPointF from = item->scenePos();
        const QPointF to = from + QPointF(number(-30, 30), number(-30, 30));
        const QPointF middle = (from + to) / 2;
        QGraphicsScene &scene = m_harness.scene;
        QWidget *viewport = m_view.viewport();
        sendMouse(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, viewport);
        dragMove(from, middle, viewport);
        if (changeSelection)
            changeSelectionWhileHeld();
        dragMove(middle, to, viewport);
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton, viewport);
        editor().drawShapeMouseReleased(to);
    }
    // A drag with the button held through something that deletes the
    // grabbed item (another layer and back, a redraw in place, the editor
    // off and on): the release then reaches no item.
    void dragPointThroughRedraw()
    {
        auto *item = static_cast<VxGraphicsItemPoint *>(anyEditable(VxGraphicsItemPoint::Type));
        if (!item)
            return;
        // One point alone (no pivot marker above it), hit in scene
        // coordinates: the unshown view's viewport would miss it.
        m_harness.scene.clearSelection();
        const QPointF from = item->scenePos();
        const QPointF to = from + QPointF(number(-30, 30), number(-30, 30));
        const QPointF middle = (from + to) / 2;
        QGraphicsScene &scene = m_harness.scene;
        sendMouse(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
        dragMove(from, middle, nullptr);
        switch (pick(0, 2)) {
        case 0: m_harness.redrawAll(); break;
        case 1: editor().setSplineAsPolylinieGranularityValue(pick(1, 5)); break;
        default:
            editor().setActive(false);
            editor().setActive(true);
            break;
        }
        dragMove(middle, to, nullptr);
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton);
        editor().drawShapeMouseReleased(to);
    }
    void svgRoundTrip()
    {
        const QString path = m_dir.filePath(QStringLiteral("round%1.svg").arg(++m_files));
        {
            // As the export layer draws the drawing: static items only (the
            // editor's own items belong to the one scene it draws into).
            QGraphicsScene scene;
            for (VxGraphicsElement *e : editor().getOutputElements())
                if (e && e->isVisible() && e->getElementType() != VxGraphicsElement::PointType)
                    e->addStaticItemsToScene(&scene, 20);
            ExportReport report;
            SvgWriter::write(path, &scene, QStringLiteral("round trip"), report, 0.0);
        }
        m_dialogs.fileNames << path;
        editor().loadSvgElements();
    }
    void newDetection()
    {
        if (editor().getDisplayElements().size() > kLargeDrawing)
            editor().setClearExistingGraphicsElements(true);
        editor().setInput(newInput()->set);
    }

    std::mt19937 m_random;
    EditorHarness m_harness;
    // Not shown: mouse events come from its viewport, as in the program.
    QGraphicsView m_view{&m_harness.scene};
    ScriptedUserDialogs m_dialogs;
    QTemporaryDir m_dir;
    int m_files = 0;
    std::vector<std::unique_ptr<Drawing>> m_inputs;
    QStringList m_log;
    QString m_problem;

    const std::vector<Operation> m_operations = {
        {"click", [](Sequence &s) { s.select(false); }},
        {"ctrl-click", [](Sequence &s) { s.select(true); }},
        {"rubber band", [](Sequence &s) { s.rubberBand(); }},
        {"clear selection", [](Sequence &s) { s.m_harness.scene.clearSelection(); }},
        {"select element", [](Sequence &s) { s.editor().selectElement(); }},
        {"chain selection", [](Sequence &s) { s.editor().chainSelection(); }},
        {"select all", [](Sequence &s) { s.editor().selectAllElements(); }},
        {"invert selection", [](Sequence &s) { s.editor().invertSelection(); }},
        {"drag point", [](Sequence &s) { s.dragPoint(false); }},
        {"drag point, selection changed while held", [](Sequence &s) { s.dragPoint(true); }},
        {"drag point through a redraw", [](Sequence &s) { s.dragPointThroughRedraw(); }},
        {"cut", [](Sequence &s) { s.editor().cutElement(); }},
        {"copy", [](Sequence &s) { s.editor().copyElement(); }},
        {"paste", [](Sequence &s) { s.editor().pasteElement(); }},
        {"delete element", [](Sequence &s) { s.editor().deleteElement(); }},
        {"add point", [](Sequence &s) { s.editor().addPoint(); }},
        {"delete point", [](Sequence &s) { s.editor().deletePoint(); }},
        {"connect at same location", [](Sequence &s) { s.editor().connectPointsAtSameLocation(); }},
        {"connect at center", [](Sequence &s) { s.editor().connectTwoPointsAtCenter(); }},
        {"open element", [](Sequence &s) { s.editor().setOpenElementForOneSelectedLine(); }},
        {"close element", [](Sequence &s) { s.editor().setCloseElementForSelection(); }},
        {"connect two elements", [](Sequence &s) { s.editor().connectTwoElementsForTwoSelectedPoints(); }},
        {"to spline", [](Sequence &s) { s.editor().transformPolygonToSpline(); }},
        {"to polygon", [](Sequence &s) { s.editor().transformSplineToPolygon(); }},
        {"to circle", [](Sequence &s) { s.editor().transformPolygonToCircle(); }},
        {"lines to polygons", [](Sequence &s) { s.editor().transformConnectedLinesToPolygons(); }},
        {"polygon to lines", [](Sequence &s) { s.editor().transformPolygonToConnectedLines(); }},
        {"offset",
         [](Sequence &s) {
             const double value = s.number(-8, 12);
             const char *style =
                 QList<const char *>{"jtMinterPushButton", "jtRoundPushButton", "jtSquarePushButton"}[s.pick(0, 2)];
             const bool deleteBase = s.chance(30);
             s.m_dialogs.dialogScripts << [=](QDialog *dialog) {
                 dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(value);
                 dialog->findChild<QPushButton *>(style)->click();
                 dialog->findChild<QCheckBox *>("checkBox_delete_base")->setChecked(deleteBase);
                 dialog->findChild<QPushButton *>("okPushButton")->click();
                 return dialog->result();
             };
             s.editor().setOffsetElement();
         }},
        {"chamfer",
         [](Sequence &s) {
             s.m_dialogs.doubles << s.number(0.5, 15);
             s.editor().setChamferForSelection();
         }},
        {"fillet",
         [](Sequence &s) {
             s.m_dialogs.doubles << s.number(0.5, 15);
             s.editor().setFilletForSelection();
         }},
        {"spline radius",
         [](Sequence &s) {
             s.m_dialogs.doubles << s.number(0.5, 15);
             s.editor().setSplineRadiusForSelection();
         }},
        {"rotate",
         [](Sequence &s) {
             s.m_dialogs.doubles << s.number(-180, 180);
             s.editor().rotateSelection();
         }},
        {"scale",
         [](Sequence &s) {
             const double x = s.chance(20) ? -s.number(0.5, 2) : s.number(0.5, 2);
             const double y = s.number(0.5, 2);
             const bool keepRatio = s.chance(50);
             s.m_dialogs.dialogScripts << [=](QDialog *dialog) {
                 dialog->findChild<QCheckBox *>("checkBox_keep_ratio")->setChecked(keepRatio);
                 dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_x_axis")->setValue(x);
                 dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_y_axis")->setValue(y);
                 dialog->findChild<QPushButton *>("pushButton_ok")->click();
                 return dialog->result();
             };
             s.editor().scaleSelection();
         }},
        {"mirror horizontally", [](Sequence &s) { s.editor().mirrorSelecitonHorizontal(); }},
        {"mirror vertically", [](Sequence &s) { s.editor().mirrorSelecitonVertical(); }},
        {"align horizontally", [](Sequence &s) { s.editor().alignSelectionCenterHorizontal(); }},
        {"align vertically", [](Sequence &s) { s.editor().alignSelectionCenterVertical(); }},
        {"isolate", [](Sequence &s) { s.editor().setIsolateElement(); }},
        {"invert visibility", [](Sequence &s) { s.editor().setVisibilityInvertElementsAll(); }},
        {"hide", [](Sequence &s) { s.editor().setHideElement(); }},
        {"show all", [](Sequence &s) { s.editor().showAllElementsWrapper(); }},
        {"hide all", [](Sequence &s) { s.editor().hideAllElementsWrapper(); }},
        {"colour",
         [](Sequence &s) {
             s.m_dialogs.colors << QColor(s.pick(0, 255), s.pick(0, 255), s.pick(0, 255));
             s.editor().setColorForAllSelectedElements();
         }},
        {"line thickness",
         [](Sequence &s) {
             s.m_dialogs.doubles << s.number(0.5, 5);
             s.editor().setLineThicknessForAllSelectedElements();
         }},
        {"shape tool on",
         [](Sequence &s) {
             switch (s.pick(0, 3)) {
             case 0: s.editor().toggleDrawRectangularPolygons(true); break;
             case 1: s.editor().toggleDrawCircles(true); break;
             case 2: s.editor().toggleDrawArcs(true); break;
             default: s.editor().toggleDrawPolygons(true); break;
             }
         }},
        {"shape tool off", [](Sequence &s) { s.editor().setDrawShapeActive(false); }},
        {"tool press", [](Sequence &s) { s.editor().drawShapeMousePressed(s.somewhere()); }},
        {"tool drag", [](Sequence &s) { s.editor().drawShapeMouseDragged(s.somewhere()); }},
        {"tool move", [](Sequence &s) { s.editor().drawShapeMouseMoved(s.somewhere()); }},
        {"tool release", [](Sequence &s) { s.editor().drawShapeMouseReleased(s.somewhere()); }},
        {"undo", [](Sequence &s) { s.editor().undo(); }},
        {"redo", [](Sequence &s) { s.editor().redo(); }},
        {"on/off", [](Sequence &s) { s.editor().setActive(!s.editor().isActive()); }},
        {"clear or add", [](Sequence &s) { s.editor().setClearExistingGraphicsElements(s.chance(50)); }},
        {"svg out and in", [](Sequence &s) { s.svgRoundTrip(); }},
        {"new detection", [](Sequence &s) { s.newDetection(); }},
        {"same detection again", [](Sequence &s) { s.editor().setInput(s.m_inputs.back()->set); }},
        {"dock point position", [](Sequence &s) { s.editor().setSelectedPointPosition(s.somewhere()); }},
        {"dock radius", [](Sequence &s) { s.editor().setSelectedElementRadius(s.number(1, 60)); }},
        {"dock properties",
         [](Sequence &s) {
             s.editor().setSelectedElementName(QStringLiteral("part %1").arg(s.pick(1, 9)));
             s.editor().setSelectedElementLineThickness(s.number(1, 4));
             s.editor().applyPropertiesToSelectedElement();
         }},
        {"full redraw", [](Sequence &s) { s.m_harness.redrawAll(); }},
        {"spline granularity", [](Sequence &s) { s.editor().setSplineAsPolylinieGranularityValue(s.pick(1, 5)); }},
    };
};

} // namespace

class TestRandomSequences : public QObject {
    Q_OBJECT
private slots:
    // A fixed hash seed: the sets' order, and so what a step picks, is the
    // same in every run of a seed (VX_RANDOM_HASH_ORDER set: a new order in
    // every run, for runs by hand).
    void init()
    {
        vxtest::clearSettingsStore();
        if (!qEnvironmentVariableIsSet("VX_RANDOM_HASH_ORDER"))
            qSetGlobalQHashSeed(0);
    }
    void cleanup()
    {
        qSetGlobalQHashSeed(-1);
        vx::randomElementIds();
    }

    void userOperations_data();
    void userOperations();
    void replayCommandRunsFromTheRepositoryRoot();
};

// The replay line a failure prints names the program from the repository's
// root, wherever CTest ran it, through the script that keeps the user's
// settings out.
void TestRandomSequences::replayCommandRunsFromTheRepositoryRoot()
{
    const QStringList words = vxstate::replayCommand(this, 7, 12).split(QLatin1Char(' '));
    QCOMPARE(words.size(), 5);
    QCOMPARE(words.mid(0, 2), (QStringList{"VX_RANDOM_SEEDS=7:1", "VX_RANDOM_STEPS=12"}));
    const QDir root(vxpaths::testDataDir() + "/../..");
    QVERIFY2(QFileInfo(root.filePath(words[2])).isExecutable(), qPrintable(words[2]));
    QVERIFY2(QDir::isRelativePath(words[3]), qPrintable(words[3]));
    QCOMPARE(QFileInfo(root.filePath(words[3])).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    QCOMPARE(words[4], QString("TestRandomSequences::replayCommandRunsFromTheRepositoryRoot"));
}

void TestRandomSequences::userOperations_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const vxstate::RandomRun run = vxstate::randomRun(kDefaultSeeds, kDefaultSteps);
    for (quint32 seed : run.seeds)
        QTest::addRow("seed %u", seed) << seed << run.steps;
}

void TestRandomSequences::userOperations()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    // The elements' identifiers, and so their order in the sets, from the seed too.
    vx::seedElementIds(seed);
    Sequence sequence(seed);
    EditorHarness &h = sequence.harness();
    OpVecToVecDrawing &editor = sequence.editor();
    auto where = [&] {
        // The last steps; VX_RANDOM_TRACE shows all of them.
        const int step = int(sequence.log().size());
        return QStringLiteral("seed %1, step %2, after: %3\nreplay: %4")
            .arg(seed)
            .arg(step)
            .arg(sequence.log().mid(qMax(0, step - 12)).join(", "), vxstate::replayCommand(this, seed, step));
    };

    for (int step = 0; step < steps; ++step) {
        const vxstate::StepStart start = vxstate::startStep(editor);
        sequence.step();
        QVERIFY2(sequence.problem().isEmpty(), qPrintable(where() + "\n" + sequence.problem()));
        const VxGraphicsElementSet display = h.display();

        const QStringList problems = vxstate::referenceProblems(display);
        QVERIFY2(problems.isEmpty(), qPrintable(where() + "\n" + problems.mid(0, 5).join("\n")));
        QVERIFY2(vxstate::recordedItemsNotInScene(editor, h.scene) == 0, qPrintable(where()));
        QVERIFY2(vxstate::allFinite(display), qPrintable(where()));
        if (sequence.isUndoOrRedo())
            continue;

        const QList<QUuid> selected = h.selectedElementIds().values();
        const QString undoRedo = vxstate::checkUndoRedo(
            editor, start, [&] { editor.undo(); }, [&] { editor.redo(); });
        QVERIFY2(undoRedo.isEmpty(), qPrintable(where() + ": " + undoRedo));
        QVERIFY2(vxstate::recordedItemsNotInScene(editor, h.scene) == 0, qPrintable(where() + ": after redo"));
        // The redraws cleared the selection; the user's goes on.
        editor.selectItemsOfElements(selected);
    }
}

VX_REGISTER_TEST(TestRandomSequences)
#include "tst_randomsequences.moc"
