// One edit cycle of the drawing editor on a large drawing (10,000 closed
// polygons of 40 points) that leaves every element as it was: publish and
// undo snapshot, alone (the editor's own share) and in the program's wiring
// with its redraw in place and selection update until the event loop is
// idle; one undo of it, both ways; and the memory that a full history of
// 30 snapshots takes, against the working set's own size.
// BM_ProgramEdit times what the user waits for in the program's own wiring
// (pipeline model and controller with the real docks, the main scene in
// the program's view, shown at the main window's size with the whole
// drawing in view, inside a window at the main view's offset): a mirror, an
// offset, an undo, a delete, select all and one step of a point's drag,
// each until the view has painted and nothing more is pending (a paint that
// schedules another is waited for too, and the paints are counted), against
// bare Qt items of the same structure doing the same in the same run.
// BM_LargeOffset and BM_ManyCorners time Offsets the same way, the latter
// beside Clipper's own offset of the same outline.
#include <QApplication>
#include <QDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QScreen>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <random>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "docks/ViewMyDockWidget.h"
#include "drawing/QtUserDialogs.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ControllerPipeline.h"
#include "editor/DrawingGeometry.h"
#include "editor/OffsetWithProgress.h"
#include "pipeline/ModelPipeline.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <csignal>
#include <poll.h>
#include <polyclipping/clipper.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchDrawing.h"
#include "BenchMain.h"
#include "BenchProgramWiring.h"
#include "BenchShownView.h"
#include "OffsetStageHold.h"

namespace {

constexpr int kPolygons = 10000;
constexpr int kPointsPerPolygon = 40;

VxGraphicsElementSet makeDrawing() { return vxbench::scatteredPolygons(kPolygons, kPointsPerPolygon); }

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The editor alone, without scene or view: its own share of an edit.
struct EditorAlone {
    VxGraphicsElementSet input = makeDrawing();
    ModelScaleFactor scaleFactor{QStringLiteral("BenchEditor")};
    std::unique_ptr<OpVecToVecDrawing> editor;

    EditorAlone()
    {
        // Taken while off and switched on: the large-input question is not asked.
        QSettings(vx::kOrganisation, vx::kApplication).setValue("BenchDrawing_Active", false);
        editor = std::make_unique<OpVecToVecDrawing>(QStringLiteral("BenchDrawing"), &scaleFactor);
        editor->setInput(input);
        editor->setActive(true);
        QCoreApplication::processEvents();
    }
    ~EditorAlone()
    {
        editor.reset();
        vx::deleteElementSet(input);
    }
};

// Heap bytes of a full history of 30 snapshots against the working set's own size.
void BM_HistoryMemory(benchmark::State &state)
{
    for (auto _ : state) {
        VxGraphicsElementSet input = makeDrawing();
        ModelScaleFactor scaleFactor(QStringLiteral("BenchEditor"));
        QSettings(vx::kOrganisation, vx::kApplication).setValue("BenchDrawing_Active", false);

        const size_t empty = heapInUse();
        auto editor = std::make_unique<OpVecToVecDrawing>(QStringLiteral("BenchDrawing"), &scaleFactor);
        editor->setInput(input);
        editor->setActive(true);
        while (editor->getUndoMementoCount() < OpVecToVec::kMaxMementos)
            editor->showAllElementsWrapper();
        for (int i = 0; i < OpVecToVec::kMaxMementos; ++i) // every snapshot full
            editor->showAllElementsWrapper();
        const size_t full = heapInUse();

        const size_t beforeCopy = heapInUse();
        VxGraphicsElementSet copy = vx::cloneElementSet(editor->getDisplayElements());
        const size_t workingSet = heapInUse() - beforeCopy;
        vx::deleteElementSet(copy);

        const double history = static_cast<double>(full - empty) - workingSet;
        state.counters["workingSetMB"] = workingSet / 1e6;
        state.counters["historyMB"] = history / 1e6;
        state.counters["ratio"] = history / workingSet;
        editor.reset();
        vx::deleteElementSet(input);
    }
}
BENCHMARK(BM_HistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The program's wiring with the given number of polygons of 40 points.
struct ProgramWiring : vxbench::ProgramWiring {
    explicit ProgramWiring(int polygons)
        : vxbench::ProgramWiring(vxbench::scatteredPolygons(polygons, kPointsPerPolygon))
    {
    }
    explicit ProgramWiring(const VxGraphicsElementSet &drawingInput) : vxbench::ProgramWiring(drawingInput) {}
};

// One edit cycle on 10,000 polygons of 40 points: Show All over a drawing
// that is all shown, so every element stays as it was (publication, undo
// snapshot compared element by element); and an undo of it. With redraw:0
// the editor alone; with redraw:1 in the program's wiring, which redraws in
// place (every one of the 800k items kept) and updates the selection, timed
// until the event loop has nothing more to do (paints, if any, counted):
// the floor of every edit at this size. Edits that change a shape are
// BM_ProgramEdit's.
using EditorStep = std::function<void(OpVecToVecDrawing *)>;

// prepare (untimed, may be empty), then step (timed).
void timeEditorStep(benchmark::State &state, const EditorStep &prepare, const EditorStep &step)
{
    if (state.range(0) == 0) {
        EditorAlone alone;
        for (auto _ : state) {
            if (prepare) {
                state.PauseTiming();
                prepare(alone.editor.get());
                QCoreApplication::processEvents();
                state.ResumeTiming();
            }
            step(alone.editor.get());
            QCoreApplication::processEvents();
        }
        state.counters["elements"] = static_cast<double>(alone.editor->getDisplayElements().size());
        return;
    }
    ProgramWiring program(kPolygons);
    const int redrawsBefore = program.controller->getRedrawCount();
    const int paintsBefore = program.paints->count();
    bool idle = true;
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            prepare(program.drawing);
            idle = vxbench::waitUntilIdle() && idle;
            state.ResumeTiming();
        }
        step(program.drawing);
        idle = vxbench::waitUntilIdle() && idle;
    }
    if (!idle)
        state.SkipWithError("the event loop did not become idle");
    const double n = static_cast<double>(state.iterations());
    state.counters["elements"] = static_cast<double>(program.drawing->getDisplayElements().size());
    state.counters["items"] = static_cast<double>(program.scene()->items().size());
    // Per cycle, an untimed preparation's included.
    state.counters["redraws"] = static_cast<double>(program.controller->getRedrawCount() - redrawsBefore) / n;
    state.counters["paints"] = static_cast<double>(program.paints->count() - paintsBefore) / n;
}

