#include "io/SvgWriter.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QRegExp>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

#include "io/ExportGeometry.h"
#include "io/ExportReport.h"
#include "drawing/SaveTarget.h"

namespace {
constexpr int kResolution = 96; // dots per inch

QByteArray millimetres(double value)
{
    return QByteArray::number(value, 'g', 10) + "mm";
}

// Replaces the width and height of the root element (the generator writes
// them first, in millimetres at its resolution).
void setPhysicalSize(QByteArray &text, double widthMm, double heightMm)
{
    const int root = text.indexOf("<svg");
    const int close = root < 0 ? -1 : text.indexOf('>', root);
    if (close < 0)
        return;
    QByteArray head = text.left(close);
    const auto replaceAttribute = [&head, root](const QByteArray &name, const QByteArray &value) {
        const QByteArray marker = ' ' + name + "=\"";
        const int at = head.indexOf(marker, root);
        if (at < 0)
            return;
        const int valueStart = at + marker.size();
        const int valueEnd = head.indexOf('"', valueStart);
        if (valueEnd >= 0)
            head.replace(valueStart, valueEnd - valueStart, value);
    };
    replaceAttribute("width", millimetres(widthMm));
    replaceAttribute("height", millimetres(heightMm));
    text.replace(0, close, head);
}
} // namespace

QString SvgWriter::titleFromPath(const QString &path)
{
    // QRegExp's \w is Unicode-aware: "Zeichnung.größe.svg" loses ".größe" too.
    QString stripped = path;
    stripped.remove(QRegExp("([.]\\w+)"));
    return QFileInfo(stripped).fileName();
}

QRectF SvgWriter::wholeNumberRect(const QRectF &rect)
{
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    const double right = std::ceil(rect.right());
    const double bottom = std::ceil(rect.bottom());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool SvgWriter::write(const QString &path, QGraphicsScene *scene, const QString &description, ExportReport &report,
                      double millimetresPerUnit)
{
    if (!scene) {
        report.addFailedFile(path, tr("there is no drawing to render"));
        return false;
    }
    // The file is framed by the items the scene holds now (its own rectangle
    // keeps the largest bounds it ever had). Items the caller marked as left
    // out, and shapes that reach beyond the range every export keeps to (in
    // scene units, and in millimetres when the real size is declared) or
    // whose coordinates are not finite numbers, are hidden while the scene is
    // rendered; the frame comes from the rest. That keeps the canvas size
    // within int and every number in the file finite.
    bool physical = std::isfinite(millimetresPerUnit) && millimetresPerUnit > 0.0;
    const auto usable = [physical, millimetresPerUnit](double v) {
        return ExportGeometry::fits(v) && (!physical || ExportGeometry::fits(v * millimetresPerUnit));
    };
    const auto usableRect = [&usable](const QRectF &r) {
        return usable(r.left()) && usable(r.top()) && usable(r.right()) && usable(r.bottom());
    };
    // Qt's shape items can report an empty bounding box for a shape at
    // infinity: their own geometry is checked too.
    const auto usableGeometry = [&usableRect](const QGraphicsItem *item) {
        if (const auto *ellipse = qgraphicsitem_cast<const QGraphicsEllipseItem *>(item))
            return usableRect(ellipse->rect());
        if (const auto *line = qgraphicsitem_cast<const QGraphicsLineItem *>(item))
            return usableRect(QRectF(line->line().p1(), line->line().p2()));
        if (const auto *polygon = qgraphicsitem_cast<const QGraphicsPolygonItem *>(item))
            return std::all_of(polygon->polygon().cbegin(), polygon->polygon().cend(),
                               [&usableRect](const QPointF &p) { return usableRect(QRectF(p, p)); });
        if (const auto *path = qgraphicsitem_cast<const QGraphicsPathItem *>(item)) {
            const QPainterPath &shape = path->path();
            for (int i = 0; i < shape.elementCount(); ++i)
                if (!usableRect(QRectF(shape.elementAt(i), shape.elementAt(i))))
                    return false;
        }
        return true;
    };
    QList<QGraphicsItem *> hidden;
    int beyondRange = 0;
    QRectF drawn;
    for (QGraphicsItem *item : scene->items()) {
        if (!item->isVisible())
            continue;
        const bool leftOut = item->data(kLeftOutKey).toBool();
        const QRectF box = item->sceneBoundingRect();
        if (leftOut || !usableRect(box) || !usableGeometry(item)) {
            hidden << item;
            item->setVisible(false);
            if (!leftOut)
                ++beyondRange;
        } else {
            drawn |= box;
        }
    }
    struct Restore {
        QList<QGraphicsItem *> &items;
        ~Restore()
        {
            for (QGraphicsItem *item : items)
                item->setVisible(true);
        }
    } restore{hidden};
    if (beyondRange > 0)
        report.addSkippedShapes(beyondRange, ExportGeometry::beyondRangeReason());
    QRectF rect = wholeNumberRect(drawn);
    // Nothing drawable, or a drawing without width or height: a canvas of
    // one unit, since an empty view box has no scale to render with.
    if (rect.width() < 1.0)
        rect.setWidth(1.0);
    if (rect.height() < 1.0)
        rect.setHeight(1.0);
    static_assert(2 * ExportGeometry::kCoordinateLimit + 2 < double(std::numeric_limits<int>::max()),
                  "the widest canvas must fit an int");
    // A real size beyond the range (a thousand kilometres, from a scale
    // factor no measurement gives) is not declared: the canvas keeps scene
    // units, which the shapes' check keeps within range.
    if (physical && !(ExportGeometry::fits(rect.width() * millimetresPerUnit) &&
                      ExportGeometry::fits(rect.height() * millimetresPerUnit))) {
        qWarning().noquote() << "SVG export: a real size of" << rect.width() * millimetresPerUnit << "x"
                             << rect.height() * millimetresPerUnit << "mm is beyond range; the file keeps scene units";
        physical = false;
    }

    vx::TargetSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report.addFailedFile(path, file.errorString());
        return false;
    }

    // The text goes through memory first: with a physical size the
    // generator's header is rewritten, and a write of our own reports why it
    // failed (the generator's stream drops the reason).
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(kResolution);
    generator.setSize(QSize(int(rect.width()), int(rect.height())));
    // The view box is the items' rectangle and the scene is painted 1:1 into
    // it, so SVG user units are scene units wherever the drawing lies.
    generator.setViewBox(rect);
    // QSvgGenerator writes both texts as they are: escape them.
    generator.setDescription(description.toHtmlEscaped());
    generator.setTitle(titleFromPath(path).toHtmlEscaped());

    QPainter painter;
    if (!painter.begin(&generator)) {
        report.addFailedFile(path, tr("the SVG output could not be started"));
        return false;
    }
    scene->render(&painter, rect, rect, Qt::KeepAspectRatio);
    painter.end();

    QByteArray text = buffer.data();
    if (physical)
        setPhysicalSize(text, rect.width() * millimetresPerUnit, rect.height() * millimetresPerUnit);
    if (file.write(text) != text.size()) {
        report.addFailedFile(path, file.errorString());
        return false;
    }
    if (!file.commit()) {
        report.addFailedFile(path, file.errorString());
        return false;
    }
    report.addWrittenFile(path);
    return report.isSuccess();
}
