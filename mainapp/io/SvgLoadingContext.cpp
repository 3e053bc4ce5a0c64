#include "io/SvgLoadingContext.h"

#include <QColor>
#include <QCoreApplication>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/SvgLibrary.h"
VX_SVG_LIBRARY_HEADERS_BEGIN
#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>
VX_SVG_LIBRARY_HEADERS_END

#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/ExportGeometry.h"
#include "io/SvgErrorTexts.h"
#include "io/SvgLeftOut.h"
#include "io/SvgOwnExport.h"
#include "io/SvgPendingStore.h"
#include "io/SvgRootPlacement.h"
#include "io/SvgWalkState.h"

namespace tag = svgpp::tag;
using svgload::Affine;
using svgload::Paint;
using svgload::PaintFrame;
using svgload::ResolvedPaint;
using svgload::TransformEntry;

namespace {

enum class ElementKind { None, Line, Path };

// Where the element's creations begin in the pending store, so an element
// that is hidden or lands at infinity can be taken out again.
struct CreationMark {
    int points = 0;
    int lines = 0;
    int polygons = 0;
    int splines = 0;
};

// The traversal's listener: turns path events into point, line, polygon and
// spline elements. Paint comes from the element and its ancestors only, so
// nothing an earlier sibling set reaches a later shape.
class Context {
public:
    Context(SvgPendingStore &store, const char *buffer, std::size_t size)
        : m_store(store), m_buffer(buffer), m_size(size)
    {
        paintStack.push_back(PaintFrame()); // the root svg element's own paint
    }

    QStringList refused;
    // Elements the import does not read, by name, with how often they occur
    // where they would be drawn.
    QMap<QString, int> leftOut;
    // A drawing that this program saved keeps its view box units: its
    // writer paints the scene 1:1 into the view box (the length says how
    // large the drawing is), so it loads back where it was drawn, also when
    // the view box does not start at the origin. Its two-point polylines are
    // the lines it drew.
    bool ownExport = false;
    // One view box unit is one unit of the drawing, the view box's corner
    // at the origin (its width and height do not scale it).
    QPointF rootOrigin{0.0, 0.0};

    // Called by the context factory before every element start.
    void on_enter_node(const rapidxml_ns::xml_node<> *node) { currentNode = node; }

    // --- elements
    void on_enter_element(tag::element::line) { enterShape(ElementKind::Line); }
    void on_enter_element(tag::element::path) { enterShape(ElementKind::Path); }
    void on_enter_element(tag::element::polygon) { enterShape(ElementKind::Path); }
    void on_enter_element(tag::element::polyline)
    {
        enterShape(ElementKind::Path);
        polylineElement = true;
    }
    void on_enter_element(tag::element::g) { enterContainer(); }
    void on_enter_element(tag::element::svg)
    {
        // A nested svg behaves like a g, so its end pops what it pushed.
        enterContainer();
    }

