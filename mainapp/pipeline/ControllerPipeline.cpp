/*
 * Links the pipeline's operators into one chain, from the input image through eight processing
 * steps to the drawing and export operators; each link passes an operator's output to the next
 * one's setInput. Around that chain the controller keeps preview and view-update subscriptions,
 * its docks, and connections from dock focus and scene selection to its slots. It watches the
 * eight steps for failures, publishes the first failure text in chain order and shows it once in a
 * queued warning. The destructor ends every connection and subscription, because the operators can
 * outlive the controller.
 */
#include "pipeline/ControllerPipeline.h"

// Building the controller: the chain links, the docks and the wiring of
// docks, scene and operators to the controller.

#include <QDebug>
#include <QDockWidget>
#include <QGraphicsScene>

#include "docks/ViewMyDockWidget.h"
#include "drawing/UserDialogs.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasColorExchange.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToRasMask.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "pipeline/Operator.h"

#include "docks/DockWidgetOpInpToRasImage.h"
#include "docks/DockWidgetOpRasToRasBinary.h"
#include "docks/DockWidgetOpRasToRasBlur.h"
#include "docks/DockWidgetOpRasToRasCameraCalib.h"
#include "docks/DockWidgetOpRasToRasCanny.h"
#include "docks/DockWidgetOpRasToRasColorExchange.h"
#include "docks/DockWidgetOpRasToRasInvertColors.h"
#include "docks/DockWidgetOpRasToRasMask.h"
#include "docks/DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy.h"
#include "docks/DockWidgetOpVecToOutExport.h"
#include "docks/DockWidgetOpVecToVecDrawing.h"

// Default dock factory. The order is a contract: connectSignals pairs the i-th dock with the i-th
// focus slot and treats the last dock as the export dock. Only the export dock gets a second
// argument, the model's scale factor.
QList<ViewMyDockWidget *> ControllerPipeline::createPipelineDockWidgets(ModelPipeline *model)
{
    return {new DockWidgetOpInpToRasImage(model->getOpInpToRasImage()),
            new DockWidgetOpRasToRasCameraCalib(model->getOpRasToRasCameraCalib()),
            new DockWidgetOpRasToRasMask(model->getOpRasToRasMask()),
            new DockWidgetOpRasToRasBlur(model->getOpRasToRasBlur()),
            new DockWidgetOpRasToRasColorExchange(model->getOpRasToRasColorExchange()),
            new DockWidgetOpRasToRasBinary(model->getOpRasToRasBinary()),
            new DockWidgetOpRasToRasInvertColors(model->getOpRasToRasInvertColors()),
            new DockWidgetOpRasToRasCanny(model->getOpRasToRasCanny()),
            new DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy(model->getOpRasToVecFindAndApproxContours()),
            new DockWidgetOpVecToVecDrawing(model->getOpVecToVecDrawing()),
            new DockWidgetOpVecToOutExport(model->getOpVecToOutPullExport(), model->getScaleFactor())};
}

// m_steps lists the eight watched steps in chain order, and updateChainFailure reports the first
// failing one in that order. The input image, drawing and export operators are not in it. The
// chain failure starts as an empty string, which means no step fails.
ControllerPipeline::ControllerPipeline(ModelPipeline *model, DockFactory dockFactory)
    : QObject(nullptr),
      m_model(model),
      m_drawingMode(std::make_unique<rx::BehaviorSubject<bool>>(false)),
      m_steps{model->getOpRasToRasCameraCalib(), model->getOpRasToRasMask(),
              model->getOpRasToRasBlur(),       model->getOpRasToRasColorExchange(),
              model->getOpRasToRasBinary(),     model->getOpRasToRasInvertColors(),
              model->getOpRasToRasCanny(),      model->getOpRasToVecFindAndApproxContours()},
      m_chainFailure(std::make_unique<rx::BehaviorSubject<QString>>(QString()))
{
    // The chain links come first: they must be the first subscribers of
    // every output, ahead of the docks and the view.
    connectOperatorChain();
    connectPreviewOutputs();
    // A caller may pass its own factory; an empty one falls back to createPipelineDockWidgets.
    createDockWidgets(dockFactory ? dockFactory : DockFactory(createPipelineDockWidgets));
    connectSignals();
    connectViewUpdates();
    connectStepFailures();
}

