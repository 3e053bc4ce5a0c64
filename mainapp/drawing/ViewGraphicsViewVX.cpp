#include "drawing/ViewGraphicsViewVX.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QIcon>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPen>
#include <QPixmap>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <array>
#include <cmath>

#include "settings/AppSettings.h"
#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/ModelScaleFactor.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"
#include "options/ControllerOptions.h"

// The view's icons live in a static library: register them before use.
// (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initViewResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(drawing_view);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
constexpr double kZoomBase = 1.0015;
constexpr double kOverlayZ = 1000.0;
const char *const kIconDir = ":/faveicon/pics/";

QIcon icon(const char *file) { return QIcon(QString(kIconDir) + file); }

QCursor zoomCursor()
{
    return QCursor(QPixmap(QString(kIconDir) + "ViewGraphicsViewVX_LayerToolBar_ZoomInOutWithLMB.svg"), 0, 0);
}

QPen linePen(const QColor &color, double width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

// The live lines of each kind. The scene (clear, destruction) or the view
// may delete a line; either way it leaves this registry in its destructor,
// so the view only ever touches lines that still exist.
struct ViewGraphicsViewVX::LineRegistry {
    std::array<QVector<QGraphicsLineItem *>, 4> lines;
    QVector<QGraphicsLineItem *> &of(Lines kind) { return lines[static_cast<std::size_t>(kind)]; }
};

class ViewGraphicsViewVX::OverlayLine : public QGraphicsLineItem {
public:
    OverlayLine(const QLineF &line, Lines kind, const std::shared_ptr<LineRegistry> &registry)
        : QGraphicsLineItem(line), m_kind(kind), m_registry(registry)
    {
        registry->of(kind).append(this);
    }
    ~OverlayLine() override
    {
        if (auto registry = m_registry.lock())
            registry->of(m_kind).removeOne(this);
    }
    int type() const override { return OverlayLineType; }

private:
    Lines m_kind;
    std::weak_ptr<LineRegistry> m_registry;
};

ViewGraphicsViewVX::ViewGraphicsViewVX(ControllerGraphicsViewVX *controller, ModelScaleFactor *scaleFactor,
                                       const QString &viewName, bool scaleFactorEnabled, bool showCrossHairActions,
                                       bool showGridAction, bool showRotateAction, QWidget *parent)
    : QGraphicsView(parent), m_lines(std::make_shared<LineRegistry>()), m_controller(controller),
      m_scaleFactor(scaleFactor), m_viewName(viewName),
      m_clickStream(std::make_unique<rx::Subject<QPointF>>()),
      m_visibleSceneRect(std::make_unique<rx::BehaviorSubject<QRectF>>(QRectF())),
      m_mouseMovePosition(std::make_unique<rx::BehaviorSubject<QPointF>>(QPointF())),
      m_mousePressPosition(std::make_unique<rx::BehaviorSubject<QPointF>>(QPointF())),
      m_mouseDragPosition(std::make_unique<rx::BehaviorSubject<QPointF>>(QPointF())),
      m_mouseReleasePosition(std::make_unique<rx::BehaviorSubject<QPointF>>(QPointF())),
      m_viewportSize(std::make_unique<rx::BehaviorSubject<QSize>>(QSize())),
      m_scaleFactorEnabled(scaleFactorEnabled), m_showCrossHairActions(showCrossHairActions),
      m_showGridAction(showGridAction), m_showRotateAction(showRotateAction)
{
    initViewResources();

    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform |
                   QPainter::LosslessImageRendering);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt tells which part of the viewport a change touched (the items' old
    // and new places); the rest keeps its picture, so an edit or a drag step
    // of a large drawing repaints only its own few items. The view paints
    // its ground itself, only where it repaints.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt sets every item's transform and opacity and each item sets the pen
    // and brush it draws with, so the painter need not be saved and restored
    // around every item (an allocation per item, much of repainting a large
    // drawing). Items that draw otherwise must leave the painter as they found it.
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Moves must arrive without a button for the rulers and drawing tools.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);

    loadSettings();
    createActions();

    setScene(m_controller->getGraphicsScene());

    if (m_scaleFactorEnabled)
        m_subscriptions.push_back(m_scaleFactor->getObservableActionScaleFactorChecked().subscribe(
            [this](const bool &checked) { onActionScaleFactorChecked(checked); }));

    // The overlays themselves appear at the first paint that finds content.
    for (auto pair : {std::make_pair(m_actionDiagonalCrossHair, m_diagonalCrossHairOn),
                      std::make_pair(m_actionCrossHair, m_crossHairOn), std::make_pair(m_actionGridView, m_gridOn)}) {
        const QSignalBlocker blocker(pair.first);
        pair.first->setChecked(pair.second);
    }
}

