// The SVG library's transform list grammar, compiled once for the import's walk.
#include "io/SvgLibrary.h"

VX_SVG_LIBRARY_HEADERS_BEGIN
#include <svgpp/parser/external_function/parse_transform_impl.hpp>
VX_SVG_LIBRARY_HEADERS_END

SVGPP_PARSE_TRANSFORM_IMPL(VX_SVG_ITERATOR, VX_SVG_NUMBER)
