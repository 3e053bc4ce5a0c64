// The SVG library's view box and aspect ratio grammars, compiled once for
// the import's walk.
#include "io/SvgLibrary.h"

VX_SVG_LIBRARY_HEADERS_BEGIN
#include <svgpp/parser/external_function/parse_misc_impl.hpp>
#include <svgpp/parser/external_function/parse_preserveAspectRatio_impl.hpp>
VX_SVG_LIBRARY_HEADERS_END

template bool svgpp::detail::parse_viewBox<VX_SVG_ITERATOR, VX_SVG_NUMBER>(VX_SVG_ITERATOR &, VX_SVG_ITERATOR,
                                                                           VX_SVG_NUMBER &, VX_SVG_NUMBER &,
                                                                           VX_SVG_NUMBER &, VX_SVG_NUMBER &);
SVGPP_PARSE_PRESERVE_ASPECT_RATIO_IMPL(VX_SVG_ITERATOR)
