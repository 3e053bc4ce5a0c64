/*
 * Counts, by local name, the elements a viewer would draw but the import skips, unless an element
 * hides itself through display or visibility. countLeftOut scans a container's direct children
 * that are in the SVG namespace against a fixed list of drawn names and hands each match to
 * countPassedOver. countPassedOver checks display and visibility before incrementing the map. Both
 * properties are read with ownValue, where the style attribute takes precedence over the plain
 * attribute.
 */
#include "io/SvgLeftOut.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstring>

namespace svgload {

namespace {

using Node = rapidxml_ns::xml_node<>;

bool inSvgNamespace(const Node *node)
{
    static const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
    // Comparing the length first stops a longer URI that shares this beginning from matching.
    return node->type() == rapidxml_ns::node_element && node->namespace_uri_size() == sizeof kSvgNamespace - 1 &&
           std::strncmp(node->namespace_uri(), kSvgNamespace, sizeof kSvgNamespace - 1) == 0;
}

bool named(const Node *node, const char *name)
{
    const std::size_t n = std::strlen(name);
    // The same length check keeps "rect" from matching a longer name such as "rectangle".
    return node->local_name_size() == n && std::strncmp(node->local_name(), name, n) == 0;
}

// The element's own value of a property: from its style attribute, which
// wins, else from the attribute of that name; empty when it sets none.
QByteArray ownValue(const Node *node, const char *property)
{
    if (const auto *style = node->first_attribute("style")) {
        const QList<QByteArray> declarations = QByteArray(style->value(), int(style->value_size())).split(';');
        // Declarations are scanned from the end, so the last one wins:
        // "display:inline;display:none" yields "none". Property names compare exactly after
        // trimming and are case-sensitive.
        for (auto it = declarations.crbegin(); it != declarations.crend(); ++it) {
            const int colon = it->indexOf(':');
            if (colon >= 0 && it->left(colon).trimmed() == property)
                return it->mid(colon + 1).trimmed();
        }
    }
    // The attribute is consulted only when the style sets nothing for this property.
    if (const auto *attribute = node->first_attribute(property))
        return QByteArray(attribute->value(), int(attribute->value_size())).trimmed();
    return QByteArray();
}

} // namespace

bool hiddenByItself(const Node *node) { return ownValue(node, "display") == "none"; }

void countPassedOver(const Node *element, QMap<QString, int> &leftOut, bool invisible)
{
    if (hiddenByItself(element))
        return;
    const QByteArray visibility = ownValue(element, "visibility");
    // An invisible container hides a child unless the child sets visible: with an empty child
    // value nothing is counted, while "visible" is counted.
    if (visibility == "hidden" || visibility == "collapse" || (invisible && visibility != "visible"))
        return;
    // A name seen for the first time is inserted as 0 by operator[] and then incremented to 1.
    ++leftOut[QString::fromUtf8(element->local_name(), int(element->local_name_size()))];
}

void countLeftOut(const Node *container, QMap<QString, int> &leftOut, bool invisible)
{
    static const char *const kDrawn[] = {"a", "circle", "ellipse", "foreignObject", "image",
                                         "rect", "switch", "text", "use"};
    // Only direct children are visited; content nested deeper is neither inspected nor counted.
    for (const Node *child = container->first_node(); child; child = child->next_sibling()) {
        if (!inSvgNamespace(child))
            continue;
        if (std::any_of(std::begin(kDrawn), std::end(kDrawn), [child](const char *drawn) { return named(child, drawn); }))
            countPassedOver(child, leftOut, invisible);
    }
}

} // namespace svgload
