/*
 * Keeps the main scene in step with the layer choice. The dock focus handlers set the model's
 * raster and vector indexes, chooseRasterLayer and chooseVectorLayer subscribe to the chosen
 * layers' streams, and every publication goes through redrawIfChanged. That compares the
 * publication counts of all sources with those of the last redraw, so one publication reaching
 * several subscribers costs one redraw. A redraw either rebuilds the scene through drawLayers or,
 * over the same layers, replaces only changed raster items and updates the drawing in place. A
 * held slider's preview fills the scene directly and invalidates the recorded counts.
 */
#include "pipeline/ControllerPipeline.h"

// The main scene's layers: the choice (from the layer indexes and the docks'
// focus), the redraw from it, and the previews of a held slider.

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QSignalBlocker>
#include <vector>

#include "drawing/ModelScaleFactor.h"
#include "drawing/SceneClearing.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRas.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

namespace {

// Stacking comes from these z values, not from the order of drawing: the vector layer always lies
// above the raster layer.
constexpr int kRasterZ = 10;
constexpr int kVectorZ = 20;

} // namespace

// ---------------------------------------------------------------------------
// Layers

void ControllerPipeline::drawPreview(OpRasToRas *filter)
{
    // The clear must not announce the removal of selected items: the editor
    // would record items that are being deleted. Blocked as in updateView.
    QGraphicsScene *scene = m_model->getScene();
    // The previous blocked state is kept and restored, so a caller that had already blocked the
    // scene keeps it blocked.
    const bool wasBlocked = scene->blockSignals(true);
    clearLayers();
    filter->addToScene(scene, kRasterZ);
    // The scene no longer matches m_drawnSourceCounts, so the next redrawIfChanged redraws even
    // with unchanged counts; clearLayers also cleared m_layersInScene, which makes that redraw a
    // full drawLayers.
    m_drawnSourceCountsValid = false;
    scene->blockSignals(wasBlocked);
    m_model->getOpVecToVecDrawing()->updateSelection(scene);
}

// m_imageAvailable is kept for applyDrawingToScaleFactorAction, which must not disable the action
// while an image is there; the blocker keeps setEnabled from emitting the action's signals.
void ControllerPipeline::applyImageToScaleFactorAction(const cv::Mat &image)
{
    m_imageAvailable = !image.empty();
    if (QAction *action = m_model->getScaleFactor()->getActionScaleFactor()) {
        const QSignalBlocker blocker(action);
        action->setEnabled(m_imageAvailable);
    }
}

// A non-empty drawing enables the action; an empty one disables it only when no image is
// available. Example: image present, drawing emptied, and the action stays enabled.
void ControllerPipeline::applyDrawingToScaleFactorAction(const VxGraphicsElementSet &elements)
{
    QAction *action = m_model->getScaleFactor()->getActionScaleFactor();
    if (!action)
        return;
    const QSignalBlocker blocker(action);
    if (!elements.isEmpty())
        action->setEnabled(true);
    else if (!m_imageAvailable)
        action->setEnabled(false);
}

// Index 0 is no layer, 1 the input image, any other is looked up as a raster filter. The old
// subscription ends first, so only the chosen stream writes m_rasterImage.
void ControllerPipeline::chooseRasterLayer(int index)
{
    m_rasterLayerSubscription.unsubscribe();
    m_rasterLayerSubscription = rx::Subscription();
    const auto show = [this](const cv::Mat &image) {
        m_rasterImage = image;
        redrawIfChanged();
    };
    // No stream will publish for these cases, so the redraw is asked for here.
    if (index == 0) {
        m_rasterImage = cv::Mat();
        redrawIfChanged();
    } else if (index == 1) {
        m_rasterLayerSubscription = m_model->getOpInpToRasImage()->getObservableOutputImage().subscribe(show);
    } else if (OpRasToRas *filter = m_model->getRasterFilter(index)) {
        m_rasterLayerSubscription = filter->getObservableOutputImage().subscribe(show);
    } else {
        // No layer of that number: the view and the picture to save show none.
        m_rasterImage = cv::Mat();
        redrawIfChanged();
    }
}

