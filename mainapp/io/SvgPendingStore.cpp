/*
 * Keeps one store for the process, made on first use, and resets it at three depths: emptying the
 * lists, deleting the shapes and points they hold first, or also clearing the two path flags.
 */
#include "io/SvgPendingStore.h"

#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"

SvgPendingStore &SvgPendingStore::instance()
{
    static SvgPendingStore store;
    return store;
}

void SvgPendingStore::clearLists()
{
    loadedPoints.clear();
    loadedLines.clear();
    loadedSplines.clear();
    loadedPolygons.clear();
    lineEndPoints.clear();
    openPolygonPoints.clear();
    loadedElements.clear();
}

void SvgPendingStore::deleteAndClear()
{
    // Shapes first: a point's destructor expects no shape to refer to it any more.
    qDeleteAll(loadedLines);
    qDeleteAll(loadedPolygons);
    qDeleteAll(loadedSplines);
    qDeleteAll(loadedPoints);
    clearLists();
}

void SvgPendingStore::startAfresh()
{
    // Deletes before the flags are reset; deleteAndClear leaves the flags alone, so only
    // startAfresh clears the path state.
    deleteAndClear();
    lastSegmentWasCurve = false;
    closingPointPending = false;
}
