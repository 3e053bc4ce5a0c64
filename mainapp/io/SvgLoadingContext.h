#pragma once
// The SVG walk of the import: every use of the SVG library (heavy templates)
// stays in SvgLoadingContext.cpp behind this one call.

struct SvgPendingStore;

namespace svgload {

// Parses the zero-terminated buffer in place, finds the first top-level
// element named exactly "svg" and walks it with the loading context; the
// points, lines, polygons and splines it makes go to the store as they are
// made. Returns false when there is no such element (nothing is loaded).
// Parser and traversal errors are thrown as std::exception.
bool traverseDocument(char *buffer, SvgPendingStore &store);

} // namespace svgload
