#pragma once
// The SVG walk of the import: every use of the SVG library's traversal
// (heavy templates) stays in SvgLoadingContext.cpp behind these calls. Its
// neighbours: SvgNesting (depth before parsing), SvgOwnExport (which files
// our export wrote), SvgLeftOut (what a viewer draws that is not read),
// SvgQtDrawing (what Qt's renderer drew), SvgErrorTexts (why a load failed).
#include <QMap>
#include <QStringList>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "io/SvgNesting.h"
#include "io/SvgOwnExport.h"

struct SvgPendingStore;

namespace svgload {

// Parses the zero-terminated buffer of size bytes in place, finds the first
// top-level element named exactly "svg" and walks it with the loading
// context; the points, lines, polygons and splines it makes go to the store
// as they are made. Returns false when there is no such element (nothing is
// loaded). Parser and traversal errors, and nesting deeper than maxDepth,
// are thrown as std::exception. Shapes left out one by one (coordinates not
// finite) are named in refused; elements of kinds the import does not read
// (circle, rect, text ...) are counted by name in leftOut. drawnByQt: the
// buffer is the copy Qt's renderer drew (SvgQtDrawing.h), whose shapes are
// named without a line. The root's width, height and
// view box place the drawing as in the copy Qt's renderer draws; those that
// cannot be used go to unusableSizes (not for drawnByQt: the copy's own).
bool traverseDocument(char *buffer, std::size_t size, SvgPendingStore &store, int maxDepth,
                      QStringList *refused = nullptr, QMap<QString, int> *leftOut = nullptr, bool drawnByQt = false,
                      QStringList *unusableSizes = nullptr);

// The shapes the walk of the file as it stands leaves out one by one
// (coordinates not finite or beyond what a drawing holds), found before Qt's
// renderer reads the file: it is given the text with hidden stand-ins for
// them, so both ways leave out the same shapes, named at the file's own lines.
struct FarShapes {
    QStringList named; // as traverseDocument's refused names them
    // Their elements in the text, [begin, end), in text order.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
};
// Walks a copy of the text into a store of its own, freed again; throws as
// traverseDocument does.
FarShapes findFarShapes(const char *text, std::size_t size, int maxDepth);

} // namespace svgload
