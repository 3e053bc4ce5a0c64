#include "io/SvgLeftOut.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "io/SvgOwnExport.h"

namespace svgload {

namespace {

using Node = rapidxml_ns::xml_node<>;

bool inSvgNamespace(const Node *node)
{
    static const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
    return node->type() == rapidxml_ns::node_element && node->namespace_uri_size() == sizeof kSvgNamespace - 1 &&
           std::strncmp(node->namespace_uri(), kSvgNamespace, sizeof kSvgNamespace - 1) == 0;
}

bool named(const Node *node, const char *name)
{
    const std::size_t n = std::strlen(name);
    return node->local_name_size() == n && std::strncmp(node->local_name(), name, n) == 0;
}

int countText(const Node *container)
{
    int texts = 0;
    for (const Node *child = container->first_node(); child; child = child->next_sibling()) {
        if (!inSvgNamespace(child) || hiddenByItself(child))
            continue;
        if (named(child, "text"))
            ++texts;
        else if (named(child, "g") || named(child, "svg"))
            texts += countText(child);
    }
    return texts;
}

} // namespace

bool hiddenByItself(const Node *node)
{
    if (const auto *display = node->first_attribute("display"))
        if (QByteArray(display->value(), int(display->value_size())).trimmed() == "none")
            return true;
    if (const auto *style = node->first_attribute("style")) {
        QByteArray text(style->value(), int(style->value_size()));
        text.replace(' ', "").replace('\t', "").replace('\n', "").replace('\r', "");
        return text.contains("display:none");
    }
    return false;
}

void countLeftOut(const Node *container, QMap<QString, int> &leftOut)
{
    static const char *const kDrawn[] = {"a", "circle", "ellipse", "foreignObject", "image",
                                         "rect", "switch", "text", "use"};
    for (const Node *child = container->first_node(); child; child = child->next_sibling()) {
        if (!inSvgNamespace(child))
            continue;
        if (std::none_of(std::begin(kDrawn), std::end(kDrawn), [child](const char *drawn) { return named(child, drawn); }))
            continue;
        if (hiddenByItself(child))
            continue;
        ++leftOut[QString::fromUtf8(child->local_name(), int(child->local_name_size()))];
    }
}

int countShownText(char *text)
{
    rapidxml_ns::xml_document<> doc;
    try {
        doc.parse<rapidxml_ns::parse_non_destructive>(text);
    } catch (const std::exception &) {
        return 0;
    }
    const Node *root = firstSvgElement(doc);
    return root && !hiddenByItself(root) ? countText(root) : 0;
}

} // namespace svgload
