/*
 * Creates the second chain's six operators, each with settings persistence switched off right
 * after construction, and deletes them in the order they were created; the drawing and export
 * operators receive the caller's scale factor, and the export also receives the drawing.
 */
#include "pipeline/ModelPipelineTwo.h"

#include "editor/OpVecToVecDrawing.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

namespace {
// Returns its argument, so the switch can wrap each construction in place.
template <typename T> T *throwAway(T *op)
{
    op->setPersistSettings(false);
    return op;
}
} // namespace

ModelPipelineTwo::ModelPipelineTwo(ModelScaleFactor *scaleFactor_) : scaleFactor(scaleFactor_)
{
    blur = throwAway(new OpRasToRasBlur("Blur_2"));
    binary = throwAway(new OpRasToRasBinary("BinaryBW_2"));
    invertColors = throwAway(new OpRasToRasInvertColors("InvertColors_2"));
    findContours = throwAway(new OpRasToVecFindAndApproxContours("FindAndApproxContours_2"));
    // The drawing is built before the export, which is handed it.
    drawing = throwAway(new OpVecToVecDrawing("Drawing_2", scaleFactor));
    exportOperator = throwAway(new OpVecToOutPullExport("PullExport_2", drawing, scaleFactor));
}

ModelPipelineTwo::~ModelPipelineTwo()
{
    // The export only borrows the contour finder's elements and never
    // touches them when it goes, so the table order is safe.
    delete blur;
    delete binary;
    delete invertColors;
    delete findContours;
    delete drawing;
    delete exportOperator;
}