    void on_exit_element()
    {
        const rapidxml_ns::xml_node<> *node = nodeStack.empty() ? nullptr : nodeStack.back();
        if (!nodeStack.empty())
            nodeStack.pop_back();
        if (elementKind == ElementKind::None && node && !paintStack.back().hidden)
            svgload::countLeftOut(node, leftOut, paintStack.back().invisible);
        if (!transformStack.empty()) {
            const Affine &t = transformStack.back().product;
            for (VxGraphicsElementPoint *p : elementPoints) {
                const QPointF pos = p->getPosition();
                p->setPosition(QPointF(t.a * pos.x() + t.c * pos.y() + t.e, t.b * pos.x() + t.d * pos.y() + t.f));
            }
            transformStack.pop_back();
        }
        // A drawing holds coordinates within the range every export writes;
        // beyond it, edits and exports would carry numbers they cannot use.
        bool finite = true;
        bool fits = true;
        for (const VxGraphicsElementPoint *p : qAsConst(elementPoints)) {
            const QPointF pos = p->getPosition();
            finite = finite && std::isfinite(pos.x()) && std::isfinite(pos.y());
            fits = fits && ExportGeometry::fits(pos.x()) && ExportGeometry::fits(pos.y());
        }
        if (elementKind != ElementKind::None) {
            const bool hidden = paintStack.back().hidden || paintStack.back().invisible;
            if (!finite && !hidden)
                refuse(QCoreApplication::translate("Operator", "its coordinates are not finite after its transforms"));
            else if (!fits && !hidden)
                refuse(QCoreApplication::translate("Operator",
                                                   "its coordinates lie beyond ±1e9, more than a drawing can hold"));
            if (!fits || hidden) {
                dropCreations();
            } else {
                closeFigures();
                if (zeroLengthDropped)
                    dropLoosePoints();
            }
            zeroLengthDropped = false;
            // What a shape left unfinished must not join the next shape.
            m_store.openPolygonPoints.clear();
            m_store.lineEndPoints.clear();
        }
        elementPoints.clear();
        elementKind = ElementKind::None;
        if (paintStack.size() > 1)
            paintStack.pop_back();
    }

    // --- viewport
    void set_viewport(double x, double y, double width, double height)
    {
        viewportSet = !(x == 0.0 && y == 0.0 && width == 500.0 && height == 500.0);
    }
    void set_viewbox_size(double, double) {}
    void get_reference_viewport_size(double &width, double &height)
    {
        width = 500.0;
        height = 500.0;
    }
    void disable_rendering() {}

    // --- transforms
    void transform_matrix(const boost::array<double, 6> &m)
    {
        if (transformStack.size() > 1)
            transformStack.pop_back();
        const bool rootMatrix = !rootMatrixSeen;
        rootMatrixSeen = true;
        if (rootMatrix) {
            // Our export's own view box is where the drawing was drawn.
            pushTransform(ownExport ? Affine() : Affine{1.0, 0.0, 0.0, 1.0, -rootOrigin.x(), -rootOrigin.y()});
        } else if (!transformStack.empty() || viewportSet) {
            pushTransform(Affine{m[0], m[1], m[2], m[3], m[4], m[5]});
        } else {
            viewportSet = true;
        }
    }

    // --- paint (the element's own values; inherit keeps the parent's)
    void set(tag::attribute::fill, tag::value::none) { setFill({Paint::None, 0}); }
    void set(tag::attribute::fill, int color) { setFill({Paint::Colour, toRgb(color)}); }
    void set(tag::attribute::fill, int color, tag::skip_icc_color) { set(tag::attribute::fill(), color); }
    void set(tag::attribute::stroke, tag::value::none) { setStroke({Paint::None, 0}); }
    void set(tag::attribute::stroke, int color) { setStroke({Paint::Colour, toRgb(color)}); }
    void set(tag::attribute::stroke, int color, tag::skip_icc_color) { set(tag::attribute::stroke(), color); }
    void set(tag::attribute::fill, tag::value::currentColor) { setFill({Paint::Other, 0}); }
    void set(tag::attribute::stroke, tag::value::currentColor) { setStroke({Paint::Other, 0}); }
    void set(tag::attribute::fill, tag::value::inherit) {}
    void set(tag::attribute::stroke, tag::value::inherit) {}
    // References into this document (#id), with or without a fallback: no colour.
    template <class IRI> void set(tag::attribute::fill, tag::iri_fragment, const IRI &) { setFill({Paint::Other, 0}); }
    template <class IRI> void set(tag::attribute::stroke, tag::iri_fragment, const IRI &) { setStroke({Paint::Other, 0}); }
    template <class IRI, class... Fallback> void set(tag::attribute::fill, tag::iri_fragment, const IRI &, Fallback &&...)
    {
        setFill({Paint::Other, 0});
    }
    template <class IRI, class... Fallback> void set(tag::attribute::stroke, tag::iri_fragment, const IRI &, Fallback &&...)
    {
        setStroke({Paint::Other, 0});
    }
    // References into another document are refused.
    template <class IRI, class... Fallback> void set(tag::attribute::fill, const IRI &, Fallback &&...) { nonLocal(); }
    template <class IRI, class... Fallback> void set(tag::attribute::stroke, const IRI &, Fallback &&...) { nonLocal(); }

