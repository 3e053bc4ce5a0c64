#include "io/SvgLoadingContext.h"

#include <QColor>
#include <QVector>
#include <cstring>
#include <opencv2/core.hpp>
#include <stdexcept>

#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>

#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/SvgPendingStore.h"

namespace tag = svgpp::tag;

namespace {

enum class ElementKind { None, Line, Path };

cv::Mat identity() { return cv::Mat::eye(3, 3, CV_64F); }

// The traversal's listener: turns path events into point, line, polygon and
// spline elements. Paint and thickness belong to the context, not to the
// element, and every element end resets them.
class Context {
public:
    explicit Context(SvgPendingStore &store) : m_store(store) {}

    // --- elements
    void on_enter_element(tag::element::line)
    {
        elementKind = ElementKind::Line;
        transformStack.push_back(identity());
    }
    void on_enter_element(tag::element::path) { enterPath(); }
    void on_enter_element(tag::element::polygon) { enterPath(); }
    void on_enter_element(tag::element::polyline) { enterPath(); }
    void on_enter_element(tag::element::g) { transformStack.push_back(identity()); }
    void on_enter_element(tag::element::svg)
    {
        // A nested svg behaves like a g, so its end pops what it pushed.
        transformStack.push_back(identity());
    }

    void on_exit_element()
    {
        if (!transformStack.isEmpty()) {
            cv::Mat t = identity();
            for (const cv::Mat &m : transformStack)
                t = t * m;
            for (VxGraphicsElementPoint *p : elementPoints) {
                const QPointF pos = p->getPosition();
                const double *r0 = t.ptr<double>(0);
                const double *r1 = t.ptr<double>(1);
                p->setPosition(QPointF(r0[0] * pos.x() + r0[1] * pos.y() + r0[2],
                                       r1[0] * pos.x() + r1[1] * pos.y() + r1[2]));
            }
            transformStack.pop_back();
        }
        elementPoints.clear();
        elementKind = ElementKind::None;
        elementColor = QColor(0, 0, 0, 255);
        lineThickness = 0.0;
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
        if (!transformStack.isEmpty() || viewportSet) {
            cv::Mat t = (cv::Mat_<double>(3, 3) << m[0], m[2], m[4], m[1], m[3], m[5], 0.0, 0.0, 1.0);
            transformStack.push_back(t);
        } else {
            viewportSet = true;
        }
    }

    // --- paint
    void set(tag::attribute::fill, tag::value::none)
    {
        fillNone = true;
        lineThickness = 0.0;
    }
    void set(tag::attribute::fill, int color) { elementColor = toColor(color); }
    void set(tag::attribute::fill, int color, tag::skip_icc_color) { set(tag::attribute::fill(), color); }
    void set(tag::attribute::stroke, tag::value::none) { strokeNone = true; }
    void set(tag::attribute::stroke, int color)
    {
        if (elementColor == QColor(0, 0, 0, 255))
            elementColor = toColor(color);
        strokeNone = false;
    }
    void set(tag::attribute::stroke, int color, tag::skip_icc_color) { set(tag::attribute::stroke(), color); }
    void set(tag::attribute::fill, tag::value::currentColor) {}
    void set(tag::attribute::stroke, tag::value::currentColor) {}
    void set(tag::attribute::fill, tag::value::inherit) {}
    void set(tag::attribute::stroke, tag::value::inherit) {}
    // References into this document (#id), with or without a fallback: ignored.
    template <class IRI> void set(tag::attribute::fill, tag::iri_fragment, const IRI &) {}
    template <class IRI> void set(tag::attribute::stroke, tag::iri_fragment, const IRI &) {}
    template <class IRI, class... Fallback> void set(tag::attribute::fill, tag::iri_fragment, const IRI &, Fallback &&...) {}
    template <class IRI, class... Fallback> void set(tag::attribute::stroke, tag::iri_fragment, const IRI &, Fallback &&...) {}
    // References into another document are refused.
    template <class IRI, class... Fallback> void set(tag::attribute::fill, const IRI &, Fallback &&...) { nonLocal(); }
    template <class IRI, class... Fallback> void set(tag::attribute::stroke, const IRI &, Fallback &&...) { nonLocal(); }

    void set(tag::attribute::stroke_width, double width)
    {
        lineThickness = width;
        fillNone = false;
    }
    void set(tag::attribute::stroke_width, tag::value::inherit) {}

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

