/*
 * Keeps the drawing editor's properties as behaviour subjects. Each subject holds its latest value
 * for the getters and publishes every setter call to the observables it hands out.
 * createSelectionAndToolProperties gives the selection and draw-tool subjects neutral starting
 * values. loadSettings builds the remaining subjects from the stored settings, and saveSettings
 * writes the same keys back. The editor's own keys carry getName() as a prefix, while the contour
 * name, metadata, thickness and colour keys have none, so one stored contour style serves every
 * editor.
 */
#include "editor/OpVecToVecDrawing.h"

// The editor's properties: created, loaded from and saved to the settings,
// and their getters and setters.

#include <QDir>
#include <QSettings>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"

// None of these subjects is read from or written to the settings. They start empty (null pointers,
// empty strings, zero, an invalid QColor) and carry state only while the editor runs.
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
    // Opened with the same organisation and application as in saveSettings, so the keys read here
    // are the ones written there.
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // Prepended to every key of this editor's own options: with a prefix P the flag below reads
    // P_Active, so editors of different names keep separate values.
    const QString prefix = getName();
    // Each value within the range of the dialog or dock that edits it.
    auto flag = [&](const char *suffix, bool defaultValue) {
        return vx::storedBool(settings, prefix + QLatin1String(suffix), defaultValue);
    };
    // Each stored number comes with its default and an allowed minimum and maximum; the storedInt
    // calls below take the same shape.
    auto number = [&](const char *suffix, double defaultValue, double minimum, double maximum) {
        return vx::storedDouble(settings, prefix + QLatin1String(suffix), defaultValue, minimum, maximum);
    };
    // Read before anyone subscribes: the stored flag is the initial value.
    m_active->resetValue(flag("_Active", true));
    // Every subject below is made anew on each call, so an observable taken from an earlier
    // subject receives nothing published to its replacement.
    m_clearExistingGraphicsElements =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_ClearExistingGraphicsElements", true));
    m_enableCSSStylingForLoadingSVG =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_EnableCSSStylingForLoadingSVG", true));
    m_scaleFactorKeepRatio = std::make_unique<rx::BehaviorSubject<bool>>(flag("_ScaleFactorKeepRatio", true));
    // Both scale factors default to 1.0; X is read within -1000..1000 and Y within -100..100.
    m_scaleFactorXAxis = std::make_unique<rx::BehaviorSubject<double>>(number("_ScaleFactorXAxis", 1.0, -1000, 1000));
    m_scaleFactorYAxis = std::make_unique<rx::BehaviorSubject<double>>(number("_ScaleFactorYAxis", 1.0, -100, 100));
    m_offsetDeleteOriginalContour =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_OffsetDeleteOriginalContour", false));
    // The offset may be negative; it defaults to 10 within ±999999.99.
    m_offsetValue = std::make_unique<rx::BehaviorSubject<double>>(number("_OffsetValue", 10, -999999.99, 999999.99));
    // Mitre, round or square joins.
    m_offsetPushButtonSelection = std::make_unique<rx::BehaviorSubject<int>>(
        vx::storedInt(settings, prefix + QLatin1String("_OffsetPushButtonSelection"), 0, 0, 2));
    // Spline radius, chamfer length and fillet radius share the default 3.0 and the range
    // 0..999999.
    m_splineRadius = std::make_unique<rx::BehaviorSubject<double>>(number("_SplineRadius", 3.0, 0, 999999.0));
    m_chamferLength = std::make_unique<rx::BehaviorSubject<double>>(number("_ChamferLength", 3.0, 0, 999999.0));
    m_filletRadius = std::make_unique<rx::BehaviorSubject<double>>(number("_FilletRadius", 3.0, 0, 999999.0));
    m_splineAsPolylinieRepresentActive =
        std::make_unique<rx::BehaviorSubject<bool>>(flag("_SplineAsPolylinieRepresentActive", false));
    // The export dock's granularity range.
    m_splineAsPolylinieGranularityValue = std::make_unique<rx::BehaviorSubject<int>>(
        vx::storedInt(settings, prefix + QLatin1String("_SplineAsPolylinieGranularityValue"), 2, 1, 20));
    // No range applies to the path: any stored string is taken, and with no stored value it starts
    // at the home directory.
    m_lastSvgLoadPath = std::make_unique<rx::BehaviorSubject<QString>>(
        settings.value(prefix + QLatin1String("_LastSvgLoadPath"), QDir::homePath()).toString());

    // Shared by every editor: no operator name in front.
    m_drawingContourName = std::make_unique<rx::BehaviorSubject<QString>>(
        settings.value(QStringLiteral("_DrawingContourName"), QString()).toString());
    m_drawingContourMetaData = std::make_unique<rx::BehaviorSubject<QString>>(
        settings.value(QStringLiteral("_DrawingContourMetaData"), QString()).toString());
    // The contour thickness defaults to 1 within 0..10.
    m_drawingContourLineThickness = std::make_unique<rx::BehaviorSubject<double>>(
        vx::storedDouble(settings, QStringLiteral("_DrawingContourLineThickness"), 1, 0, 10));
    // The colour is kept as three channel keys, each read within 0..255. The defaults give pure
    // red (255, 0, 0), and alpha is fixed at 255 whatever was stored.
    const int blue = vx::storedInt(settings, QStringLiteral("_DrawingContourColorBlue"), 0, 0, 255);
    const int green = vx::storedInt(settings, QStringLiteral("_DrawingContourColorGreen"), 0, 0, 255);
    const int red = vx::storedInt(settings, QStringLiteral("_DrawingContourColorRed"), 255, 0, 255);
    m_drawingContourColor = std::make_unique<rx::BehaviorSubject<QColor>>(QColor(red, green, blue, 255));
}