ControllerPipeline::~ControllerPipeline()
{
    // Our connections end first, with the docks that are still there: a dock
    // or the scene must not reach a controller that is half gone, whichever
    // of them the program deletes first.
    for (const QPointer<QDockWidget> &dock : qAsConst(m_trackedDocks))
        if (dock)
            disconnect(dock, nullptr, this, nullptr);
    // Ends the selectionChanged connection made in connectSignals.
    disconnect(m_model->getScene(), nullptr, this, nullptr);
    // The operators outlive the controller: nothing of ours may be called later.
    for (const rx::Subscription &subscription : qAsConst(m_permanentSubscriptions))
        subscription.unsubscribe();
    for (const rx::Subscription &subscription : qAsConst(m_viewSubscriptions))
        subscription.unsubscribe();
    m_rasterLayerSubscription.unsubscribe();
    unsubscribeAll(m_vectorLayerSubscriptions);
    unsubscribeAll(m_drawingOutputSubscriptions);
    m_permanentSubscriptions.clear();
    m_viewSubscriptions.clear();
}

ModelPipeline *ControllerPipeline::getModelPipeline() const { return m_model; }

QList<QDockWidget *> ControllerPipeline::getDockWidgets() const { return m_dockWidgets; }

rx::Observable<bool> ControllerPipeline::getObservableDrawingMode() const { return m_drawingMode->observable(); }

bool ControllerPipeline::isDrawingMode() const { return m_drawingMode->getValue(); }

void ControllerPipeline::setDrawingMode(bool drawingMode) { m_drawingMode->onNext(drawingMode); }

// OpenCV copies only the header, so the returned cv::Mat shares its pixel buffer with the member;
// writing into it changes the stored image.
cv::Mat ControllerPipeline::getRasterImage() const { return m_rasterImage; }

// An empty string means that no watched step fails.
QString ControllerPipeline::getChainFailure() const { return m_chainFailure->getValue(); }

rx::Observable<QString> ControllerPipeline::getObservableChainFailure() const { return m_chainFailure->observable(); }

// ---------------------------------------------------------------------------
// Wiring

void ControllerPipeline::connectOperatorChain()
{
    ModelPipeline *m = m_model;
    OpRasToRasCameraCalib *calib = m->getOpRasToRasCameraCalib();
    OpRasToRasMask *mask = m->getOpRasToRasMask();
    OpRasToRasBlur *blur = m->getOpRasToRasBlur();
    OpRasToRasColorExchange *color = m->getOpRasToRasColorExchange();
    OpRasToRasBinary *binary = m->getOpRasToRasBinary();
    OpRasToRasInvertColors *invert = m->getOpRasToRasInvertColors();
    OpRasToRasCanny *canny = m->getOpRasToRasCanny();
    OpRasToVecFindAndApproxContours *contours = m->getOpRasToVecFindAndApproxContours();
    OpVecToVecDrawing *drawing = m->getOpVecToVecDrawing();
    OpVecToOutPullExport *exporter = m->getOpVecToOutPullExport();

    // The links run image, calibration, mask, blur, colour exchange, binary, invert, Canny,
    // contours, drawing, export. The lambdas capture raw operator pointers and this, so they must
    // not run once the destructor has unsubscribed them. Example: when blur reports a failure,
    // getChainFailure is non-empty, so new contours are dropped and the drawing keeps its last
    // input until every step computes again.
    m_permanentSubscriptions
        << m->getOpInpToRasImage()->getObservableOutputImage().subscribe(
               [calib](const cv::Mat &image) { calib->setInput(image); })
        << calib->getObservableOutputImage().subscribe([mask](const cv::Mat &image) { mask->setInput(image); })
        << mask->getObservableOutputImage().subscribe([blur](const cv::Mat &image) { blur->setInput(image); })
        << blur->getObservableOutputImage().subscribe([color](const cv::Mat &image) { color->setInput(image); })
        << color->getObservableOutputImage().subscribe([binary](const cv::Mat &image) { binary->setInput(image); })
        << binary->getObservableOutputImage().subscribe([invert](const cv::Mat &image) { invert->setInput(image); })
        << invert->getObservableOutputImage().subscribe([canny](const cv::Mat &image) { canny->setInput(image); })
        << canny->getObservableOutputImage().subscribe(
               [contours](const cv::Mat &image) { contours->setInput(image); })
        << contours->getObservableSentOutput().subscribe([this, drawing](const VxGraphicsElementSet &elements) {
               // Contours of a picture a failed step did not make stay out of the drawing.
               if (getChainFailure().isEmpty())
                   drawing->setInput(elements);
           })
        << drawing->getObservableOutputElements().subscribe(
               [exporter](const VxGraphicsElementSet &elements) { exporter->setInput(elements); });
}

