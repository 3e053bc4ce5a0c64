// The result of an Offset of a 10,000-corner outline, shown in the
// program's view zoomed to fit (its markers and edges tens of pixels wide):
// the window's event loop goes on while its items are made and painted.
// The editor makes them a step of items at a time, the view paints them in
// steps of bounded work, and a timer of the event loop fires between every
// two steps of either; counted by items, work and events, not by the clock.
// Select all while items are still to be made selects every one of them.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QPushButton>
#include <QTimer>

#include "EditorHarness.h"
#include "OffsetStageHold.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/SceneIndexDepth.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxStepwiseItemPaint.h"

using namespace edtest;

namespace {

class SceneController : public ControllerGraphicsViewVX {
public:
    explicit SceneController(QGraphicsScene *scene) : m_scene(scene) {}
    void dragEnterEvent(QDragEnterEvent *) override {}
    void dropEvent(QDropEvent *) override {}
    void rightMouseClickReleaseEvent(QMouseEvent *, QPointF) override {}
    void redrawGraphicsScene() override {}
    QGraphicsScene *getGraphicsScene() override { return m_scene; }

private:
    QGraphicsScene *m_scene;
};

// Each paint of the view's items, and the turns of the event loop from its
// start to the start of the next paint.
struct PaintRecord {
    VxStepwiseItemPaint::Step step;
    int turnsAfter = 0;
};

class PaintLog : public QObject {
public:
    PaintLog(ViewGraphicsViewVX *view, const int *turns) : m_view(view), m_turns(turns)
    {
        view->viewport()->installEventFilter(this);
    }
    // Adds the last paint once no further one is due.
    QVector<PaintRecord> finish()
    {
        if (m_painting)
            records.append({m_view->getLastPaintStep(), *m_turns - m_turnsAtStart});
        m_painting = false;
        return records;
    }
    int paints() const { return records.size() + (m_painting ? 1 : 0); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Before the view paints: the step it reports is the previous paint's.
        if (event->type() == QEvent::Paint) {
            if (m_painting)
                records.append({m_view->getLastPaintStep(), *m_turns - m_turnsAtStart});
            m_painting = true;
            m_turnsAtStart = *m_turns;
        }
        return false;
    }

private:
    ViewGraphicsViewVX *m_view;
    const int *m_turns;
    QVector<PaintRecord> records;
    bool m_painting = false;
    int m_turnsAtStart = 0;
};

} // namespace

class TestOffsetDisplay : public QObject {
    Q_OBJECT
private slots:
    void init() { clearSettings(); }
    void indexDepthFitsTheMarkers_data();
    void indexDepthFitsTheMarkers();
    void eventLoopRunsWhileTheResultIsShown();
    void selectAllReachesItemsNotMadeYet();
};

void TestOffsetDisplay::indexDepthFitsTheMarkers_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<double>("extent");
    QTest::addColumn<double>("cell");
    QTest::addColumn<int>("depth");
    // Qt's own: log2 of the count, at least 5.
    QTest::newRow("large drawing, Qt's depth") << 52000 << 4000.0 << 6.0 << 16;
    QTest::newRow("few items, at least 5") << 10 << 4000.0 << 6.0 << 5;
    // 80 units of 6-unit markers: cells of 10 units, three halvings a side.
    QTest::newRow("dense small outline") << 52000 << 80.0 << 6.0 << 6;
    QTest::newRow("smaller than a marker") << 52000 << 4.0 << 6.0 << 1;
    QTest::newRow("no extent yet") << 52000 << 0.0 << 6.0 << 16;
}

void TestOffsetDisplay::indexDepthFitsTheMarkers()
{
    QFETCH(int, items);
    QFETCH(double, extent);
    QFETCH(double, cell);
    QFETCH(int, depth);
    QCOMPARE(vx::sceneIndexDepth(items, extent, cell), depth);
}

