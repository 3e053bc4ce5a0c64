/*
 * Identifies the SVG root element of a parsed document and decides whether this program's export
 * wrote it. firstSvgElement looks only at the document's first element. writtenByOwnExport then
 * needs a viewBox, a desc child whose text ends with the export mark, and a width or height in an
 * absolute unit.
 */
#include "io/SvgOwnExport.h"

#include <cctype>
#include <cstring>
#include <string>

namespace svgload {

bool writtenByOwnExport(const rapidxml_ns::xml_node<> *root)
{
    if (!root->first_attribute("viewBox"))
        return false;
    // Only the end of the desc text is compared, so other text may come before the mark.
    const auto *desc = root->first_node("desc");
    static constexpr char kExportMark[] = "SVG-Export";
    constexpr std::size_t kMarkSize = sizeof kExportMark - 1;
    if (!desc || desc->value_size() < kMarkSize ||
        std::strncmp(desc->value() + desc->value_size() - kMarkSize, kExportMark, kMarkSize) != 0)
        return false;
    // Trailing spaces are trimmed and the last two characters compared: "210mm " counts, but
    // "210", "100%" and "10px" do not.
    const auto absolute = [root](const char *name) {
        const auto *attribute = root->first_attribute(name);
        if (!attribute)
            return false;
        std::string value(attribute->value(), attribute->value_size());
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
            value.pop_back();
        if (value.size() < 2)
            return false;
        const std::string unit = value.substr(value.size() - 2);
        return unit == "mm" || unit == "cm" || unit == "in" || unit == "pt" || unit == "pc";
    };
    return absolute("width") || absolute("height");
}

const rapidxml_ns::xml_node<> *firstSvgElement(const rapidxml_ns::xml_document<> &doc)
{
    static const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
    // Nodes that are not elements are skipped, but the first element decides: if it is not svg in
    // the SVG namespace, the result is null and later siblings are never looked at.
    for (auto *node = doc.first_node(); node; node = node->next_sibling())
        if (node->type() == rapidxml_ns::node_element)
            return node->local_name_size() == 3 && std::strncmp(node->local_name(), "svg", 3) == 0 &&
                           node->namespace_uri_size() == sizeof kSvgNamespace - 1 &&
                           std::strncmp(node->namespace_uri(), kSvgNamespace, sizeof kSvgNamespace - 1) == 0
                       ? node
                       : nullptr;
    return nullptr;
}

} // namespace svgload
