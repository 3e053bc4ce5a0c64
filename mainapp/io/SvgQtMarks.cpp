// The marks of the text Qt's renderer reads (SvgQtDrawing.h).
#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "io/SvgOwnExport.h"
#include "io/SvgQtDrawing.h"

namespace svgload {

namespace {

using Node = rapidxml_ns::xml_node<>;

struct Edit {
    std::size_t at;
    std::size_t removed;
    QByteArray inserted;
};

bool is(const char *name, std::size_t size, const char *text)
{
    return size == std::strlen(text) && std::strncmp(name, text, size) == 0;
}

void appendEscaped(QByteArray &out, const char *value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        switch (value[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += value[i];
        }
    }
}

// The element with the same name and attributes, but no geometry and hidden:
// it draws nothing and stands where the shape stood for every selector.
QByteArray hiddenStandIn(const Node *node)
{
    QByteArray out = "<" + QByteArray(node->name(), int(node->name_size()));
    for (const auto *a = node->first_attribute(); a; a = a->next_attribute()) {
        const char *name = a->name();
        const std::size_t size = a->name_size();
        if (is(name, size, "d") || is(name, size, "points") || is(name, size, "x1") || is(name, size, "y1") ||
            is(name, size, "x2") || is(name, size, "y2") || is(name, size, "transform") || is(name, size, "style"))
            continue;
        out += ' ' + QByteArray(name, int(size)) + "=\"";
        appendEscaped(out, a->value(), a->value_size());
        out += '"';
    }
    return out + " style=\"display:none\"/>";
}

} // namespace

QByteArray markForQtRenderer(const char *text, std::size_t size,
                             const std::vector<std::pair<std::size_t, std::size_t>> &hiddenRanges)
{
    // Parsed in a copy: the parse ends names and decodes values in place,
    // but every name stays where the text has it.
    std::vector<char> buffer(text, text + size);
    buffer.push_back('\0');
    rapidxml_ns::xml_document<> doc;
    try {
        doc.parse<0>(buffer.data());
    } catch (const std::exception &) {
        return QByteArray(text, int(size));
    }
    const Node *root = firstSvgElement(doc);
    if (!root)
        return QByteArray(text, int(size));
    const auto startOf = [&buffer](const Node *node) { return std::size_t(node->name() - buffer.data()) - 1; };
    const auto nameEnd = [&buffer](const Node *node) {
        return std::size_t(node->name() - buffer.data()) + node->name_size();
    };

    std::vector<Edit> edits;
    QByteArray rootMarks;
    if (!root->first_attribute("stroke"))
        rootMarks += QByteArray(" stroke=\"") + kUnsetStroke + '"';
    if (!root->first_attribute("stroke-width"))
        rootMarks += QByteArray(" stroke-width=\"") + kUnsetStrokeWidth + '"';
    // Without a width or height Qt's renderer sizes the document by what it
    // draws and refuses it all when that passes what an int holds (a shape
    // moved far by a <use>). The import sets the renderer's view box and
    // canvas itself, so a stand-in size changes nothing else.
    if (!root->first_attribute("width"))
        rootMarks += " width=\"500\"";
    if (!root->first_attribute("height"))
        rootMarks += " height=\"500\"";
    if (!rootMarks.isEmpty())
        edits.push_back({nameEnd(root), 0, rootMarks});
    // Every element below the root, without recursion.
    std::vector<const Node *> open{root->first_node()};
    while (!open.empty()) {
        const Node *node = open.back();
        open.pop_back();
        for (; node; node = node->next_sibling()) {
            if (node->type() != rapidxml_ns::node_element)
                continue;
            const std::size_t start = startOf(node);
            const auto hidden = std::lower_bound(hiddenRanges.begin(), hiddenRanges.end(), std::make_pair(start, std::size_t(0)));
            if (hidden != hiddenRanges.end() && hidden->first == start) {
                edits.push_back({start, hidden->second - start, hiddenStandIn(node)});
                continue;
            }
            if (is(node->local_name(), node->local_name_size(), "polyline") && !node->first_attribute("comp-op"))
                edits.push_back({nameEnd(node), 0, QByteArray(" ") + kPolylineMark});
            if (node->first_node())
                open.push_back(node->first_node());
        }
    }
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });

    QByteArray out;
    out.reserve(int(size + size / 8));
    std::size_t from = 0;
    for (const Edit &edit : edits) {
        out.append(text + from, int(edit.at - from));
        out += edit.inserted;
        from = edit.at + edit.removed;
    }
    out.append(text + from, int(size - from));
    return out;
}

} // namespace svgload