void ControllerPipeline::connectPreviewOutputs()
{
    // Only these five steps have previews; calibration and invert colours have none here.
    const QList<OpRasToRas *> previewed{m_model->getOpRasToRasMask(), m_model->getOpRasToRasBlur(),
                                        m_model->getOpRasToRasColorExchange(), m_model->getOpRasToRasBinary(),
                                        m_model->getOpRasToRasCanny()};
    for (OpRasToRas *filter : previewed)
        m_permanentSubscriptions << filter->getObservablePreviewImage().subscribe([this, filter](const cv::Mat &image) {
            // An empty preview image is ignored.
            if (!image.empty())
                drawPreview(filter);
        });
}

void ControllerPipeline::createDockWidgets(const DockFactory &dockFactory)
{
    // The factory may return any number of docks, and all of them are kept. A wrong count is only
    // logged; connectSignals then skips the save button and wires focus slots by index, up to the
    // shorter length.
    const QList<ViewMyDockWidget *> docks = dockFactory(m_model);
    for (ViewMyDockWidget *dock : docks) {
        m_dockWidgets << dock;
        // The guarded copies let the destructor skip docks that have already been deleted.
        m_trackedDocks << QPointer<QDockWidget>(dock);
    }
    if (m_dockWidgets.size() != kDockCount)
        qWarning() << "ControllerPipeline: expected" << kDockCount << "docks, got" << m_dockWidgets.size();
}

void ControllerPipeline::connectSignals()
{
    connect(m_model->getScene(), &QGraphicsScene::selectionChanged, this,
            &ControllerPipeline::graphicsSceneSelectionChanged);

    // By name: an injected stand-in for the export dock may have no save button.
    if (m_dockWidgets.size() == kDockCount) {
        // The last dock counts as the export dock only when the count is exactly kDockCount.
        QDockWidget *exportDock = m_dockWidgets.at(kDockCount - 1);
        if (exportDock && exportDock->metaObject()->indexOfSignal("saveButtonClicked()") >= 0)
            connect(exportDock, SIGNAL(saveButtonClicked()), this, SLOT(saveImageAndGetPath()));
    }

    using Slot = void (ControllerPipeline::*)(bool);
    // The i-th slot belongs to the i-th dock, so this list must follow the factory's order. A
    // factory that swaps two docks swaps their slots as well.
    const Slot dockSlots[kDockCount] = {&ControllerPipeline::dockWidget_Original_visibilityChanged,
                                    &ControllerPipeline::dockWidget_Calibration_visibilityChanged,
                                    &ControllerPipeline::dockWidget_Mask_visibilityChanged,
                                    &ControllerPipeline::dockWidget_Blur_visibilityChanged,
                                    &ControllerPipeline::dockWidget_ColorFilter_visibilityChanged,
                                    &ControllerPipeline::dockWidget_BlackWhite_visibilityChanged,
                                    &ControllerPipeline::dockWidget_InvertColors_visibilityChanged,
                                    &ControllerPipeline::dockWidget_Edge_visibilityChanged,
                                    &ControllerPipeline::dockWidget_Detect_visibilityChanged,
                                    &ControllerPipeline::dockWidget_Drawing_visibilityChanged,
                                    &ControllerPipeline::dockWidget_Export_visibilityChanged};
    // A dock that is not a ViewMyDockWidget gets no focus slot but keeps its index, so the docks
    // after it still get their own slots.
    for (int i = 0; i < m_dockWidgets.size() && i < kDockCount; ++i)
        if (auto *dock = qobject_cast<ViewMyDockWidget *>(m_dockWidgets.at(i)))
            connect(dock, &ViewMyDockWidget::focusInEventOccurred, this, dockSlots[i]);
}

