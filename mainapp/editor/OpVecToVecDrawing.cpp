#include "editor/OpVecToVecDrawing.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QGraphicsScene>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>
#include <QSignalBlocker>
#include <QtMath>
#include <algorithm>
#include <utility>

#include "drawing/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/StoredValue.h"
#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsItemArc.h"
#include "drawing/VxGraphicsItemCircle.h"
#include "drawing/VxGraphicsItemLine.h"
#include "drawing/VxGraphicsItemOrigin.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "drawing/VxGraphicsItemSplineLine.h"
#include "shell/ControllerOptions.h"

namespace {

const QString kIconFolder = QStringLiteral(":/faveicon/pics/");

// Up to this many selected items, the selection record keeps Qt's order.
constexpr int kQtOrderedSelection = 1024;

// The editable item kinds and the element each one shows; null for others.
const VxGraphicsItem *editableItem(const QGraphicsItem *item)
{
    switch (item->type()) {
    case VxGraphicsItemPoint::Type:
        return static_cast<const VxGraphicsItemPoint *>(item);
    case VxGraphicsItemLine::Type:
        return static_cast<const VxGraphicsItemLine *>(item);
    case VxGraphicsItemPolygonLine::Type:
        return static_cast<const VxGraphicsItemPolygonLine *>(item);
    case VxGraphicsItemSplineLine::Type:
        return static_cast<const VxGraphicsItemSplineLine *>(item);
    case VxGraphicsItemCircle::Type:
        return static_cast<const VxGraphicsItemCircle *>(item);
    case VxGraphicsItemArc::Type:
        return static_cast<const VxGraphicsItemArc *>(item);
    default:
        return nullptr;
    }
}

// The point at distance r from base towards target; straight right of base
// when target sits on it.
QPointF pointAtDistance(QPointF base, QPointF target, double r)
{
    const QPointF d = target - base;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 1e-12)
        return base + QPointF(r, 0);
    return base + d * (r / length);
}

} // namespace

OpVecToVecDrawing::OpVecToVecDrawing(const QString &name, ModelScaleFactor *scaleFactor)
    : OpVecToVec(name), m_scaleFactor(scaleFactor)
{
    createSelectionAndToolProperties();
    loadSettings();
    buildDrawingToolBar();

    // Each subscriber gets the current value at once: with the editor on, the
    // first three publish the empty working set, so construction ends with
    // four snapshots.
    m_subscriptions.push_back(getObservableDisplayElements().subscribe(
        [this](const VxGraphicsElementSet &elements) { displayElementsChanged(elements); }));
    ControllerOptions *options = ControllerOptions::instance();
    m_subscriptions.push_back(options->getObservableDrawingPointCircleSize().subscribe(
        [this](int) { setDisplayElements(currentElements); }));
    m_subscriptions.push_back(options->getObservableDrawingPointIgnoreTransformation().subscribe(
        [this](bool) { setDisplayElements(currentElements); }));
    m_subscriptions.push_back(
        m_drawShapeActive->observable().subscribe([this](bool active) { drawShapeActiveChanged(active); }));
}

OpVecToVecDrawing::~OpVecToVecDrawing()
{
    if (persistsSettings())
        saveSettings();
    for (const rx::Subscription &subscription : m_subscriptions)
        subscription.unsubscribe();
    m_subscriptions.clear();
    qDeleteAll(m_ownedActions);
    m_ownedActions.clear();
    m_drawingToolBarActions.clear();
}

// ---------------------------------------------------------------------------
// Properties and settings

void OpVecToVecDrawing::createSelectionAndToolProperties()
{
    m_selectedPoint = std::make_unique<rx::BehaviorSubject<VxGraphicsItemPoint *>>(nullptr);
    m_selectedElement = std::make_unique<rx::BehaviorSubject<VxGraphicsElement *>>(nullptr);
    m_selectedElementName = std::make_unique<rx::BehaviorSubject<QString>>();
    m_selectedElementMetaData = std::make_unique<rx::BehaviorSubject<QString>>();
    m_selectedElementLineThickness = std::make_unique<rx::BehaviorSubject<double>>(0.0);
    m_selectedElementColor = std::make_unique<rx::BehaviorSubject<QColor>>(QColor());
    m_drawShapeType = std::make_unique<rx::BehaviorSubject<int>>(0);
    m_drawShapeActive = std::make_unique<rx::BehaviorSubject<bool>>(false);
}

void OpVecToVecDrawing::loadSettings()
{
    QSettings settings(vx::kOrganisation, vx::kApplication);
    const QString prefix = getName();
    // Each value within the range of the dialog or dock that edits it.
    auto flag = [&](const char *suffix, bool defaultValue) {
        return vx::storedBool(settings, prefix + QLatin1String(suffix), defaultValue);
    };
    auto number = [&](const char *suffix, double defaultValue, double minimum, double maximum) {
        return vx::storedDouble(settings, prefix + QLatin1String(suffix), defaultValue, minimum, maximum);
    };
    // Read before anyone subscribes: the stored flag is the initial value.
    m_active->resetValue(flag("_Active", true));
    m_clearExistingGraphicsElements =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_ClearExistingGraphicsElements", true));
    m_enableCSSStylingForLoadingSVG =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_EnableCSSStylingForLoadingSVG", true));
    m_scaleFactorKeepRatio = std::make_unique<rx::BehaviorSubject<bool>>(flag("_ScaleFactorKeepRatio", true));
    m_scaleFactorXAxis = std::make_unique<rx::BehaviorSubject<double>>(number("_ScaleFactorXAxis", 1.0, -1000, 1000));
    m_scaleFactorYAxis = std::make_unique<rx::BehaviorSubject<double>>(number("_ScaleFactorYAxis", 1.0, -100, 100));
    m_offsetDeleteOriginalContour =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_OffsetDeleteOriginalContour", false));
    m_offsetValue = std::make_unique<rx::BehaviorSubject<double>>(number("_OffsetValue", 10, -999999.99, 999999.99));
    // Mitre, round or square joins.
    m_offsetPushButtonSelection = std::make_unique<rx::BehaviorSubject<int>>(
        vx::storedInt(settings, prefix + QLatin1String("_OffsetPushButtonSelection"), 0, 0, 2));
    m_splineRadius = std::make_unique<rx::BehaviorSubject<double>>(number("_SplineRadius", 3.0, 0, 999999.0));
    m_chamferLength = std::make_unique<rx::BehaviorSubject<double>>(number("_ChamferLength", 3.0, 0, 999999.0));
    m_filletRadius = std::make_unique<rx::BehaviorSubject<double>>(number("_FilletRadius", 3.0, 0, 999999.0));
    m_splineAsPolylinieRepresentActive =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_SplineAsPolylinieRepresentActive", false));
    // The export dock's granularity range.
    m_splineAsPolylinieGranularityValue = std::make_unique<rx::BehaviorSubject<int>>(
        vx::storedInt(settings, prefix + QLatin1String("_SplineAsPolylinieGranularityValue"), 2, 1, 20));
    m_lastSvgLoadPath = std::make_unique<rx::BehaviorSubject<QString>>(
        settings.value(prefix + QLatin1String("_LastSvgLoadPath"), QDir::homePath()).toString());

    // Shared by every editor: no operator name in front.
    m_drawingContourName = std::make_unique<rx::BehaviorSubject<QString>>(
        settings.value(QStringLiteral("_DrawingContourName"), QString()).toString());
    m_drawingContourMetaData = std::make_unique<rx::BehaviorSubject<QString>>(
        settings.value(QStringLiteral("_DrawingContourMetaData"), QString()).toString());
    m_drawingContourLineThickness = std::make_unique<rx::BehaviorSubject<double>>(
        vx::storedDouble(settings, QStringLiteral("_DrawingContourLineThickness"), 1, 0, 10));
    const int blue = vx::storedInt(settings, QStringLiteral("_DrawingContourColorBlue"), 0, 0, 255);
    const int green = vx::storedInt(settings, QStringLiteral("_DrawingContourColorGreen"), 0, 0, 255);
    const int red = vx::storedInt(settings, QStringLiteral("_DrawingContourColorRed"), 255, 0, 255);
    m_drawingContourColor = std::make_unique<rx::BehaviorSubject<QColor>>(QColor(red, green, blue, 255));
}

