#pragma once
// The main pipeline as the program builds it (pipeline model and controller
// with the real docks), with the given drawing in the editor, the Drawing
// layer shown in the program's view at the main window's size (inside a
// window at the main view's offset), zoomed to fit as after opening a
// picture. The wiring owns the drawing it is given.
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QSettings>
#include <memory>

#include "BenchShownView.h"
#include "docks/ViewMyDockWidget.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "settings/AppSettings.h"

namespace vxbench {

struct ProgramWiring {
    VxGraphicsElementSet input;
    std::unique_ptr<ModelPipeline> model;
    std::unique_ptr<ControllerPipeline> controller;
    std::unique_ptr<ViewController> viewController;
    std::unique_ptr<ViewGraphicsViewVX> view;
    std::unique_ptr<PaintCounter> paints;
    OpVecToVecDrawing *drawing = nullptr;

    explicit ProgramWiring(const VxGraphicsElementSet &drawingInput) : input(drawingInput)
    {
        QSettings settings(vx::kOrganisation, vx::kApplication);
        settings.clear();
        // Taken while off and switched on: the large-input question is not asked.
        settings.setValue("Drawing_1_Active", false);
        settings.sync();
        model = std::make_unique<ModelPipeline>();
        controller = std::make_unique<ControllerPipeline>(model.get());
        viewController = std::make_unique<ViewController>(model->getScene(), [this] { controller->updateView(); });
        view = std::make_unique<ViewGraphicsViewVX>(viewController.get(), model->getScaleFactor(),
                                                    QStringLiteral("MainWindow"), true, false, false, false);
        paints = std::make_unique<PaintCounter>(view->viewport());
        showLikeMainView(*view);
        drawing = model->getOpVecToVecDrawing();
        model->setImageInViewIndex(0);
        model->setVectorInViewIndex(2);
        drawing->setInput(input);
        drawing->setActive(true);
        // The whole drawing in view: its items are made in steps.
        waitUntilIdle();
        view->zoomToFit();
        paints->waitForPaint();
    }
    ProgramWiring(const ProgramWiring &) = delete;
    ProgramWiring &operator=(const ProgramWiring &) = delete;
    ~ProgramWiring()
    {
        paints.reset();
        view.reset();
        qDeleteAll(controller->getDockWidgets());
        controller.reset();
        model.reset();
        vx::deleteElementSet(input);
    }
    QGraphicsScene *scene() const { return model->getScene(); }
    // One whole polygon selected alone, as a click on an edge and "Select Element" do.
    void selectOnePolygon()
    {
        scene()->clearSelection();
        for (QGraphicsItem *item : scene()->items())
            if (item->type() == VxGraphicsItemPolygonLine::Type) {
                item->setSelected(true);
                break;
            }
        drawing->selectElement();
    }
};

} // namespace vxbench
