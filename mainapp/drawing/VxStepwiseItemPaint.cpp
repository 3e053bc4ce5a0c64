#include "drawing/VxStepwiseItemPaint.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "drawing/VxGraphicsItemPointSprite.h"

namespace {

// A band is never thinner than this: a paint has its own cost besides the items'.
constexpr int kMinRows = 4;

QRectF onScreen(const QGraphicsItem *item, const QTransform &view)
{
    return item->deviceTransform(view).mapRect(item->boundingRect());
}

// The work of an item covering rect on the screen, painted where it meets area.
double workIn(const QGraphicsItem *item, const QRectF &rect, const QRectF &area)
{
    // Width plus height on the screen, of what is painted: a long thick
    // edge or a large marker costs more than its count, an item far off
    // screen or clipped away no more than a small one.
    const QRectF shown = rect & area;
    if (!shown.isValid())
        return 1.0;
    double work = 1.0 + (shown.width() + shown.height()) / 32.0;
    // An ellipse larger than a copied marker is flattened and filled anew
    // at every paint: one of 150 pixels costs some seven hundred small
    // items. A copied one blends its pixels, a thirtieth of that.
    if (dynamic_cast<const QGraphicsEllipseItem *>(item))
        work += shown.width() * shown.height() /
                (std::min(shown.width(), shown.height()) > VxGraphicsItemPointSprite::kMaxDeviceSize ? 32.0 : 1024.0);
    return work;
}

} // namespace

double VxStepwiseItemPaint::workOf(const QGraphicsItem *item, const QTransform &view, const QSizeF &viewport)
{
    return workIn(item, onScreen(item, view), QRectF(QPointF(0, 0), viewport));
}

QRegion VxStepwiseItemPaint::begin(const QGraphicsView *view, const QRegion &exposed)
{
    const QSize size = view->viewport()->size();
    const QRect viewport(QPoint(0, 0), size);
    m_resized = size != m_size;
    if (m_resized) {
        m_size = size;
        m_todo = viewport;
    }
    m_todo |= exposed;
    m_todo &= viewport;

    // The items of the band that the work of the last look-up says fits,
    // so that no more than about a band is looked up. Bands go on below the
    // last one before they start again at the top: a large part that keeps
    // changing while it is painted (a large result's items made a step at
    // a time) is then painted about once, not its top again and again.
    QRegion asked = m_todo;
    QRect bounds = m_todo.boundingRect();
    if (m_density > 0.0 && !bounds.isEmpty() && m_density * bounds.width() * bounds.height() > kStepWork) {
        const QRegion ahead = m_todo & QRect(0, m_nextRow, size.width(), size.height());
        const QRect from = (ahead.isEmpty() ? m_todo : ahead).boundingRect();
        const double rows = kStepWork / (m_density * from.width());
        asked = m_todo & QRect(from.left(), from.top(), from.width(), std::max(kMinRows, int(rows)));
        bounds = asked.boundingRect();
    }
    QVector<const QGraphicsItem *> found;
    QVector<QRectF> rects;
    double total = 0.0;
    if (view->scene() && !bounds.isEmpty()) {
        const QTransform transform = view->viewportTransform();
        // Unsorted: only their work and place count here.
        const QList<QGraphicsItem *> items =
            view->scene()->items(view->mapToScene(bounds.adjusted(-1, -1, 1, 1)), Qt::IntersectsItemBoundingRect,
                                 Qt::SortOrder(-1), transform);
        found.reserve(items.size());
        rects.reserve(items.size());
        for (const QGraphicsItem *item : items) {
            if (!item->isVisible())
                continue;
            found.append(item);
            rects.append(onScreen(item, transform));
            total += workIn(item, rects.last(), bounds);
        }
        m_density = total / (double(bounds.width()) * bounds.height());
    }

    QRegion part = asked;
    bool oneRow = false;
    int items = found.size();
    double painted = total;
    if (total > kStepWork && bounds.height() > 1) {
        // Rows from the top while the work of the items reaching into them
        // fits, each counted for what lies in the band (it is clipped there).
        const int height = bounds.height();
        QVector<double> startingAt(height + 1, 0.0);
        for (int i = 0; i < found.size(); ++i)
            startingAt[std::clamp(int(std::floor(rects[i].top())) - bounds.top(), 0, height)] +=
                workIn(found[i], rects[i], bounds);
        double sum = startingAt[0];
        int rows = 1;
        while (rows < height && sum + startingAt[rows] <= kStepWork)
            sum += startingAt[rows++];
        // Items crossing into the band from above count again in it: fewer
        // rows while that goes over. A row is the least a paint paints.
        for (;;) {
            const QRectF band(bounds.left(), bounds.top(), bounds.width(), rows);
            items = 0;
            painted = 0.0;
            for (int i = 0; i < found.size(); ++i)
                if (rects[i].intersects(band)) {
                    ++items;
                    painted += workIn(found[i], rects[i], band);
                }
            if (painted <= kStepWork || rows == 1)
                break;
            rows = std::max(1, rows / 2);
        }
        oneRow = rows == 1;
        part = asked & QRect(bounds.left(), bounds.top(), bounds.width(), rows);
    }
    const bool band = part != m_todo;
    m_nextRow = band ? part.boundingRect().bottom() + 1 : 0;
    m_todo -= part;
    m_last = {items, painted, kStepWork, band, m_todo.isEmpty(), oneRow};
    return part;
}
