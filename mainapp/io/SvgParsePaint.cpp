// The SVG library's paint grammar for presentation attributes, compiled
// once for the import's walk.
#include "io/SvgLibrary.h"

#include <svgpp/factory/color.hpp>
#include <svgpp/parser/external_function/parse_paint_impl.hpp>

VX_SVG_PAINT_PARSER(svgpp::tag::source::attribute)