void ControllerPipeline::chooseVectorLayer(int index)
{
    unsubscribeAll(m_vectorLayerSubscriptions);
    // The drawing's output subscriptions end only for an index below the model's vector layer
    // count; for any other index they are left as they were.
    if (index >= 0 && index < ModelPipeline::kVectorLayerCount)
        unsubscribeAll(m_drawingOutputSubscriptions);

    // Generic so one lambda serves streams of different value types; the value is ignored, since
    // redrawIfChanged judges by publication counts.
    const auto redraw = [this](const auto &) { redrawIfChanged(); };
    switch (index) {
    case 0: redrawIfChanged(); break;
    case 1: {
        OpRasToVecFindAndApproxContours *contours = m_model->getOpRasToVecFindAndApproxContours();
        m_vectorLayerSubscriptions << contours->getObservableOutput().subscribe(redraw)
                                   << contours->getObservableLineColor().subscribe(redraw)
                                   << contours->getObservableLineThickness().subscribe(redraw);
        break;
    }
    case 2:
        // The drawing's elements are followed only while it is active; applyDrawingActive adds or
        // ends that subscription as the flag changes.
        m_vectorLayerSubscriptions << m_model->getOpVecToVecDrawing()->getObservableActive().subscribe(
            [this](const bool &active) { applyDrawingActive(active); });
        break;
    case 3: {
        OpVecToOutPullExport *exporter = m_model->getOpVecToOutPullExport();
        exporter->pullDrawingOutput();
        m_vectorLayerSubscriptions << exporter->getObservableOutput().subscribe(redraw);
        break;
    }
    default:
        // No layer of that number: the old one must not stay on screen.
        redrawIfChanged();
        break;
    }
}

// Each true value appends a subscription; repeated ones cause no extra redraws, because after the
// first redraw the counts are equal.
void ControllerPipeline::applyDrawingActive(bool active)
{
    if (active) {
        m_drawingOutputSubscriptions << m_model->getOpVecToVecDrawing()->getObservableDisplayElements().subscribe(
            [this](const VxGraphicsElementSet &) { redrawIfChanged(); });
    } else {
        unsubscribeAll(m_drawingOutputSubscriptions);
        redrawIfChanged();
    }
}

void ControllerPipeline::unsubscribeAll(QList<rx::Subscription> &subscriptions)
{
    for (const rx::Subscription &subscription : qAsConst(subscriptions))
        subscription.unsubscribe();
    // Emptied so the ended handles are not ended again by a later call.
    subscriptions.clear();
}

// Two index counts, then the chosen raster stream's, then the vector layer's. Example: raster 1
// and vector 1 give 2 + 1 + 3 = 6 counts. A different choice changes the length or the values, so
// it never compares equal.
std::vector<std::uint64_t> ControllerPipeline::viewSourceCounts() const
{
    // Everything the chosen layers are drawn from, by the streams that
    // publish it. Taken before drawing: a publication during the redraw then
    // makes the next request count.
    const int rasterIndex = m_model->getImageInViewIndex();
    const int vectorIndex = m_model->getVectorInViewIndex();
    std::vector<std::uint64_t> counts{m_model->getObservableImageInViewIndex().publicationCount(),
                                      m_model->getObservableVectorInViewIndex().publicationCount()};
    if (rasterIndex == 1)
        counts.push_back(m_model->getOpInpToRasImage()->getObservableOutputImage().publicationCount());
    else if (OpRasToRas *filter = m_model->getRasterFilter(rasterIndex))
        counts.push_back(filter->getObservableOutputImage().publicationCount());

    const OpVecToVecDrawing *drawing = m_model->getOpVecToVecDrawing();
    switch (vectorIndex) {
    case 1: {
        const OpRasToVecFindAndApproxContours *contours = m_model->getOpRasToVecFindAndApproxContours();
        counts.push_back(contours->getObservableOutput().publicationCount());
        counts.push_back(contours->getObservableLineColor().publicationCount());
        counts.push_back(contours->getObservableLineThickness().publicationCount());
        break;
    }
    case 2:
        counts.push_back(drawing->getObservableActive().publicationCount());
        counts.push_back(drawing->getObservableDisplayElements().publicationCount());
        counts.push_back(drawing->getObservableSplineAsPolylinieGranularityValue().publicationCount());
        break;
    case 3:
        counts.push_back(m_model->getOpVecToOutPullExport()->getObservableOutput().publicationCount());
        counts.push_back(drawing->getObservableSplineAsPolylinieGranularityValue().publicationCount());
        break;
    default: break;
    }
    return counts;
}