    void set(tag::attribute::stroke_width, double width)
    {
        PaintFrame &frame = paintStack.back();
        frame.hasWidth = true;
        frame.width = width;
    }
    void set(tag::attribute::stroke_width, tag::value::inherit) {}

    // Hidden content (Inkscape's hidden layers) is left out with everything in it.
    void set(tag::attribute::display, tag::value::none) { paintStack.back().hidden = true; }
    template <class Value> void set(tag::attribute::display, Value) {}
    // Unlike display, a descendant may show itself again.
    void set(tag::attribute::visibility, tag::value::visible) { paintStack.back().invisible = false; }
    void set(tag::attribute::visibility, tag::value::hidden) { paintStack.back().invisible = true; }
    void set(tag::attribute::visibility, tag::value::collapse) { paintStack.back().invisible = true; }
    void set(tag::attribute::visibility, tag::value::inherit) {}

    // --- path events (absolute coordinates only)
    void path_move_to(double x, double y, tag::coordinate::absolute)
    {
        if (skipped())
            return;
        if (afterCurve) {
            dropLoneCurvePoint();
            addPendingClosingPoint();
        }
        if (hasStraightSegment && elementKind == ElementKind::Path) {
            emitOpenPolygon();
            m_store.openPolygonPoints.clear();
        }
        subpathStart = QPointF(x, y);
        VxGraphicsElementPoint *p = createPoint(x, y);
        if (elementKind == ElementKind::Line)
            m_store.lineEndPoints.append(p);
        else if (elementKind == ElementKind::Path)
            m_store.openPolygonPoints.append(p);
    }

    void path_line_to(double x, double y, tag::coordinate::absolute)
    {
        if (skipped())
            return;
        // A straight segment of length zero draws nothing: no point, no edge.
        if (!elementPoints.isEmpty() && elementPoints.last()->getPosition() == QPointF(x, y)) {
            zeroLengthDropped = true;
            return;
        }
        VxGraphicsElementPoint *p = createPoint(x, y);
        if (elementKind == ElementKind::Line) {
            m_store.lineEndPoints.append(p);
        } else if (elementKind == ElementKind::Path) {
            m_store.openPolygonPoints.append(p);
            m_store.closingPointPending = true;
        }
        hasStraightSegment = true;
    }

    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              tag::coordinate::absolute)
    {
        if (skipped())
            return;
        curveStart();
        VxGraphicsElementPoint *before = m_store.loadedPoints.isEmpty() ? nullptr : m_store.loadedPoints.last();
        VxGraphicsElementPoint *c1 = createPoint(x1, y1);
        VxGraphicsElementPoint *c2 = createPoint(x2, y2);
        VxGraphicsElementPoint *end = createPoint(x, y);
        if (m_store.loadedPoints.size() >= 4 && before)
            createSpline({before, c1, c2, end});
        curveEnd(end);
    }

    void path_quadratic_bezier_to(double x1, double y1, double x, double y, tag::coordinate::absolute)
    {
        if (skipped())
            return;
        curveStart();
        VxGraphicsElementPoint *before = m_store.loadedPoints.isEmpty() ? nullptr : m_store.loadedPoints.last();
        VxGraphicsElementPoint *c1 = createPoint(x1, y1);
        VxGraphicsElementPoint *end = createPoint(x, y);
        if (m_store.loadedPoints.size() >= 3 && before)
            createSpline({before, c1, end});
        curveEnd(end);
    }

    void path_elliptical_arc_to(double, double, double, bool, bool, double, double, tag::coordinate::absolute) {}

