// The SVG library's paint grammar for presentation attributes, compiled
// once for the import's walk.
#include "io/SvgLibrary.h"

VX_SVG_LIBRARY_HEADERS_BEGIN
#include <svgpp/factory/color.hpp>
#include <svgpp/parser/external_function/parse_paint_impl.hpp>
VX_SVG_LIBRARY_HEADERS_END

VX_SVG_PAINT_PARSER(svgpp::tag::source::attribute)