ViewGraphicsViewVX::~ViewGraphicsViewVX()
{
    for (const auto &subscription : m_subscriptions)
        subscription.unsubscribe();
    m_measureSubscription.unsubscribe();
    saveSettings();

    for (QAction *action : {m_actionSelectWithLMC, m_actionSelectWithRubberBand, m_actionDragViewWithLMB,
                            m_actionZoomInOutWithLMB, m_actionZoomToFit, m_actionCrossHair, m_actionDiagonalCrossHair,
                            m_actionGridView, m_actionRotateView, m_separator}) {
        action->disconnect(this);
        delete action;
    }
    delete m_modeGroup;

    // Lines already deleted with the scene are no longer registered.
    for (Lines kind : {Lines::CrossHair, Lines::DiagonalCrossHair, Lines::Grid, Lines::MeasureMarks})
        deleteLines(kind);
}

void ViewGraphicsViewVX::createActions()
{
    m_separator = new QAction(nullptr);
    m_separator->setSeparator(true);

    m_actionSelectWithLMC =
        new QAction(icon("ViewGraphicsViewVX_LayerToolBar_SelectWithLMC.svg"), tr("Select with left mouse click"), nullptr);
    m_actionSelectWithRubberBand = new QAction(icon("ViewGraphicsViewVX_LayerToolBar_SelectWithRectangleField.svg"),
                                               tr("Select with rectangle field"), nullptr);
    m_actionDragViewWithLMB = new QAction(icon("ViewGraphicsViewVX_LayerToolBar_MovingWithLMB.svg"),
                                          tr("Moving the view with the left mouse button"), nullptr);
    m_actionZoomInOutWithLMB = new QAction(icon("ViewGraphicsViewVX_LayerToolBar_ZoomInOutWithLMB.svg"),
                                           tr("Zoom in/out with left mouse button"), nullptr);
    m_actionZoomToFit = new QAction(icon("ViewGraphicsViewVX_ViewToolBar_ZoomToFit.svg"), tr("Zoom to fit"), nullptr);
    m_actionZoomToFit->setToolTip(tr("Zoom to fit all elements in graphics view (CTRL+F)"));
    m_actionZoomToFit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_actionCrossHair = new QAction(icon("ViewGraphicsViewVX_LayerToolBar_Crosshair.svg"), tr("Toggle cross hair"), nullptr);
    m_actionDiagonalCrossHair = new QAction(icon("ViewGraphicsViewVX_LayerToolBar_DiagonalCrosshair.svg"),
                                            tr("Toggle diagonal cross hair"), nullptr);
    m_actionGridView = new QAction(icon("ViewGraphicsViewVX_LayerToolBar_GridView.svg"), tr("Toggle grid view"), nullptr);
    m_actionRotateView = new QAction(icon("ViewGraphicsViewVX_LayerToolBar_RotateView.svg"), tr("Rotate view"), nullptr);

    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    for (QAction *action : {m_actionSelectWithLMC, m_actionSelectWithRubberBand, m_actionDragViewWithLMB,
                            m_actionZoomInOutWithLMB, m_actionCrossHair, m_actionDiagonalCrossHair, m_actionGridView})
        action->setCheckable(true);
    for (QAction *action :
         {m_actionSelectWithLMC, m_actionSelectWithRubberBand, m_actionDragViewWithLMB, m_actionZoomInOutWithLMB})
        m_modeGroup->addAction(action);

    switch (m_currentMode) {
    case 0:
        m_actionSelectWithLMC->setChecked(true);
        break;
    case 1:
        m_actionSelectWithRubberBand->setChecked(true);
        break;
    case 2:
        m_actionDragViewWithLMB->setChecked(true);
        break;
    default:
        m_actionZoomInOutWithLMB->setChecked(true);
        break;
    }

    connect(m_actionSelectWithLMC, &QAction::triggered, this, &ViewGraphicsViewVX::selectWithLMC);
    connect(m_actionSelectWithRubberBand, &QAction::triggered, this, &ViewGraphicsViewVX::selectWithRubberBand);
    connect(m_actionDragViewWithLMB, &QAction::triggered, this, &ViewGraphicsViewVX::dragViewWithLMB);
    connect(m_actionZoomInOutWithLMB, &QAction::triggered, this, &ViewGraphicsViewVX::zoomInOutWithLMB);
    connect(m_actionZoomToFit, &QAction::triggered, this, &ViewGraphicsViewVX::zoomToFit);
    connect(m_actionCrossHair, &QAction::triggered, this, &ViewGraphicsViewVX::toggleCrossHair);
    connect(m_actionDiagonalCrossHair, &QAction::triggered, this, &ViewGraphicsViewVX::toggleDiagonalCrossHair);
    connect(m_actionGridView, &QAction::triggered, this, &ViewGraphicsViewVX::toggleGridView);
    connect(m_actionRotateView, &QAction::triggered, this, &ViewGraphicsViewVX::rotateView);

    m_actions = {m_actionSelectWithLMC, m_actionSelectWithRubberBand, m_actionDragViewWithLMB, m_actionZoomInOutWithLMB,
                 m_separator, m_actionZoomToFit};
    if (m_showRotateAction)
        m_actions.append(m_actionRotateView);
    // The same separator again: a tool bar shows it once, at this place.
    m_actions.append(m_separator);
    if (m_showCrossHairActions)
        m_actions << m_actionCrossHair << m_actionDiagonalCrossHair;
    if (m_showGridAction)
        m_actions.append(m_actionGridView);
}

