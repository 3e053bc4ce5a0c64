#include "io/SvgPaintPasses.h"

#include <cstring>

namespace svgload {

namespace {

using Node = rapidxml_ns::xml_node<>;
using Attribute = rapidxml_ns::xml_attribute<>;

bool sameText(const char *a, std::size_t aSize, const char *b, std::size_t bSize)
{
    return aSize == bSize && (aSize == 0 || std::memcmp(a, b, aSize) == 0);
}

bool is(const Attribute *attribute, const char *text)
{
    return attribute && sameText(attribute->value(), attribute->value_size(), text, std::strlen(text));
}

bool isGroup(const Node *node)
{
    return node && node->type() == rapidxml_ns::node_element && sameText(node->name(), node->name_size(), "g", 1);
}

const Attribute *named(const Node *node, const Attribute *like)
{
    return node->first_attribute(like->name(), like->name_size());
}

bool sameAttributes(const Node *a, const Node *b)
{
    const Attribute *x = a->first_attribute();
    const Attribute *y = b->first_attribute();
    for (; x && y; x = x->next_attribute(), y = y->next_attribute())
        if (!sameText(x->name(), x->name_size(), y->name(), y->name_size()) ||
            !sameText(x->value(), x->value_size(), y->value(), y->value_size()))
            return false;
    return !x && !y;
}

// The same content: children of the same kinds, names, attributes and
// text, in the same order.
bool sameContent(const Node *a, const Node *b)
{
    const Node *x = a->first_node();
    const Node *y = b->first_node();
    for (; x && y; x = x->next_sibling(), y = y->next_sibling())
        if (x->type() != y->type() || !sameText(x->name(), x->name_size(), y->name(), y->name_size()) ||
            !sameText(x->value(), x->value_size(), y->value(), y->value_size()) || !sameAttributes(x, y) ||
            !sameContent(x, y))
            return false;
    return !x && !y;
}

// fill pass (a fill, no stroke), then the stroke pass (no fill, a stroke) of
// the same content, their other attributes alike where both have them.
bool arePasses(const Node *fill, const Node *stroke)
{
    const Attribute *fillPaint = fill->first_attribute("fill");
    const Attribute *strokePaint = stroke->first_attribute("stroke");
    if (!fillPaint || is(fillPaint, "none") || !is(fill->first_attribute("stroke"), "none") ||
        !is(stroke->first_attribute("fill"), "none") || !strokePaint || is(strokePaint, "none"))
        return false;
    for (const Attribute *a = stroke->first_attribute(); a; a = a->next_attribute()) {
        if (sameText(a->name(), a->name_size(), "fill", 4) || sameText(a->name(), a->name_size(), "stroke", 6))
            continue;
        const Attribute *other = named(fill, a);
        if (!other && sameText(a->name(), a->name_size(), "transform", 9))
            return false;
        if (other && !sameText(a->value(), a->value_size(), other->value(), other->value_size()))
            return false;
    }
    if (fill->first_attribute("transform") && !stroke->first_attribute("transform"))
        return false;
    return sameContent(fill, stroke);
}

// The stroke pass's paint goes to the fill pass, which is kept.
void join(Node *fill, Node *stroke)
{
    Attribute *strokeNone = fill->first_attribute("stroke");
    const Attribute *strokePaint = stroke->first_attribute("stroke");
    strokeNone->value(strokePaint->value(), strokePaint->value_size());
    for (Attribute *a = stroke->first_attribute(); a;) {
        Attribute *next = a->next_attribute();
        if (!sameText(a->name(), a->name_size(), "fill", 4) && !sameText(a->name(), a->name_size(), "stroke", 6) &&
            !named(fill, a)) {
            stroke->remove_attribute(a);
            fill->append_attribute(a);
        }
        a = next;
    }
    stroke->parent()->remove_node(stroke);
}

// The fill pass of a shape without a fill: Qt writes it all the same, with
// neither fill nor stroke, right before the stroke pass of the same content.
// It draws nothing, but would be counted as a second shape.
bool isEmptyFillPass(const Node *empty, const Node *stroke)
{
    if (!is(empty->first_attribute("fill"), "none") || !is(empty->first_attribute("stroke"), "none") ||
        !is(stroke->first_attribute("fill"), "none") || !stroke->first_attribute("stroke") ||
        is(stroke->first_attribute("stroke"), "none"))
        return false;
    const Attribute *t = empty->first_attribute("transform");
    const Attribute *u = stroke->first_attribute("transform");
    if (!t != !u || (t && !sameText(t->value(), t->value_size(), u->value(), u->value_size())))
        return false;
    return sameContent(empty, stroke);
}

} // namespace

int joinFillAndStrokePasses(Node *node)
{
    int joined = 0;
    for (Node *child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml_ns::node_element)
            continue;
        Node *next = child->next_sibling();
        if (isGroup(child) && isGroup(next) && isEmptyFillPass(child, next)) {
            Node *empty = child;
            child = next;
            node->remove_node(empty);
            next = child->next_sibling();
        }
        if (isGroup(child) && isGroup(next) && arePasses(child, next)) {
            join(child, next);
            ++joined;
        }
        joined += joinFillAndStrokePasses(child);
    }
    return joined;
}

} // namespace svgload
