#pragma once
// Elements the SVG loading context has made and not yet handed over. One
// store for the process: only one import runs at a time, on the GUI thread.
// The store never deletes; whoever takes the elements owns them.
#include <QHash>
#include <QList>
#include <QUuid>
#include <QVector>

class VxGraphicsElement;
class VxGraphicsElementLine;
class VxGraphicsElementPoint;
class VxGraphicsElementPolygon;
class VxGraphicsElementSpline;

struct SvgPendingStore {
    QVector<VxGraphicsElementPoint *> loadedPoints;
    QVector<VxGraphicsElementLine *> loadedLines;
    QVector<VxGraphicsElementPolygon *> loadedPolygons;
    QVector<VxGraphicsElementSpline *> loadedSplines;
    QHash<QUuid, VxGraphicsElement *> loadedElements;
    QList<VxGraphicsElementPoint *> openPolygonPoints;
    QVector<VxGraphicsElementPoint *> lineEndPoints;
    // Path state that deliberately survives element ends and loads.
    bool lastSegmentWasCurve = false;
    bool closingPointPending = false;

    static SvgPendingStore &instance();

    // Empties every list without deleting anything.
    void clearLists();
    // Deletes what the lists hold (a failed load's leftovers), then empties them.
    void deleteAndClear();
    // As at the start of the process: deleteAndClear, and the path state cleared.
    void startAfresh();
};
