#pragma once
// The SVG walk of the import: every use of the SVG library's traversal
// (heavy templates) stays in SvgLoadingContext.cpp behind these calls. It
// reads the text SvgXmlDocument writes (the file decoded, its entities and
// namespaces resolved, with CSS styling its style sheets applied by
// SvgStyleSheets), the same for both ways of loading. Its neighbours:
// SvgNesting (depth before parsing), SvgOwnExport (which files our export
// wrote), SvgLeftOut (what a viewer draws that is not read), SvgErrorTexts
// (why a load failed).
#include <QMap>
#include <QStringList>
#include <cstddef>

#include "io/SvgNesting.h"
#include "io/SvgOwnExport.h"

struct SvgPendingStore;

namespace svgload {

// Parses the zero-terminated buffer of size bytes in place, finds the first
// top-level element, an svg element in the SVG namespace, and walks it with
// the loading context; the points, lines, polygons and splines it makes go
// to the store as they are made. Returns false when there is no such
// element (nothing is loaded). Parser and traversal errors, and nesting
// deeper than maxDepth, are thrown as std::exception. Shapes left out one
// by one (coordinates not finite or beyond what a drawing holds) are named
// in refused; elements of kinds the import does not read (circle, rect,
// text ...) are counted by name in leftOut. The root's width, height and
// view box place the drawing; those that cannot be used go to unusableSizes.
bool traverseDocument(char *buffer, std::size_t size, SvgPendingStore &store, int maxDepth,
                      QStringList *refused = nullptr, QMap<QString, int> *leftOut = nullptr,
                      QStringList *unusableSizes = nullptr);

} // namespace svgload
