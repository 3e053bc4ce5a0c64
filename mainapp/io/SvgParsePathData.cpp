// The SVG library's path data grammar, compiled once for the import's walk.
#include "io/SvgLibrary.h"

VX_SVG_LIBRARY_HEADERS_BEGIN
#include <svgpp/parser/external_function/parse_path_data_impl.hpp>
VX_SVG_LIBRARY_HEADERS_END

SVGPP_PARSE_PATH_DATA_IMPL(VX_SVG_ITERATOR, VX_SVG_NUMBER)