void OpVecToVecDrawing::saveSettings()
{
    QSettings settings(vx::kOrganisation, vx::kApplication);
    const QString prefix = getName();
    auto store = [&](const char *suffix, const QVariant &v) { settings.setValue(prefix + QLatin1String(suffix), v); };
    store("_Active", isActive());
    store("_ClearExistingGraphicsElements", m_clearExistingGraphicsElements->getValue());
    store("_EnableCSSStylingForLoadingSVG", m_enableCSSStylingForLoadingSVG->getValue());
    store("_ScaleFactorKeepRatio", m_scaleFactorKeepRatio->getValue());
    store("_ScaleFactorXAxis", m_scaleFactorXAxis->getValue());
    store("_ScaleFactorYAxis", m_scaleFactorYAxis->getValue());
    store("_OffsetDeleteOriginalContour", m_offsetDeleteOriginalContour->getValue());
    store("_OffsetValue", m_offsetValue->getValue());
    store("_OffsetPushButtonSelection", m_offsetPushButtonSelection->getValue());
    store("_SplineRadius", m_splineRadius->getValue());
    store("_ChamferLength", m_chamferLength->getValue());
    store("_FilletRadius", m_filletRadius->getValue());
    store("_SplineAsPolylinieRepresentActive", m_splineAsPolylinieRepresentActive->getValue());
    store("_SplineAsPolylinieGranularityValue", m_splineAsPolylinieGranularityValue->getValue());
    store("_LastSvgLoadPath", m_lastSvgLoadPath->getValue());

    settings.setValue(QStringLiteral("_DrawingContourName"), m_drawingContourName->getValue());
    settings.setValue(QStringLiteral("_DrawingContourMetaData"), m_drawingContourMetaData->getValue());
    settings.setValue(QStringLiteral("_DrawingContourLineThickness"), m_drawingContourLineThickness->getValue());
    const QColor color = m_drawingContourColor->getValue();
    settings.setValue(QStringLiteral("_DrawingContourColorRed"), color.red());
    settings.setValue(QStringLiteral("_DrawingContourColorGreen"), color.green());
    settings.setValue(QStringLiteral("_DrawingContourColorBlue"), color.blue());
}

rx::Observable<bool> OpVecToVecDrawing::getObservableScaleFactorKeepRatio() const
{
    return m_scaleFactorKeepRatio->observable();
}
bool OpVecToVecDrawing::isScaleFactorKeepRatio() const { return m_scaleFactorKeepRatio->getValue(); }
void OpVecToVecDrawing::setScaleFactorKeepRatio(bool value) { m_scaleFactorKeepRatio->onNext(value); }
rx::Observable<double> OpVecToVecDrawing::getObservableScaleFactorXAxis() const
{
    return m_scaleFactorXAxis->observable();
}
double OpVecToVecDrawing::getScaleFactorXAxis() const { return m_scaleFactorXAxis->getValue(); }
void OpVecToVecDrawing::setScaleFactorXAxis(double value) { m_scaleFactorXAxis->onNext(value); }
rx::Observable<double> OpVecToVecDrawing::getObservableScaleFactorYAxis() const
{
    return m_scaleFactorYAxis->observable();
}
double OpVecToVecDrawing::getScaleFactorYAxis() const { return m_scaleFactorYAxis->getValue(); }
void OpVecToVecDrawing::setScaleFactorYAxis(double value) { m_scaleFactorYAxis->onNext(value); }
rx::Observable<bool> OpVecToVecDrawing::getObservableOffsetDeleteOriginalContour() const
{
    return m_offsetDeleteOriginalContour->observable();
}
void OpVecToVecDrawing::setOffsetDeleteOriginalContour(bool value) { m_offsetDeleteOriginalContour->onNext(value); }
rx::Observable<double> OpVecToVecDrawing::getObservableOffsetValue() const { return m_offsetValue->observable(); }
void OpVecToVecDrawing::setOffsetValue(double value) { m_offsetValue->onNext(value); }
rx::Observable<int> OpVecToVecDrawing::getObservableOffsetPushButtonSelection() const
{
    return m_offsetPushButtonSelection->observable();
}
void OpVecToVecDrawing::setOffsetPushButtonSelection(int value) { m_offsetPushButtonSelection->onNext(value); }
bool OpVecToVecDrawing::isSplineAsPolylinieRepresentActive() const
{
    return m_splineAsPolylinieRepresentActive->getValue();
}
void OpVecToVecDrawing::setSplineAsPolylinieRepresentActive(bool value)
{
    m_splineAsPolylinieRepresentActive->onNext(value);
}
rx::Observable<int> OpVecToVecDrawing::getObservableSplineAsPolylinieGranularityValue() const
{
    return m_splineAsPolylinieGranularityValue->observable();
}
int OpVecToVecDrawing::getSplineAsPolylinieGranularityValue() const
{
    return m_splineAsPolylinieGranularityValue->getValue();
}
void OpVecToVecDrawing::setSplineAsPolylinieGranularityValue(int value)
{
    m_splineAsPolylinieGranularityValue->onNext(value);
}
double OpVecToVecDrawing::getSplineRadius() const { return m_splineRadius->getValue(); }
double OpVecToVecDrawing::getChamferLength() const { return m_chamferLength->getValue(); }
double OpVecToVecDrawing::getFilletRadius() const { return m_filletRadius->getValue(); }
rx::Observable<bool> OpVecToVecDrawing::getObservableClearExistingGraphicsElements() const
{
    return m_clearExistingGraphicsElements->observable();
}
void OpVecToVecDrawing::setClearExistingGraphicsElements(bool value) { m_clearExistingGraphicsElements->onNext(value); }
rx::Observable<bool> OpVecToVecDrawing::getObservableEnableCSSStylingForLoadingSVG() const
{
    return m_enableCSSStylingForLoadingSVG->observable();
}
void OpVecToVecDrawing::setEnableCSSStylingForLoadingSVG(bool value) { m_enableCSSStylingForLoadingSVG->onNext(value); }

