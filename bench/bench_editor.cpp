// One edit cycle of the drawing editor on a large drawing (10,000 closed
// polygons of 40 points): publish, undo snapshot and, as the pipeline wires
// it, the redraw of the editor's interactive items with the selection
// update; the same without a scene (the editor's own share); one undo; and
// the memory that a full history of 30 snapshots takes, against the working
// set's own size; and selecting everything. BM_ProgramEdit times a mirror,
// an offset and an undo through the program's own wiring: the pipeline
// model and controller with the real docks and the main scene.
#include <QApplication>
#include <QDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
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
#include "docks/ViewMyDockWidget.h"
#include "drawing/QtUserDialogs.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"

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
    // The program always shows its scene: without a view Qt also records a
    // changed rectangle per item, which the user never pays for.
    std::unique_ptr<QGraphicsView> view;
    std::unique_ptr<OpVecToVecDrawing> editor;
    rx::Subscription redraw;

    explicit EditorInPipeline(bool withScene)
    {
        if (withScene) {
            view = std::make_unique<QGraphicsView>(&scene);
            view->resize(1920, 1080);
        }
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
        view.reset();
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

// The main pipeline as the program builds it, with a detected drawing of
// the given size in the editor and the Drawing layer shown.
struct ProgramWiring {
    VxGraphicsElementSet input;
    std::unique_ptr<ModelPipeline> model;
    std::unique_ptr<ControllerPipeline> controller;
    // The main window's view of the scene (see EditorInPipeline).
    std::unique_ptr<QGraphicsView> view;
    OpVecToVecDrawing *drawing = nullptr;

    explicit ProgramWiring(int polygons)
    {
        QSettings settings(vx::kOrganisation, vx::kApplication);
        settings.clear();
        // Taken while off and switched on: the large-input question is not asked.
        settings.setValue("Drawing_1_Active", false);
        settings.sync();
        input = vxbench::scatteredPolygons(polygons, kPointsPerPolygon);
        model = std::make_unique<ModelPipeline>();
        controller = std::make_unique<ControllerPipeline>(model.get());
        view = std::make_unique<QGraphicsView>(model->getScene());
        view->resize(1920, 1080);
        drawing = model->getOpVecToVecDrawing();
        model->setImageInViewIndex(0);
        model->setVectorInViewIndex(2);
        drawing->setInput(input);
        drawing->setActive(true);
        settle();
    }
    ~ProgramWiring()
    {
        view.reset();
        qDeleteAll(controller->getDockWidgets());
        controller.reset();
        model.reset();
        vx::deleteElementSet(input);
    }
    void settle() { QCoreApplication::processEvents(); }
    // One whole polygon selected, as a click on an edge and "Select Element" do.
    void selectOnePolygon()
    {
        for (QGraphicsItem *item : model->getScene()->items())
            if (item->type() == VxGraphicsItemPolygonLine::Type) {
                item->setSelected(true);
                break;
            }
        drawing->selectElement();
        settle();
    }
};

enum ProgramEditKind { Mirror, Offset, UndoEdit };

// The offset dialog answered with OK at once, as by a user who keeps its values.
class AcceptingDialogs : public QtUserDialogs {
public:
    int exec(QDialog *) override { return QDialog::Accepted; }
};

void BM_ProgramEdit(benchmark::State &state)
{
    ProgramWiring program(static_cast<int>(state.range(0)));
    const auto kind = static_cast<ProgramEditKind>(state.range(1));
    AcceptingDialogs dialogs;
    UserDialogs *const previousDialogs = UserDialogs::install(&dialogs);
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == UndoEdit) {
            program.drawing->showAllElementsWrapper();
            program.settle();
        } else {
            program.selectOnePolygon();
        }
        const int redraws = program.controller->getRedrawCount();
        state.ResumeTiming();
        switch (kind) {
        case Mirror: program.drawing->mirrorSelecitonHorizontal(); break;
        case Offset: program.drawing->setOffsetElement(); break;
        case UndoEdit: program.drawing->undo(); break;
        }
        program.settle();
        state.counters["redraws"] = program.controller->getRedrawCount() - redraws;
    }
    state.counters["elements"] = static_cast<double>(program.drawing->getDisplayElements().size());
    state.counters["items"] = static_cast<double>(program.model->getScene()->items().size());
    UserDialogs::install(previousDialogs);
}
BENCHMARK(BM_ProgramEdit)
    ->ArgNames({"polygons", "edit"})
    ->ArgsProduct({{300, 1000, 2000, 10000, 100000}, {Mirror, Offset, UndoEdit}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
