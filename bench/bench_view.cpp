// Redraw cost of a large drawing in the graphics view: building the
// interactive items of 5,000 closed polygons of 40 points each, and painting
// one 1920x1080 viewport of the whole drawing offscreen.
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <random>

#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"

namespace {

constexpr int kPolygons = 5000;
constexpr int kPointsPerPolygon = 40;

// Small closed outlines scattered over a 5000x3500 px picture, as contours are.
VxGraphicsElementSet makeDrawing()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> centre(100.0, 4900.0);
    std::uniform_real_distribution<double> radius(10.0, 40.0);
    VxGraphicsElementSet set;
    for (int i = 0; i < kPolygons; ++i) {
        const QPointF c(centre(random), centre(random) * 0.7);
        const double r = radius(random);
        QList<VxGraphicsElementPoint *> points;
        for (int j = 0; j < kPointsPerPolygon; ++j) {
            const double a = 2.0 * M_PI * j / kPointsPerPolygon;
            auto *p = new VxGraphicsElementPoint(c + QPointF(r * std::cos(a), r * std::sin(a)));
            set.insert(p->getId(), p);
            points << p;
        }
        auto *polygon = new VxGraphicsElementPolygon(points, true, Qt::red, 1.0, false, QString(), QString());
        set.insert(polygon->getId(), polygon);
    }
    return set;
}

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
        scene.clear();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(kPolygons * kPointsPerPolygon * 2);
    vx::deleteElementSet(set);
}
BENCHMARK(BM_BuildInteractiveItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintViewport1920x1080(benchmark::State &state)
{
    VxGraphicsElementSet set = makeDrawing();
    Controller controller;
    addInteractiveItems(set, controller.scene);
    ModelScaleFactor scaleFactor("BenchView");
    ViewGraphicsViewVX view(&controller, &scaleFactor, "BenchView", true, false, false, false);
    view.resize(1920, 1080);
    view.show();
    view.zoomToFit();
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        view.render(&painter);
    }
    state.counters["items"] = static_cast<double>(controller.scene.items().size());
    controller.scene.clear();
    vx::deleteElementSet(set);
}
BENCHMARK(BM_PaintViewport1920x1080)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