void ViewGraphicsViewVX::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // Four modes: select, rubber band, drag, zoom; the rubber band by default.
    m_currentMode = vx::storedInt(settings, m_viewName + "_defautActionIndex", 1, 0, 3);
    m_crossHairOn = vx::storedBool(settings, m_viewName + "_toggleCrossHair", false);
    m_diagonalCrossHairOn = vx::storedBool(settings, m_viewName + "_toggleDiagonalCrossHair", false);
    m_gridOn = vx::storedBool(settings, m_viewName + "_toggleGridView", false);
    bool ok = false;
    const double rotation = settings.value(m_viewName + "_currentRotation", m_currentRotation).toDouble(&ok);
    if (ok && std::isfinite(rotation)) {
        m_currentRotation = rotation;
    } else {
        qWarning() << "ViewGraphicsViewVX:" << m_viewName << "stored rotation is not a number; using 0";
        m_currentRotation = 0.0;
    }
    settings.sync();
}

void ViewGraphicsViewVX::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(m_viewName + "_defautActionIndex", m_currentMode);
    settings.setValue(m_viewName + "_toggleCrossHair", m_crossHairOn);
    settings.setValue(m_viewName + "_toggleDiagonalCrossHair", m_diagonalCrossHairOn);
    settings.setValue(m_viewName + "_toggleGridView", m_gridOn);
    settings.setValue(m_viewName + "_currentRotation", m_currentRotation);
    settings.sync();
}