void ControllerPipeline::redrawIfChanged()
{
    // Equal counts mean no stream the scene is drawn from has published since the last redraw.
    // Example: one contour publication reaching two subscribers redraws on the first call; the
    // second finds equal counts and returns.
    if (m_drawnSourceCountsValid && viewSourceCounts() == m_drawnSourceCounts)
        return;
    redraw(true);
}

int ControllerPipeline::getRedrawCount() const { return m_redrawCount; }

// Unlike redrawIfChanged it is never skipped and never in place: the whole scene is rebuilt.
void ControllerPipeline::updateView() { redraw(false); }

void ControllerPipeline::redraw(bool inPlace)
{
    m_drawnSourceCounts = viewSourceCounts();
    m_drawnSourceCountsValid = true;
    // Counted for getRedrawCount, including redraws done in place.
    ++m_redrawCount;
    QGraphicsScene *scene = m_model->getScene();
    const bool wasBlocked = scene->blockSignals(true);
    const int rasterIndex = m_model->getImageInViewIndex();
    const int vectorIndex = m_model->getVectorInViewIndex();
    // In place only over the same layers, and only for the vector layers
    // that can be brought up to date item by item (none and the drawing).
    if (inPlace && m_layersInScene && rasterIndex == m_drawnRasterIndex && vectorIndex == m_drawnVectorIndex &&
        (vectorIndex == 0 || vectorIndex == 2))
        updateLayers(rasterIndex, vectorIndex);
    else
        drawLayers(rasterIndex, vectorIndex);
    scene->blockSignals(wasBlocked);
    // Done after unblocking because the blocked scene announced no selection change while its
    // items were replaced.
    m_model->getOpVecToVecDrawing()->updateSelection(scene);
}

void ControllerPipeline::clearLayers()
{
    // The items die with the clear: nobody may touch them afterwards.
    m_model->getOpVecToVecDrawing()->forgetSceneItems();
    // The clear deletes these items; the list is emptied so that updateLayers never deletes them a
    // second time.
    m_rasterItems.clear();
    m_layersInScene = false;
    vx::clearScene(m_model->getScene());
}

std::uint64_t ControllerPipeline::rasterLayerCount(int rasterIndex) const
{
    // Index 0 and unknown indexes give 0 both when drawn and later, so updateLayers never replaces
    // their (absent) items.
    if (rasterIndex == 1)
        return m_model->getOpInpToRasImage()->getObservableOutputImage().publicationCount();
    if (const OpRasToRas *filter = m_model->getRasterFilter(rasterIndex))
        return filter->getObservableOutputImage().publicationCount();
    return 0;
}

void ControllerPipeline::addRasterLayer(int rasterIndex)
{
    // Drawn into a scene of its own and moved over, so that exactly its
    // items are known and can be replaced alone.
    QGraphicsScene staging;
    if (rasterIndex == 1)
        m_model->getOpInpToRasImage()->addToScene(&staging, kRasterZ);
    else if (OpRasToRas *filter = m_model->getRasterFilter(rasterIndex))
        filter->addToScene(&staging, kRasterZ);
    else
        return;
    QGraphicsScene *scene = m_model->getScene();
    const QList<QGraphicsItem *> items = staging.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        // Children travel with their parent when it is removed and added, so only top-level items
        // are moved and recorded.
        if (item->parentItem())
            continue;
        staging.removeItem(item);
        scene->addItem(item);
        m_rasterItems << item;
    }
    // Taken after drawing, so updateLayers replaces the raster items only when the stream has
    // published since.
    m_drawnRasterCount = rasterLayerCount(rasterIndex);
}

