#include "io/SvgPaintPasses.h"

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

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

bool named(const Node *node, const char *name)
{
    return node && node->type() == rapidxml_ns::node_element &&
           sameText(node->name(), node->name_size(), name, std::strlen(name));
}

// The one element a group holds; null when it holds none or more.
Node *onlyElement(const Node *group)
{
    Node *found = nullptr;
    for (Node *child = group->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml_ns::node_element)
            continue;
        if (found)
            return nullptr;
        found = child;
    }
    return found;
}

using Numbers = std::vector<std::pair<const char *, std::size_t>>;

// The number texts of a point list, or of path data of move and line
// commands only; false when the text holds anything else.
bool numbersOf(const Attribute *attribute, bool pathData, Numbers *numbers)
{
    if (!attribute)
        return false;
    const char *text = attribute->value();
    const std::size_t size = attribute->value_size();
    const auto inNumber = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr("+-.eE", c)); };
    std::size_t i = 0;
    while (i < size) {
        const char c = text[i];
        if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r' || (pathData && (c == 'M' || c == 'L'))) {
            ++i;
            continue;
        }
        if (!inNumber(c))
            return false;
        const std::size_t start = i;
        while (i < size && inNumber(text[i]))
            ++i;
        numbers->emplace_back(text + start, i - start);
    }
    return true;
}

bool sameNumbers(const Numbers &a, const Numbers &b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!sameText(a[i].first, a[i].second, b[i].first, b[i].second))
            return false;
    return true;
}

// Qt draws a filled polyline as a closed fill pass, which its generator
// writes as a path, and an open stroke pass, written as a polyline with a
// fill of none in a group that keeps the fill paint; the stroke pass is
// written also when the polyline has no stroke and it draws nothing.
bool arePolylinePasses(const Node *fill, const Node *stroke)
{
    const Attribute *fillPaint = fill->first_attribute("fill");
    const Attribute *strokePaint = stroke->first_attribute("stroke");
    if (!fillPaint || is(fillPaint, "none") || !is(fill->first_attribute("stroke"), "none") || !strokePaint ||
        is(strokePaint, "none") || !stroke->first_attribute("fill"))
        return false;
    const Attribute *t = fill->first_attribute("transform");
    const Attribute *u = stroke->first_attribute("transform");
    if (!t != !u || (t && !sameText(t->value(), t->value_size(), u->value(), u->value_size())))
        return false;
    const Node *path = onlyElement(fill);
    const Node *polyline = onlyElement(stroke);
    if (!named(path, "path") || !named(polyline, "polyline") || !is(polyline->first_attribute("fill"), "none") ||
        onlyElement(path) || onlyElement(polyline))
        return false;
    Numbers outline, points;
    if (!numbersOf(path->first_attribute("d"), true, &outline) ||
        !numbersOf(polyline->first_attribute("points"), false, &points) || points.size() < 2)
        return false;
    // The fill pass ends back at the first point, unless the polyline does.
    if (outline.size() == points.size() + 2)
        return sameNumbers(outline, points, points.size()) &&
               sameText(outline[points.size()].first, outline[points.size()].second, points[0].first, points[0].second) &&
               sameText(outline[points.size() + 1].first, outline[points.size() + 1].second, points[1].first,
                        points[1].second);
    return outline.size() == points.size() && sameNumbers(outline, points, points.size());
}

// The polyline of the stroke pass stays, with the fill pass's paint.
void joinPolyline(Node *fill, Node *stroke)
{
    const Attribute *fillPaint = fill->first_attribute("fill");
    stroke->first_attribute("fill")->value(fillPaint->value(), fillPaint->value_size());
    Node *polyline = onlyElement(stroke);
    polyline->remove_attribute(polyline->first_attribute("fill"));
    fill->parent()->remove_node(fill);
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
        } else if (isGroup(child) && isGroup(next) && arePolylinePasses(child, next)) {
            joinPolyline(child, next);
            child = next;
            ++joined;
        }
        joined += joinFillAndStrokePasses(child);
    }
    return joined;
}

} // namespace svgload
