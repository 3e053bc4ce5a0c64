#include "editor/OpVecToVecDrawing.h"

// Loading SVG files into the drawing editor.

void OpVecToVecDrawing::loadSvgElements() {}