QList<QAction *> ViewGraphicsViewVX::getActions() const { return m_actions; }

bool ViewGraphicsViewVX::isScaleFactorEnabled() const { return m_scaleFactorEnabled; }

rx::Observable<QPointF> ViewGraphicsViewVX::getObservableMousePressPosition() const
{
    return m_mousePressPosition->observable();
}
rx::Observable<QPointF> ViewGraphicsViewVX::getObservableMouseReleasePosition() const
{
    return m_mouseReleasePosition->observable();
}
rx::Observable<QPointF> ViewGraphicsViewVX::getObservableMouseDragPosition() const
{
    return m_mouseDragPosition->observable();
}
rx::Observable<QPointF> ViewGraphicsViewVX::getObservableMouseMovePosition() const
{
    return m_mouseMovePosition->observable();
}
rx::Observable<QSize> ViewGraphicsViewVX::getObservableViewportSize() const { return m_viewportSize->observable(); }
rx::Observable<QRectF> ViewGraphicsViewVX::getObservableVisibleSceneRect() const
{
    return m_visibleSceneRect->observable();
}
rx::Observable<double> ViewGraphicsViewVX::getObservableScaleFactor() const
{
    return m_scaleFactor->getObservableScaleFactor();
}
rx::Observable<int> ViewGraphicsViewVX::getObservableExportUnit() const
{
    return m_scaleFactor->getObservableExportUnit();
}

// ---- modes ----

void ViewGraphicsViewVX::applyMode(int mode)
{
    // Cursors go on the viewport, where Qt's own hand cursors live too, so
    // the cursor shown always matches the mode.
    switch (mode) {
    case 0:
        setDragMode(QGraphicsView::NoDrag);
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    case 1:
        setDragMode(QGraphicsView::RubberBandDrag);
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    case 2:
        setDragMode(QGraphicsView::ScrollHandDrag);
        viewport()->setCursor(Qt::OpenHandCursor);
        break;
    default:
        setDragMode(QGraphicsView::NoDrag);
        viewport()->setCursor(zoomCursor());
        break;
    }
}

void ViewGraphicsViewVX::selectWithLMC()
{
    m_currentMode = 0;
    applyMode(m_currentMode);
}

void ViewGraphicsViewVX::selectWithRubberBand()
{
    m_currentMode = 1;
    applyMode(m_currentMode);
}

void ViewGraphicsViewVX::dragViewWithLMB()
{
    m_currentMode = 2;
    applyMode(m_currentMode);
}

void ViewGraphicsViewVX::zoomInOutWithLMB()
{
    m_currentMode = 3;
    applyMode(m_currentMode);
}

bool ViewGraphicsViewVX::isMeasuring() const
{
    const QAction *action = m_scaleFactor->getActionScaleFactor();
    return action && action->isChecked();
}

// ---- zoom and rotation ----

void ViewGraphicsViewVX::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y()))
        return;
    double d = delta.y();
    if (!ControllerOptions::instance()->getInvertMouseZoomScroll())
        d = -d;
    const double factor = std::pow(kZoomBase, d);
    scale(factor, factor);
    viewport()->update();
}

void ViewGraphicsViewVX::fitContent()
{
    const QRectF r = contentBoundingRect();
    // Room to pan beyond the content on every side.
    setSceneRect(r.x() - r.width(), r.y() - r.height(), 3 * r.width(), 3 * r.height());
    fitInView(r, Qt::KeepAspectRatio);
}

void ViewGraphicsViewVX::zoomToFit()
{
    if (!scene())
        return;
    resetTransform();
    rotate(m_currentRotation);
    fitContent();
}

void ViewGraphicsViewVX::rotateView()
{
    if (!scene())
        return;
    resetTransform();
    m_currentRotation += 90.0;
    if (m_currentRotation == 360.0)
        m_currentRotation = 0.0;
    rotate(m_currentRotation);
    fitContent();
}