void OpVecToVecDrawing::saveSettings()
{
    // Writes back every key that loadSettings reads. The selection and draw-tool subjects are not
    // written.
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    const QString prefix = getName();
    auto store = [&](const char *suffix, const QVariant &v) { settings.setValue(prefix + QLatin1String(suffix), v); };
    // The flag comes from isActive(), the value that loadSettings put into m_active.
    store("_Active", isActive());
    store("_ClearExistingGraphicsElements", m_clearExistingGraphicsElements->getValue());
    store("_EnableCSSStylingForLoadingSVG", m_enableCSSStylingForLoadingSVG->getValue());
    store("_ScaleFactorKeepRatio", m_scaleFactorKeepRatio->getValue());
    // No range check is made when writing; the ranges apply only where loadSettings reads the
    // values back.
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

    // Unprefixed, as in loadSettings, so whichever editor saves last decides the shared contour
    // style.
    settings.setValue(QStringLiteral("_DrawingContourName"), m_drawingContourName->getValue());
    settings.setValue(QStringLiteral("_DrawingContourMetaData"), m_drawingContourMetaData->getValue());
    settings.setValue(QStringLiteral("_DrawingContourLineThickness"), m_drawingContourLineThickness->getValue());
    // Only red, green and blue are written, so the colour's alpha is not kept; loading sets it to
    // 255.
    const QColor color = m_drawingContourColor->getValue();
    settings.setValue(QStringLiteral("_DrawingContourColorRed"), color.red());
    settings.setValue(QStringLiteral("_DrawingContourColorGreen"), color.green());
    settings.setValue(QStringLiteral("_DrawingContourColorBlue"), color.blue());
}

// Each property follows one pattern: observable() for subscribers, getValue() for the latest
// value, and onNext() to publish a new one.
rx::Observable<bool> OpVecToVecDrawing::getObservableScaleFactorKeepRatio() const
{
    return m_scaleFactorKeepRatio->observable();
}
bool OpVecToVecDrawing::isScaleFactorKeepRatio() const { return m_scaleFactorKeepRatio->getValue(); }
// Publishes the flag to the subscribers of getObservableScaleFactorKeepRatio; this setter does not
// change either axis factor itself.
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
// Taken as given: the 0..2 range is applied only when loading.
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
    // Not bounded here; only loading applies the 1..20 range.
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
// Passing nullptr publishes "no selected point", the value the subject starts with.
void OpVecToVecDrawing::setSelectedPoint(VxGraphicsItemPoint *value) { m_selectedPoint->onNext(value); }
rx::Observable<VxGraphicsElement *> OpVecToVecDrawing::getObservableSelectedElement() const
{
    return m_selectedElement->observable();
}
VxGraphicsElement *OpVecToVecDrawing::getSelectedElement() const { return m_selectedElement->getValue(); }
// Passing nullptr publishes "no selected element", as at creation.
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
// The mouse tools read this as 0 rectangle, 1 circle, 2 arc, 3 open polygon.
int OpVecToVecDrawing::getDrawShapeType() const { return m_drawShapeType->getValue(); }
void OpVecToVecDrawing::setDrawShapeType(int value) { m_drawShapeType->onNext(value); }
rx::Observable<bool> OpVecToVecDrawing::getObservableDrawShapeActive() const { return m_drawShapeActive->observable(); }
bool OpVecToVecDrawing::isDrawShapeActive() const { return m_drawShapeActive->getValue(); }
// Together with isActive(), this flag decides whether the mouse tools respond.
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
// Read again whenever a preview pen is built or a shape is added, so a change shows on the next
// one.
void OpVecToVecDrawing::setDrawingContourColor(const QColor &value) { m_drawingContourColor->onNext(value); }
