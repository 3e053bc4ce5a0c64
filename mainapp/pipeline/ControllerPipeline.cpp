#include "pipeline/ControllerPipeline.h"

#include <QAction>
#include <QDebug>
#include <QDockWidget>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QSaveFile>
#include <QSignalBlocker>
#include <exception>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "docks/ViewMyDockWidget.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/SceneClearing.h"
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
#include "drawing/SaveTarget.h"

namespace {

constexpr int kRasterZ = 10;
constexpr int kVectorZ = 20;

} // namespace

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

ControllerPipeline::ControllerPipeline(ModelPipeline *model, DockFactory dockFactory)
    : QObject(nullptr), m_model(model), m_drawingMode(std::make_unique<rx::BehaviorSubject<bool>>(false))
{
    // The chain links come first: they must be the first subscribers of
    // every output, ahead of the docks and the view.
    connectOperatorChain();
    connectPreviewOutputs();
    createDockWidgets(dockFactory ? dockFactory : DockFactory(createPipelineDockWidgets));
    connectSignals();
    connectViewUpdates();
}

ControllerPipeline::~ControllerPipeline()
{
    // Our connections end first, with the docks that are still there: a dock
    // or the scene must not reach a controller that is half gone, whichever
    // of them the program deletes first.
    for (const QPointer<QDockWidget> &dock : qAsConst(m_trackedDocks))
        if (dock)
            disconnect(dock, nullptr, this, nullptr);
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

cv::Mat ControllerPipeline::getRasterImage() const { return m_rasterImage; }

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
        << contours->getObservableSentOutput().subscribe(
               [drawing](const VxGraphicsElementSet &elements) { drawing->setInput(elements); })
        << drawing->getObservableOutputElements().subscribe(
               [exporter](const VxGraphicsElementSet &elements) { exporter->setInput(elements); });
}

void ControllerPipeline::connectPreviewOutputs()
{
    const QList<OpRasToRas *> previewed{m_model->getOpRasToRasMask(), m_model->getOpRasToRasBlur(),
                                        m_model->getOpRasToRasColorExchange(), m_model->getOpRasToRasBinary(),
                                        m_model->getOpRasToRasCanny()};
    for (OpRasToRas *filter : previewed)
        m_permanentSubscriptions << filter->getObservablePreviewImage().subscribe([this, filter](const cv::Mat &image) {
            if (!image.empty())
                drawPreview(filter);
        });
}

void ControllerPipeline::createDockWidgets(const DockFactory &dockFactory)
{
    const QList<ViewMyDockWidget *> docks = dockFactory(m_model);
    for (ViewMyDockWidget *dock : docks) {
        m_dockWidgets << dock;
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
        QDockWidget *exportDock = m_dockWidgets.at(kDockCount - 1);
        if (exportDock && exportDock->metaObject()->indexOfSignal("saveButtonClicked()") >= 0)
            connect(exportDock, SIGNAL(saveButtonClicked()), this, SLOT(saveImageAndGetPath()));
    }

    using Slot = void (ControllerPipeline::*)(bool);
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
    for (int i = 0; i < m_dockWidgets.size() && i < kDockCount; ++i)
        if (auto *dock = qobject_cast<ViewMyDockWidget *>(m_dockWidgets.at(i)))
            connect(dock, &ViewMyDockWidget::focusInEventOccurred, this, dockSlots[i]);
}

void ControllerPipeline::connectViewUpdates()
{
    OpVecToVecDrawing *drawing = m_model->getOpVecToVecDrawing();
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
// Layers

void ControllerPipeline::drawPreview(OpRasToRas *filter)
{
    // The clear must not announce the removal of selected items: the editor
    // would record items that are being deleted. Blocked as in updateView.
    QGraphicsScene *scene = m_model->getScene();
    const bool wasBlocked = scene->blockSignals(true);
    clearLayers();
    filter->addToScene(scene, kRasterZ);
    m_drawnSourceCountsValid = false;
    scene->blockSignals(wasBlocked);
    m_model->getOpVecToVecDrawing()->updateSelection(scene);
}

void ControllerPipeline::applyImageToScaleFactorAction(const cv::Mat &image)
{
    m_imageAvailable = !image.empty();
    if (QAction *action = m_model->getScaleFactor()->getActionScaleFactor()) {
        const QSignalBlocker blocker(action);
        action->setEnabled(m_imageAvailable);
    }
}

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

void ControllerPipeline::chooseRasterLayer(int index)
{
    m_rasterLayerSubscription.unsubscribe();
    m_rasterLayerSubscription = rx::Subscription();
    const auto show = [this](const cv::Mat &image) {
        m_rasterImage = image;
        redrawIfChanged();
    };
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
    if (index >= 0 && index < ModelPipeline::kVectorLayerCount)
        unsubscribeAll(m_drawingOutputSubscriptions);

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
    subscriptions.clear();
}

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
    if (m_drawnSourceCountsValid && viewSourceCounts() == m_drawnSourceCounts)
        return;
    redraw(true);
}

