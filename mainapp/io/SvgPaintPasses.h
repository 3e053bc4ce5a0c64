#pragma once
// Qt's SVG renderer draws a shape that is both filled and stroked twice,
// fill first, and Qt's generator writes each pass as its own group:
//   <g fill="#f00" stroke="none" ...><path d="..."/></g>
//   <g fill="none" stroke="#00f" stroke-width="2" ...><path d="..."/></g>
// Read as they stand, the copy the import draws through Qt would give every
// such shape twice. This joins each such pair of neighbouring groups back
// into one group with both paints, as the shape stood in the user's file.
// A filled polyline comes as a closed path (fill) and an open polyline
// (stroke, also when it has none): joined into the polyline.
// A shape with a stroke and no fill gets an empty fill pass (neither fill
// nor stroke) before its stroke pass: that pass is dropped.
#include <rapidxml_ns/rapidxml_ns.hpp>

namespace svgload {

// Walks the element tree under node (nesting already checked); returns how
// many pairs were joined.
int joinFillAndStrokePasses(rapidxml_ns::xml_node<> *node);

} // namespace svgload
