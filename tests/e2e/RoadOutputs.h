#pragma once
// Readers for what the main road writes: outlines out of the ezdxf reading
// of a DXF file, a strict G-code line parser, and a tolerant comparison of
// two renderings of the same drawing.
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace roadtest {

// Points along one DXF entity (arcs sampled counter-clockwise from start to end).
inline QList<QPointF> entityPoints(const QJsonObject &e)
{
    const auto xy = [](const QJsonValue &v) { return QPointF(v.toArray()[0].toDouble(), v.toArray()[1].toDouble()); };
    QList<QPointF> points;
    const QString type = e.value("type").toString();
    if (type == "LINE") {
        points << xy(e.value("start")) << xy(e.value("end"));
    } else if (type == "LWPOLYLINE") {
        for (const QJsonValue &p : e.value("points").toArray())
            points << xy(p);
    } else if (type == "ARC" || type == "CIRCLE") {
        const QPointF c = xy(e.value("center"));
        const double r = e.value("radius").toDouble();
        double a0 = 0, a1 = 360;
        if (type == "ARC") {
            a0 = e.value("start_angle").toDouble();
            a1 = e.value("end_angle").toDouble();
            while (a1 < a0)
                a1 += 360;
        }
        for (int i = 0; i <= 72; ++i) {
            const double a = (a0 + (a1 - a0) * i / 72) * M_PI / 180;
            points << c + QPointF(r * std::cos(a), r * std::sin(a));
        }
    }
    return points;
}

inline QRectF boundsOf(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return QRectF();
    double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPointF &p : points) {
        x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Largest distance between corresponding edges of two rectangles.
inline double edgeDistance(const QRectF &a, const QRectF &b)
{
    return std::max({std::abs(a.left() - b.left()), std::abs(a.right() - b.right()), std::abs(a.top() - b.top()),
                     std::abs(a.bottom() - b.bottom())});
}

inline QString describe(const QRectF &r)
{
    return QString("(%1, %2)-(%3, %4)")
        .arg(r.left(), 0, 'f', 2)
        .arg(r.top(), 0, 'f', 2)
        .arg(r.right(), 0, 'f', 2)
        .arg(r.bottom(), 0, 'f', 2);
}

// A parsed G-code file: its polygons (runs of G1 moves after a
// "; Create polygon element" line), or the first line it did not accept.
struct GCode {
    QList<QList<QPointF>> polygons;
    QString error;
};

inline GCode parseGCode(const QString &text)
{
    static const QStringList fixed{"G21 ; millimeters",     "G90 ; absolute coordinate",
                                   "G17 ; XY plane",        "G94 ; units per minute feed rate mode",
                                   "; Go to zero location", "F10000",
                                   "G0 X574 Y400",          "M02"};
    static const QRegularExpression move("^G1 X(-?[0-9.]+(?:e[-+][0-9]+)?)  Y(-?[0-9.]+(?:e[-+][0-9]+)?)$");
    GCode result;
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool inPolygon = false;
    bool ended = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const auto fail = [&](const QString &why) {
            result.error = QString("line %1 \"%2\": %3").arg(i + 1).arg(line, why);
        };
        if (ended) {
            fail("after M02");
            return result;
        }
        if (line == "; Create polygon element") {
            inPolygon = true;
            result.polygons.append(QList<QPointF>());
        } else if (const QRegularExpressionMatch m = move.match(line); m.hasMatch()) {
            if (!inPolygon) {
                fail("a move outside a polygon");
                return result;
            }
            result.polygons.last() << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else if (line.isEmpty()) {
            inPolygon = false;
        } else if (fixed.contains(line) && !inPolygon) {
            ended = line == "M02";
        } else {
            fail("not a line the writer emits");
            return result;
        }
    }
    if (!ended)
        result.error = "no M02 at the end";
    return result;
}

// Share of the dark pixels of each image that lie within `slack` pixels of
// a dark pixel of the other; 1 when both show the same strokes.
inline double strokeAgreement(const QImage &a, const QImage &b, int slack)
{
    const auto dark = [](const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 200; };
    const auto nearDark = [&](const QImage &image, int x, int y) {
        for (int dy = -slack; dy <= slack; ++dy)
            for (int dx = -slack; dx <= slack; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < image.width() && v < image.height() && dark(image, u, v))
                    return true;
            }
        return false;
    };
    qint64 total = 0, matched = 0;
    for (const auto &[from, to] : {std::pair<const QImage *, const QImage *>{&a, &b}, {&b, &a}})
        for (int y = 0; y < from->height(); ++y)
            for (int x = 0; x < from->width(); ++x)
                if (dark(*from, x, y)) {
                    ++total;
                    matched += nearDark(*to, x, y);
                }
    return total ? double(matched) / total : 0.0;
}

inline int darkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 200;
    return n;
}

} // namespace roadtest