rx::Observable<VxGraphicsItemPoint *> OpVecToVecDrawing::getObservableSelectedPoint() const
{
    return m_selectedPoint->observable();
}
void OpVecToVecDrawing::setSelectedPoint(VxGraphicsItemPoint *value) { m_selectedPoint->onNext(value); }
rx::Observable<VxGraphicsElement *> OpVecToVecDrawing::getObservableSelectedElement() const
{
    return m_selectedElement->observable();
}
VxGraphicsElement *OpVecToVecDrawing::getSelectedElement() const { return m_selectedElement->getValue(); }
void OpVecToVecDrawing::setSelectedElement(VxGraphicsElement *value) { m_selectedElement->onNext(value); }
rx::Observable<QString> OpVecToVecDrawing::getObservableSelectedElementName() const
{
    return m_selectedElementName->observable();
}
void OpVecToVecDrawing::setSelectedElementName(const QString &value) { m_selectedElementName->onNext(value); }
rx::Observable<QString> OpVecToVecDrawing::getObservableSelectedElementMetaData() const
{
    return m_selectedElementMetaData->observable();
}
void OpVecToVecDrawing::setSelectedElementMetaData(const QString &value) { m_selectedElementMetaData->onNext(value); }
rx::Observable<double> OpVecToVecDrawing::getObservableSelectedElementLineThickness() const
{
    return m_selectedElementLineThickness->observable();
}
void OpVecToVecDrawing::setSelectedElementLineThickness(double value)
{
    m_selectedElementLineThickness->onNext(value);
}
rx::Observable<QColor> OpVecToVecDrawing::getObservableSelectedElementColor() const
{
    return m_selectedElementColor->observable();
}
QColor OpVecToVecDrawing::getSelectedElementColor() const { return m_selectedElementColor->getValue(); }
void OpVecToVecDrawing::setSelectedElementColor(const QColor &value) { m_selectedElementColor->onNext(value); }
int OpVecToVecDrawing::getDrawShapeType() const { return m_drawShapeType->getValue(); }
void OpVecToVecDrawing::setDrawShapeType(int value) { m_drawShapeType->onNext(value); }
rx::Observable<bool> OpVecToVecDrawing::getObservableDrawShapeActive() const { return m_drawShapeActive->observable(); }
bool OpVecToVecDrawing::isDrawShapeActive() const { return m_drawShapeActive->getValue(); }
void OpVecToVecDrawing::setDrawShapeActive(bool value) { m_drawShapeActive->onNext(value); }
rx::Observable<QString> OpVecToVecDrawing::getObservableDrawingContourName() const
{
    return m_drawingContourName->observable();
}
QString OpVecToVecDrawing::getDrawingContourName() const { return m_drawingContourName->getValue(); }
void OpVecToVecDrawing::setDrawingContourName(const QString &value) { m_drawingContourName->onNext(value); }
rx::Observable<QString> OpVecToVecDrawing::getObservableDrawingContourMetaData() const
{
    return m_drawingContourMetaData->observable();
}
QString OpVecToVecDrawing::getDrawingContourMetaData() const { return m_drawingContourMetaData->getValue(); }
void OpVecToVecDrawing::setDrawingContourMetaData(const QString &value) { m_drawingContourMetaData->onNext(value); }
rx::Observable<double> OpVecToVecDrawing::getObservableDrawingContourLineThickness() const
{
    return m_drawingContourLineThickness->observable();
}
double OpVecToVecDrawing::getDrawingContourLineThickness() const { return m_drawingContourLineThickness->getValue(); }
void OpVecToVecDrawing::setDrawingContourLineThickness(double value) { m_drawingContourLineThickness->onNext(value); }
rx::Observable<QColor> OpVecToVecDrawing::getObservableDrawingContourColor() const
{
    return m_drawingContourColor->observable();
}
QColor OpVecToVecDrawing::getDrawingContourColor() const { return m_drawingContourColor->getValue(); }
void OpVecToVecDrawing::setDrawingContourColor(const QColor &value) { m_drawingContourColor->onNext(value); }

// ---------------------------------------------------------------------------
// Tool bar and context menu

QAction *OpVecToVecDrawing::addCommand(const QString &iconFile, const QString &text,
                                       void (OpVecToVecDrawing::*slot)())
{
    auto *action = new QAction(QIcon(kIconFolder + iconFile), text);
    connect(action, &QAction::triggered, this, slot);
    m_ownedActions.append(action);
    m_drawingToolBarActions.append(action);
    return action;
}

QAction *OpVecToVecDrawing::addDrawCommand(const QString &iconFile, const QString &text,
                                           void (OpVecToVecDrawing::*slot)(bool))
{
    auto *action = new QAction(QIcon(kIconFolder + iconFile), text);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, slot);
    m_ownedActions.append(action);
    m_drawingToolBarActions.append(action);
    return action;
}

void OpVecToVecDrawing::addSeparator()
{
    auto *separator = new QAction();
    separator->setSeparator(true);
    m_ownedActions.append(separator);
    m_drawingToolBarActions.append(separator);
}

