/*
 * The export operator. It filters an element set into m_elementSet, keeping visible elements that
 * are not points, and publishes it. It draws that set into a scene, marking items the SVG export
 * leaves out, and writes DXF (one file or one per contour), G-code or SVG. Each export first
 * resets m_lastReport, then collects written files, failures and skipped elements in it. Exports
 * read only m_elementSet, so setInput or pullDrawingOutput must run first. Options live in
 * properties whose settings keys are prefixed with the operator's name.
 */
#include "io/OpVecToOutPullExport.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QSettings>
#include <limits>

#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "settings/ProgramSettings.h"
#include "settings/StoredValue.h"
#include "drawing/VxGraphicsElement.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/AciColorTable.h"
#include "io/ApplicationIdentity.h"
#include "io/DxfWriter.h"
#include "io/ElementOrder.h"
#include "io/ExportGeometry.h"
#include "io/ExportDrawingSource.h"
#include "io/GCodeWriter.h"
#include "io/SvgWriter.h"

namespace {
// Defaults of the stored settings.
constexpr const char *kDefaultSuffixType = "*.dxf";
// Stored granularity is read back within 1 and kMaxGranularity.
constexpr int kDefaultGranularity = 1;
// Default for the Y offset that exportGCode passes to the G-code writer.
constexpr int kDefaultZeroOffsetY = 400;
constexpr int kMaxGranularity = 20; // the export dock's slider: 1..20

// Millimetres per scene unit when the export unit is a length; 0 for Pixel,
// which has no physical size. The scale factor is in centimetres.
double millimetresPerSceneUnit(const ModelScaleFactor *scaleFactor)
{
    // Export unit 0 is Pixel. With a scale factor of 0.1 cm per scene unit, the result is 1 mm per
    // unit.
    if (!scaleFactor || scaleFactor->getExportUnit() == 0)
        return 0.0;
    return scaleFactor->getScaleFactor() * 10.0;
}

// Why the SVG export cannot draw element: the file holds scene units, and
// with a real size also declares millimetres; both stay within range.
QString svgProblem(VxGraphicsElement &element, double millimetresPerUnit)
{
    // The element is checked first in scene units. Only if that passes and a length unit is set is
    // it checked again at millimetre scale: at 2.5 cm per unit, its coordinates 25 times larger
    // must also stay in range.
    QString problem = ExportGeometry::problem(element, {1.0, 1.0, 0.0, true});
    if (problem.isEmpty() && millimetresPerUnit > 0.0)
        problem = ExportGeometry::problem(element, {millimetresPerUnit, millimetresPerUnit, 0.0, true});
    return problem;
}
} // namespace

// The properties start at their defaults; loadSettings then pushes the stored values onto these
// same subjects.
OpVecToOutPullExport::OpVecToOutPullExport(const QString &name, ExportDrawingSource *drawing,
                                           ModelScaleFactor *scaleFactor)
    : OpVecToOut(name),
      m_drawing(drawing),
      m_scaleFactor(scaleFactor),
      m_saveContoursIndividually(std::make_unique<rx::BehaviorSubject<bool>>(false)),
      m_ignoreColors(std::make_unique<rx::BehaviorSubject<bool>>(false)),
      m_splineAsPolyline(std::make_unique<rx::BehaviorSubject<bool>>(false)),
      m_splineGranularity(std::make_unique<rx::BehaviorSubject<int>>(kDefaultGranularity)),
      m_lastSuffixType(std::make_unique<rx::BehaviorSubject<QString>>(QString(kDefaultSuffixType))),
      m_zeroOffsetY(std::make_unique<rx::BehaviorSubject<int>>(kDefaultZeroOffsetY))
{
    loadSettings();
    // The colour table is built once here; getNearestAciColorIndex and the DXF options read it
    // afterwards.
    buildAciColorTable();
}

// Settings are written back only when persistsSettings() allows it.
OpVecToOutPullExport::~OpVecToOutPullExport()
{
    if (persistsSettings())
        saveSettings();
}

// For example, an operator named "Export" stores its offset under "Export_ZeroOffsetY", so
// operators with different names keep separate settings.
QString OpVecToOutPullExport::settingsKey(const char *suffix) const { return getName() + QLatin1String(suffix); }

