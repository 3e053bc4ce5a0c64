#pragma once
// How deep the elements of an SVG text nest, counted before anything that
// recurses per level (the XML parser and the SVG walk) reads it.
#include <cstddef>

namespace svgload {

// The deepest element nesting of the XML text, found in one pass without
// recursion; stops counting once it is above stopAbove.
int nestingDepth(const char *text, std::size_t size, int stopAbove);
// Throws std::runtime_error naming the limit when the text nests deeper than maxDepth.
void checkNesting(const char *text, std::size_t size, int maxDepth);

} // namespace svgload
