#include "editor/OpVecToVecDrawing.h"

// The drawing editor's mouse tools (rectangle, circle, arc, open polygon)
// and its point and connection edits.

void OpVecToVecDrawing::drawShapeMousePressed(QPointF) {}

void OpVecToVecDrawing::drawShapeMouseReleased(QPointF)
{
    // Every left release, whatever the tool state, keeps arcs closed.
    alignArcEndPointItems();
}

void OpVecToVecDrawing::drawShapeMouseDragged(QPointF) {}

void OpVecToVecDrawing::drawShapeMouseMoved(QPointF) {}

void OpVecToVecDrawing::finishPolygon() {}

void OpVecToVecDrawing::resetDrawShapePreviews() {}

void OpVecToVecDrawing::addPoint() {}

void OpVecToVecDrawing::deletePoint() {}

void OpVecToVecDrawing::connectPointsAtSameLocation() {}

void OpVecToVecDrawing::connectTwoPointsAtCenter() {}

void OpVecToVecDrawing::setOpenElementForOneSelectedLine() {}

void OpVecToVecDrawing::setCloseElementForSelection() {}

void OpVecToVecDrawing::connectTwoElementsForTwoSelectedPoints() {}

void OpVecToVecDrawing::deleteElement() {}

void OpVecToVecDrawing::alignSelectionCenterHorizontal() {}

void OpVecToVecDrawing::alignSelectionCenterVertical() {}