int ControllerPipeline::getRedrawCount() const { return m_redrawCount; }

void ControllerPipeline::updateView() { redraw(false); }

void ControllerPipeline::redraw(bool inPlace)
{
    m_drawnSourceCounts = viewSourceCounts();
    m_drawnSourceCountsValid = true;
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
    m_model->getOpVecToVecDrawing()->updateSelection(scene);
}

void ControllerPipeline::clearLayers()
{
    // The items die with the clear: nobody may touch them afterwards.
    m_model->getOpVecToVecDrawing()->forgetSceneItems();
    m_rasterItems.clear();
    m_layersInScene = false;
    vx::clearScene(m_model->getScene());
}

std::uint64_t ControllerPipeline::rasterLayerCount(int rasterIndex) const
{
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
        if (item->parentItem())
            continue;
        staging.removeItem(item);
        scene->addItem(item);
        m_rasterItems << item;
    }
    m_drawnRasterCount = rasterLayerCount(rasterIndex);
}

void ControllerPipeline::drawLayers(int rasterIndex, int vectorIndex)
{
    QGraphicsScene *scene = m_model->getScene();
    clearLayers();
    addRasterLayer(rasterIndex);

    switch (vectorIndex) {
    case 1: m_model->getOpRasToVecFindAndApproxContours()->addToScene(scene, kVectorZ); break;
    case 2: m_model->getOpVecToVecDrawing()->addToScene(scene, kVectorZ); break;
    case 3: m_model->getOpVecToOutPullExport()->addToScene(scene, kVectorZ); break;
    default: break;
    }
    m_drawnRasterIndex = rasterIndex;
    m_drawnVectorIndex = vectorIndex;
    m_layersInScene = true;
}

void ControllerPipeline::updateLayers(int rasterIndex, int vectorIndex)
{
    QGraphicsScene *scene = m_model->getScene();
    // As after a clear: nothing that stays is selected.
    scene->clearSelection();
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
    m_model->getOpVecToVecDrawing()->updateSelection(m_model->getScene());
}

// ---------------------------------------------------------------------------
// Dock focus

void ControllerPipeline::dockWidget_Original_visibilityChanged(bool visible)
{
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
    setDrawingMode(m_model->getOpVecToVecDrawing()->isActive() && visible);
}

void ControllerPipeline::dockWidget_Export_visibilityChanged(bool visible)
{
    if (visible) {
        m_model->setVectorInViewIndex(3);
        m_model->setImageInViewIndex(0);
    }
}

// ---------------------------------------------------------------------------
// Saving

QString ControllerPipeline::defaultSaveFileName() const
{
    const QFileInfo image(m_model->getOpInpToRasImage()->getImagePath());
    const QString baseName = image.baseName();
    const QString lastFolder = m_model->getOpVecToOutPullExport()->getLastOutputFileSavePath();
    if (!lastFolder.isEmpty())
        return lastFolder + "/" + baseName;
    // QFileInfo of an empty path reports "." as its folder.
    return (image.filePath().isEmpty() ? QString() : image.path()) + "/" + baseName;
}

