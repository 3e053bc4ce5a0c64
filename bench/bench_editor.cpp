// One edit cycle of the drawing editor on a large drawing (10,000 closed
// polygons of 40 points): publish, undo snapshot and, as the pipeline wires
// it, the redraw of the editor's interactive items with the selection
// update; the same without a scene (the editor's own share); one undo; and
// the memory that a full history of 30 snapshots takes, against the working
// set's own size; and selecting everything.
#include <QApplication>
#include <QGraphicsScene>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <random>

#include "drawing/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "editor/OpVecToVecDrawing.h"

#include <QSettings>

#include "BenchDrawing.h"
#include "BenchMain.h"

namespace {

constexpr int kPolygons = 10000;
constexpr int kPointsPerPolygon = 40;

VxGraphicsElementSet makeDrawing() { return vxbench::scatteredPolygons(kPolygons, kPointsPerPolygon); }

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The editor as the main pipeline wires it: the display stream redraws the
// scene (signals blocked) and then updates the selection.
struct EditorInPipeline {
    VxGraphicsElementSet input = makeDrawing();
    ModelScaleFactor scaleFactor{QStringLiteral("BenchEditor")};
    QGraphicsScene scene;
    std::unique_ptr<OpVecToVecDrawing> editor;
    rx::Subscription redraw;

    explicit EditorInPipeline(bool withScene)
    {
        // Taken while off and switched on: the large-input question is not asked.
        QSettings(vx::kOrganisation, vx::kApplication).setValue("BenchDrawing_Active", false);
        editor = std::make_unique<OpVecToVecDrawing>(QStringLiteral("BenchDrawing"), &scaleFactor);
        if (withScene)
            redraw = editor->getObservableDisplayElements().subscribe([this](const VxGraphicsElementSet &) {
                scene.blockSignals(true);
                scene.clear();
                editor->addToScene(&scene, 20);
                scene.blockSignals(false);
                editor->updateSelection(&scene);
            });
        if (withScene)
            QObject::connect(&scene, &QGraphicsScene::selectionChanged, [this] { editor->updateSelection(&scene); });
        editor->setInput(input);
        editor->setActive(true);
        settle();
    }
    // Back in the event loop between two user actions: the scene polishes
    // its new items (until then, removing an item costs a walk over all).
    void settle() { QCoreApplication::processEvents(); }
    ~EditorInPipeline()
    {
        redraw.unsubscribe();
        scene.disconnect();
        scene.clear();
        editor.reset();
        vx::deleteElementSet(input);
    }
};

void BM_EditCycle(benchmark::State &state)
{
    EditorInPipeline pipeline(state.range(0) != 0);
    // Visible both ways, so that every cycle draws all items.
    for (auto _ : state) {
        pipeline.editor->setVisibilityElementsAll(true);
        pipeline.settle();
    }
    state.counters["elements"] = static_cast<double>(pipeline.editor->getDisplayElements().size());
    state.counters["items"] = static_cast<double>(pipeline.scene.items().size());
}
BENCHMARK(BM_EditCycle)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_Undo(benchmark::State &state)
{
    EditorInPipeline pipeline(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        pipeline.editor->showAllElementsWrapper();
        pipeline.settle();
        state.ResumeTiming();
        pipeline.editor->undo();
        pipeline.settle();
    }
}
BENCHMARK(BM_Undo)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

// Ctrl+A on the whole drawing: every item selected, then the selection
// record rebuilt from 800k selected items.
void BM_SelectAll(benchmark::State &state)
{
    EditorInPipeline pipeline(true);
    for (auto _ : state) {
        pipeline.editor->selectAllElements();
        state.PauseTiming();
        pipeline.scene.blockSignals(true);
        pipeline.scene.clearSelection();
        pipeline.scene.blockSignals(false);
        pipeline.settle();
        state.ResumeTiming();
    }
    state.counters["selected"] = static_cast<double>(pipeline.scene.items().size());
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);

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

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
