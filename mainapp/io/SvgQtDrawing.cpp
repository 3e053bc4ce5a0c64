/*
 * Records what QSvgRenderer draws by giving it a paint device whose engine turns each draw call
 * into one SVG element, appended to a single byte array. The engine holds one pending Shape. Each
 * draw call either completes that shape as its outline pass (same kind, geometry and transform,
 * now with a pen) or flushes it and starts another, and end() flushes the last one. updateState
 * keeps the current pen, brush, transform and composition mode, which start copies into each new
 * shape. recordQtDrawing writes the header, lets the renderer paint, and closes the root.
 */
#include "io/SvgQtDrawing.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>
#include <QTransform>
#include <climits>
#include <cmath>
#include <limits>

namespace svgload {

namespace {

// One shape as Qt drew it: its geometry (untransformed), the transform it
// was drawn with, and its paint.
struct Shape {
    // None means nothing is pending; flush writes nothing for it and start never creates it.
    enum Kind { None, Path, Polygon, Polyline, Line, Rect, Ellipse, Image } kind = None;
    QPainterPath path;
    QPolygonF points; // polygon, polyline, line (two points)
    QRectF rect;
    QTransform transform;
    QBrush fill;
    QPen stroke{Qt::NoPen};
    // A fill pass (drawn without a pen) whose outline pass may follow.
    bool awaitsOutline = false;
};

// NaN becomes 0 and an infinity becomes the largest finite double of its sign. Seventeen
// significant digits bring back the same double when read, so 0.1 is written as
// 0.10000000000000001. The test against 0.0 turns -0.0 into 0, so "-0" never appears.
void appendNumber(QByteArray &out, double v)
{
    // Qt's renderer refuses what is not finite; a transform can still overflow.
    if (std::isnan(v))
        v = 0.0;
    else if (!std::isfinite(v))
        v = v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    out += QByteArray::number(v == 0.0 ? 0.0 : v, 'g', 17);
}

// The separator is ',' inside a points list and ' ' in path data.
void appendPoint(QByteArray &out, const QPointF &p, char separator)
{
    appendNumber(out, p.x());
    out += separator;
    appendNumber(out, p.y());
}

// A solid brush gives its colour as #rrggbb (QColor::name drops alpha), and a brush with no style
// gives none.
QByteArray paintText(const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush)
        return "none";
    if (brush.style() == Qt::SolidPattern)
        return brush.color().name().toLatin1();
    // A gradient or pattern: no colour of its own, as a reference reads.
    return "url(#qt)";
}

// Paints the drawing into the SVG text of the shapes it receives.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating any of them, so each draw reaches the
    // overrides below as the renderer issued it.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    QByteArray out;

    bool begin(QPaintDevice *) override { return true; }
    // The last pending shape is only written here; nothing else flushes it once painting stops.
    bool end() override
    {
        flush();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts marked dirty are copied; the composition mode is kept solely to spot the
    // polyline mark.
    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        if (dirty & DirtyTransform)
            m_transform = state.transform();
        if (dirty & DirtyCompositionMode)
            m_composition = state.compositionMode();
    }

    // A repeat of the pending path in its outline pass only sets the stroke; anything else ends
    // the pending shape and starts a new one.
    void drawPath(const QPainterPath &path) override
    {
        if (isOutlineOf(Shape::Path) && m_pending.path == path)
            return takeOutline();
        start(Shape::Path);
        m_pending.path = path;
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        const QPolygonF polygon(QVector<QPointF>(points, points + count));
        // Our mark: this is a polyline, whichever pass Qt draws of it.
        const bool polyline = m_composition == QPainter::CompositionMode_Xor;
        if (mode == PolylineMode) {
            // A polyline's outline, drawn open; the fill pass before it kept the brush.
            if (polyline && m_pending.kind == Shape::Polyline && m_pending.awaitsOutline &&
                m_pending.transform == m_transform && m_pending.points == polygon)
                return takeOutline();
            start(Shape::Polyline);
        } else {
            // A polygon's outline is drawn in polygon mode again, never in PolylineMode.
            if (!polyline && isOutlineOf(Shape::Polygon) && m_pending.points == polygon)
                return takeOutline();
            // The fill pass of a marked polyline already starts a Polyline, so its PolylineMode
            // outline can join it.
            start(polyline ? Shape::Polyline : Shape::Polygon);
        }
        m_pending.points = polygon;
    }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            start(Shape::Line);
            // Each line is complete as drawn; clearing awaitsOutline keeps any later draw from
            // joining it.
            m_pending.awaitsOutline = false;
            m_pending.points = QPolygonF(QVector<QPointF>{lines[i].p1(), lines[i].p2()});
        }
    }

    void drawRects(const QRectF *rects, int count) override
    {
        // Only a call with a single rectangle can be an outline pass; a call with several starts
        // one shape per rectangle.
        if (count == 1 && isOutlineOf(Shape::Rect) && m_pending.rect == rects[0])
            return takeOutline();
        for (int i = 0; i < count; ++i) {
            start(Shape::Rect);
            m_pending.rect = rects[i];
        }
    }

    void drawEllipse(const QRectF &rect) override
    {
        if (isOutlineOf(Shape::Ellipse) && m_pending.rect == rect)
            return takeOutline();
        start(Shape::Ellipse);
        m_pending.rect = rect;
    }

    // Images are recorded by kind only, but still flush the pending shape so the order of elements
    // stays.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { start(Shape::Image); }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        start(Shape::Image);
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { start(Shape::Image); }