void OpVecToVecDrawing::buildDrawingToolBar()
{
    using D = OpVecToVecDrawing;
    m_actionSelectElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_SelectElement.svg", tr("Select Element"), &D::selectElement);
    m_actionChainSelection =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ChainSelection.svg", tr("Chain Selection"), &D::chainSelection);
    m_actionSelectAllElements = addCommand("OpVecToVecDrawing_DrawingToolBar_SelectAllElements.svg",
                                           tr("Select all elements"), &D::selectAllElements);
    m_actionInvertSelection = addCommand("OpVecToVecDrawing_DrawingToolBar_InvertSelection.svg",
                                         tr("Invert Selection"), &D::invertSelection);
    addSeparator();
    m_actionCutElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_CutElement.svg", tr("Cut Element"), &D::cutElement);
    m_actionCopyElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_CopyElement.svg", tr("Copy Element"), &D::copyElement);
    m_actionPasteElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_PasteElement.svg", tr("Paste Element"), &D::pasteElement);
    m_actionPasteElement->setEnabled(false);
    m_actionDeleteElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_DeleteElement.svg", tr("Delete Element"), &D::deleteElement);
    addSeparator();
    m_actionAddPoint = addCommand("OpVecToVecDrawing_DrawingToolBar_AddPoint.svg", tr("Add Point"), &D::addPoint);
    m_actionDeletePoint =
        addCommand("OpVecToVecDrawing_DrawingToolBar_DeletePoint.svg", tr("Delete Point"), &D::deletePoint);
    m_actionConnectPointsAtSameLocation =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ConnectPointsAtSameLocation.svg",
                   tr("Connect points at same location"), &D::connectPointsAtSameLocation);
    m_actionConnectTwoPointsAtCenter = addCommand("OpVecToVecDrawing_DrawingToolBar_ConnectTwoPointsAtCenter.svg",
                                                  tr("Connect two points at center"), &D::connectTwoPointsAtCenter);
    m_actionOpenElement = addCommand("OpVecToVecDrawing_DrawingToolBar_OpenElement.svg", tr("Open Element"),
                                     &D::setOpenElementForOneSelectedLine);
    m_actionCloseElement = addCommand("OpVecToVecDrawing_DrawingToolBar_CloseElement.svg", tr("Close Element"),
                                      &D::setCloseElementForSelection);
    m_actionConnectTwoSameTypeElements =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ConnectTwoSameTypeElements.svg",
                   tr("Connect two same type elements"), &D::connectTwoElementsForTwoSelectedPoints);
    m_actionTransformToSpline = addCommand("OpVecToVecDrawing_DrawingToolBar_TransformToSpline.svg",
                                           tr("Transform to Spline"), &D::transformPolygonToSpline);
    m_actionTransformToPolygon = addCommand("OpVecToVecDrawing_DrawingToolBar_TransformToPolygon.svg",
                                            tr("Transform to Polygon"), &D::transformSplineToPolygon);
    m_actionTransformPolygonToCircle = addCommand("OpVecToVecDrawing_DrawingToolBar_TransformPolygonToCircle.svg",
                                                  tr("Transform polygon to circle"), &D::transformPolygonToCircle);
    m_actionTransformConnectedLinesToPolygons =
        addCommand("OpVecToVecDrawing_DrawingToolBar_TransformConnectedLinesToPolygons.svg",
                   tr("Transform connected lines to polygons"), &D::transformConnectedLinesToPolygons);
    m_actionTransformPolygonToConnectedLines =
        addCommand("OpVecToVecDrawing_DrawingToolBar_TransformPolygonToConnectedLines.svg",
                   tr("Transform polygon to connected lines"), &D::transformPolygonToConnectedLines);
    m_actionOffsetElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_OffsetElement.svg", tr("Offset Element"), &D::setOffsetElement);
    m_actionSetSplineRadius = addCommand("OpVecToVecDrawing_DrawingToolBar_SetSplineRadius.svg",
                                         tr("Set Spline Radius"), &D::setSplineRadiusForSelection);
    m_actionSetChamfer =
        addCommand("OpVecToVecDrawing_DrawingToolBar_SetChamfer.svg", tr("Set Chamfer"), &D::setChamferForSelection);
    m_actionSetFillet =
        addCommand("OpVecToVecDrawing_DrawingToolBar_SetFillet.svg", tr("Set Fillet"), &D::setFilletForSelection);
    m_actionRotateSelection = addCommand("OpVecToVecDrawing_DrawingToolBar_RotateSelection.svg",
                                         tr("Rotate selection"), &D::rotateSelection);
    m_actionScaleSelection =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ScaleSelection.svg", tr("Scale selection"), &D::scaleSelection);
    m_actionMirrorSelectionHorizontally =
        addCommand("OpVecToVecDrawing_DrawingToolBar_MirrorSelectionHorizontally.svg",
                   tr("Mirror selection horizontally"), &D::mirrorSelecitonHorizontal);
    m_actionMirrorSelectionVertically = addCommand("OpVecToVecDrawing_DrawingToolBar_MirrorSelectionVertically.svg",
                                                   tr("Mirror selection vertically"), &D::mirrorSelecitonVertical);
    addSeparator();
    m_actionAlignSelectionHorizontal =
        addCommand("OpVecToVecDrawing_DrawingToolBar_AlignCenterSelectionHorizontal.svg",
                   tr("Align selection to horizontal center"), &D::alignSelectionCenterHorizontal);
    m_actionAlignSelectionVertical = addCommand("OpVecToVecDrawing_DrawingToolBar_AlignCenterSelectionVertical.svg",
                                                tr("Align selection to vertical center"),
                                                &D::alignSelectionCenterVertical);
    addSeparator();
    m_actionIsolateElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_IsolateElement.svg", tr("Isolate Element"), &D::setIsolateElement);
    m_actionInvertVisibilityOfAllElements =
        addCommand("OpVecToVecDrawing_DrawingToolBar_InvertVisibilityOfAllElements.svg",
                   tr("Invert visibility of all elements"), &D::setVisibilityInvertElementsAll);
    m_actionHideElement =
        addCommand("OpVecToVecDrawing_DrawingToolBar_HideElements.svg", tr("Hide Element"), &D::setHideElement);
    m_actionShowAllElements = addCommand("OpVecToVecDrawing_DrawingToolBar_ShowAllElements.svg",
                                         tr("Show all elements"), &D::showAllElementsWrapper);
    m_actionHideAllElements = addCommand("OpVecToVecDrawing_DrawingToolBar_HideAllElements.svg",
                                         tr("Hide all elements"), &D::hideAllElementsWrapper);
    addSeparator();
    m_actionChangeElementColor = addCommand("OpVecToVecDrawing_DrawingToolBar_ChangeElementColor.svg",
                                            tr("Change Element Color"), &D::setColorForAllSelectedElements);
    m_actionChangeElementLineThickness =
        addCommand("OpVecToVecDrawing_DrawingToolBar_ChangeElementLineThickness.svg",
                   tr("Change Element Line Thickness"), &D::setLineThicknessForAllSelectedElements);
    addSeparator();
    m_actionDrawRectangularPolygons = addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawRectanglePolygon.svg",
                                                     tr("Draw rectangular polygons"),
                                                     &D::toggleDrawRectangularPolygons);
    m_actionDrawCircles =
        addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawCircle.svg", tr("Draw circles"), &D::toggleDrawCircles);
    m_actionDrawArcs =
        addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawArc.svg", tr("Draw arcs"), &D::toggleDrawArcs);
    m_actionDrawPolygons = addDrawCommand("OpVecToVecDrawing_DrawingToolBar_DrawPolygon.svg", tr("Draw open polygons"),
                                          &D::toggleDrawPolygons);
    addSeparator();
    connect(undoAction, &QAction::triggered, this, &D::undo);
    connect(redoAction, &QAction::triggered, this, &D::redo);
    m_drawingToolBarActions << undoAction << redoAction;

    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoAction->setToolTip(tr("Undo last change on contour(s) (CTRL+Z)"));
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction->setToolTip(tr("Redo last change on contour(s) (CTRL+Y)"));
    m_actionDeletePoint->setShortcut(QKeySequence(Qt::Key_Delete));
    m_actionDeletePoint->setToolTip(tr("Delete Point (Del)"));
    m_actionSelectAllElements->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_actionSelectAllElements->setToolTip(tr("Select all elements (CTRL+A)"));
    m_actionCutElement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_actionCutElement->setToolTip(tr("Cut selected elements (CTRL+X)"));
    m_actionCopyElement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_actionCopyElement->setToolTip(tr("Copy selected elements (CTRL+C)"));
    m_actionPasteElement->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_actionPasteElement->setToolTip(tr("Paste selected elements (CTRL+V)"));

    // Not in the list: the drawing dock shows it as a tool button.
    m_actionLoadSvgElements = new QAction(QIcon(kIconFolder + "ViewGraphicsViewVX_MenuToolBar_OpenFile.svg"),
                                          tr("Load elements from SVG file"));
    connect(m_actionLoadSvgElements, &QAction::triggered, this, &D::loadSvgElements);
    m_ownedActions.append(m_actionLoadSvgElements);
}

QList<QAction *> OpVecToVecDrawing::getDrawingToolBarActions() const { return m_drawingToolBarActions; }

QList<QAction *> OpVecToVecDrawing::getContextMenuActions() const
{
    QList<QAction *> actions;
    for (QAction *action : m_drawingToolBarActions)
        if (action->isEnabled())
            actions.append(action);
    return actions;
}

