// Showing the result of an Offset of an outline with many corners, in the
// program's wiring (pipeline model and controller with the real docks, the
// Drawing layer in the program's view shown offscreen at the main view's
// size): from the user's OK until the view has painted the result and
// nothing more is pending, and the longest time the window's event loop
// went without a turn meanwhile (a 2 ms timer's largest gap: the geometry
// runs on the pool, so this is the window's own work, the result's items
// and their paint). Beside it, the offset alone (the worker's call, no
// window) and Clipper's own offset of the same outline (one ClipperOffset
// call with the same arc tolerance), so the share of the window is seen;
// and the same result added as bare Qt items of the same structure to a
// plain view showing the outline alike, until it has painted (bare_ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include "BenchMain.h"
#include "BenchProgramWiring.h"
#include "OffsetStageHold.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/QtUserDialogs.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "editor/DrawingGeometry.h"

namespace {

class AcceptingDialogs : public QtUserDialogs {
public:
    int exec(QDialog *) override { return QDialog::Accepted; }
};

// The largest gap between two turns of the event loop while it runs.
class LoopPauses : public QObject {
public:
    LoopPauses()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
        m_clock.start();
        m_last = 0;
        m_timer.start(2);
    }
    double longestMs()
    {
        turn();
        return m_longest / 1e6;
    }

private:
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// 0: a star of spikes at 200 between corners at 100; 1: the tests' 40 px
// star (spikes at 40 between corners at 20); 2: a star at 150 and 200 that
// goes three times around (crosses itself everywhere).
QVector<QPointF> outlineOf(int shape, int corners)
{
    switch (shape) {
    case 1:
        return vxtest::spikes(corners, 20, 40);
    case 2:
        return vxtest::spikes(corners, 150, 200, 3);
    default:
        return vxtest::spikes(corners, 100, 200);
    }
}

double clippersOwnOffsetMs(const QVector<QPointF> &outline, int join, double distance)
{
    ClipperLib::Path path;
    for (const QPointF &p : outline)
        path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(p.x() * 1000.0),
                                            static_cast<ClipperLib::cInt>(p.y() * 1000.0)));
    const double delta = distance * 1000.0;
    const double step = vx::geometry::offsetArcStep(outline, vx::geometry::OffsetKind::Closed, distance);
    QElapsedTimer timer;
    timer.start();
    ClipperLib::ClipperOffset offset;
    offset.MiterLimit = 5.0;
    offset.ArcTolerance = std::max(0.25, std::abs(delta) * (1.0 - std::cos(step / 2.0)));
    offset.AddPath(path, join == 1 ? ClipperLib::jtRound : ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, delta);
    return timer.nsecsElapsed() / 1e6;
}