double ViewGraphicsViewVX::currentZoom() const
{
    // m11 alone is 0 at 90° and 270° and negative at 180°.
    const QTransform t = transform();
    const double zoom = std::hypot(t.m11(), t.m12());
    return std::isfinite(zoom) && zoom > 0.0 ? zoom : 1.0;
}

// ---- lines the view draws ----

QRectF ViewGraphicsViewVX::contentBoundingRect() const
{
    // The view's own lines lie inside the content; leaving them out keeps an
    // empty scene from growing rectangles out of its overlays.
    QRectF rect;
    if (!scene())
        return rect;
    const auto items = scene()->items();
    for (const QGraphicsItem *item : items)
        if (item->type() != OverlayLineType)
            rect |= item->sceneBoundingRect();
    return rect;
}

void ViewGraphicsViewVX::addLine(Lines kind, const QLineF &line, const QPen &pen)
{
    auto *item = new OverlayLine(line, kind, m_lines);
    item->setPen(pen);
    item->setZValue(kOverlayZ);
    scene()->addItem(item);
}

void ViewGraphicsViewVX::deleteLines(Lines kind)
{
    // A copy: each line leaves the registry while it is deleted.
    const QVector<QGraphicsLineItem *> lines = m_lines->of(kind);
    for (QGraphicsLineItem *line : lines)
        delete line;
}

void ViewGraphicsViewVX::toggleCrossHair()
{
    m_crossHairOn = m_actionCrossHair->isChecked();
    deleteLines(Lines::CrossHair);
    if (!m_crossHairOn || !scene())
        return;
    const QRectF r = contentBoundingRect();
    const QPen pen = linePen(Qt::green, m_lineWidth);
    const double m = m_margin;
    const QPointF c = r.center();
    addLine(Lines::CrossHair, QLineF(c.x(), r.top() + m, c.x(), r.bottom() - m), pen);
    addLine(Lines::CrossHair, QLineF(r.left() + m, c.y(), r.right() - m, c.y()), pen);
}

void ViewGraphicsViewVX::toggleDiagonalCrossHair()
{
    m_diagonalCrossHairOn = m_actionDiagonalCrossHair->isChecked();
    deleteLines(Lines::DiagonalCrossHair);
    if (!m_diagonalCrossHairOn || !scene())
        return;
    const QRectF r = contentBoundingRect();
    const QPen pen = linePen(Qt::green, m_lineWidth);
    const double m = m_margin;
    addLine(Lines::DiagonalCrossHair, QLineF(r.left() + m, r.top() + m, r.right() - m, r.bottom() - m), pen);
    addLine(Lines::DiagonalCrossHair, QLineF(r.right() - m, r.top() + m, r.left() + m, r.bottom() - m), pen);
}

void ViewGraphicsViewVX::toggleGridView()
{
    m_gridOn = m_actionGridView->isChecked();
    deleteLines(Lines::Grid);
    if (!m_gridOn || !scene())
        return;
    const QRectF r = contentBoundingRect();
    const QPen pen = linePen(Qt::green, m_lineWidth / 2);
    const double m = m_margin;
    const QPointF c = r.center();
    addLine(Lines::Grid, QLineF(r.left() + m, c.y(), r.right() - m, c.y()), pen);
    addLine(Lines::Grid, QLineF(c.x(), r.top() + m, c.x(), r.bottom() - m), pen);
    // 100-unit steps, mirrored about the centre.
    for (int x = static_cast<int>(c.x() + 100); x < r.right() - m; x += 100) {
        addLine(Lines::Grid, QLineF(x, r.top() + m, x, r.bottom() - m), pen);
        addLine(Lines::Grid, QLineF(2 * c.x() - x, r.top() + m, 2 * c.x() - x, r.bottom() - m), pen);
    }
    for (int y = static_cast<int>(c.y() + 100); y < r.bottom() - m; y += 100) {
        addLine(Lines::Grid, QLineF(r.left() + m, y, r.right() - m, y), pen);
        addLine(Lines::Grid, QLineF(r.left() + m, 2 * c.y() - y, r.right() - m, 2 * c.y() - y), pen);
    }
}

