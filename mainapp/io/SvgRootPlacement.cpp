/*
 * Prepares a parsed SVG tree for the library's walk. placeRoot reads the root's size attributes by
 * generatorGeometry's rules, then strips them. trimViewBoxes cuts blank space around every nested
 * svg's view box in place.
 */
#include "io/SvgRootPlacement.h"

#include <cstring>

#include "io/OpInpToVecImage.h"

namespace svgload {

namespace {

QString attributeText(const rapidxml_ns::xml_node<> *node, const char *name)
{
    const rapidxml_ns::xml_attribute<> *a = node->first_attribute(name);
    // A missing attribute gives a null QString.
    return a ? QString::fromUtf8(a->value(), int(a->value_size())) : QString();
}

} // namespace

void trimViewBoxes(rapidxml_ns::xml_node<> *node)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (rapidxml_ns::xml_node<> *child = node; child; child = child->next_sibling()) {
        if (child->type() != rapidxml_ns::node_element)
            continue;
        // Only the local name is compared, so a prefixed svg element counts; the length test keeps
        // a shorter name such as "s" from matching.
        if (std::strncmp(child->local_name(), "svg", child->local_name_size()) == 0 && child->local_name_size() == 3)
            if (rapidxml_ns::xml_attribute<> *a = child->first_attribute("viewBox")) {
                const char *begin = a->value();
                const char *end = begin + a->value_size();
                while (begin < end && isSpace(*begin))
                    ++begin;
                while (end > begin && isSpace(end[-1]))
                    --end;
                // The value is pointed at a sub-range of its own text with no copy: "  0 0 10 10 "
                // becomes "0 0 10 10".
                a->value(begin, std::size_t(end - begin));
            }
        // The loop walks siblings and the recursion walks children, so the whole subtree from node
        // on is covered.
        trimViewBoxes(child->first_node());
    }
}

QPointF placeRoot(rapidxml_ns::xml_node<> *root, QStringList *unusable)
{
    const OpInpToVecImage::GeneratorGeometry g = OpInpToVecImage::generatorGeometry(
        attributeText(root, "width"), attributeText(root, "height"), attributeText(root, "viewBox"));
    if (unusable)
        *unusable = g.unusable;
    // The while loop removes every repeat of a name, not only the first.
    for (const char *name : {"x", "y", "width", "height", "viewBox", "preserveAspectRatio"})
        while (rapidxml_ns::xml_attribute<> *a = root->first_attribute(name))
            root->remove_attribute(a);
    // The view box's corner becomes the origin only when the size came from the view box;
    // otherwise the root sits at 0,0.
    return g.sizeFrom == OpInpToVecImage::GeneratorGeometry::SizeFrom::ViewBox ? g.rendererViewBox.topLeft()
                                                                              : QPointF(0.0, 0.0);
}

} // namespace svgload