void TestOffsetDisplay::eventLoopRunsWhileTheResultIsShown()
{
    const QVector<QPointF> outline = vxtest::spikes(10000, 20, 40);
    Drawing input;
    QList<VxGraphicsElementPoint *> points;
    for (const QPointF &p : outline)
        points << input.point(p.x(), p.y());
    input.polygon(points, false);
    EditorHarness h;
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes; // shown in spite of its size
    h.editor->setInput(input.set);
    SceneController controller(&h.scene);
    ViewGraphicsViewVX view(&controller, &h.scaleFactor, QStringLiteral("OffsetDisplayTest"), true, false, false,
                            false);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.zoomToFit();
    QVERIFY(h.waitForItems());
    h.selectAt((outline.at(0) + outline.at(1)) / 2, VxGraphicsItemPolygonLine::Type);
    // The drawing as it was, made and painted whole before the offset.
    view.viewport()->update();
    QTRY_VERIFY_WITH_TIMEOUT(view.getLastPaintStep().frameComplete, 120000);

    dialogs.dialogScripts << [](QDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(1.0);
        dialog->findChild<QPushButton *>("jtMinterPushButton")->click();
        dialog->findChild<QCheckBox *>("checkBox_delete_base")->setChecked(false);
        dialog->findChild<QPushButton *>("okPushButton")->click();
        return dialog->result();
    };
    const int before = h.display().size();
    const int itemsBefore = h.scene.items().size();
    h.editor->setOffsetElement();
    const int resultPoints = h.display().size() - before - 1;
    QVERIFY2(resultPoints >= 10000, qPrintable(QString::number(resultPoints)));
    // The command made a step of the result's items; the rest come
    // through the event loop.
    QVERIFY(h.editor->hasPendingSceneItems());
    QVERIFY2(h.scene.items().size() - itemsBefore <= VxElementItemCache::kStepItems,
             qPrintable(QString::number(h.scene.items().size() - itemsBefore)));

    // From here the view shows the result: every turn of the event loop
    // and every paint of the items are noted until the frame is whole, and
    // the items made between two turns.
    int turns = 0;
    int largestGrowth = 0;
    int lastCount = h.scene.items().size();
    QTimer loop;
    QObject::connect(&loop, &QTimer::timeout, [&] {
        ++turns;
        const int count = h.scene.items().size();
        largestGrowth = std::max(largestGrowth, count - lastCount);
        lastCount = count;
    });
    loop.start(0);
    PaintLog log(&view, &turns);
    view.viewport()->update();
    QElapsedTimer bound; // only a runaway reaches it
    bound.start();
    while (!(log.paints() > 0 && view.getLastPaintStep().frameComplete && !h.editor->hasPendingSceneItems()) &&
           bound.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    const QVector<PaintRecord> records = log.finish();
    QVERIFY2(!records.isEmpty() && records.last().step.frameComplete, "the result was painted whole");

    // Painted in several steps, each within a step's work (but for a single
    // item or a single row of pixels, the least a step paints), with a turn
    // of the event loop after every step but the last.
    const double budget = VxStepwiseItemPaint::kStepWork;
    int painted = 0;
    for (int i = 0; i < records.size(); ++i) {
        const VxStepwiseItemPaint::Step &step = records.at(i).step;
        QVERIFY2(step.items <= 1 || step.oneRow || (step.work <= step.budget && step.budget <= budget),
                 qPrintable(QString("paint %1 painted %2 items, work %3 of %4")
                                .arg(i)
                                .arg(step.items)
                                .arg(step.work)
                                .arg(step.budget)));
        if (i + 1 < records.size())
            QVERIFY2(records.at(i).turnsAfter > 0,
                     qPrintable(QString("no turn of the event loop between paints %1 and %2").arg(i).arg(i + 1)));
        painted += step.items;
    }
    QVERIFY2(records.size() > 2, qPrintable(QString::number(records.size())));
    QVERIFY(painted >= 2 * resultPoints); // its edges and markers, at least
    // Every item made, a step at most between two turns of the event loop.
    QCOMPARE(h.scene.items().size(), itemsBefore + 2 * resultPoints);
    QVERIFY2(largestGrowth <= VxElementItemCache::kStepItems, qPrintable(QString::number(largestGrowth)));
}

void TestOffsetDisplay::selectAllReachesItemsNotMadeYet()
{
    // More points than a step of items, each a marker of its own.
    Drawing input;
    const int count = VxElementItemCache::kStepItems * 2 + 7;
    for (int i = 0; i < count; ++i)
        input.point(i % 100, i / 100);
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes; // shown in spite of its size
    EditorHarness h;
    h.editor->setInput(input.set);
    QVERIFY(h.editor->hasPendingSceneItems());
    QVERIFY(h.scene.items().size() < count); // not all of them made yet

    h.editor->selectAllElements();
    QVERIFY(!h.editor->hasPendingSceneItems());
    QCOMPARE(h.itemsOfType(VxGraphicsItemPoint::Type).size(), count);
    QCOMPARE(h.scene.selectedItems().size(), count);
    QCOMPARE(h.selectedElementIds().size(), count);
}

VX_REGISTER_TEST(TestOffsetDisplay)
#include "tst_offsetdisplay.moc"