// ---- events ----

void ViewGraphicsViewVX::paintEvent(QPaintEvent *event)
{
    const QPointF topLeft = mapToScene(viewport()->pos());
    const QPointF bottomRight = mapToScene(QPoint(viewport()->width(), viewport()->height()));
    const QRectF visible = QRectF(topLeft, bottomRight).normalized();
    // Room to pan further in every direction.
    setSceneRect(visible.x() - visible.width(), visible.y() - visible.height(), 3 * visible.width(),
                 3 * visible.height());
    m_visibleSceneRect->onNext(visible);

    // Qt looks up and paints only the items of the part painted now.
    m_exposed = event->region();
    m_paintPart = m_itemPaint.begin(this, m_exposed);
    QPaintEvent partEvent(m_paintPart);
    QGraphicsView::paintEvent(&partEvent);
    // The next band after what is waiting in the event loop.
    if (!m_itemPaint.pending().isEmpty())
        QMetaObject::invokeMethod(
            viewport(), [this] { viewport()->update(m_itemPaint.pending()); }, Qt::QueuedConnection);

    // The overlays follow the content: a new picture redraws them. The
    // items' rectangle walks every item (about 0.2 s for 400,000), so it is
    // taken only while an overlay is on; with all off the toggles draw nothing.
    if (!scene() || !(m_crossHairOn || m_diagonalCrossHairOn || m_gridOn))
        return;
    const QRectF items = contentBoundingRect();
    if (items != m_lastItemsRect) {
        toggleCrossHair();
        toggleDiagonalCrossHair();
        toggleGridView();
        m_lastItemsRect = items;
    }
}

void ViewGraphicsViewVX::drawBackground(QPainter *painter, const QRectF &rect)
{
    // In viewport pixels; the painter's state is not saved around the
    // ground (DontSavePainterState), so the clip holds for the items too.
    const QTransform view = painter->worldTransform();
    painter->resetTransform();
    const QBrush ground = viewport()->palette().brush(viewport()->backgroundRole());
    // After a resize the window may hold no picture outside the part yet.
    if (m_itemPaint.resized())
        painter->fillRect(m_exposed.boundingRect(), ground);
    painter->setClipRegion(m_paintPart);
    painter->fillRect(m_paintPart.boundingRect(), ground);
    painter->setWorldTransform(view);
    QGraphicsView::drawBackground(painter, rect);
}

void ViewGraphicsViewVX::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    m_viewportSize->onNext(event->size());
}

void ViewGraphicsViewVX::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        // Pan with the middle button in any mode: a left press in scroll-hand mode.
        setDragMode(QGraphicsView::ScrollHandDrag);
        QMouseEvent leftPress(QEvent::MouseButtonPress, event->localPos(), event->windowPos(), event->screenPos(),
                              Qt::LeftButton, event->buttons(), Qt::NoModifier);
        QGraphicsView::mousePressEvent(&leftPress);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const QPointF scenePos = mapToScene(event->pos());
        if (!m_actionZoomInOutWithLMB->isChecked() || isMeasuring()) {
            // May run the whole distance dialog of a measurement.
            m_clickStream->onNext(scenePos);
        } else {
            m_lastZoomX = event->pos().x();
            m_lastZoomY = event->pos().y();
        }
        m_mousePressPosition->onNext(scenePos);
    }
    QGraphicsView::mousePressEvent(event);
}

