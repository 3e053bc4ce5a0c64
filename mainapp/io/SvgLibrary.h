#pragma once
// How the import uses the SVG library (SVG++, header only). Its value
// parsers are large grammar templates; compiled inside the document walk
// they made that one source take many minutes and gigabytes to build. Each
// parser is therefore compiled once, in a source of its own
// (SvgParse*.cpp; the paint grammar once per property source), for the one
// iterator and number type the walk uses, and the walk only calls it.
// Include this before any SVG++ header, in every source that uses the
// library, so all of them agree. Its number parser (Boost.Spirit) leaves a
// local unset on paths GCC cannot follow, and GCC reports that from the
// inlined library code as a maybe-uninitialized warning: the sources turn
// that warning off around the library's headers only.
#if defined(__GNUC__) && !defined(__clang__)
#define VX_SVG_LIBRARY_HEADERS_BEGIN                                                                                 \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define VX_SVG_LIBRARY_HEADERS_END _Pragma("GCC diagnostic pop")
#else
#define VX_SVG_LIBRARY_HEADERS_BEGIN
#define VX_SVG_LIBRARY_HEADERS_END
#endif
#define SVGPP_USE_EXTERNAL_PATH_DATA_PARSER
#define SVGPP_USE_EXTERNAL_TRANSFORM_PARSER
#define SVGPP_USE_EXTERNAL_PAINT_PARSER
#define SVGPP_USE_EXTERNAL_COLOR_PARSER
#define SVGPP_USE_EXTERNAL_LENGTH_PARSER
#define SVGPP_USE_EXTERNAL_PRESERVE_ASPECT_RATIO_PARSER
#define SVGPP_USE_EXTERNAL_MISC_PARSER

// The walk reads attribute values straight from the parsed XML buffer.
#define VX_SVG_ITERATOR const char *
#define VX_SVG_NUMBER double

// The paint parser for one property source (attribute or style), with the
// library's default colour factories.
#define VX_SVG_PAINT_PARSER(Source)                                                                                   \
    template bool svgpp::detail::parse_paint<svgpp::factory::color::default_factory,                                 \
                                             svgpp::factory::icc_color::default_factory, VX_SVG_ITERATOR, Source>(    \
        svgpp::factory::icc_color::default_factory const &, VX_SVG_ITERATOR &, VX_SVG_ITERATOR, Source,             \
        svgpp::detail::paint_option &, svgpp::detail::paint_option &,                                                \
        boost::tuple<svgpp::factory::color::default_factory::color_type,                                             \
                     boost::optional<svgpp::factory::icc_color::default_factory::icc_color_type>> &,                 \
        boost::iterator_range<VX_SVG_ITERATOR> &);