bool ControllerPipeline::writeRasterImage(const QString &path, QString *failure) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const std::string extension = "." + suffix.toStdString();
    // Encoded in memory and committed whole: a failed save leaves an earlier
    // file of that name as it was.
    std::vector<uchar> encoded;
    try {
        if (suffix.isEmpty() || !cv::haveImageWriter(extension)) {
            *failure = tr("The file type \"%1\" is not known. Please choose a name ending in .dxf, .svg, .gcode, "
                          ".jpg, .jpeg, .png or .bmp.")
                           .arg(suffix.isEmpty() ? QString() : "." + suffix);
            return false;
        }
        if (!cv::imencode(extension, m_rasterImage, encoded)) {
            *failure = tr("The image could not be encoded as \"%1\".").arg("." + suffix);
            return false;
        }
    } catch (const cv::Exception &e) {
        *failure = tr("The image could not be encoded as \"%1\".").arg("." + suffix);
        qWarning() << "ControllerPipeline: encoding" << path << "failed:" << e.what();
        return false;
    }
    vx::TargetSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *failure = file.errorString();
        return false;
    }
    const auto size = static_cast<qint64>(encoded.size());
    if (file.write(reinterpret_cast<const char *>(encoded.data()), size) != size || !file.commit()) {
        *failure = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void ControllerPipeline::showSaveFailure(const QString &path, const QString &reason) const
{
    QString text = tr("The file \"%1\" could not be saved.").arg(path);
    if (!reason.isEmpty())
        text += "\n" + reason;
    UserDialogs::instance()->warning(nullptr, tr("Warning"), text);
}

void ControllerPipeline::showExportFailure(const QString &path, const ExportReport &report) const
{
    // Written without what the format cannot hold: the file is there, so
    // "could not be saved" would send the user looking for a fault.
    if (report.getFailedFiles().isEmpty() && !report.getWrittenFiles().isEmpty()) {
        UserDialogs::instance()->warning(
            nullptr, tr("Warning"),
            tr("The file \"%1\" was saved, but not completely.").arg(path) + "\n" + report.getMessage());
        return;
    }
    showSaveFailure(path, report.getMessage());
}

void ControllerPipeline::saveImageAndGetPath()
{
    OpInpToRasImage *input = m_model->getOpInpToRasImage();
    OpVecToOutPullExport *exporter = m_model->getOpVecToOutPullExport();
    if (input->getOutputImage().empty() && exporter->getOutput().isEmpty()) {
        UserDialogs::instance()->warning(nullptr, tr("Warning"), tr("There is nothing to be saved!"));
        return;
    }

    QString selectedFilter = exporter->getLastOutputFileSavedSuffixType();
    if (selectedFilter.isEmpty())
        selectedFilter = "*.dxf";
    QString path = UserDialogs::instance()->getSaveFileName(nullptr, tr("Save File"), defaultSaveFileName(),
                                                            "*.dxf;;*.svg;;*.jpg;;*.jpeg;;*.png;;*.bmp",
                                                            &selectedFilter);
    if (path.isEmpty())
        return;
    // Dialogs here do not add the chosen filter's suffix to a bare name.
    if (QFileInfo(path).suffix().isEmpty() && selectedFilter.startsWith("*.") && selectedFilter.size() > 2)
        path += selectedFilter.mid(1);

    const QFileInfo chosen(path);
    const QString suffix = chosen.suffix().toLower();
    exporter->setLastOutputFileSavedSuffixType("*." + chosen.suffix());
    exporter->setLastOutputFileSavePath(chosen.path());

    try {
        if (suffix == "dxf") {
            const bool written = exporter->isSaveContoursIndividuallyForDxfExport() ? exporter->exportDxfPerContour(path)
                                                                                    : exporter->exportDxf(path);
            if (!written)
                showExportFailure(path, exporter->getLastExportReport());
        } else if (suffix == "svg") {
            // The scene must hold exactly the export layer while it is rendered.
            m_model->setVectorInViewIndex(3);
            m_model->setImageInViewIndex(0);
            if (!exporter->exportSvg(path, m_model->getScene()))
                showExportFailure(path, exporter->getLastExportReport());
        } else if (suffix == "gcode") {
            if (!exporter->exportGCode(path))
                showExportFailure(path, exporter->getLastExportReport());
        } else if (m_rasterImage.empty()) {
            UserDialogs::instance()->warning(
                nullptr, tr("Warning"),
                tr("There is no raster graphic (image) visible in the export operator. Please set a raster graphic "
                   "from the image layer visible for the export operator."));
        } else {
            QString failure;
            if (!writeRasterImage(path, &failure))
                showSaveFailure(path, failure);
        }
    } catch (const std::exception &e) {
        qWarning() << "ControllerPipeline: saving" << path << "failed:" << e.what();
        showSaveFailure(path, QString::fromLocal8Bit(e.what()));
    }
}