void OpVecToVecDrawing::showContextMenu(QPoint globalPosition, QPointF scenePosition)
{
    if (!isActive())
        return;
    const QList<QAction *> actions = getContextMenuActions();
    pastePosition = scenePosition;
    // Separators alone would make an empty popup.
    if (std::none_of(actions.cbegin(), actions.cend(), [](const QAction *a) { return !a->isSeparator(); }))
        return;
    QMenu menu;
    menu.setStyleSheet(QStringLiteral("QMenu::item{background-color: rgb(0, 170, 0);color: black;}"
                                      "QMenu::item:selected{background-color: rgb(222, 211, 0);color: black;}"));
    menu.addActions(actions);
    menu.exec(globalPosition + QPoint(2, 2));
}

void OpVecToVecDrawing::setSelectionActionsEnabled(bool enabled)
{
    for (QAction *action :
         {m_actionOffsetElement, m_actionIsolateElement, m_actionHideElement, m_actionDeleteElement,
          m_actionInvertSelection, m_actionSelectElement, m_actionCutElement, m_actionCopyElement,
          m_actionChangeElementColor, m_actionChangeElementLineThickness, m_actionRotateSelection,
          m_actionScaleSelection, m_actionMirrorSelectionHorizontally, m_actionMirrorSelectionVertically})
        action->setEnabled(enabled);
}

// ---------------------------------------------------------------------------
// Input, output and drawing

void OpVecToVecDrawing::setActive(bool active)
{
    if (active == isActive())
        return;
    Operator::setActive(active);
    // Nobody rebuilds the record while the editor is off, and the next
    // redraw deletes the items it points to.
    if (!active)
        clearSelectionRecord();
    processInput();
}

void OpVecToVecDrawing::setInput(const VxGraphicsElementSet &elements)
{
    inputElements.clear();
    for (VxGraphicsElement *e : elements) {
        if (!e)
            continue;
        if (e->getElementType() == VxGraphicsElement::PointType)
            static_cast<VxGraphicsElementPoint *>(e)->setOwner(this);
        inputElements.insert(e->getId(), e);
    }
    if (!isActive()) {
        publishOutput();
        return;
    }
    if (inputElements.size() > kLargeInputElementCount) {
        const QString text = QString::number(inputElements.size()) + QLatin1Char(' ') +
                             tr("Contours were found.\n") +
                             tr("Displaying the Contours in Drawing can take a long time.\n") +
                             tr("To display Contours anyway, click \"Yes\".\n") +
                             tr("To deactivate Contours in Drawing, click \"No\".\n");
        const QMessageBox::StandardButton answer = UserDialogs::instance()->question(
            nullptr, tr("Contour counter"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes) {
            setActive(false);
            publishOutput();
            return;
        }
    }
    processInput();
}

void OpVecToVecDrawing::processInput()
{
    if (m_clearExistingGraphicsElements->getValue())
        retireCurrentElements();
    for (VxGraphicsElement *e : qAsConst(inputElements)) {
        VxGraphicsElement *copy = e ? e->clone() : nullptr;
        if (!copy)
            continue;
        // The same contours sent again replace their earlier copies.
        if (VxGraphicsElement *earlier = currentElements.value(copy->getId(), nullptr))
            retireElement(earlier);
        currentElements.insert(copy->getId(), copy);
    }
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e && e->getElementType() == VxGraphicsElement::PointType)
            static_cast<VxGraphicsElementPoint *>(e)->setOwner(this);
    rewireReferences(currentElements);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::publishOutput()
{
    if (isActive())
        setOutputElements(currentElements);
    else if (!inputElements.isEmpty())
        setOutputElements(inputElements);
}

void OpVecToVecDrawing::addToScene(QGraphicsScene *scene, int z)
{
    m_itemCache.forget();
    if (!isActive() || !scene)
        return;
    m_itemCache.build(scene, getDisplayElements(), z, pointItemOptions());
}

void OpVecToVecDrawing::updateInScene(QGraphicsScene *scene, int z)
{
    if (!scene)
        return;
    if (!isActive()) {
        if (m_itemCache.holdsItemsOf(scene))
            m_itemCache.clear();
        m_itemCache.forget();
        return;
    }
    m_itemCache.update(scene, getDisplayElements(), z, pointItemOptions());
}

void OpVecToVecDrawing::forgetSceneItems() { m_itemCache.forget(); }

std::uint64_t OpVecToVecDrawing::pointItemOptions()
{
    const ControllerOptions *options = ControllerOptions::instance();
    return (static_cast<std::uint64_t>(options->getDrawingPointCircleSize()) << 1) |
           (options->getDrawingPointIgnoreTransformation() ? 1 : 0);
}

void OpVecToVecDrawing::displayElementsChanged(const VxGraphicsElementSet &elements)
{
    updateStatistics();
    const bool any = !elements.isEmpty();
    m_actionSelectAllElements->setEnabled(any);
    m_actionHideAllElements->setEnabled(any);
    m_actionShowAllElements->setEnabled(any);
    m_actionInvertVisibilityOfAllElements->setEnabled(any);
    publishOutput();
    if (isActive())
        alignArcEndPointItems();
}

void OpVecToVecDrawing::drawShapeActiveChanged(bool active)
{
    const int type = getDrawShapeType();
    const QList<QAction *> tools = {m_actionDrawRectangularPolygons, m_actionDrawCircles, m_actionDrawArcs,
                                    m_actionDrawPolygons};
    for (int i = 0; i < tools.size(); ++i) {
        const QSignalBlocker blocker(tools.at(i));
        tools.at(i)->setChecked(active && type == i);
    }
    if (type == 3 && !active)
        finishPolygon();
    resetDrawShapePreviews();
}

void OpVecToVecDrawing::updateStatistics()
{
    enum { Lines, Polygons, Splines, Circles, Arcs, Kinds };
    int visible[Kinds] = {};
    int total[Kinds] = {};
    int visibleAll = 0;
    int totalAll = 0;
    for (const VxGraphicsElement *e : qAsConst(currentElements)) {
        if (!e)
            continue;
        int kind;
        switch (e->getElementType()) {
        case VxGraphicsElement::LineType: kind = Lines; break;
        case VxGraphicsElement::PolygonType: kind = Polygons; break;
        case VxGraphicsElement::SplineType: kind = Splines; break;
        case VxGraphicsElement::CircleType: kind = Circles; break;
        case VxGraphicsElement::ArcType: kind = Arcs; break;
        default: continue;
        }
        ++total[kind];
        ++totalAll;
        if (e->isVisible()) {
            ++visible[kind];
            ++visibleAll;
        }
    }
    const QString from = tr(" from ");
    auto count = [&](int kind) { return QString::number(visible[kind]) + from + QString::number(total[kind]); };
    const QString separator = QStringLiteral("  |  ");
    const QString text = tr("Visible Elements: ") + QString::number(visibleAll) + from + QString::number(totalAll) +
                         QStringLiteral(" |  ") + tr("Polygons: ") + count(Polygons) + separator + tr("Splines: ") +
                         count(Splines) + separator + tr("Circles: ") + count(Circles) + separator + tr("Arcs: ") +
                         count(Arcs) + separator + tr("Lines: ") + count(Lines);
    setStatusMessage(text);
}

// ---------------------------------------------------------------------------
// Shared routines

void OpVecToVecDrawing::removeUnreferencedPoints()
{
    const QList<VxGraphicsElement *> elements = currentElements.values();
    for (VxGraphicsElement *e : elements) {
        if (e && e->getElementType() == VxGraphicsElement::PointType && e->getReferencedElementIds().isEmpty()) {
            currentElements.remove(e->getId());
            // Freed once the redraw has dropped its item.
            retireElement(e);
        }
    }
}

void OpVecToVecDrawing::updateSelectedElement()
{
    setSelectedElement(nullptr);
    QList<QUuid> shapes;
    for (const QSet<QUuid> *ids :
         {&selectedPolygonIds, &selectedSplineIds, &selectedLineIds, &selectedCircleIds, &selectedArcIds})
        for (const QUuid &id : *ids)
            shapes.append(id);

    VxGraphicsElement *selected = nullptr;
    if (shapes.size() == 1) {
        selected = currentElements.value(shapes.first(), nullptr);
    } else if (shapes.isEmpty() && selectedPointIds.size() == 1) {
        if (const VxGraphicsElement *point = currentElements.value(selectedPointIds.first(), nullptr)) {
            const QList<QUuid> users = point->getReferencedElementIds();
            if (users.size() == 1)
                selected = currentElements.value(users.first(), nullptr);
        }
    }
    setSelectedElement(selected);
}

void OpVecToVecDrawing::restoreSelection()
{
    QGraphicsScene *scene = liveScene();
    if (!scene)
        return;
    const bool wasBlocked = scene->blockSignals(true);
    if (!sceneItems.isEmpty()) {
        const QSet<QUuid> ids(reselectElementIds.cbegin(), reselectElementIds.cend());
        for (QGraphicsItem *item : qAsConst(sceneItems))
            if (const VxGraphicsItem *editable = editableItem(item))
                if (ids.contains(editable->getElementId()))
                    item->setSelected(true);
    }
    scene->blockSignals(wasBlocked);
    emit scene->selectionChanged();
}

void OpVecToVecDrawing::alignArcEndPointItems()
{
    // Off, the item list may point at items a redraw has deleted.
    QGraphicsScene *scene = liveScene();
    if (!isActive() || !scene || sceneItems.isEmpty())
        return;
    const QSignalBlocker blocker(scene);
    const VxGraphicsElementSet display = getDisplayElements();
    // Without arcs no item moves; spare the walk over every point item.
    if (std::none_of(display.cbegin(), display.cend(), [](const VxGraphicsElement *e) {
            return e && e->getElementType() == VxGraphicsElement::ArcType;
        }))
        return;
    // In descending stacking order: the pass stops at the first point
    // item that has no referencing element.
    const QList<QGraphicsItem *> ordered = scene->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : ordered) {
        if (item->type() != VxGraphicsItemPoint::Type)
            continue;
        auto *pointItem = static_cast<VxGraphicsItemPoint *>(item);
        if (currentElements.isEmpty())
            break;
        const QUuid pointId = pointItem->getElementId();
        const VxGraphicsElement *point = currentElements.value(pointId, nullptr);
        if (!point)
            break;
        const QList<QUuid> users = point->getReferencedElementIds();
        if (users.isEmpty())
            break;
        for (const QUuid &id : users) {
            VxGraphicsElement *e = display.value(id, nullptr);
            if (!e || e->getElementType() != VxGraphicsElement::ArcType)
                continue;
            const auto *arc = static_cast<const VxGraphicsElementArc *>(e);
            if (arc->getStartPointId() == pointId || arc->getEndPointId() == pointId)
                pointItem->setPos(pointAtDistance(arc->getCenterPointPosition(), pointItem->pos(), arc->getRadius()));
        }
    }
}

