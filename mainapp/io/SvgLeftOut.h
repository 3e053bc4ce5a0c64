#pragma once
// What of an SVG document a viewer draws but the import does not read as
// shapes, so the user can be told about it.
#include <QMap>
#include <QString>
#include <rapidxml_ns/rapidxml_ns.hpp>

namespace svgload {

// display none in its style, else in its attribute.
bool hiddenByItself(const rapidxml_ns::xml_node<> *node);

// Counts, by name, the children of a shown container that the import does
// not read but a viewer would draw (circle, rect, text ...); hidden or
// invisible ones and those in another namespace are not drawn and not
// counted. invisible: the container's visibility (hidden or collapse),
// which a child may turn back to visible.
void countLeftOut(const rapidxml_ns::xml_node<> *container, QMap<QString, int> &leftOut, bool invisible);
// Counts an element SVG 1.1 does not know by name, as countLeftOut counts
// a child, unless it is hidden or invisible.
void countPassedOver(const rapidxml_ns::xml_node<> *element, QMap<QString, int> &leftOut, bool invisible);

} // namespace svgload