void BM_EditCycle(benchmark::State &state)
{
    timeEditorStep(state, {}, [](OpVecToVecDrawing *editor) { editor->setVisibilityElementsAll(true); });
}
BENCHMARK(BM_EditCycle)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_Undo(benchmark::State &state)
{
    timeEditorStep(
        state, [](OpVecToVecDrawing *editor) { editor->showAllElementsWrapper(); },
        [](OpVecToVecDrawing *editor) { editor->undo(); });
}
BENCHMARK(BM_Undo)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

enum ProgramEditKind { Mirror, Offset, UndoMirror, Delete, SelectAll, DragPoint };

// The offset dialog answered with OK at once, as by a user who keeps its values.
class AcceptingDialogs : public QtUserDialogs {
public:
    int exec(QDialog *) override { return QDialog::Accepted; }
};

// What a shown window last painted, as the window system holds it.
QImage shownPicture(QWidget *window)
{
    return window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
}

// One side of the comparison: untimed preparation, the user's action
// (timed until the view has painted and is idle) and untimed clean-up.
// Untimed too: the picture on screen before the action and after the timed
// paints must differ, or the paint waited for did not show the edit.
struct Side {
    vxbench::PaintCounter *paints = nullptr;
    QWidget *window = nullptr;
    std::function<void()> prepare;
    std::function<void()> act;
    std::function<void()> after;
    bool painted = true;
    int paintsOfActions = 0;
    bool showsEdit = true;

    double run()
    {
        settle();
        if (prepare)
            prepare();
        settle();
        const int paintsBefore = paints->count();
        const QImage before = shownPicture(window);
        QElapsedTimer timer;
        timer.start();
        act();
        painted = paints->waitForIdle() && painted;
        const double seconds = timer.nsecsElapsed() / 1e9;
        paintsOfActions += paints->count() - paintsBefore;
        showsEdit = shownPicture(window) != before && showsEdit;
        if (after)
            after();
        settle();
        return seconds;
    }
    // Whatever the last step left to do, painting included.
    static void settle() { vxbench::waitUntilIdle(); }
};