    void path_close_subpath()
    {
        if (skipped())
            return;
        dropLoneCurvePoint();
        addPendingClosingPoint();
        if (elementKind == ElementKind::Path) {
            emitOpenPolygon();
            m_store.openPolygonPoints.clear();
        }
        afterCurve = false;
        hasStraightSegment = false;
    }

    void emitLine(VxGraphicsElementPoint *first, VxGraphicsElementPoint *last)
    {
        const ResolvedPaint r = resolvedPaint();
        m_store.loadedLines.append(
            new VxGraphicsElementLine(first, last, true, r.color, r.thickness, QString(), QString()));
    }

    void path_exit()
    {
        if (skipped())
            return;
        if (elementKind == ElementKind::Line) {
            if (m_store.lineEndPoints.size() >= 2)
                emitLine(m_store.lineEndPoints.first(), m_store.lineEndPoints.last());
            m_store.lineEndPoints.clear();
        } else if (elementKind == ElementKind::Path) {
            // Our export writes its lines as polylines of two points; in any
            // other file such a polyline is a polygon like every other.
            if (ownExport && polylineElement && m_store.openPolygonPoints.size() == 2) {
                emitLine(m_store.openPolygonPoints.first(), m_store.openPolygonPoints.last());
            } else {
                emitOpenPolygon();
            }
            m_store.openPolygonPoints.clear();
        }
        afterCurve = false;
        hasStraightSegment = false;
    }

private:
    void setFill(Paint paint)
    {
        paintStack.back().fill = paint;
        paintStack.back().fillNone = paint.kind == Paint::None;
    }
    void setStroke(Paint paint)
    {
        paintStack.back().stroke = paint;
        paintStack.back().strokeNone = paint.kind == Paint::None;
    }

    ResolvedPaint resolvedPaint() const { return svgload::resolvedPaint(paintStack.back()); }

    void enterContainer()
    {
        nodeStack.push_back(currentNode);
        transformStack.push_back(transformStack.empty() ? TransformEntry() : TransformEntry{Affine(), transformStack.back().product});
        const PaintFrame parent = paintStack.back();
        paintStack.push_back(parent);
    }

    void enterShape(ElementKind kind)
    {
        enterContainer();
        elementKind = kind;
        polylineElement = false;
        mark = {m_store.loadedPoints.size(), m_store.loadedLines.size(), m_store.loadedPolygons.size(),
                m_store.loadedSplines.size()};
        shapeNode = currentNode;
        m_store.openPolygonPoints.clear();
        m_store.lineEndPoints.clear();
    }

    void pushTransform(const Affine &local)
    {
        const Affine below = transformStack.empty() ? Affine() : transformStack.back().product;
        transformStack.push_back({local, below * local});
    }

    // A figure whose last point lies on its first is closed: the polygon is
    // closed over its points without the doubled one, as it was drawn (this
    // program writes closed outlines that way, and a closing Z ends there
    // too). A last point that another shape shares is kept.
    void closeFigures()
    {
        QSet<VxGraphicsElementPoint *> dropped;
        for (int i = mark.polygons; i < m_store.loadedPolygons.size(); ++i) {
            VxGraphicsElementPolygon *polygon = m_store.loadedPolygons.at(i);
            const QList<QUuid> ids = polygon->getPointIds();
            if (ids.size() < 3 || ids.first() == ids.last())
                continue;
            auto *first = static_cast<VxGraphicsElementPoint *>(polygon->getReferencedElements().value(ids.first()));
            auto *last = static_cast<VxGraphicsElementPoint *>(polygon->getReferencedElements().value(ids.last()));
            if (!first || !last || first->getPosition() != last->getPosition() ||
                last->getReferencedElements().size() != 1 || ids.count(ids.last()) != 1)
                continue;
            dropped.insert(last);
            polygon->setOpen(false);
        }
        if (dropped.isEmpty())
            return;
        // One pass over this element's points, then the points go (each
        // leaves its polygon as it is deleted).
        int kept = mark.points;
        for (int i = mark.points; i < m_store.loadedPoints.size(); ++i)
            if (!dropped.contains(m_store.loadedPoints.at(i)))
                m_store.loadedPoints[kept++] = m_store.loadedPoints.at(i);
        m_store.loadedPoints.resize(kept);
        qDeleteAll(dropped);
    }

