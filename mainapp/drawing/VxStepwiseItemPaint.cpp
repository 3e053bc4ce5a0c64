#include "drawing/VxStepwiseItemPaint.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsItem>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "drawing/VxGraphicsItemPointSprite.h"

double VxStepwiseItemPaint::workOf(const QGraphicsItem *item, const QTransform &view, const QSizeF &viewport)
{
    // Width plus height on the screen, of what lies on it: a long thick
    // edge or a large marker costs more than its count, an item far off
    // screen no more than a small one.
    const QRectF onScreen =
        item->deviceTransform(view).mapRect(item->boundingRect()) & QRectF(QPointF(0, 0), viewport);
    if (!onScreen.isValid())
        return 1.0;
    double work = 1.0 + (onScreen.width() + onScreen.height()) / 32.0;
    // An ellipse larger than a copied marker is flattened and filled anew
    // at every paint: one of 150 pixels costs some seven hundred small
    // items. A copied one blends its pixels, a thirtieth of that.
    if (dynamic_cast<const QGraphicsEllipseItem *>(item))
        work += onScreen.width() * onScreen.height() /
                (std::min(onScreen.width(), onScreen.height()) > VxGraphicsItemPointSprite::kMaxDeviceSize ? 32.0
                                                                                                        : 1024.0);
    return work;
}

bool VxStepwiseItemPaint::paint(QPainter *painter, int count, QGraphicsItem *items[],
                                const QStyleOptionGraphicsItem options[], const QWidget *viewport,
                                const DrawItems &drawItems)
{
    const QTransform view = painter->worldTransform();
    const qreal ratio = viewport->devicePixelRatioF();
    const QSize size = viewport->size();
    const QSizeF screen(size.width(), size.height());
    const bool fresh = !m_active || m_dirty || view != m_transform || size != m_size || m_painted > count;
    if (fresh) {
        m_dirty = false;
        double total = 0.0;
        for (int i = 0; i < count; ++i)
            total += workOf(items[i], view, screen);
        const double budget = kStepWork;
        if (total <= budget) {
            // Painted as it always was: no picture in between.
            m_active = false;
            m_frame = QImage();
            drawItems(painter, count, items, options);
            m_last = {count, total, budget, false, true};
            return false;
        }
        m_active = true;
        m_transform = view;
        m_size = size;
        m_painted = 0;
        m_budget = budget;
        m_frame = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(ratio);
        m_frame.fill(Qt::transparent);
    }

    // The next step: at least one item, then as many as the budget holds.
    const int first = m_painted;
    double work = 0.0;
    int end = first;
    while (end < count) {
        const double w = workOf(items[end], view, screen);
        if (end > first && work + w > m_budget)
            break;
        work += w;
        ++end;
    }
    if (end > first) {
        // Over what the picture holds already; the background stays the
        // view's, painted beneath the picture at every paint.
        QPainter frame(&m_frame);
        frame.setRenderHints(painter->renderHints());
        frame.setWorldTransform(view);
        drawItems(&frame, end - first, items + first, options + first);
    }
    m_painted = end;
    painter->save();
    painter->resetTransform();
    painter->drawImage(QPointF(0, 0), m_frame);
    painter->restore();
    m_last = {end - first, work, m_budget, true, m_painted >= count};
    return m_painted < count;
}
