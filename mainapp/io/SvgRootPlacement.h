#pragma once
// Where the walk of an SVG file places its root, by the rules of
// OpInpToVecImage::generatorGeometry.
#include <QPointF>
#include <QStringList>
#include <rapidxml_ns/rapidxml_ns.hpp>

namespace svgload {

// The root's width, height and view box are read: what cannot be used is
// named in unusable (when given), the view box's corner becomes the origin,
// and the library sees a root without them. Returns that corner.
QPointF placeRoot(rapidxml_ns::xml_node<> *root, QStringList *unusable);

// White space around the numbers of a view box is valid SVG; the library
// reads only the numbers, so it is cut off (in place) on every svg element
// from node on, its siblings and everything below them.
void trimViewBoxes(rapidxml_ns::xml_node<> *node);

} // namespace svgload