    // Deletes the points of the open shape element that no shape uses: what
    // is left of a segment of length zero.
    void dropLoosePoints()
    {
        int kept = mark.points;
        for (int i = mark.points; i < m_store.loadedPoints.size(); ++i) {
            VxGraphicsElementPoint *p = m_store.loadedPoints.at(i);
            if (p->getReferencedElements().isEmpty())
                delete p;
            else
                m_store.loadedPoints[kept++] = p;
        }
        m_store.loadedPoints.resize(kept);
    }

    // Deletes what the open shape element made (shapes before their points).
    void dropCreations()
    {
        auto dropTail = [](auto &list, int keep) {
            while (list.size() > keep)
                delete list.takeLast();
        };
        dropTail(m_store.loadedLines, mark.lines);
        dropTail(m_store.loadedPolygons, mark.polygons);
        dropTail(m_store.loadedSplines, mark.splines);
        dropTail(m_store.loadedPoints, mark.points);
        m_store.openPolygonPoints.clear();
        m_store.lineEndPoints.clear();
    }

    // The element as the user finds it in the file: its name, its id and its line.
    QString describeShape() const
    {
        if (!shapeNode)
            return QCoreApplication::translate("Operator", "an element");
        const auto *id = shapeNode->first_attribute("id");
        return svgload::describeElement(m_buffer, m_size, shapeNode->name(), int(shapeNode->name_size()),
                                        id ? QString::fromUtf8(id->value(), int(id->value_size())) : QString());
    }

    void refuse(const QString &why)
    {
        refused << describeShape() + QStringLiteral(": ") + why;
    }

