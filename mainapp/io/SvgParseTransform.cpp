// The SVG library's transform list grammar, compiled once for the import's walk.
#include "io/SvgLibrary.h"

#include <svgpp/parser/external_function/parse_transform_impl.hpp>

SVGPP_PARSE_TRANSFORM_IMPL(VX_SVG_ITERATOR, VX_SVG_NUMBER)