// ---------------------------------------------------------------------------
// Selection record

QGraphicsScene *OpVecToVecDrawing::liveScene()
{
    if (!m_scene && !sceneItems.isEmpty())
        clearSelectionRecord();
    return m_scene.data();
}

void OpVecToVecDrawing::clearSelectionRecord()
{
    clearSelectionLists();
    if (m_selectedPoint->getValue())
        setSelectedPoint(nullptr);
    if (m_selectedElement->getValue())
        setSelectedElement(nullptr);
}

void OpVecToVecDrawing::clearSelectionLists()
{
    sceneItems.clear();
    selectedSceneItems.clear();
    selectedPointItems.clear();
    selectedLineItems.clear();
    selectedPolygonLineItems.clear();
    selectedSplineLineItems.clear();
    selectedCircleItems.clear();
    selectedArcItems.clear();
    selectedPointIds.clear();
    selectedElementIds.clear();
    selectedOpenElementIds.clear();
    selectedPolygonIds.clear();
    selectedSplineIds.clear();
    selectedLineIds.clear();
    selectedCircleIds.clear();
    selectedArcIds.clear();
}

void OpVecToVecDrawing::updateSelection(QGraphicsScene *scene)
{
    if (!isActive()) {
        // The sound form of "nothing happens": forget what a redraw may have deleted.
        clearSelectionRecord();
        return;
    }
    if (!scene)
        return;

    // 1. Start afresh; the old origin marker goes.
    m_scene = scene;
    const int previousSelectionSize = selectedSceneItems.size();
    clearSelectionLists();
    // One item list serves the marker removal and the record. It is left
    // unsorted (Qt's index hands its items over as they are for this order
    // value): sorting a large drawing's items by stacking order cost more
    // than the rest of this update, and only alignArcEndPointItems walks
    // the items in an order, which it takes from the scene itself.
    QList<QGraphicsItem *> all = scene->items(Qt::SortOrder(-1));
    for (auto it = all.begin(); it != all.end();) {
        QGraphicsItem *item = *it;
        if (item->type() != VxGraphicsItemOrigin::Type) {
            ++it;
            continue;
        }
        it = all.erase(it);
        const bool wasBlocked = scene->blockSignals(true);
        scene->removeItem(item);
        scene->blockSignals(wasBlocked);
        delete item;
    }

    // 2. Typed item lists. Qt's selectedItems() rebuilds its whole selected
    // set on every call, so a large selection (just made by select all or
    // invert, or large last time) is read from the item list at hand. A
    // small one keeps Qt's order, which the commands on two points take as
    // the order of their points.
    if (std::exchange(m_wideSelection, false) || previousSelectionSize > kQtOrderedSelection)
        for (QGraphicsItem *item : qAsConst(all))
            if (item->isSelected())
                selectedSceneItems.append(item);
    if (selectedSceneItems.size() <= kQtOrderedSelection)
        selectedSceneItems = scene->selectedItems();
    for (QGraphicsItem *item : qAsConst(selectedSceneItems)) {
        switch (item->type()) {
        case VxGraphicsItemPoint::Type: selectedPointItems.append(static_cast<VxGraphicsItemPoint *>(item)); break;
        case VxGraphicsItemLine::Type: selectedLineItems.append(static_cast<VxGraphicsItemLine *>(item)); break;
        case VxGraphicsItemPolygonLine::Type:
            selectedPolygonLineItems.append(static_cast<VxGraphicsItemPolygonLine *>(item));
            break;
        case VxGraphicsItemSplineLine::Type:
            selectedSplineLineItems.append(static_cast<VxGraphicsItemSplineLine *>(item));
            break;
        case VxGraphicsItemCircle::Type: selectedCircleItems.append(static_cast<VxGraphicsItemCircle *>(item)); break;
        case VxGraphicsItemArc::Type: selectedArcItems.append(static_cast<VxGraphicsItemArc *>(item)); break;
        default: break;
        }
    }
    sceneItems = std::move(all);

    // 3. Identifiers, each once, in item order. A point element has exactly
    // one item, so only shapes, whose edges share their element's identifier,
    // go through the set; edges of one shape mostly come in a row.
    QSet<QUuid> seenShapes;
    QUuid lastShape;
    QVector<QUuid> shapeIds;
    for (QGraphicsItem *item : qAsConst(selectedSceneItems)) {
        const VxGraphicsItem *editable = editableItem(item);
        if (!editable)
            continue;
        const QUuid id = editable->getElementId();
        if (item->type() == VxGraphicsItemPoint::Type) {
            selectedElementIds.append(id);
            selectedPointIds.append(id);
            continue;
        }
        if (id == lastShape || seenShapes.contains(id))
            continue;
        lastShape = id;
        seenShapes.insert(id);
        selectedElementIds.append(id);
        shapeIds.append(id);
    }
    for (const QUuid &id : qAsConst(shapeIds)) {
        const VxGraphicsElement *e = currentElements.value(id, nullptr);
        if (!e)
            continue;
        switch (e->getElementType()) {
        case VxGraphicsElement::PolygonType:
        case VxGraphicsElement::SplineType:
            (e->getElementType() == VxGraphicsElement::PolygonType ? selectedPolygonIds : selectedSplineIds).insert(id);
            if (static_cast<const VxGraphicsElementPolygon *>(e)->isOpen())
                selectedOpenElementIds.insert(id);
            break;
        case VxGraphicsElement::LineType: selectedLineIds.insert(id); break;
        case VxGraphicsElement::CircleType: selectedCircleIds.insert(id); break;
        case VxGraphicsElement::ArcType: selectedArcIds.insert(id); break;
        default: break;
        }
    }

    // 4. The pivot marker of rotate, scale and mirror.
    if (selectedPointItems.size() > 1) {
        // Point markers are all the same size and centred on their
        // position: the centre of their positions is that of their outlines.
        QPointF low = selectedPointItems.first()->scenePos();
        QPointF high = low;
        for (const VxGraphicsItemPoint *item : qAsConst(selectedPointItems)) {
            const QPointF p = item->scenePos();
            low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
            high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
        }
        auto *origin = new VxGraphicsItemOrigin(this, (low + high) / 2);
        origin->setZValue(25);
        const bool wasBlocked = scene->blockSignals(true);
        scene->addItem(origin);
        scene->blockSignals(wasBlocked);
    }

    // 5. Actions and the dock's view of the selection.
    updateActionsEnabled();
    setSelectedPoint(selectedPointItems.size() == 1 ? selectedPointItems.first() : nullptr);
    updateSelectedElement();
}

