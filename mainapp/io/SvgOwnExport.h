#pragma once
// Which SVG documents this program's own export wrote. Such a file is read
// as it was written: it keeps its view box units (the export paints the
// scene 1:1 into the view box) and its two-point polylines are the lines it
// drew. Every other file is read as SVG defines it.
#include <rapidxml_ns/rapidxml_ns.hpp>

namespace svgload {

// The document's root when it is an svg element in the SVG namespace, or null.
const rapidxml_ns::xml_node<> *firstSvgElement(const rapidxml_ns::xml_document<> &doc);

// Whether the root svg element is the export's at a real size: a view box,
// a width or height in an absolute unit, and the export's description.
bool writtenByOwnExport(const rapidxml_ns::xml_node<> *root);

} // namespace svgload