void OpVecToOutPullExport::loadSettings()
{
    // Values go onto the existing properties, so earlier subscriptions stay.
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // The save path is a plain member, not an observable property.
    m_lastOutputFileSavePath = settings.value(settingsKey("_lastOutputFileSavePath"), QString()).toString();
    m_lastSuffixType->onNext(
        settings.value(settingsKey("_subjectLastOutputFileSavedSuffixType"), kDefaultSuffixType).toString());
    m_saveContoursIndividually->onNext(
        vx::storedBool(settings, settingsKey("_subjectSaveContoursIndividuallyForDxfExport"), false));
    m_ignoreColors->onNext(vx::storedBool(settings, settingsKey("_subjectIgnoreColorsForDxfExport"), false));
    m_splineAsPolyline->onNext(vx::storedBool(settings, settingsKey("_SplineAsPolylinieRepresentActive"), false));
    // Bounded by 1 to kMaxGranularity, so an edited setting cannot exceed the slider's range.
    m_splineGranularity->onNext(vx::storedInt(settings, settingsKey("_SplineAsPolylinieGranularityValue"),
                                              kDefaultGranularity, 1, kMaxGranularity));
    // No control edits the offset; it only has to be a whole number.
    m_zeroOffsetY->onNext(vx::storedInt(settings, settingsKey("_ZeroOffsetY"), kDefaultZeroOffsetY,
                                        std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void OpVecToOutPullExport::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(settingsKey("_lastOutputFileSavePath"), m_lastOutputFileSavePath);
    settings.setValue(settingsKey("_subjectLastOutputFileSavedSuffixType"), m_lastSuffixType->getValue());
    settings.setValue(settingsKey("_subjectSaveContoursIndividuallyForDxfExport"),
                      m_saveContoursIndividually->getValue());
    settings.setValue(settingsKey("_subjectIgnoreColorsForDxfExport"), m_ignoreColors->getValue());
    settings.setValue(settingsKey("_SplineAsPolylinieRepresentActive"), m_splineAsPolyline->getValue());
    settings.setValue(settingsKey("_SplineAsPolylinieGranularityValue"), m_splineGranularity->getValue());
    settings.setValue(settingsKey("_ZeroOffsetY"), m_zeroOffsetY->getValue());
}

// --- Input -----------------------------------------------------------------

void OpVecToOutPullExport::applyInputFilter(const VxGraphicsElementSet &source)
{
    // The set is rebuilt from scratch on each call; its elements are borrowed from the source,
    // never copied or owned.
    m_elementSet.clear();
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        VxGraphicsElement *e = it.value();
        // Mask points and polygons pass; the writers leave them out.
        if (e && e->isVisible() && e->getElementType() != VxGraphicsElement::PointType)
            m_elementSet.insert(e->getId(), e);
    }
    // A copy is published on every call, even when the contents did not change.
    setOutput(VxGraphicsElementSet(m_elementSet));
}

void OpVecToOutPullExport::setInput(const VxGraphicsElementSet &input) { applyInputFilter(input); }

void OpVecToOutPullExport::pullDrawingOutput()
{
    // Without a drawing, the result is an empty set. The pulled set is kept in a member, and only
    // its filtered part becomes m_elementSet.
    m_lastPulledDrawingOutput = m_drawing ? m_drawing->getOutputElements() : VxGraphicsElementSet();
    applyInputFilter(m_lastPulledDrawingOutput);
}

// Input arrives through setInput or pullDrawingOutput instead; anything passed here is ignored.
void OpVecToOutPullExport::receiveInput(VxGraphicsElementSet input) { Q_UNUSED(input); }

void OpVecToOutPullExport::setActive(bool active)
{
    // The base is called only when the state actually changes.
    if (active != isActive())
        Operator::setActive(active);
}

void OpVecToOutPullExport::addToScene(QGraphicsScene *scene, int z)
{
    if (!scene)
        return;
    // The layer shows splines as the editor draws them; the DXF export
    // uses the export's own options (the two may differ on purpose).
    const bool asPolyline = m_drawing && m_drawing->isSplineAsPolylinieRepresentActive();
    const int granularity = m_drawing ? m_drawing->getSplineAsPolylinieGranularityValue() : kDefaultGranularity;
    const double millimetres = millimetresPerSceneUnit(m_scaleFactor);
    // Drawn in id order, so the layer comes out the same each time regardless of the hash order.
    for (VxGraphicsElement *e : vx::elementsInIdOrder(m_elementSet)) {
        // This writes the drawing's spline display settings into each shared spline element, not
        // into a copy.
        if (e->getElementType() == VxGraphicsElement::SplineType) {
            auto *spline = static_cast<VxGraphicsElementSpline *>(e);
            spline->setSplineAsPolylineActive(asPolyline);
            spline->setSplineAsPolylineGranularity(granularity);
        }
        // An element the SVG export can write goes straight into the scene, unmarked.
        if (svgProblem(*e, millimetres).isEmpty()) {
            e->addStaticItemsToScene(scene, z);
            continue;
        }
        // Shown as it is, but marked: the SVG export leaves it out. Its
        // items are made apart so that they can be told from the others.
        QGraphicsScene apart;
        e->addStaticItemsToScene(&apart, z);
        // Only top-level items are moved; child items follow their parents. removeItem hands each
        // item back before the temporary scene is destroyed, so it survives and can be added to
        // the real scene.
        for (QGraphicsItem *item : apart.items()) {
            if (item->parentItem())
                continue;
            apart.removeItem(item);
            // The mark is stored under SvgWriter::kLeftOutKey in the item's data.
            item->setData(SvgWriter::kLeftOutKey, true);
            scene->addItem(item);
        }
    }
}

// --- DXF -------------------------------------------------------------------

DxfElementWriter::Options OpVecToOutPullExport::dxfOptions() const
{
    DxfElementWriter::Options options;
    // With no scale factor, the scale is 1 and the unit is 0 (Pixel).
    options.scale = m_scaleFactor ? m_scaleFactor->getScaleFactorInExportUnit() : 1.0;
    options.exportUnit = m_scaleFactor ? m_scaleFactor->getExportUnit() : 0;
    options.ignoreColors = isIgnoreColorsForDxfExport();
    options.splineAsPolyline = isSplineAsPolylinieRepresentActive();
    options.splineGranularity = getSplineAsPolylinieGranularityValue();
    // The options point at this operator's table, so they must not outlive it.
    options.colorTable = &m_aciColorTable;
    return options;
}

DxfElementWriter::Result OpVecToOutPullExport::writeElement(bool openFirst, const QString &path,
                                                            VxGraphicsElement *element, DxfWriter &writer)
{
    if (!element)
        return DxfElementWriter::Result::NoEntity;
    std::unique_ptr<DxfElementWriter> single;
    // During an export the shared run writer is used. Called outside one, a single-use writer is
    // built from the current options.
    const DxfElementWriter *elementWriter = m_dxfRun.get();
    if (!elementWriter) {
        single = std::make_unique<DxfElementWriter>(dxfOptions());
        elementWriter = single.get();
    }
    QString reason;
    const auto result = elementWriter->write(writer, *element, openFirst, path, &reason);
    // Only Skipped and OpenFailed are reported here; Written and NoEntity leave the report
    // untouched, and callers record written files themselves.
    if (result == DxfElementWriter::Result::Skipped)
        m_lastReport.addSkippedElement(*element, reason);
    else if (result == DxfElementWriter::Result::OpenFailed)
        m_lastReport.addFailedFile(path, reason);
    return result;
}

bool OpVecToOutPullExport::exportDxf(const QString &path)
{
    // The report is reset before the empty-path check, so that failure is the only entry.
    m_lastReport = ExportReport();
    if (path.isEmpty()) {
        m_lastReport.addFailedFile(path, ExportReport::tr("no file name was given"));
        return false;
    }
    DxfWriter writer;
    if (!writer.open(path, dxfOptions().exportUnit)) {
        m_lastReport.addFailedFile(path, writer.errorString());
        // finish is called even after a failed open.
        writer.finish();
        return false;
    }
    // One element writer serves every element of this export, and writeElement picks it up through
    // m_dxfRun.
    m_dxfRun = std::make_unique<DxfElementWriter>(dxfOptions());
    for (VxGraphicsElement *e : vx::elementsInIdOrder(m_elementSet))
        if (e->isVisible())
            writeElement(false, path, e, writer);
    // Reset so that later direct calls to writeElement build their own writer.
    m_dxfRun.reset();
    if (writer.finish())
        m_lastReport.addWrittenFile(path);
    else
        m_lastReport.addFailedFile(path, writer.errorString());
    // Skipped elements are in the report; whether they turn the result to failure depends on
    // isSuccess.
    return m_lastReport.isSuccess();
}

bool OpVecToOutPullExport::exportDxfPerContour(const QString &path)
{
    m_lastReport = ExportReport();
    if (path.isEmpty()) {
        m_lastReport.addFailedFile(path, ExportReport::tr("no file name was given"));
        return false;
    }
    // An element without an entity (mask elements) uses up its number.
    int number = 1;
    // Files are numbered from 1.
    m_dxfRun = std::make_unique<DxfElementWriter>(dxfOptions());
    for (VxGraphicsElement *e : vx::elementsInIdOrder(m_elementSet)) {
        if (!e->isVisible())
            continue;
        // The return value is not used: all results go into m_lastReport.
        writeSingleContourDxf(path, e, number);
        // Every visible element takes a number, also one that is skipped or fails. With elements 1
        // and 3 written and 2 skipped, the files are numbered 1 and 3.
        ++number;
    }
    m_dxfRun.reset();
    // Nothing written must not look like a save.
    if (m_lastReport.isSuccess() && m_lastReport.getWrittenFiles().isEmpty())
        m_lastReport.addFailedFile(path, ExportReport::tr("there were no contours to write"));
    return m_lastReport.isSuccess();
}

bool OpVecToOutPullExport::writeSingleContourDxf(const QString &path, VxGraphicsElement *element, int number)
{
    if (!element)
        return false;
    // An empty result means the name was refused; no file is opened.
    const QString file = DxfElementWriter::singleContourPath(path, number, element->getName(), element->getMetaData());
    if (file.isEmpty()) {
        m_lastReport.addSkippedElement(*element, ExportReport::tr("its name leads out of the chosen folder"));
        return false;
    }
    DxfWriter writer;
    // With openFirst true, the element writer opens this contour's file itself.
    const auto result = writeElement(true, file, element, writer);
    if (result != DxfElementWriter::Result::Written) {
        writer.finish(); // discards a file that could not be opened
        // NoEntity counts as true, since having nothing to write is not a failure; Skipped and
        // OpenFailed give false.
        return result == DxfElementWriter::Result::NoEntity;
    }
    if (!writer.finish()) {
        m_lastReport.addFailedFile(file, writer.errorString());
        return false;
    }
    m_lastReport.addWrittenFile(file);
    return true;
}

// --- G-code and SVG --------------------------------------------------------

QList<VxGraphicsElement *> OpVecToOutPullExport::sortPolygonsForGCode(const VxGraphicsElementSet &set) const
{
    // Delegates to GCodeWriter::sortPolygons.
    return GCodeWriter::sortPolygons(set);
}

bool OpVecToOutPullExport::exportGCode(const QString &path)
{
    m_lastReport = ExportReport();
    // The file says G21, so a length unit is written in millimetres; pixels
    // have no physical size and stay as they are.
    double scale = millimetresPerSceneUnit(m_scaleFactor);
    // For Pixel, or without a scale factor, this falls back to the factor in the export unit, or
    // to 1 when there is no scale factor. With a length unit of 0.1 cm per scene unit, the scale
    // is 1.0 mm.
    if (scale == 0.0)
        scale = m_scaleFactor ? m_scaleFactor->getScaleFactorInExportUnit() : 1.0;
    // The Y offset from the settings is passed to the writer unchanged.
    return GCodeWriter::write(path, m_elementSet, scale, getZeroOffsetY(), m_lastReport);
}

bool OpVecToOutPullExport::exportSvg(const QString &path, QGraphicsScene *scene)
{
    m_lastReport = ExportReport();
    const QString description = ApplicationIdentity::getApplicationNameAndYear() + " - " +
                                ApplicationIdentity::getVersion() + " - " + "SVG-Export";
    // A length unit declares the drawing's real size; pixels keep scene units.
    const double millimetres = millimetresPerSceneUnit(m_scaleFactor);
    // The scene shows the export layer (addToScene marked the items of these).
    if (scene)
        for (VxGraphicsElement *e : vx::elementsInIdOrder(m_elementSet)) {
            const QString problem = svgProblem(*e, millimetres);
            if (!problem.isEmpty())
                m_lastReport.addSkippedElement(*e, problem);
        }
    // A millimetre value of 0 (Pixel) leaves the file in scene units.
    return SvgWriter::write(path, scene, description, m_lastReport, millimetres);
}

// --- Colour table ----------------------------------------------------------

void OpVecToOutPullExport::buildAciColorTable() { m_aciColorTable = AciColorTable::build(); }

int OpVecToOutPullExport::getNearestAciColorIndex(const QColor &color) const
{
    // The lookup searches the table built in the constructor.
    return AciColorTable::nearestIndex(m_aciColorTable, color);
}

// --- Settings accessors ----------------------------------------------------

QString OpVecToOutPullExport::getLastOutputFileSavePath() const { return m_lastOutputFileSavePath; }
// Kept in memory only; it is written to the settings by saveSettings.
void OpVecToOutPullExport::setLastOutputFileSavePath(const QString &path) { m_lastOutputFileSavePath = path; }
QString OpVecToOutPullExport::getLastOutputFileSavedSuffixType() const { return m_lastSuffixType->getValue(); }
void OpVecToOutPullExport::setLastOutputFileSavedSuffixType(const QString &suffixType)
{
    m_lastSuffixType->onNext(suffixType);
}

bool OpVecToOutPullExport::isSaveContoursIndividuallyForDxfExport() const
{
    return m_saveContoursIndividually->getValue();
}
void OpVecToOutPullExport::setSaveContoursIndividuallyForDxfExport(bool individually)
{
    m_saveContoursIndividually->onNext(individually);
}
rx::Observable<bool> OpVecToOutPullExport::getObservableSaveContoursIndividuallyForDxfExport() const
{
    return m_saveContoursIndividually->observable();
}

bool OpVecToOutPullExport::isIgnoreColorsForDxfExport() const { return m_ignoreColors->getValue(); }
void OpVecToOutPullExport::setIgnoreColorsForDxfExport(bool ignore) { m_ignoreColors->onNext(ignore); }
rx::Observable<bool> OpVecToOutPullExport::getObservableIgnoreColorsForDxfExport() const
{
    return m_ignoreColors->observable();
}

bool OpVecToOutPullExport::isSplineAsPolylinieRepresentActive() const { return m_splineAsPolyline->getValue(); }
void OpVecToOutPullExport::setSplineAsPolylinieRepresentActive(bool active)
{
    // The drawing gets the same value, and the set is published again so observers redraw the
    // splines.
    m_splineAsPolyline->onNext(active);
    if (m_drawing)
        m_drawing->setSplineAsPolylinieRepresentActive(active);
    setOutput(VxGraphicsElementSet(m_elementSet));
}
rx::Observable<bool> OpVecToOutPullExport::getObservableSplineAsPolylinieRepresentActive() const
{
    return m_splineAsPolyline->observable();
}

int OpVecToOutPullExport::getSplineAsPolylinieGranularityValue() const { return m_splineGranularity->getValue(); }
void OpVecToOutPullExport::setSplineAsPolylinieGranularityValue(int granularity)
{
    // The drawing gets the same value, and the set is published again so that observers redraw.
    m_splineGranularity->onNext(granularity);
    if (m_drawing)
        m_drawing->setSplineAsPolylinieGranularityValue(granularity);
    setOutput(VxGraphicsElementSet(m_elementSet));
}
rx::Observable<int> OpVecToOutPullExport::getObservableSplineAsPolylinieGranularityValue() const
{
    return m_splineGranularity->observable();
}

int OpVecToOutPullExport::getZeroOffsetY() const { return m_zeroOffsetY->getValue(); }
// Changes only the property; the new offset is used by the next exportGCode.
void OpVecToOutPullExport::setZeroOffsetY(int offset) { m_zeroOffsetY->onNext(offset); }