bool OpVecToVecDrawing::canOpenElement(const QUuid &id) const
{
    const VxGraphicsElement *e = currentElements.value(id, nullptr);
    if (!e || (e->getElementType() != VxGraphicsElement::PolygonType &&
               e->getElementType() != VxGraphicsElement::SplineType))
        return false;
    const auto *polygon = static_cast<const VxGraphicsElementPolygon *>(e);
    return !polygon->isOpen() || polygon->getPointIds().size() > 2;
}

void OpVecToVecDrawing::updateActionsEnabled()
{
    const int P = selectedPointItems.size();
    const int L = selectedLineItems.size();
    const int E = selectedPolygonLineItems.size();
    const int S = selectedSplineLineItems.size();
    const int C = selectedCircleItems.size();
    const int A = selectedArcItems.size();

    m_actionCloseElement->setEnabled(!selectedOpenElementIds.isEmpty());
    m_actionDeletePoint->setEnabled(P > 0);
    m_actionConnectPointsAtSameLocation->setEnabled(P > 0);
    m_actionConnectTwoSameTypeElements->setEnabled(P == 2);
    m_actionConnectTwoPointsAtCenter->setEnabled(P == 2);
    const bool align = P >= 2 || L == 1 || E == 1 || S == 1;
    m_actionAlignSelectionHorizontal->setEnabled(align);
    m_actionAlignSelectionVertical->setEnabled(align);
    const bool shapes = L + E + S + C + A > 0;
    m_actionAddPoint->setEnabled(shapes);
    setSelectionActionsEnabled(shapes);
    m_actionTransformConnectedLinesToPolygons->setEnabled(L > 0);
    m_actionTransformToSpline->setEnabled(E > 0);
    m_actionTransformPolygonToCircle->setEnabled(E > 0);
    m_actionTransformPolygonToConnectedLines->setEnabled(E > 0);
    m_actionTransformToPolygon->setEnabled(S > 0);
    m_actionSetSplineRadius->setEnabled(S > 0);
    m_actionSetChamfer->setEnabled(E > 0 || S > 0 || L > 0);
    m_actionChainSelection->setEnabled(P > 0 || L > 0 || E > 0 || S > 0);

    // A fillet needs a corner where exactly two lines meet.
    bool fillet = false;
    // Read in place: a list of users per point would allocate for every
    // point of a select-all.
    for (const VxGraphicsItemPoint *item : qAsConst(selectedPointItems)) {
        VxGraphicsElement *point = currentElements.value(item->getElementId(), nullptr);
        if (!point)
            continue;
        const VxElementReferences &users = point->getReferencedElements();
        if (users.size() != 2)
            continue;
        fillet = true;
        for (auto it = users.cbegin(); it != users.cend() && fillet; ++it) {
            const VxGraphicsElement *user = currentElements.value(it.key(), nullptr);
            fillet = user && user->getElementType() == VxGraphicsElement::LineType;
        }
        if (fillet)
            break;
    }
    m_actionSetFillet->setEnabled(fillet);

    bool open = E == 1 && canOpenElement(selectedPolygonLineItems.first()->getElementId());
    if (S == 1)
        open = canOpenElement(selectedSplineLineItems.first()->getElementId());
    m_actionOpenElement->setEnabled(open);
}

void OpVecToVecDrawing::selectItemsOfElements(const QList<QUuid> &ids)
{
    QGraphicsScene *scene = liveScene();
    if (!scene || sceneItems.isEmpty())
        return;
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    const bool wasBlocked = scene->blockSignals(true);
    for (QGraphicsItem *item : qAsConst(sceneItems))
        if (const VxGraphicsItem *editable = editableItem(item))
            if (wanted.contains(editable->getElementId()))
                item->setSelected(true);
    scene->blockSignals(wasBlocked);
    emit scene->selectionChanged();
}

void OpVecToVecDrawing::selectElement()
{
    QSet<QUuid> extended(selectedElementIds.cbegin(), selectedElementIds.cend());
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (const VxGraphicsElement *e = currentElements.value(id, nullptr))
            for (const QUuid &ref : e->getReferencedElementIds())
                extended.insert(ref);
    // The points of every shape now in the set.
    const QSet<QUuid> shapes = extended;
    for (const QUuid &id : shapes)
        if (const VxGraphicsElement *e = currentElements.value(id, nullptr))
            if (e->getElementType() != VxGraphicsElement::PointType)
                for (const QUuid &ref : e->getReferencedElementIds())
                    extended.insert(ref);
    selectItemsOfElements(extended.values());
}

void OpVecToVecDrawing::chainSelection()
{
    qInfo() << "Clicked on method chain selection ";
    if (selectedElementIds.isEmpty())
        return;
    int size;
    do {
        size = selectedElementIds.size();
        selectElement();
    } while (selectedElementIds.size() != size);
}

