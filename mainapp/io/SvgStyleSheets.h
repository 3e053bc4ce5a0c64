#pragma once
// "Enable CSS Styling": the document's style sheets (its <style> elements
// of type text/css) applied by Qt's CSS engine, the one Qt's SVG renderer
// uses, with the cascade SVG gives: a declaration of a sheet wins over the
// element's presentation attribute and loses to its own style attribute,
// unless it is !important; among the sheets' declarations the more specific
// selector wins, then the later one. Only the properties the import reads
// are taken: fill, stroke, stroke-width, display and visibility. Each
// element's winning value becomes its own attribute, so the one walk of
// the document reads it; nothing else of the document changes, so loading
// with and without CSS styling differs only in what the sheets say. Sheets
// are read rule by rule (SvgSheetReader) and count on a screen: media all
// or screen, not print, no query that asks for a feature.
#include "io/SvgXmlDocument.h"

namespace svgload {

void applyStyleSheets(XmlDocument &document);

// The !important marks of every style attribute taken out, each such
// declaration kept over the ordinary ones of its property: what CSS reads,
// in the words the SVG library reads. Both ways, after the sheets.
void dropImportantMarks(XmlDocument &document);

} // namespace svgload