void ViewGraphicsViewVX::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF scenePos = mapToScene(event->pos());
    if (event->buttons() == Qt::LeftButton) {
        m_mouseDragPosition->onNext(scenePos);
        if (m_actionZoomInOutWithLMB->isChecked()) {
            // Up zooms in, down zooms out, around the view centre.
            setTransformationAnchor(QGraphicsView::AnchorViewCenter);
            const double factor = std::pow(kZoomBase, m_lastZoomY - event->pos().y());
            scale(factor, factor);
            viewport()->update();
            setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
            m_lastZoomX = event->pos().x();
            m_lastZoomY = event->pos().y();
            QGraphicsView::mouseMoveEvent(event);
            return;
        }
    }
    m_mouseMovePosition->onNext(scenePos);
    QGraphicsView::mouseMoveEvent(event);
}

void ViewGraphicsViewVX::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        setDragMode(QGraphicsView::NoDrag);
        // Re-triggering the checked mode restores its drag mode and cursor.
        if (QAction *mode = m_modeGroup->checkedAction())
            mode->trigger();
        QMouseEvent leftRelease(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                                Qt::LeftButton, event->buttons(), Qt::NoModifier);
        QGraphicsView::mouseReleaseEvent(&leftRelease);
        if (isMeasuring()) {
            setDragMode(QGraphicsView::NoDrag);
            viewport()->setCursor(Qt::CrossCursor);
        }
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
    const QPointF scenePos = mapToScene(event->pos());
    if (event->button() == Qt::RightButton)
        m_controller->rightMouseClickReleaseEvent(event, scenePos);
    else if (event->button() == Qt::LeftButton)
        m_mouseReleasePosition->onNext(scenePos);
}

void ViewGraphicsViewVX::dragEnterEvent(QDragEnterEvent *event) { m_controller->dragEnterEvent(event); }

void ViewGraphicsViewVX::dragMoveEvent(QDragMoveEvent *event)
{
    // Ignored: the answer given on entering holds for the whole drag.
    Q_UNUSED(event);
}

void ViewGraphicsViewVX::dropEvent(QDropEvent *event) { m_controller->dropEvent(event); }

// ---- measuring ----

void ViewGraphicsViewVX::onActionScaleFactorChecked(bool checked)
{
    if (checked) {
        setDragMode(QGraphicsView::NoDrag);
        viewport()->setCursor(Qt::CrossCursor);
        if (!m_measureSubscription.isSubscribed())
            m_measureSubscription =
                m_clickStream->observable().subscribe([this](const QPointF &point) { addMeasurePoint(point); });
        return;
    }
    applyMode(m_currentMode);
    m_measureLines.clear();
    m_measureSubscription.unsubscribe();
    m_measurePoints.clear();
    // The marks go whether the redraw deletes items or only takes them out.
    deleteLines(Lines::MeasureMarks);
    m_controller->redrawGraphicsScene();
}

void ViewGraphicsViewVX::addMeasurePoint(const QPointF &point)
{
    m_measurePoints.append(point);
    // Half-size of the cross: constant on screen at any zoom.
    const double s = (scene() ? scene()->height() : 0.0) * 0.01 / currentZoom();
    drawMeasureLine(QLineF(point.x() - s, point.y(), point.x() + s, point.y()));
    drawMeasureLine(QLineF(point.x(), point.y() - s, point.x(), point.y() + s));
    if (m_measurePoints.size() == 2) {
        drawMeasureLine(QLineF(m_measurePoints.at(0), m_measurePoints.at(1)));
        const QList<QPointF> points = m_measurePoints;
        // The dialog runs modally in here and the measurement ends before
        // this call returns (points emptied, this subscription ended).
        m_scaleFactor->openScaleFactorDialog(points);
    }
}

void ViewGraphicsViewVX::drawMeasureLine(const QLineF &line)
{
    m_measureLines.append(line);
    if (!scene())
        return;
    // Every mark again, on top of its earlier copies, with the pen of this zoom.
    const QPen pen = linePen(Qt::red, 2.0 / currentZoom());
    for (const QLineF &mark : qAsConst(m_measureLines))
        addLine(Lines::MeasureMarks, mark, pen);
}