    static QRgb toRgb(int rgb) { return qRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

    [[noreturn]] static void nonLocal()
    {
        throw std::runtime_error(
            QCoreApplication::translate("Operator", "Non-local references aren't supported").toStdString());
    }

    // A line shows its stroke alone.
    bool skipped() const
    {
        return svgload::drawsNothing(paintStack.back()) ||
               (elementKind == ElementKind::Line && !svgload::strokeDrawn(paintStack.back()));
    }

    VxGraphicsElementPoint *createPoint(double x, double y)
    {
        auto *p = new VxGraphicsElementPoint(QPointF(x, y));
        m_store.loadedPoints.append(p);
        elementPoints.append(p);
        return p;
    }

    void emitOpenPolygon()
    {
        if (m_store.openPolygonPoints.size() <= 1)
            return;
        const ResolvedPaint r = resolvedPaint();
        m_store.loadedPolygons.append(new VxGraphicsElementPolygon(m_store.openPolygonPoints, true, r.color,
                                                                   r.thickness, true, QString(), QString()));
    }

    void createSpline(const QList<VxGraphicsElementPoint *> &points)
    {
        const ResolvedPaint r = resolvedPaint();
        m_store.loadedSplines.append(
            new VxGraphicsElementSpline(points, true, r.color, r.thickness, true, QString(), QString()));
    }

    void dropLoneCurvePoint()
    {
        if (m_store.lastSegmentWasCurve && m_store.openPolygonPoints.size() <= 1) {
            m_store.openPolygonPoints.clear();
            m_store.lastSegmentWasCurve = false;
        }
    }

    void addPendingClosingPoint()
    {
        // Back at the start already: the closing edge would have no length.
        if (m_store.closingPointPending && !elementPoints.isEmpty() &&
            elementPoints.last()->getPosition() == subpathStart) {
            m_store.closingPointPending = false;
            zeroLengthDropped = true;
        }
        if (m_store.closingPointPending) {
            m_store.openPolygonPoints.append(createPoint(subpathStart.x(), subpathStart.y()));
            m_store.closingPointPending = false;
        }
    }

    void curveStart()
    {
        if (elementKind != ElementKind::Path)
            return;
        if (m_store.openPolygonPoints.size() > 1 && m_store.closingPointPending)
            emitOpenPolygon();
        m_store.openPolygonPoints.clear();
        m_store.closingPointPending = false;
    }

    void curveEnd(VxGraphicsElementPoint *end)
    {
        m_store.openPolygonPoints.append(end);
        m_store.lastSegmentWasCurve = true;
        afterCurve = true;
    }

    SvgPendingStore &m_store;
    const char *m_buffer;
    std::size_t m_size;

    QPointF subpathStart{0.0, 0.0};
    bool afterCurve = false;
    bool hasStraightSegment = false;
    bool viewportSet = false;
    bool rootMatrixSeen = false;
    std::vector<TransformEntry> transformStack;
    std::vector<PaintFrame> paintStack;
    QVector<VxGraphicsElementPoint *> elementPoints;
    ElementKind elementKind = ElementKind::None;
    bool polylineElement = false;
    bool zeroLengthDropped = false; // in the open shape element
    CreationMark mark;
    const rapidxml_ns::xml_node<> *currentNode = nullptr;
    const rapidxml_ns::xml_node<> *shapeNode = nullptr;
    std::vector<const rapidxml_ns::xml_node<> *> nodeStack;

public:
    // An element SVG 1.1 does not know, passed over with its content.
    void passOver(const rapidxml_ns::xml_node<> *node)
    {
        if (!paintStack.back().hidden)
            svgload::countPassedOver(node, leftOut, paintStack.back().invisible);
    }

    // After the walk: the root's own children (the root has no start and end events).
    void countRootLeftOut(const rapidxml_ns::xml_node<> *root)
    {
        if (!paintStack.front().hidden)
            svgload::countLeftOut(root, leftOut, paintStack.front().invisible);
    }
};

// Like SVG++'s own factory, but tells the context which XML element starts,
// so a refused shape can be named.
template <class ElementTag> class NamingFactory {
public:
    using type = Context;
    NamingFactory(Context &context, const rapidxml_ns::xml_node<> *node) : m_context(context)
    {
        m_context.on_enter_node(node);
        m_context.on_enter_element(ElementTag());
    }
    NamingFactory(const NamingFactory &) = delete;
    NamingFactory &operator=(const NamingFactory &) = delete;
    Context &get() const { return m_context; }
    void on_exit_element() const { m_context.on_exit_element(); }

private:
    Context &m_context;
};

struct ContextFactories {
    template <class ParentContext, class ElementTag> struct apply {
        using type = NamingFactory<ElementTag>;
    };
};

// The standard error policy, except that what the file names and SVG 1.1
// does not know, or not at that place, is passed over, as Qt's SVG renderer
// and browsers pass it over: elements with their content (one a viewer may
// draw, such as an editor's flowed text, is named among those not loaded),
// attributes (data-*, an editor's own) and style properties. A value that
// cannot be read stays an error: its element cannot be read as meant.
struct ErrorPolicy : svgpp::policy::error::raise_exception<Context> {
    using Base = svgpp::policy::error::raise_exception<Context>;

    template <class XMLElement, class ElementName>
    static bool unknown_element(const Context &context, const XMLElement &element, const ElementName &)
    {
        // The traversal hands its context as const; the count is the walk's own record.
        const_cast<Context &>(context).passOver(element);
        return true;
    }
    template <class XMLElement> static bool unexpected_element(const Context &, const XMLElement &) { return true; }
    template <class XMLAttribute, class AttributeName>
    static bool unknown_attribute(const Context &, const XMLAttribute &, const AttributeName &,
                                  BOOST_SCOPED_ENUM(svgpp::detail::namespace_id), tag::source::attribute)
    {
        return true;
    }
    template <class XMLAttribute, class AttributeName>
    static bool unknown_attribute(const Context &, const XMLAttribute &, const AttributeName &, tag::source::css)
    {
        return true;
    }
    static bool unexpected_attribute(const Context &, svgpp::detail::attribute_id, tag::source::attribute) { return true; }

