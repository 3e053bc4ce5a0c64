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
    // keeps the largest bounds it ever had). Shapes with coordinates that are
    // not finite numbers, or so large that the view box could not be
    // computed, cannot be drawn: they are hidden while the scene is rendered,
    // and the frame comes from the rest.
    constexpr double kLargest = 1e12;
    const auto usable = [](double v) { return std::isfinite(v) && std::abs(v) < kLargest; };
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
    QRectF drawn;
    for (QGraphicsItem *item : scene->items()) {
        const QRectF box = item->sceneBoundingRect();
        const bool finite = usableRect(box) && usableGeometry(item);
        if (!finite && item->isVisible()) {
            hidden << item;
            item->setVisible(false);
        } else if (finite && item->isVisible()) {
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
    if (!hidden.isEmpty())
        qWarning().noquote() << "SVG export:" << hidden.size()
                             << "shapes with coordinates that are not finite numbers or too large were left out";
    const QRectF rect = wholeNumberRect(hidden.isEmpty() ? scene->itemsBoundingRect() : drawn);
    const bool physical = std::isfinite(millimetresPerUnit) && millimetresPerUnit > 0.0;

    vx::TargetSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report.addFailedFile(path, file.errorString());
        return false;
    }

    // With a physical size the generator's header is rewritten, so the text
    // goes through memory first.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(physical ? static_cast<QIODevice *>(&buffer) : &file);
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

    if (physical) {
        QByteArray text = buffer.data();
        setPhysicalSize(text, rect.width() * millimetresPerUnit, rect.height() * millimetresPerUnit);
        if (file.write(text) != text.size()) {
            report.addFailedFile(path, file.errorString());
            return false;
        }
    }
    if (!file.commit()) {
        report.addFailedFile(path, file.errorString());
        return false;
    }
    report.addWrittenFile(path);
    return true;
}
