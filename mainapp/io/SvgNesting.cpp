/*
 * Measures how deeply the elements of XML text nest, in one pass over the raw bytes without
 * recursion, and throws when a limit is passed. nestingDepth finds each '<', works out what kind
 * of markup follows (processing instruction, comment, CDATA, other declaration, end tag or start
 * tag) and moves past it. Along the way it keeps a running depth and the deepest level reached.
 * checkNesting passes its limit as the stop point, so the scan ends at the first element that goes
 * beyond it.
 */
#include "io/SvgNesting.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace svgload {

int nestingDepth(const char *text, std::size_t size, int stopAbove)
{
    // Mirrors how the XML parser splits markup (declarations, comments,
    // CDATA, DOCTYPE with its internal subset, quoted attribute values), so
    // the depth it finds is never less than the parser's.
    const char *p = text;
    const char *const end = text + size;
    // Puts p just past the next full copy of terminator, or at end when there is none. memchr
    // finds candidates by their first byte, and memcmp checks the rest.
    auto skipPast = [&](const char *terminator) {
        const std::size_t n = std::strlen(terminator);
        while (p < end) {
            const char *hit = static_cast<const char *>(std::memchr(p, terminator[0], std::size_t(end - p)));
            if (!hit || std::size_t(end - hit) < n) {
                p = end;
                return;
            }
            if (std::memcmp(hit, terminator, n) == 0) {
                p = hit + n;
                return;
            }
            p = hit + 1;
        }
    };
    auto startsWith = [&](const char *prefix) {
        const std::size_t n = std::strlen(prefix);
        return std::size_t(end - p) >= n && std::memcmp(p, prefix, n) == 0;
    };
    int depth = 0;
    int deepest = 0;
    while (p < end) {
        const char *open = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
        if (!open)
            break;
        p = open + 1;
        if (startsWith("?")) {
            skipPast("?>");
        } else if (startsWith("!--")) {
            skipPast("-->");
        } else if (startsWith("![CDATA[")) {
            skipPast("]]>");
        } else if (startsWith("!")) {
            // A DOCTYPE's internal subset can hold '>' inside brackets, so brackets are counted:
            // in <!DOCTYPE s [<!ENTITY a "x">]> only the final '>' ends the declaration.
            int brackets = 0;
            for (; p < end; ++p) {
                if (*p == '[')
                    ++brackets;
                else if (*p == ']')
                    --brackets;
                else if (*p == '>' && brackets <= 0)
                    break;
            }
            ++p;
        } else if (startsWith("/")) {
            // Kept at zero or above, so stray end tags cannot make later elements count as
            // shallower.
            if (depth > 0)
                --depth;
            skipPast(">");
        } else {
            // Quotes are tracked so that a '>' inside an attribute value does not end the tag.
            char quote = 0;
            bool selfClosing = false;
            for (; p < end; ++p) {
                if (quote) {
                    if (*p == quote)
                        quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '>') {
                    // A "/>" tag counts toward deepest but does not open a level: <a><b/></a>
                    // gives 2.
                    selfClosing = p > open + 1 && p[-1] == '/';
                    break;
                }
            }
            ++p;
            // The level is recorded before the early return, so a stopped scan returns stopAbove +
            // 1. With stopAbove 2, the third nested start tag returns 3.
            deepest = std::max(deepest, depth + 1);
            if (deepest > stopAbove)
                return deepest;
            if (!selfClosing)
                ++depth;
        }
    }
    return deepest;
}

void checkNesting(const char *text, std::size_t size, int maxDepth)
{
    if (nestingDepth(text, size, maxDepth) > maxDepth)
        throw std::runtime_error(QCoreApplication::translate("Operator", "elements are nested deeper than %1 levels")
                                     .arg(maxDepth)
                                     .toStdString());
}

} // namespace svgload
