#pragma once
// The last operator of a chain: keeps the visible elements of the drawing
// editor's output that are not bare points, publishes them as the export
// layer, holds the export settings and writes the set as DXF (one file or
// one per element), G-code or an SVG rendering of a scene. Every export
// returns whether it wrote everything and keeps a report of what failed
// for the caller to show. Borrows its elements and deletes none. Reaches
// the drawing editor only through ExportDrawingSource; declares no signals
// or slots of its own.

#include <QColor>
#include <QHash>
#include <QList>

#include "io/DxfElementWriter.h"
#include "io/ExportReport.h"
#include "io/OpVecToOut.h"

class DxfWriter;
class ExportDrawingSource;
class ModelScaleFactor;

class OpVecToOutPullExport : public OpVecToOut {
public:
    // drawing may be null (no forwarding, nothing to pull); scaleFactor must
    // outlive the operator. Loads the settings stored under name.
    OpVecToOutPullExport(const QString &name, ExportDrawingSource *drawing, ModelScaleFactor *scaleFactor);
    // Stores the settings; deletes no element.
    ~OpVecToOutPullExport() override;

    // Keeps the visible elements whose type is not 1 (point) and publishes
    // them, also when none is left.
    virtual void setInput(const VxGraphicsElementSet &input);
    // The same filter over the drawing editor's current output.
    void pullDrawingOutput();
    // No effect: setInput is the entry.
    void receiveInput(VxGraphicsElementSet input) override;

    // Publishes only a changed value.
    void setActive(bool active) override;
    void loadSettings() override;
    void saveSettings() override;
    // Static items of every element; splines drawn with the editor's options.
    void addToScene(QGraphicsScene *scene, int z) override;

    // --- Writers: true when every file was written whole and no element was
    // left out; getLastExportReport tells what went wrong otherwise. ------
    bool exportDxf(const QString &path);
    bool exportDxfPerContour(const QString &path);
    bool exportGCode(const QString &path);
    // Renders scene (the caller has switched it to the export layer).
    bool exportSvg(const QString &path, QGraphicsScene *scene);
    ExportReport getLastExportReport() const { return m_lastReport; }

    // The n-th element of a per-element export into its own file.
    bool writeSingleContourDxf(const QString &path, VxGraphicsElement *element, int number);
    // One entity into writer; with openFirst the writer is opened on path
    // first. Left-out elements and open failures go to the last report.
    DxfElementWriter::Result writeElement(bool openFirst, const QString &path, VxGraphicsElement *element,
                                          DxfWriter &writer);
    // The G-code order: visible polygons left to right, each once.
    QList<VxGraphicsElement *> sortPolygonsForGCode(const VxGraphicsElementSet &set) const;

    void buildAciColorTable();
    int getNearestAciColorIndex(const QColor &color) const;
    QHash<int, QColor> getAciColorTable() const { return m_aciColorTable; }

    // --- Settings ------------------------------------------------------
    QString getLastOutputFileSavePath() const;
    void setLastOutputFileSavePath(const QString &path);
    QString getLastOutputFileSavedSuffixType() const;
    // Stored as given ("*." and the chosen file's suffix).
    void setLastOutputFileSavedSuffixType(const QString &suffixType);

    bool isSaveContoursIndividuallyForDxfExport() const;
    void setSaveContoursIndividuallyForDxfExport(bool individually);
    rx::Observable<bool> getObservableSaveContoursIndividuallyForDxfExport() const;

    bool isIgnoreColorsForDxfExport() const;
    void setIgnoreColorsForDxfExport(bool ignore);
    rx::Observable<bool> getObservableIgnoreColorsForDxfExport() const;

    // The DXF export's own spline options. The setters publish, pass the
    // value on to the drawing editor and publish the element set again, so
    // that a shown export layer is redrawn.
    bool isSplineAsPolylinieRepresentActive() const;
    void setSplineAsPolylinieRepresentActive(bool active);
    rx::Observable<bool> getObservableSplineAsPolylinieRepresentActive() const;
    int getSplineAsPolylinieGranularityValue() const;
    void setSplineAsPolylinieGranularityValue(int granularity);
    rx::Observable<int> getObservableSplineAsPolylinieGranularityValue() const;

    // The G-code Y origin H: Y = H - s*y.
    int getZeroOffsetY() const;
    void setZeroOffsetY(int offset);

private:
    // Clears the set, keeps what passes the filter and publishes a copy.
    void applyInputFilter(const VxGraphicsElementSet &source);
    DxfElementWriter::Options dxfOptions() const;
    QString settingsKey(const char *suffix) const;

    QString m_lastOutputFileSavePath;
    QHash<int, QColor> m_aciColorTable;
    VxGraphicsElementSet m_lastPulledDrawingOutput;
    ExportDrawingSource *m_drawing;
    ModelScaleFactor *m_scaleFactor;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_saveContoursIndividually;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_ignoreColors;
    std::unique_ptr<rx::BehaviorSubject<bool>> m_splineAsPolyline;
    std::unique_ptr<rx::BehaviorSubject<int>> m_splineGranularity;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_lastSuffixType;
    std::unique_ptr<rx::BehaviorSubject<int>> m_zeroOffsetY;
    ExportReport m_lastReport;
    // The element writer of the DXF export under way (null between exports).
    std::unique_ptr<DxfElementWriter> m_dxfRun;
};