private:
    // The outline pass of the pending shape: the same kind drawn again at
    // once, with the same transform, a pen and no brush.
    bool isOutlineOf(Shape::Kind kind) const
    {
        return m_pending.kind == kind && m_pending.awaitsOutline && m_brush.style() == Qt::NoBrush &&
               m_pen.style() != Qt::NoPen && m_pending.transform == m_transform;
    }

    // Geometry, fill and transform stay those of the fill pass; only the pen is taken from this
    // pass.
    void takeOutline()
    {
        m_pending.stroke = m_pen;
        m_pending.awaitsOutline = false;
    }

    void start(Shape::Kind kind)
    {
        flush();
        m_pending = Shape();
        m_pending.kind = kind;
        m_pending.transform = m_transform;
        m_pending.fill = m_brush;
        m_pending.stroke = m_pen;
        // A shape drawn without a pen is a fill pass that may get an outline; one drawn with a pen
        // is complete. For example, a path filled and stroked in one call is never joined by the
        // next draw.
        m_pending.awaitsOutline = m_pen.style() == Qt::NoPen;
    }

    void flush()
    {
        if (m_pending.kind != Shape::None)
            write(m_pending);
        m_pending = Shape();
    }

    // Geometry is built first because it goes after the shared attributes. Empty paths and empty
    // point lists are dropped with nothing written.
    void write(const Shape &shape)
    {
        QByteArray geometry;
        const char *name = nullptr;
        switch (shape.kind) {
        case Shape::Path:
            if (shape.path.isEmpty())
                return;
            name = "path";
            geometry = " d=\"";
            for (int i = 0; i < shape.path.elementCount(); ++i) {
                const QPainterPath::Element e = shape.path.elementAt(i);
                // A curve is a CurveToElement followed by two data elements, which get no letter.
                // So one cubic is written " C x1 y1  x2 y2  x y".
                if (e.type == QPainterPath::MoveToElement)
                    geometry += " M";
                else if (e.type == QPainterPath::LineToElement)
                    geometry += " L";
                else if (e.type == QPainterPath::CurveToElement)
                    geometry += " C";
                geometry += ' ';
                appendPoint(geometry, QPointF(e.x, e.y), ' ');
            }
            geometry += '"';
            break;
        case Shape::Polygon:
        case Shape::Polyline:
            if (shape.points.isEmpty())
                return;
            name = shape.kind == Shape::Polygon ? "polygon" : "polyline";
            geometry = " points=\"";
            for (const QPointF &p : shape.points) {
                appendPoint(geometry, p, ',');
                geometry += ' ';
            }
            geometry += '"';
            break;
        case Shape::Line:
            // drawLines always stores exactly two points.
            name = "line";
            geometry = " x1=\"";
            appendNumber(geometry, shape.points.at(0).x());
            geometry += "\" y1=\"";
            appendNumber(geometry, shape.points.at(0).y());
            geometry += "\" x2=\"";
            appendNumber(geometry, shape.points.at(1).x());
            geometry += "\" y2=\"";
            appendNumber(geometry, shape.points.at(1).y());
            geometry += '"';
            break;
        // Kinds the import does not read: named for the warning, nothing more.
        case Shape::Rect:
            out += "<rect/>\n";
            return;
        case Shape::Ellipse:
            // An ellipse with equal width and height is named a circle.
            out += shape.rect.width() == shape.rect.height() ? "<circle/>\n" : "<ellipse/>\n";
            return;
        case Shape::Image:
            out += "<image/>\n";
            return;
        case Shape::None:
            return;
        }
        out += '<';
        out += name;
        out += " fill=\"" + paintText(shape.fill) + '"';
        const QPen &pen = shape.stroke;
        // A pen without a brush draws nothing, so it is written as stroke none as well.
        if (pen.style() == Qt::NoPen || pen.brush().style() == Qt::NoBrush)
            out += " stroke=\"none\"";
        else if (pen.brush().style() != Qt::SolidPattern || pen.color().rgb() != (kUnsetStrokeRgb | 0xff000000u))
            out += " stroke=\"" + paintText(pen.brush()) + '"';
        // The exact comparison holds because 2^-7 is exact as a double.
        if (pen.style() != Qt::NoPen && pen.widthF() != kUnsetStrokeWidthValue) {
            out += " stroke-width=\"";
            appendNumber(out, pen.widthF());
            out += '"';
        }
        const QTransform &t = shape.transform;
        if (!t.isIdentity()) {
            out += " transform=\"matrix(";
            // The six numbers go in SVG matrix order a b c d e f; an identity transform writes no
            // attribute.
            for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
                appendNumber(out, v);
                out += ' ';
            }
            out += ")\"";
        }
        out += geometry;
        out += "/>\n";
    }

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QPainter::CompositionMode m_composition = QPainter::CompositionMode_SourceOver;
    Shape m_pending;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QSize &size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() const { return m_engine; }

protected:
    // Physical size follows from 96 pixels an inch: a width of 500 gives int(500 * 25.4 / 96) =
    // 132 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return int(m_size.width() * 25.4 / 96.0);
        case PdmHeightMM:
            return int(m_size.height() * 25.4 / 96.0);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        // Any metric not listed reads as 0.
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

} // namespace

QByteArray recordQtDrawing(QSvgRenderer &renderer, const QSize &size, const QString &title, const QString &description)
{
    RecordingDevice device(size);
    RecordingEngine &engine = device.engine();
    engine.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n<title>" +
                 title.toUtf8() + "</title>\n<desc>" + description.toUtf8() + "</desc>\n";
    QPainter painter;
    // If begin fails, the header is dropped and an empty array comes back.
    if (!painter.begin(&device))
        return QByteArray();
    renderer.render(&painter);
    // end() runs the engine's end, which writes the last pending shape; the closing tag has to
    // come after it.
    painter.end();
    engine.out += "</svg>\n";
    return std::move(engine.out);
}

} // namespace svgload
