#pragma once
// What of an SVG document a viewer draws but the import does not read as
// shapes, so the user can be told about it.
#include <QMap>
#include <QString>
#include <rapidxml_ns/rapidxml_ns.hpp>

namespace svgload {

// display="none", or display:none in its style.
bool hiddenByItself(const rapidxml_ns::xml_node<> *node);

// Counts, by name, the children of a shown container that the import does
// not read but a viewer would draw (circle, rect, text ...); hidden ones and
// those in another namespace are not drawn and not counted.
void countLeftOut(const rapidxml_ns::xml_node<> *container, QMap<QString, int> &leftOut);

// How many text elements of the zero-terminated document stand shown in its
// svg and g elements (parsed without changing the text; 0 when it does not
// parse). Qt's renderer draws them as the outlines of their letters.
int countShownText(char *text);

} // namespace svgload