void ControllerPipeline::connectViewUpdates()
{
    OpVecToVecDrawing *drawing = m_model->getOpVecToVecDrawing();
    // Three streams end in redrawIfChanged: the drawing's display elements, its spline granularity
    // and the export output. The display elements also feed the scale-factor action, as the input
    // image does.
    m_viewSubscriptions
        << m_model->getOpInpToRasImage()->getObservableOutputImage().subscribe(
               [this](const cv::Mat &image) { applyImageToScaleFactorAction(image); })
        << drawing->getObservableDisplayElements().subscribe(
               [this](const VxGraphicsElementSet &elements) { applyDrawingToScaleFactorAction(elements); })
        << drawing->getObservableDisplayElements().subscribe(
               [this](const VxGraphicsElementSet &) { redrawIfChanged(); })
        << drawing->getObservableSplineAsPolylinieGranularityValue().subscribe(
               [this](const int &) { redrawIfChanged(); })
        << m_model->getOpVecToOutPullExport()->getObservableOutput().subscribe(
               [this](const VxGraphicsElementSet &) { redrawIfChanged(); });
    m_permanentSubscriptions
        << m_model->getObservableImageInViewIndex().subscribe([this](const int &index) { chooseRasterLayer(index); })
        << m_model->getObservableVectorInViewIndex().subscribe([this](const int &index) { chooseVectorLayer(index); });
}

// ---------------------------------------------------------------------------
// Failed steps

void ControllerPipeline::connectStepFailures()
{
    // The published text is ignored: any change in any step recomputes the chain failure from all
    // the steps.
    for (Operator *step : qAsConst(m_steps))
        m_permanentSubscriptions << step->getObservableFailure().subscribe([this](const QString &) {
            updateChainFailure();
        });
}

void ControllerPipeline::updateChainFailure()
{
    QString failure;
    // Example: if blur and Canny both fail, the loop stops at blur and blur's text is published.
    // When blur's failure clears, the recompute finds Canny's text.
    for (const Operator *step : qAsConst(m_steps)) {
        failure = step->getFailureText();
        if (!failure.isEmpty())
            break;
    }
    // An unchanged text publishes nothing and opens no dialog.
    if (failure == getChainFailure())
        return;
    m_chainFailure->onNext(failure);
    // Clearing the failure forgets the shown text, so the same failure is shown again if it
    // returns later.
    if (failure.isEmpty()) {
        m_shownFailure.clear();
        return;
    }
    // Shown from the event loop: a message box inside the publication would
    // let the user change the chain while it is computing.
    if (m_showFailureQueued)
        return;
    m_showFailureQueued = true;
    // The call is posted to this object, so Qt drops it if the controller is deleted before the
    // event loop runs it.
    QMetaObject::invokeMethod(this, [this] { showChainFailure(); }, Qt::QueuedConnection);
}

void ControllerPipeline::showChainFailure()
{
    // The flag is reset first, so any failure from here on can queue another call.
    m_showFailureQueued = false;
    const QString failure = getChainFailure();
    // The failure may have cleared, or already been shown, since the call was queued. For example,
    // a step that fails and then recovers before the event loop runs shows nothing.
    if (failure.isEmpty() || failure == m_shownFailure)
        return;
    m_shownFailure = failure;
    UserDialogs::instance()->warning(nullptr, tr("Warning"),
                                     failure + "\n" + tr("Nothing can be saved until the step computes again."));
}
