// Redraw cost of a large drawing in the graphics view, each step apart:
// building the interactive items of 5,000 closed polygons of 40 points each;
// clearing a scene whose items Qt has not processed yet, with Qt's own
// clear (quadratic, so on smaller drawings) against vx::clearScene; one
// whole redraw (clear and build) until the shown view has painted, against
// bare Qt items doing the same; and painting the whole drawing in the
// program's view, shown at the main window's size, against the same drawing
// as bare Qt items in a plain view with the program's settings.
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <benchmark/benchmark.h>
#include <random>

#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/SceneClearing.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsItemPointSprite.h"

#include "BenchCompare.h"
#include "BenchDrawing.h"
#include "BenchMain.h"
#include "BenchShownView.h"

namespace {

constexpr int kPolygons = 5000;
constexpr int kPointsPerPolygon = 40;

VxGraphicsElementSet makeDrawing() { return vxbench::scatteredPolygons(kPolygons, kPointsPerPolygon); }

void addInteractiveItems(const VxGraphicsElementSet &set, QGraphicsScene &scene)
{
    for (VxGraphicsElement *e : set)
        e->addInteractiveItemsToScene(&scene, 20);
}

class Controller : public QObject, public ControllerGraphicsViewVX {
public:
    void dragEnterEvent(QDragEnterEvent *) override {}
    void dropEvent(QDropEvent *) override {}
    void rightMouseClickReleaseEvent(QMouseEvent *, QPointF) override {}
    void redrawGraphicsScene() override {}
    QGraphicsScene *getGraphicsScene() override { return &scene; }
    QGraphicsScene scene;
};

void BM_BuildInteractiveItems(benchmark::State &state)
{
    VxGraphicsElementSet set = makeDrawing();
    for (auto _ : state) {
        QGraphicsScene scene;
        addInteractiveItems(set, scene);
        benchmark::DoNotOptimize(scene.items().size());
        state.PauseTiming();
        vx::clearScene(&scene);
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(kPolygons * kPointsPerPolygon * 2);
    vx::deleteElementSet(set);
}
BENCHMARK(BM_BuildInteractiveItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// Clearing right after building, before the event loop ran: Qt's clear
// (arg 0) against vx::clearScene (arg 1).
void BM_ClearFreshScene(benchmark::State &state)
{
    VxGraphicsElementSet set = vxbench::scatteredPolygons(static_cast<int>(state.range(0)), kPointsPerPolygon);
    const bool polishFirst = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        QGraphicsScene scene;
        addInteractiveItems(set, scene);
        state.ResumeTiming();
        if (polishFirst)
            vx::clearScene(&scene);
        else
            scene.clear();
    }
    state.counters["items"] = static_cast<double>(state.range(0) * kPointsPerPolygon * 2);
    vx::deleteElementSet(set);
}
BENCHMARK(BM_ClearFreshScene)
    ->ArgNames({"polygons", "polishFirst"})
    ->ArgsProduct({{250, 500, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One whole redraw, as when the shown layer changes: the drawing's items
// removed and built again until the program's view, shown like the main
// view with the whole drawing in view, has painted and nothing more is
// pending; against bare Qt items of the same structure cleared and built
// again in a plain view shown alike, in alternating order. (An edit redraws
// in place instead: BM_ProgramEdit in bench_editor.)
void BM_Redraw(benchmark::State &state)
{
    VxGraphicsElementSet set = makeDrawing();
    Controller controller;
    addInteractiveItems(set, controller.scene);
    ModelScaleFactor scaleFactor("BenchView");
    ViewGraphicsViewVX view(&controller, &scaleFactor, "BenchView", true, false, false, false);
    vxbench::PaintCounter paints(view.viewport());
    vxbench::showLikeMainView(view);
    view.zoomToFit();
    vxbench::BareDrawing bare(set);
    vxbench::PaintCounter barePaints(bare.view.viewport());
    bare.showFitted();
    if (!vxbench::waitUntilIdle()) {
        state.SkipWithError("the views did not become idle after their first paint");
        return;
    }
    bool idle = true;
    vxbench::compare(
        state,
        [&] {
            vx::clearScene(&controller.scene);
            addInteractiveItems(set, controller.scene);
            idle = paints.waitForIdle() && idle;
        },
        [&] {
            bare.rebuild(set);
            idle = barePaints.waitForIdle() && idle;
        });
    if (!idle)
        state.SkipWithError("a view did not paint");
    state.counters["items"] = static_cast<double>(controller.scene.items().size());
    vx::clearScene(&controller.scene);
    vx::deleteElementSet(set);
}
BENCHMARK(BM_Redraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// One repaint of the shown view with the whole drawing in view, until it
// is idle, ours and the bare peer in alternating order. The first paint, which also builds
// the scene's index, is not counted.
void BM_PaintMainView(benchmark::State &state)
{
    VxGraphicsElementSet set = makeDrawing();
    Controller controller;
    addInteractiveItems(set, controller.scene);
    ModelScaleFactor scaleFactor("BenchView");
    ViewGraphicsViewVX view(&controller, &scaleFactor, "BenchView", true, false, false, false);
    vxbench::PaintCounter paints(view.viewport());
    vxbench::showLikeMainView(view);
    view.zoomToFit();
    view.viewport()->repaint();
    vxbench::BareDrawing bare(set);
    vxbench::PaintCounter barePaints(bare.view.viewport());
    bare.showFitted();
    bare.view.viewport()->repaint();
    // Both painted just now (repaint is synchronous): only what that left.
    if (!vxbench::waitUntilIdle()) {
        state.SkipWithError("the views did not become idle after their first paint");
        return;
    }
    const quint64 fallbacksBefore = VxGraphicsItemPointSprite::fallbacks();
    bool idle = true;
    vxbench::compare(
        state,
        [&] {
            view.viewport()->update();
            idle = paints.waitForIdle() && idle;
        },
        [&] {
            bare.view.viewport()->update();
            idle = barePaints.waitForIdle() && idle;
        });
    if (!idle)
        state.SkipWithError("a view did not paint");
    // Markers drawn the slow way per paint (none when the view's offset is handled).
    state.counters["slow_markers"] =
        static_cast<double>(VxGraphicsItemPointSprite::fallbacks() - fallbacksBefore) / state.iterations();
    state.counters["items"] = static_cast<double>(controller.scene.items().size());
    vx::clearScene(&controller.scene);
    vx::deleteElementSet(set);
}
BENCHMARK(BM_PaintMainView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