// A point item the mouse hits at its own centre in the view (not covered by another item).
template <typename PointItem>
PointItem *pointUnderMouse(QGraphicsView &view, int type, QPoint *at)
{
    const QPoint centre(view.viewport()->width() / 2, view.viewport()->height() / 2);
    for (int radius = 0; radius < 400; radius += 4)
        for (QGraphicsItem *item :
             view.items(QRect(centre - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1))))
            if (item->type() == type) {
                const QPoint p = view.mapFromScene(item->scenePos());
                if (view.itemAt(p) == item) {
                    *at = p;
                    return static_cast<PointItem *>(item);
                }
            }
    return nullptr;
}

void BM_ProgramEdit(benchmark::State &state)
{
    const int polygons = static_cast<int>(state.range(0));
    const auto kind = static_cast<ProgramEditKind>(state.range(1));
    ProgramWiring program(polygons);
    vxbench::BareDrawing bare(program.input);
    vxbench::PaintCounter barePaints(bare.view.viewport());
    bare.showFitted();
    barePaints.waitForPaint();
    AcceptingDialogs dialogs;
    UserDialogs *const previousDialogs = UserDialogs::install(&dialogs);

    Side ours;
    ours.paints = program.paints.get();
    ours.window = program.view->window();
    Side peer;
    peer.paints = &barePaints;
    peer.window = bare.view.window();
    QPoint ourPress, barePress;
    int step = 4;
    switch (kind) {
    case Mirror:
        ours.prepare = [&] { program.selectOnePolygon(); };
        ours.act = [&] { program.drawing->mirrorSelecitonHorizontal(); };
        peer.act = [&] { bare.mirror(0); };
        break;
    case Offset:
        ours.prepare = [&] { program.selectOnePolygon(); };
        ours.act = [&] { program.drawing->setOffsetElement(); };
        peer.act = [&] { bare.addOffset(0, 10.0); };
        break;
    case UndoMirror:
        ours.prepare = [&] {
            program.selectOnePolygon();
            program.drawing->mirrorSelecitonHorizontal();
        };
        ours.act = [&] { program.drawing->undo(); };
        peer.prepare = [&] { bare.mirror(0); };
        peer.act = [&] { bare.mirror(0); };
        break;
    case Delete:
        ours.prepare = [&] { program.selectOnePolygon(); };
        ours.act = [&] { program.drawing->deleteElement(); };
        ours.after = [&] { program.drawing->undo(); };
        peer.act = [&] { bare.remove(0); };
        break;
    case SelectAll:
        ours.act = [&] { program.drawing->selectAllElements(); };
        ours.after = [&] { program.scene()->clearSelection(); };
        peer.act = [&] { bare.selectAll(); };
        peer.after = [&] { bare.scene.clearSelection(); };
        break;
    case DragPoint: {
        // Pressed once; each step moves the point a few pixels to and fro.
        if (!pointUnderMouse<VxGraphicsItemPoint>(*program.view, VxGraphicsItemPoint::Type, &ourPress) ||
            !pointUnderMouse<vxbench::BareDrawing::Point>(bare.view, QGraphicsEllipseItem::Type, &barePress)) {
            state.SkipWithError("no point to drag");
            UserDialogs::install(previousDialogs);
            return;
        }
        vxbench::sendMouse(*program.view, QEvent::MouseButtonPress, ourPress);
        vxbench::sendMouse(bare.view, QEvent::MouseButtonPress, barePress);
        ours.act = [&] { vxbench::sendMouse(*program.view, QEvent::MouseMove, ourPress + QPoint(step, 0)); };
        peer.act = [&] { vxbench::sendMouse(bare.view, QEvent::MouseMove, barePress + QPoint(step, 0)); };
        ours.after = peer.after = [] {};
        break;
    }
    }

    double oursSeconds = 0.0;
    double bareSeconds = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0.0;
        double b = 0.0;
        if (oursFirst) {
            o = ours.run();
            b = peer.run();
        } else {
            b = peer.run();
            o = ours.run();
        }
        oursFirst = !oursFirst;
        step = -step;
        oursSeconds += o;
        bareSeconds += b;
        state.SetIterationTime(o);
    }
    if (kind == DragPoint) {
        vxbench::sendMouse(*program.view, QEvent::MouseButtonRelease, ourPress + QPoint(step, 0));
        vxbench::sendMouse(bare.view, QEvent::MouseButtonRelease, barePress + QPoint(step, 0));
    }
    if (!ours.painted || !peer.painted)
        state.SkipWithError("a view did not paint after the action");
    else if (!ours.showsEdit || !peer.showsEdit)
        state.SkipWithError("a view painted, but the picture on screen did not change");
    const double n = static_cast<double>(state.iterations());
    state.counters["op_ms"] = oursSeconds / n * 1e3;
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio"] = oursSeconds / bareSeconds;
    state.counters["paints"] = ours.paintsOfActions / n;
    state.counters["bare_paints"] = peer.paintsOfActions / n;
    state.counters["items"] = static_cast<double>(program.scene()->items().size());
    UserDialogs::install(previousDialogs);
}
BENCHMARK(BM_ProgramEdit)
    ->ArgNames({"polygons", "edit"})
    ->ArgsProduct({{1000, 5000, 10000}, {Mirror, Offset, UndoMirror, Delete, SelectAll, DragPoint}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// The commands on a selection of one closed outline of many points (a
// traced contour), all of it selected, in the program's wiring: from the
// command until the view has painted and nothing more is pending. Each
// should cost about its size: the figures at 10,000 and 30,000 points
// differ by about three times, not nine.
enum SelectionCommand { DeletePoints, DeleteElements, Cut, Copy, Paste, UndoWithSelection, RedoWithSelection,
                        SelectWhole, Invert };

VxGraphicsElementSet oneOutline(int points)
{
    VxGraphicsElementSet set;
    QList<VxGraphicsElementPoint *> corners;
    for (int i = 0; i < points; ++i) {
        const double a = 2.0 * M_PI * i / points;
        corners << new VxGraphicsElementPoint(QPointF(2500 + 1600 * std::cos(a), 1750 + 1600 * std::sin(a)));
        set.insert(corners.last()->getId(), corners.last());
    }
    auto *outline = new VxGraphicsElementPolygon(corners, true, Qt::red, 1.0, false, QString(), QString());
    set.insert(outline->getId(), outline);
    return set;
}

void BM_SelectionCommand(benchmark::State &state)
{
    const int points = static_cast<int>(state.range(0));
    const auto command = static_cast<SelectionCommand>(state.range(1));
    ProgramWiring program(oneOutline(points));
    OpVecToVecDrawing *drawing = program.drawing;
    auto selectAll = [drawing] { drawing->selectAllElements(); };
    auto undo = [drawing] { drawing->undo(); };
    auto deselect = [&program] { program.scene()->clearSelection(); };
    std::function<void()> prepare = selectAll;
    std::function<void()> act;
    std::function<void()> after = undo;
    bool paints = true; // a copy changes nothing on screen
    switch (command) {
    case DeletePoints: act = [drawing] { drawing->deletePoint(); }; break;
    case DeleteElements: act = [drawing] { drawing->deleteElement(); }; break;
    case Cut: act = [drawing] { drawing->cutElement(); }; break;
    case Copy:
        act = [drawing] { drawing->copyElement(); };
        after = deselect;
        paints = false;
        break;
    case Paste:
        prepare = [&] {
            selectAll();
            drawing->copyElement();
            deselect();
        };
        act = [drawing] { drawing->pasteElement(); };
        break;
    case UndoWithSelection:
        prepare = [&] {
            selectAll();
            drawing->mirrorSelecitonHorizontal();
            selectAll();
        };
        act = undo;
        after = {};
        break;
    case RedoWithSelection:
        prepare = [&] {
            selectAll();
            drawing->mirrorSelecitonHorizontal();
            drawing->undo();
            selectAll();
        };
        act = [drawing] { drawing->redo(); };
        break;
    case SelectWhole:
        prepare = {};
        act = selectAll;
        after = deselect;
        break;
    case Invert:
        prepare = {};
        act = [drawing] { drawing->invertSelection(); };
        after = deselect;
        break;
    }
    bool painted = true;
    double commandSeconds = 0;
    int paintCount = 0;
    for (auto _ : state) {
        if (prepare)
            prepare();
        vxbench::waitUntilIdle();
        const int paintsBefore = program.paints->count();
        QElapsedTimer timer;
        timer.start();
        act();
        commandSeconds += timer.nsecsElapsed() / 1e9;
        painted = (paints ? program.paints->waitForIdle() : vxbench::waitUntilIdle()) && painted;
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        paintCount += program.paints->count() - paintsBefore;
        if (after)
            after();
        vxbench::waitUntilIdle();
    }
    if (!painted)
        state.SkipWithError("the view did not paint after the command");
    state.counters["elements"] = static_cast<double>(drawing->getDisplayElements().size());
    // The command's own call, before the view's share of the work.
    state.counters["command_ms"] = commandSeconds / state.iterations() * 1e3;
    state.counters["paints"] = static_cast<double>(paintCount) / state.iterations();
}
BENCHMARK(BM_SelectionCommand)
    ->ArgNames({"points", "command"})
    ->ArgsProduct({{10000, 30000},
                   {DeletePoints, DeleteElements, Cut, Copy, Paste, UndoWithSelection, RedoWithSelection, SelectWhole,
                    Invert}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Offset of one 40-unit square by the largest kinds of value the dialog
// takes (100,000 and 999,999.99) in every export unit and join, at scale
// factor 1 and at 1e-6 (the smallest the tool bar takes), and by 10 as the
// ordinary offset beside them: in the program's wiring, the Drawing layer in
// its view shown at the main view's size, from the user's OK until the view
// has painted the result (or the refusal of a result no drawing can hold).
// A round join used to make about 4.4 * sqrt(1000 * distance) points per
// turn: 140,158 points in 12 s for 999,999.99 pixels, and gigabytes for
// 100,000 metres.
void BM_LargeOffset(benchmark::State &state)
{
    static const double kValues[] = {10.0, 100000.0, 999999.99};
    static const double kScaleFactors[] = {1.0, 1e-6};
    const int unit = static_cast<int>(state.range(0));
    const double value = kValues[state.range(1)];
    const int join = static_cast<int>(state.range(2));
    const double factor = kScaleFactors[state.range(3)];
    VxGraphicsElementSet input;
    QList<VxGraphicsElementPoint *> corners;
    for (const QPointF &p : {QPointF(0, 0), QPointF(40, 0), QPointF(40, 40), QPointF(0, 40)}) {
        corners << new VxGraphicsElementPoint(p);
        input.insert(corners.last()->getId(), corners.last());
    }
    auto *square = new VxGraphicsElementPolygon(corners, true, Qt::red, 1.0, false, QString(), QString());
    input.insert(square->getId(), square);

    ProgramWiring program(input);
    ModelScaleFactor *scaleFactor = program.model->getScaleFactor();
    scaleFactor->setScaleFactor(factor);
    scaleFactor->setExportUnit(unit);
    program.drawing->setOffsetValue(value);
    program.drawing->setOffsetPushButtonSelection(join);
    AcceptingDialogs dialogs;
    UserDialogs *const previousDialogs = UserDialogs::install(&dialogs);
    vxbench::waitUntilIdle();

    int points = 0;
    int refused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.selectOnePolygon();
        program.paints->waitForIdle();
        const int before = program.drawing->getDisplayElements().size();
        state.ResumeTiming();
        program.drawing->setOffsetElement();
        // A refused offset changes nothing, so nothing is painted.
        const int added = program.drawing->getDisplayElements().size() - before;
        if (added > 0)
            program.paints->waitForIdle();
        else
            vxbench::waitUntilIdle();
        state.PauseTiming();
        if (added > 0) {
            points = added - 1; // one polygon and its points
            program.drawing->undo();
        } else {
            ++refused;
        }
        state.ResumeTiming();
    }
    state.counters["points"] = points;
    state.counters["refused"] = refused > 0 ? 1 : 0;
    state.counters["distance"] = value / scaleFactor->getScaleFactorInExportUnit();
    UserDialogs::install(previousDialogs);
}
BENCHMARK(BM_LargeOffset)
    ->ArgNames({"unit", "value", "join", "factor"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Offset of outlines with many corners (BM_ManyCorners): a star (spikes of
// radius 200 between corners at 100, so every other corner turns almost all
// the way back), a gear (square teeth, four corners each) or a star whose
// corners go three times around its centre (an outline that crosses itself
// everywhere), of 500, 2,000, 10,000 and 20,000 corners, by 1, 10 and
// 100,000 in every export unit, round or sharp. Timed in the program's
// wiring: from the user's OK until the view has painted the result, with the
// heap's peak above where it started; the offset alone (the worker's call,
// no window); then the same offset cancelled half way (when it runs long
// enough for its progress dialog to show): from the click on Cancel until
// the worker is idle. Beside it, in the same run, Clipper's own offset of
// the same outline (one ClipperOffset call, as the program made before,
// with the same arc tolerance) with its heap's peak: in a child process,
// since it cannot be stopped, ended after kPeerLimitS.
QVector<QPointF> manyCornerOutline(int shape, int corners)
{
    QVector<QPointF> points;
    if (shape != 1) {
        const int turns = shape == 2 ? 3 : 1;
        for (int i = 0; i < corners; ++i) {
            const double a = 2.0 * M_PI * ((static_cast<long long>(i) * turns) % corners) / corners;
            const double r = i % 2 ? (shape == 2 ? 150.0 : 100.0) : 200.0;
            points << QPointF(r * std::cos(a), r * std::sin(a));
        }
        return points;
    }
    const int teeth = std::max(1, corners / 4);
    const double radii[] = {100.0, 200.0, 200.0, 100.0};
    for (int t = 0; t < teeth; ++t)
        for (int k = 0; k < 4; ++k) {
            const double a = 2.0 * M_PI / teeth * (t + 0.25 * k);
            points << QPointF(radii[k] * std::cos(a), radii[k] * std::sin(a));
        }
    return points;
}

// Highest heap in use while it runs, sampled every millisecond.
class HeapPeak {
public:
    HeapPeak() : m_start(heapInUse()), m_peak(m_start), m_thread([this] {
        while (!m_stop) {
            m_peak = std::max(m_peak.load(), heapInUse());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    })
    {
    }
    // Bytes above the start.
    double stop()
    {
        m_stop = true;
        m_thread.join();
        m_peak = std::max(m_peak.load(), heapInUse());
        return static_cast<double>(m_peak.load()) - static_cast<double>(m_start);
    }

private:
    size_t m_start;
    std::atomic<size_t> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

constexpr int kPeerLimitS = 60;

// Clipper's own offset of the outline as the program hands it over, in a
// child process ended after kPeerLimitS: seconds (negative when ended) and
// the child's heap peak in bytes.
struct PeerFigures {
    double seconds = -1.0;
    double peak = 0.0;
    int points = 0;
};
PeerFigures clipperOwnOffset(const QVector<QPointF> &outline, int join, double distance)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        ClipperLib::Path path;
        for (const QPointF &p : outline)
            path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(p.x() * 1000.0),
                                                static_cast<ClipperLib::cInt>(p.y() * 1000.0)));
        const double delta = distance * 1000.0;
        const double step = vx::geometry::offsetArcStep(outline, vx::geometry::OffsetKind::Closed, distance);
        HeapPeak heap;
        QElapsedTimer timer;
        timer.start();
        ClipperLib::ClipperOffset offset;
        offset.MiterLimit = 5.0;
        offset.ArcTolerance = std::max(0.25, std::abs(delta) * (1.0 - std::cos(step / 2.0)));
        offset.AddPath(path, join == 1 ? ClipperLib::jtRound : ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        offset.Execute(solution, delta);
        PeerFigures f;
        f.seconds = timer.nsecsElapsed() / 1e9;
        f.peak = heap.stop();
        for (const ClipperLib::Path &p : solution)
            f.points += static_cast<int>(p.size());
        const ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == sizeof f ? 0 : 1);
    }
    ::close(fds[1]);
    PeerFigures f;
    pollfd wait{fds[0], POLLIN, 0};
    if (child > 0 && poll(&wait, 1, kPeerLimitS * 1000) == 1 && read(fds[0], &f, sizeof f) == sizeof f) {
        waitpid(child, nullptr, 0);
    } else if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        f = {};
        f.seconds = -kPeerLimitS;
    }
    ::close(fds[0]);
    return f;
}

void BM_ManyCorners(benchmark::State &state)
{
    static const double kValues[] = {1.0, 10.0, 100000.0};
    const int shape = static_cast<int>(state.range(0));
    const int corners = static_cast<int>(state.range(1));
    const double value = kValues[state.range(2)];
    const int unit = static_cast<int>(state.range(3));
    const int join = static_cast<int>(state.range(4));
    const QVector<QPointF> outlinePoints = manyCornerOutline(shape, corners);
    ProgramWiring program(vxtest::polygonOf(outlinePoints));
    ModelScaleFactor *scaleFactor = program.model->getScaleFactor();
    scaleFactor->setScaleFactor(1.0);
    scaleFactor->setExportUnit(unit);
    program.drawing->setOffsetValue(value);
    program.drawing->setOffsetPushButtonSelection(join);
    const double distance = value / scaleFactor->getScaleFactorInExportUnit();
    AcceptingDialogs dialogs;
    UserDialogs *const previousDialogs = UserDialogs::install(&dialogs);
    vxbench::waitUntilIdle();

    double seconds = 0.0;
    double peak = 0.0;
    int resultPoints = 0;
    bool painted = true;
    for (auto _ : state) {
        program.selectOnePolygon();
        program.paints->waitForIdle();
        const int before = program.drawing->getDisplayElements().size();
        HeapPeak heap;
        QElapsedTimer timer;
        timer.start();
        program.drawing->setOffsetElement();
        const int added = program.drawing->getDisplayElements().size() - before;
        if (added > 0)
            painted = program.paints->waitForIdle() && painted;
        const double s = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        seconds += s;
        peak = std::max(peak, heap.stop());
        resultPoints = std::max(0, added - 1);
        if (added > 0)
            program.drawing->undo();
    }
    const double n = static_cast<double>(state.iterations());
    seconds /= n;

    // The offset alone, as the worker makes it, for a like comparison with
    // Clipper's own call.
    QElapsedTimer alone;
    alone.start();
    const QVector<QVector<QPointF>> made =
        vx::geometry::offsetOutline(outlinePoints, vx::geometry::OffsetKind::Closed, join, distance);
    const double offsetAlone = alone.nsecsElapsed() / 1e9;

    // Cancelled half way through the work, once the progress dialog shows:
    // from the click until the worker is idle.
    double cancelToIdle = -1.0;
    if (offsetAlone > 2.0 * vx::geometry::kOffsetProgressDelayMs / 1000.0) {
        program.selectOnePolygon();
        program.paints->waitForIdle();
        QElapsedTimer started;
        QElapsedTimer clicked;
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            QProgressDialog *dialog = vxtest::shownProgressDialog();
            if (clicked.isValid() || !dialog || started.nsecsElapsed() / 1e9 < offsetAlone / 2)
                return;
            clicked.start();
            dialog->findChild<QPushButton *>()->click(); // as the user does: cancel() alone stops nothing
        });
        // The worker's last report after the click: where it stopped.
        std::atomic<qint64> stoppedAt{-1};
        vx::geometry::setOffsetStepObserver([&](vx::geometry::OffsetStage) {
            if (clicked.isValid())
                stoppedAt = clicked.nsecsElapsed();
        });
        started.start();
        cancel.start(5);
        program.drawing->setOffsetElement();
        const double returned = clicked.isValid() ? clicked.nsecsElapsed() / 1e9 : -1.0;
        QThreadPool::globalInstance()->waitForDone();
        if (clicked.isValid())
            cancelToIdle = clicked.nsecsElapsed() / 1e9;
        vx::geometry::setOffsetStepObserver({});
        cancel.stop();
        vxbench::waitUntilIdle();
        state.counters["cancel_window_back_ms"] = returned * 1e3;
        state.counters["cancel_worker_stop_ms"] = stoppedAt / 1e6;
    }
    const PeerFigures peer = clipperOwnOffset(outlinePoints, join, distance);

    state.counters["corners"] = static_cast<double>(outlinePoints.size());
    state.counters["distance"] = distance;
    state.counters["ours_ms"] = seconds * 1e3;
    state.counters["ours_points"] = resultPoints;
    state.counters["ours_peakMB"] = peak / 1e6;
    state.counters["offset_alone_ms"] = offsetAlone * 1e3;
    state.counters["offset_alone_paths"] = made.size();
    state.counters["cancel_to_idle_ms"] = cancelToIdle * 1e3;
    state.counters["clipper_ms"] = peer.seconds * 1e3; // negative: ended unfinished after that long
    state.counters["clipper_points"] = peer.points;
    state.counters["clipper_peakMB"] = peer.peak / 1e6;
    if (!painted)
        state.SkipWithError("the view did not become idle");
    UserDialogs::install(previousDialogs);
}
BENCHMARK(BM_ManyCorners)
    ->ArgNames({"shape", "corners", "value", "unit", "round"})
    ->ArgsProduct({{0, 1, 2}, {500, 2000, 10000, 20000}, {0, 1, 2}, {0, 1, 2, 3, 4}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