void OpVecToVecDrawing::selectAllElements()
{
    QGraphicsScene *scene = liveScene();
    if (!scene || sceneItems.isEmpty())
        return;
    const bool wasBlocked = scene->blockSignals(true);
    for (QGraphicsItem *item : qAsConst(sceneItems))
        item->setSelected(true);
    scene->blockSignals(wasBlocked);
    m_wideSelection = true;
    emit scene->selectionChanged();
}

void OpVecToVecDrawing::invertSelection()
{
    QGraphicsScene *scene = liveScene();
    if (!scene)
        return;
    const bool wasBlocked = scene->blockSignals(true);
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items)
        item->setSelected(!item->isSelected());
    scene->blockSignals(wasBlocked);
    m_wideSelection = true;
    emit scene->selectionChanged();
}

void OpVecToVecDrawing::selectEndPointsOfSelectedEdge()
{
    QUuid first;
    QUuid second;
    if (!selectedLineItems.isEmpty()) {
        qInfo() << "Get the two points on selected line position on line";
        first = selectedLineItems.first()->getFirstPointId();
        second = selectedLineItems.first()->getSecondPointId();
    }
    if (selectedPolygonLineItems.size() == 1) {
        qInfo() << "Get the two points on selected line position on polygon";
        first = selectedPolygonLineItems.first()->getFirstPointId();
        second = selectedPolygonLineItems.first()->getSecondPointId();
    }
    if (selectedSplineLineItems.size() == 1) {
        qInfo() << "Get the two points on selected line position on spline";
        first = selectedSplineLineItems.first()->getFirstPointId();
        second = selectedSplineLineItems.first()->getSecondPointId();
    }
    QGraphicsScene *scene = liveScene();
    if (!scene)
        return;
    const bool wasBlocked = scene->blockSignals(true);
    for (QGraphicsItem *item : qAsConst(sceneItems)) {
        if (item->type() != VxGraphicsItemPoint::Type)
            continue;
        const QUuid id = static_cast<const VxGraphicsItemPoint *>(item)->getElementId();
        if (id == first || id == second)
            item->setSelected(true);
    }
    scene->blockSignals(wasBlocked);
    emit scene->selectionChanged();
}

// ---------------------------------------------------------------------------
// Property edits of the drawing dock

void OpVecToVecDrawing::setSelectedPointPosition(QPointF position)
{
    VxGraphicsItemPoint *item = m_selectedPoint->getValue();
    if (!item)
        return;
    item->setPos(position);
    createMemento();
}

void OpVecToVecDrawing::setSelectedElementRadius(double radius)
{
    VxGraphicsElement *e = getSelectedElement();
    if (!e)
        return;
    if (e->getElementType() == VxGraphicsElement::CircleType)
        static_cast<VxGraphicsElementCircle *>(e)->setRadius(radius);
    else if (e->getElementType() == VxGraphicsElement::ArcType)
        static_cast<VxGraphicsElementArc *>(e)->setRadius(radius);
    else
        return;
    reselectElementIds = selectedElementIds;
    setDisplayElements(currentElements);
    restoreSelection();
}

void OpVecToVecDrawing::applyPropertiesToSelectedElement()
{
    VxGraphicsElement *e = getSelectedElement();
    if (!e)
        return;
    e->setName(m_selectedElementName->getValue());
    e->setMetaData(m_selectedElementMetaData->getValue());
    e->setColor(m_selectedElementColor->getValue());
    e->setLineThickness(m_selectedElementLineThickness->getValue());
    createMemento();
}

bool OpVecToVecDrawing::isRetiredElementInUse(const VxGraphicsElement *e) const
{
    return e == m_selectedElement->getValue();
}

// ---------------------------------------------------------------------------
// Visibility and the look of the selection

void OpVecToVecDrawing::setVisibilityElement(bool visible)
{
    selectElement();
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (VxGraphicsElement *e = currentElements.value(id, nullptr))
            e->setVisible(visible);
    showPointsOfVisibleElements();
    selectedElementIds.clear();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::setHideElement() { setVisibilityElement(false); }

void OpVecToVecDrawing::setIsolateElement()
{
    selectElement();
    const QSet<QUuid> isolated(selectedElementIds.cbegin(), selectedElementIds.cend());
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e)
            e->setVisible(isolated.contains(e->getId()));
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::setVisibilityElementsAll(bool active)
{
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e)
            e->setVisible(active);
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::showAllElementsWrapper() { setVisibilityElementsAll(true); }

void OpVecToVecDrawing::hideAllElementsWrapper() { setVisibilityElementsAll(false); }

void OpVecToVecDrawing::setVisibilityInvertElementsAll()
{
    for (VxGraphicsElement *e : qAsConst(currentElements))
        if (e)
            e->setVisible(!e->isVisible());
    showPointsOfVisibleElements();
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::showPointsOfVisibleElements()
{
    for (const VxGraphicsElement *e : qAsConst(currentElements)) {
        if (!e || e->getElementType() == VxGraphicsElement::PointType || !e->isVisible())
            continue;
        for (const QUuid &id : e->getReferencedElementIds())
            if (VxGraphicsElement *point = currentElements.value(id, nullptr))
                point->setVisible(true);
    }
}

void OpVecToVecDrawing::setColorForAllSelectedElements()
{
    QColor start(Qt::black);
    if (!selectedElementIds.isEmpty())
        if (const VxGraphicsElement *first = currentElements.value(selectedElementIds.first(), nullptr))
            start = first->getColor();
    const QColor color =
        UserDialogs::instance()->getColor(start, nullptr, tr("Select line color for elements"));
    if (color.isValid())
        for (const QUuid &id : qAsConst(selectedElementIds))
            if (VxGraphicsElement *e = currentElements.value(id, nullptr))
                e->setColor(color);
    // Also after a cancel: one more undo step with unchanged elements.
    setDisplayElements(currentElements);
}

void OpVecToVecDrawing::setLineThicknessForAllSelectedElements()
{
    double start = 0;
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (const VxGraphicsElement *e = currentElements.value(id, nullptr))
            start = std::max(start, e->getLineThickness());
    bool ok = false;
    const double thickness = UserDialogs::instance()->getDouble(
        nullptr, tr("Select line thickness for contours"), tr("Line thickness:"), start, 0, 100.0, 3, &ok);
    if (!ok)
        return;
    for (const QUuid &id : qAsConst(selectedElementIds))
        if (VxGraphicsElement *e = currentElements.value(id, nullptr))
            e->setLineThickness(thickness);
    setDisplayElements(currentElements);
}

// ---------------------------------------------------------------------------
// Shape tools

void OpVecToVecDrawing::toggleDrawRectangularPolygons(bool enable)
{
    setDrawShapeType(0);
    setDrawShapeActive(enable);
}

void OpVecToVecDrawing::toggleDrawCircles(bool enable)
{
    setDrawShapeType(1);
    setDrawShapeActive(enable);
}

void OpVecToVecDrawing::toggleDrawArcs(bool enable)
{
    setDrawShapeType(2);
    setDrawShapeActive(enable);
}

void OpVecToVecDrawing::toggleDrawPolygons(bool enable)
{
    setDrawShapeType(3);
    setDrawShapeActive(enable);
}