    void path_exit()
    {
        if (skipped())
            return;
        if (elementKind == ElementKind::Line) {
            if (m_store.lineEndPoints.size() >= 2) {
                auto *line = new VxGraphicsElementLine(m_store.lineEndPoints.first(), m_store.lineEndPoints.last(), true,
                                                       elementColor, lineThickness, QString(), QString());
                m_store.loadedLines.append(line);
            }
            m_store.lineEndPoints.clear();
        } else if (elementKind == ElementKind::Path) {
            emitOpenPolygon();
            m_store.openPolygonPoints.clear();
        }
        afterCurve = false;
        hasStraightSegment = false;
    }

private:
    void enterPath()
    {
        elementKind = ElementKind::Path;
        transformStack.push_back(identity());
    }

    static QColor toColor(int rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255); }

    [[noreturn]] static void nonLocal() { throw std::runtime_error("Non-local references aren't supported"); }

    bool skipped() const { return fillNone && strokeNone; }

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
        m_store.loadedPolygons.append(new VxGraphicsElementPolygon(m_store.openPolygonPoints, true, elementColor,
                                                                   lineThickness, true, QString(), QString()));
    }

    void createSpline(const QList<VxGraphicsElementPoint *> &points)
    {
        m_store.loadedSplines.append(
            new VxGraphicsElementSpline(points, true, elementColor, lineThickness, true, QString(), QString()));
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

    QPointF subpathStart{0.0, 0.0};
    QColor elementColor{0, 0, 0, 255};
    double lineThickness = 0.0;
    bool fillNone = false;
    bool strokeNone = false;
    bool afterCurve = false;
    bool hasStraightSegment = false;
    bool viewportSet = false;
    QVector<cv::Mat> transformStack;
    QVector<VxGraphicsElementPoint *> elementPoints;
    ElementKind elementKind = ElementKind::None;
};

// The standard error policy, except that the presentation attributes Qt's
// own SVG generator writes and the SVG library does not know are ignored:
// a file this program normalised or saved must load back.
struct ErrorPolicy : svgpp::policy::error::raise_exception<Context> {
    using Base = svgpp::policy::error::raise_exception<Context>;
    using Base::unknown_attribute;

    template <class XMLAttribute, class AttributeName>
    static bool unknown_attribute(const Context &context, const XMLAttribute &attribute, const AttributeName &name,
                                  BOOST_SCOPED_ENUM(svgpp::detail::namespace_id) namespaceId, tag::source::attribute source,
                                  typename boost::enable_if<typename svgpp::detail::is_char_range<AttributeName>::type>::type * = nullptr)
    {
        static const char kVectorEffect[] = "vector-effect";
        const auto length = static_cast<std::size_t>(boost::size(name));
        if (length == sizeof(kVectorEffect) - 1 && std::equal(boost::begin(name), boost::end(name), kVectorEffect))
            return true;
        return Base::unknown_attribute(context, attribute, name, namespaceId, source);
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
    tag::attribute::height, tag::attribute::viewBox, tag::attribute::preserveAspectRatio>::type;

using DocumentTraversal = svgpp::document_traversal<
    svgpp::processed_elements<ProcessedElements>,
    svgpp::processed_attributes<ProcessedAttributes>,
    svgpp::viewport_policy<svgpp::policy::viewport::as_transform>,
    svgpp::path_policy<svgpp::policy::path::no_shorthands>,
    svgpp::transform_policy<svgpp::policy::transform::matrix>,
    svgpp::error_policy<ErrorPolicy>>;

} // namespace

namespace svgload {

bool traverseDocument(char *buffer, SvgPendingStore &store)
{
    rapidxml_ns::xml_document<> doc;
    doc.parse<0>(buffer);
    rapidxml_ns::xml_node<> *root = nullptr;
    for (auto *node = doc.first_node(); node; node = node->next_sibling()) {
        if (node->type() == rapidxml_ns::node_element && node->name_size() == 3 &&
            std::strncmp(node->name(), "svg", 3) == 0) {
            root = node;
            break;
        }
    }
    if (!root)
        return false;
    Context context(store);
    DocumentTraversal::load_document(static_cast<const rapidxml_ns::xml_node<> *>(root), context);
    return true;
}

} // namespace svgload
