#include "editor/OpVecToVecDrawing.h"

// Commands on the selection: cut, copy, paste and delete, kind transforms,
// offset, chamfer, fillet and spline radius, rotate, scale, mirror, align.

void OpVecToVecDrawing::cutElement() {}

void OpVecToVecDrawing::copyElement() {}

void OpVecToVecDrawing::pasteElement() {}

void OpVecToVecDrawing::transformPolygonToSpline() {}

void OpVecToVecDrawing::transformSplineToPolygon() {}

void OpVecToVecDrawing::transformPolygonToCircle() {}

void OpVecToVecDrawing::transformConnectedLinesToPolygons() {}

void OpVecToVecDrawing::transformPolygonToConnectedLines() {}

void OpVecToVecDrawing::setOffsetElement() {}

void OpVecToVecDrawing::setSplineRadiusForSelection() {}

void OpVecToVecDrawing::setChamferForSelection() {}

void OpVecToVecDrawing::setFilletForSelection() {}

void OpVecToVecDrawing::rotateSelection() {}

void OpVecToVecDrawing::scaleSelection() {}

void OpVecToVecDrawing::mirrorSelecitonHorizontal() {}

void OpVecToVecDrawing::mirrorSelecitonVertical() {}