    // A display value SVG 1.1 lacks (CSS's inline-block, flex ...) only means "shown".
    using Base::parse_failed;
    template <class AttributeValue>
    static bool parse_failed(const Context &, tag::attribute::display, const AttributeValue &)
    {
        return true;
    }
};

using ProcessedElements = boost::mpl::set<tag::element::svg, tag::element::g, tag::element::line, tag::element::path,
                                          tag::element::polygon, tag::element::polyline>::type;

using ProcessedAttributes = boost::mpl::set<
    boost::mpl::pair<tag::element::path, tag::attribute::d>,
    boost::mpl::pair<tag::element::line, tag::attribute::x1>, boost::mpl::pair<tag::element::line, tag::attribute::y1>,
    boost::mpl::pair<tag::element::line, tag::attribute::x2>, boost::mpl::pair<tag::element::line, tag::attribute::y2>,
    boost::mpl::pair<tag::element::polyline, tag::attribute::points>,
    boost::mpl::pair<tag::element::polygon, tag::attribute::points>, tag::attribute::transform, tag::attribute::fill,
    tag::attribute::stroke, tag::attribute::stroke_width, tag::attribute::x, tag::attribute::y, tag::attribute::width,
    tag::attribute::height, tag::attribute::viewBox, tag::attribute::preserveAspectRatio, tag::attribute::display,
    tag::attribute::visibility>::type;

using DocumentTraversal = svgpp::document_traversal<
    svgpp::processed_elements<ProcessedElements>,
    svgpp::processed_attributes<ProcessedAttributes>,
    svgpp::viewport_policy<svgpp::policy::viewport::as_transform>,
    svgpp::path_policy<svgpp::policy::path::no_shorthands>,
    svgpp::transform_policy<svgpp::policy::transform::matrix>,
    svgpp::error_policy<ErrorPolicy>,
    svgpp::context_factories<ContextFactories>>;

// Parses and walks the document; after the walk, done(context) reads what
// the context found. False when there is no top-level svg element.
template <class Done>
bool walk(char *buffer, std::size_t size, SvgPendingStore &store, int maxDepth, QStringList *unusableSizes, Done done)
{
    // Both the parser and the walk recurse once per level: refuse deep files first.
    svgload::checkNesting(buffer, size, maxDepth);
    rapidxml_ns::xml_document<> doc;
    try {
        doc.parse<0>(buffer);
    } catch (...) {
        svgload::rethrowTranslated(buffer, size);
    }
    auto *root = const_cast<rapidxml_ns::xml_node<> *>(svgload::firstSvgElement(doc));
    if (!root)
        return false;
    Context context(store, buffer, size);
    context.ownExport = svgload::writtenByOwnExport(root);
    context.rootOrigin = svgload::placeRoot(root, unusableSizes);
    svgload::trimViewBoxes(root->first_node());
    try {
        DocumentTraversal::load_document(static_cast<const rapidxml_ns::xml_node<> *>(root), context);
    } catch (...) {
        svgload::rethrowTranslated(buffer, size);
    }
    context.countRootLeftOut(root);
    done(context);
    return true;
}

} // namespace

namespace svgload {

bool traverseDocument(char *buffer, std::size_t size, SvgPendingStore &store, int maxDepth, QStringList *refused,
                      QMap<QString, int> *leftOut, QStringList *unusableSizes)
{
    return walk(buffer, size, store, maxDepth, unusableSizes, [refused, leftOut](const Context &context) {
        if (refused)
            *refused = context.refused;
        if (leftOut)
            *leftOut = context.leftOut;
    });
}

} // namespace svgload