void BM_OffsetDisplay(benchmark::State &state)
{
    static const double kValues[] = {1.0, 10.0};
    const int shape = static_cast<int>(state.range(0));
    const int corners = static_cast<int>(state.range(1));
    const double value = kValues[state.range(2)];
    const int join = static_cast<int>(state.range(3));
    const QVector<QPointF> outline = outlineOf(shape, corners);
    vxbench::ProgramWiring program(vxtest::polygonOf(outline));
    program.model->getScaleFactor()->setScaleFactor(1.0);
    program.model->getScaleFactor()->setExportUnit(0);
    program.drawing->setOffsetValue(value);
    program.drawing->setOffsetPushButtonSelection(join);
    AcceptingDialogs dialogs;
    UserDialogs *const previousDialogs = UserDialogs::install(&dialogs);
    vxbench::BareDrawing bare(program.input);
    vxbench::PaintCounter barePaints(bare.view.viewport());
    bare.showFitted();
    barePaints.waitForPaint();
    vxbench::waitUntilIdle();

    double seconds = 0.0;
    double commandMs = 0.0;
    double paintMs = 0.0;
    double longest = 0.0;
    double undoMs = 0.0;
    double bareSeconds = 0.0;
    int ourPaints = 0;
    int barePaintCount = 0;
    int resultPoints = 0;
    bool painted = true;
    for (auto _ : state) {
        program.selectOnePolygon();
        program.paints->waitForIdle();
        const int before = program.drawing->getDisplayElements().size();
        LoopPauses pauses;
        const int paintsBefore = program.paints->count();
        QElapsedTimer timer;
        timer.start();
        program.drawing->setOffsetElement();
        commandMs = timer.nsecsElapsed() / 1e6;
        const int added = program.drawing->getDisplayElements().size() - before;
        painted = added > 0 && program.paints->waitForIdle() && painted;
        const double s = timer.nsecsElapsed() / 1e9;
        longest = std::max(longest, pauses.longestMs());
        ourPaints += program.paints->count() - paintsBefore;
        state.SetIterationTime(s);
        seconds += s;
        resultPoints = std::max(0, added - 1);
        // The result's outlines as bare Qt items, shown alike.
        QVector<QVector<QPointF>> outlines;
        const VxGraphicsElementSet shown = program.drawing->getDisplayElements();
        for (VxGraphicsElement *e : shown)
            if (e && e->getElementType() == VxGraphicsElement::PolygonType && !program.input.contains(e->getId())) {
                auto *polygon = static_cast<VxGraphicsElementPolygon *>(e);
                QVector<QPointF> corners;
                for (const QUuid &id : polygon->getPointIds())
                    corners << static_cast<VxGraphicsElementPoint *>(shown.value(id))->getPosition();
                outlines << corners;
            }
        vxbench::waitUntilIdle();
        const int barePaintsBefore = barePaints.count();
        QElapsedTimer bareTimer;
        bareTimer.start();
        for (const QVector<QPointF> &corners : qAsConst(outlines))
            bare.addPolygon(corners);
        painted = barePaints.waitForIdle() && painted;
        bareSeconds += bareTimer.nsecsElapsed() / 1e9;
        barePaintCount += barePaints.count() - barePaintsBefore;
        while (bare.polygons.size() > 1)
            bare.remove(bare.polygons.size() - 1);
        vxbench::waitUntilIdle();
        // One more paint of the result as it lies.
        QElapsedTimer paint;
        paint.start();
        program.view->viewport()->repaint();
        paintMs = paint.nsecsElapsed() / 1e6;
        // Undo takes the result's items away again in one go.
        QElapsedTimer undo;
        undo.start();
        if (added > 0)
            program.drawing->undo();
        undoMs = undo.nsecsElapsed() / 1e6;
        vxbench::waitUntilIdle();
    }
    seconds /= static_cast<double>(state.iterations());
    bareSeconds /= static_cast<double>(state.iterations());

    QElapsedTimer alone;
    alone.start();
    vx::geometry::offsetOutline(outline, vx::geometry::OffsetKind::Closed, join, value);
    const double offsetAlone = alone.nsecsElapsed() / 1e6;

    state.counters["corners"] = outline.size();
    state.counters["result_points"] = resultPoints;
    state.counters["painted_ms"] = seconds * 1e3;
    state.counters["paints"] = ourPaints / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds * 1e3;
    state.counters["ratio"] = bareSeconds > 0 ? seconds / bareSeconds : 0.0;
    state.counters["bare_paints"] = barePaintCount / static_cast<double>(state.iterations());
    state.counters["longest_pause_ms"] = longest;
    state.counters["command_ms"] = commandMs;
    state.counters["one_paint_ms"] = paintMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["offset_alone_ms"] = offsetAlone;
    state.counters["clipper_ms"] = clippersOwnOffsetMs(outline, join, value);
    if (!painted)
        state.SkipWithError("no result painted");
    UserDialogs::install(previousDialogs);
}
BENCHMARK(BM_OffsetDisplay)
    ->ArgNames({"shape", "corners", "value", "round"})
    ->ArgsProduct({{0, 1, 2}, {2000, 10000, 20000}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv) { return vxbench::runWithApplication(argc, argv); }
