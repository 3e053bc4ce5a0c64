#pragma once
// The SVG import's pending store as text, for comparing loads: counts, then
// each shape with its point positions in creation order; a closed polygon is
// a loop. The caller says how a coordinate is written.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/SvgPendingStore.h"

namespace iotest {

template <class Format>
QString describeSvgStore(Format format)
{
    const SvgPendingStore &s = SvgPendingStore::instance();
    QHash<QUuid, VxGraphicsElementPoint *> points;
    for (VxGraphicsElementPoint *p : s.loadedPoints)
        points.insert(p->getId(), p);
    auto pointList = [&](const QList<QUuid> &ids) {
        QStringList out;
        for (const QUuid &id : ids) {
            const VxGraphicsElementPoint *p = points.value(id);
            out << (p ? format(p->getPosition().x()) + "," + format(p->getPosition().y()) : QStringLiteral("?"));
        }
        return out.join(' ');
    };
    QStringList parts;
    parts << QString("P%1 L%2 G%3 S%4")
                 .arg(s.loadedPoints.size())
                 .arg(s.loadedLines.size())
                 .arg(s.loadedPolygons.size())
                 .arg(s.loadedSplines.size());
    for (const VxGraphicsElementLine *l : s.loadedLines)
        parts << "line(" + pointList({l->getFirstPointId(), l->getSecondPointId()}) + ")";
    for (const VxGraphicsElementPolygon *g : s.loadedPolygons)
        parts << (g->isOpen() ? "poly(" : "loop(") + pointList(g->getPointIds()) + ")";
    for (const VxGraphicsElementSpline *sp : s.loadedSplines)
        parts << "spline(" + pointList(sp->getPointIds()) + ")";
    return parts.join(' ');
}

} // namespace iotest