void ControllerPipeline::drawLayers(int rasterIndex, int vectorIndex)
{
    QGraphicsScene *scene = m_model->getScene();
    clearLayers();
    // The raster layer is added first so that m_rasterItems holds exactly its items, apart from
    // the vector layer's.
    addRasterLayer(rasterIndex);

    switch (vectorIndex) {
    case 1: m_model->getOpRasToVecFindAndApproxContours()->addToScene(scene, kVectorZ); break;
    case 2: m_model->getOpVecToVecDrawing()->addToScene(scene, kVectorZ); break;
    case 3: m_model->getOpVecToOutPullExport()->addToScene(scene, kVectorZ); break;
    default: break;
    }
    // Remembered so that redraw can tell whether the next in-place request is over the same
    // layers.
    m_drawnRasterIndex = rasterIndex;
    m_drawnVectorIndex = vectorIndex;
    m_layersInScene = true;
}

void ControllerPipeline::updateLayers(int rasterIndex, int vectorIndex)
{
    QGraphicsScene *scene = m_model->getScene();
    // As after a clear: nothing that stays is selected.
    scene->clearSelection();
    // Example: the stream had published 7 times at the last draw and now 8 times, so the items are
    // deleted and redrawn; at 7 they stay.
    if (rasterLayerCount(rasterIndex) != m_drawnRasterCount) {
        for (QGraphicsItem *item : qAsConst(m_rasterItems))
            delete item;
        m_rasterItems.clear();
        addRasterLayer(rasterIndex);
    }
    if (vectorIndex == 2)
        m_model->getOpVecToVecDrawing()->updateInScene(scene, kVectorZ);
}

void ControllerPipeline::graphicsSceneSelectionChanged()
{
    // Runs for user selection changes only: redraw and drawPreview block the scene's signals and
    // call updateSelection themselves.
    m_model->getOpVecToVecDrawing()->updateSelection(m_model->getScene());
}

// ---------------------------------------------------------------------------
// Dock focus

void ControllerPipeline::dockWidget_Original_visibilityChanged(bool visible)
{
    // Only becoming visible changes the choice; hiding a dock leaves it, so the last shown tab
    // stays chosen. Raster indexes 1 to 8 follow the docks from Original to Edge.
    if (visible)
        m_model->setImageInViewIndex(1);
}

void ControllerPipeline::dockWidget_Calibration_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setImageInViewIndex(2);
}

void ControllerPipeline::dockWidget_Mask_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setImageInViewIndex(3);
}

void ControllerPipeline::dockWidget_Blur_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setImageInViewIndex(4);
}

void ControllerPipeline::dockWidget_ColorFilter_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setImageInViewIndex(5);
}

void ControllerPipeline::dockWidget_BlackWhite_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setImageInViewIndex(6);
}

void ControllerPipeline::dockWidget_InvertColors_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setImageInViewIndex(7);
}

void ControllerPipeline::dockWidget_Edge_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setImageInViewIndex(8);
}

void ControllerPipeline::dockWidget_Detect_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setVectorInViewIndex(1);
}

void ControllerPipeline::dockWidget_Drawing_visibilityChanged(bool visible)
{
    if (visible)
        m_model->setVectorInViewIndex(2);
    // Set on hide as well as show: drawing mode is on only while this dock is visible and the
    // drawing is active.
    setDrawingMode(m_model->getOpVecToVecDrawing()->isActive() && visible);
}

void ControllerPipeline::dockWidget_Export_visibilityChanged(bool visible)
{
    // The export layer is shown alone: raster index 0 is no layer.
    if (visible) {
        m_model->setVectorInViewIndex(3);
        m_model->setImageInViewIndex(0);
    }
}
