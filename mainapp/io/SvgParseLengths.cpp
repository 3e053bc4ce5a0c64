// The SVG library's length grammars, compiled once for the import's walk:
// the lengths it reads (widths, heights and the rest) and lengths that may
// be percentages.
#include "io/SvgLibrary.h"

VX_SVG_LIBRARY_HEADERS_BEGIN
#include <svgpp/factory/unitless_length.hpp>
#include <svgpp/parser/external_function/parse_length_impl.hpp>
VX_SVG_LIBRARY_HEADERS_END

namespace {
using Factory = svgpp::factory::length::default_factory;
using Iterator = VX_SVG_ITERATOR;
} // namespace

template bool svgpp::detail::parse_length<svgpp::tag::length_dimension::width, svgpp::tag::source::attribute, Factory,
                                          Iterator>(Factory const &, Iterator &, Iterator, Factory::length_type &);
template bool svgpp::detail::parse_length<svgpp::tag::length_dimension::height, svgpp::tag::source::attribute, Factory,
                                          Iterator>(Factory const &, Iterator &, Iterator, Factory::length_type &);
template bool svgpp::detail::parse_length<svgpp::tag::length_dimension::not_width_nor_height,
                                          svgpp::tag::source::attribute, Factory, Iterator>(Factory const &, Iterator &,
                                                                                            Iterator, Factory::length_type &);
template bool svgpp::detail::parse_percentage_or_length<Factory, Iterator>(Factory const &, Iterator &, Iterator,
                                                                           Factory::length_type &);
