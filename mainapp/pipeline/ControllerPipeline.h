#pragma once
// Runs the main chain of a ModelPipeline: links every operator's output to
// the next operator's input (before anything else subscribes, so a change
// reaches the end of the chain first), draws a filter's preview while a
// dock's slider is held, creates the eleven docks and turns their focus into
// the layer choice, redraws the main scene (raster layer at z 10, vector
// layer at z 20) whenever the choice or the shown data changes, keeps the
// "Set Scale Factor" action usable only when there is something to measure,
// and saves the result. Owns its subscriptions and ends them all when it is
// deleted; owns neither the model nor the docks (the main window adopts them).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <opencv2/core.hpp>

#include "drawing/VxGraphicsElementSet.h"
#include "rx/Rx.h"

class ExportReport;
class ModelPipeline;
class OpRasToRas;
class Operator;
class QDockWidget;
class QGraphicsItem;
class ViewMyDockWidget;

class ControllerPipeline : public QObject {
    Q_OBJECT
public:
    // Makes the eleven docks of a model's operators, in chain order (Original
    // ... Export); the controller connects each to its slot by position.
    using DockFactory = std::function<QList<ViewMyDockWidget *>(ModelPipeline *)>;
    static constexpr int kDockCount = 11;
    // The real docks, each on its operator; the export dock also gets the
    // main scale factor.
    static QList<ViewMyDockWidget *> createPipelineDockWidgets(ModelPipeline *model);

    explicit ControllerPipeline(ModelPipeline *model, DockFactory dockFactory = createPipelineDockWidgets);
    ~ControllerPipeline() override;

    ModelPipeline *getModelPipeline() const;
    // The docks in chain order; the main window docks, tabs and numbers them so.
    QList<QDockWidget *> getDockWidgets() const;

    // Whether the main window shows the drawing tool bar.
    rx::Observable<bool> getObservableDrawingMode() const;
    bool isDrawingMode() const;
    void setDrawingMode(bool drawingMode);

    // The image of the chosen raster layer (empty for none); saved as a picture.
    cv::Mat getRasterImage() const;

    // "<step> failed: <reason>" for the first step of the chain whose last
    // computation failed, empty while none has. While it is set, contours
    // are not sent on to the drawing and nothing is saved; the step's next
    // successful computation clears it. A new failure is also shown once in
    // a message, after the change that caused it has run through the chain.
    QString getChainFailure() const;
    rx::Observable<QString> getObservableChainFailure() const;

    // Redraws the main scene from the layer choice with the scene's signals
    // blocked, then rebuilds the drawing editor's selection from it.
    void updateView();
    // Clears the scene and draws the layers.
    void drawLayers(int rasterIndex, int vectorIndex);
    // How many times the main scene was redrawn from the layer choice.
    int getRedrawCount() const;

public slots:
    // Asks for a file name and writes DXF, SVG, G-code or the raster layer
    // as a picture, chosen by the name's suffix. Failures are shown.
    void saveImageAndGetPath();

    void dockWidget_Original_visibilityChanged(bool visible);
    void dockWidget_Calibration_visibilityChanged(bool visible);
    void dockWidget_Mask_visibilityChanged(bool visible);
    void dockWidget_Blur_visibilityChanged(bool visible);
    void dockWidget_ColorFilter_visibilityChanged(bool visible);
    void dockWidget_BlackWhite_visibilityChanged(bool visible);
    void dockWidget_InvertColors_visibilityChanged(bool visible);
    void dockWidget_Edge_visibilityChanged(bool visible);
    void dockWidget_Detect_visibilityChanged(bool visible);
    void dockWidget_Drawing_visibilityChanged(bool visible);
    void dockWidget_Export_visibilityChanged(bool visible);

protected slots:
    void graphicsSceneSelectionChanged();

private:
    void connectOperatorChain();
    void connectPreviewOutputs();
    void createDockWidgets(const DockFactory &dockFactory);
    void connectSignals();
    void connectViewUpdates();
    void connectStepFailures();
    void updateChainFailure();
    void showChainFailure();

    void drawPreview(OpRasToRas *filter);
    void applyImageToScaleFactorAction(const cv::Mat &image);
    void applyDrawingToScaleFactorAction(const VxGraphicsElementSet &elements);
    void chooseRasterLayer(int index);
    void chooseVectorLayer(int index);
    void applyDrawingActive(bool active);
    // The stream subscriptions' redraw: skipped when nothing the scene is
    // drawn from was published since the last redraw, so that the several
    // subscribers one publication reaches redraw once. Over the same layers
    // it redraws in place (see updateLayers).
    void redrawIfChanged();
    // updateView's steps; in place, when allowed and possible, through
    // updateLayers instead of drawLayers.
    void redraw(bool inPlace);
    // Leaves the items of the last drawLayers in the scene where their
    // source is unchanged: the raster layer's while its stream published
    // nothing new, the drawing's per element; the result equals drawLayers'
    // but for items that are no layer's (they stay). The selection is cleared.
    void updateLayers(int rasterIndex, int vectorIndex);
    void clearLayers();
    void addRasterLayer(int rasterIndex);
    std::uint64_t rasterLayerCount(int rasterIndex) const;
    std::vector<std::uint64_t> viewSourceCounts() const;
    static void unsubscribeAll(QList<rx::Subscription> &subscriptions);

    // Saving: the proposed name, and the writers; false with a reason on failure.
    QString defaultSaveFileName() const;
    bool writeRasterImage(const QString &path, QString *failure) const;
    void showSaveFailure(const QString &path, const QString &reason) const;
    void showExportFailure(const QString &path, const ExportReport &report) const;

    ModelPipeline *m_model;
    QList<QDockWidget *> m_dockWidgets;
    // The same docks, tracked: the main window may delete them before or
    // after the controller.
    QList<QPointer<QDockWidget>> m_trackedDocks;
    bool m_imageAvailable = false;
    cv::Mat m_rasterImage;
    QVector<rx::Subscription> m_permanentSubscriptions;
    // The view updates that would otherwise live as long as the operators.
    QVector<rx::Subscription> m_viewSubscriptions;
    rx::Subscription m_rasterLayerSubscription;
    QList<rx::Subscription> m_vectorLayerSubscriptions;
    QList<rx::Subscription> m_drawingOutputSubscriptions;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_drawingMode;
    // The steps whose failures stop the chain, in chain order.
    QList<Operator *> m_steps;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_chainFailure;
    // The failure last shown in a message, so that each is shown once.
    QString m_shownFailure;
    bool m_showFailureQueued = false;
    // What the last redraw was drawn from (publication counts); invalid
    // after anything else, such as a preview, filled the scene.
    std::vector<std::uint64_t> m_drawnSourceCounts;
    bool m_drawnSourceCountsValid = false;
    int m_redrawCount = 0;
    // What the scene holds since the last drawLayers: the raster layer's
    // items (and its stream's count then) and the layer choice.
    bool m_layersInScene = false;
    int m_drawnRasterIndex = 0;
    int m_drawnVectorIndex = 0;
    std::uint64_t m_drawnRasterCount = 0;
    QList<QGraphicsItem *> m_rasterItems;
};
