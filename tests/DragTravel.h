#pragma once
// Checks one mouse move of a drag in the editor's scene: every item the
// move takes along (the item holding the mouse and every selected movable
// item: points, mask corners) moves by exactly the mouse's travel, and no
// other movable item moves. Items are known by kind and element, so a
// redraw that makes new items for the same elements between two moves
// changes nothing; the origin marker counts only while it holds the mouse.
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QLineF>
#include <QString>
#include <algorithm>
#include <cmath>

#include "drawing/VxGraphicsItem.h"

namespace edtest {

class DragTravel {
public:
    explicit DragTravel(QGraphicsScene &scene) : m_scene(scene) {}

    // Just before the move.
    void before()
    {
        m_before.clear();
        QGraphicsItem *grabber = m_scene.mouseGrabberItem();
        const bool dragging = grabber && (grabber->flags() & QGraphicsItem::ItemIsMovable);
        for (QGraphicsItem *item : m_scene.items()) {
            const QString key = keyOf(item);
            if (!key.isEmpty())
                m_before.insert(key, {item->pos(), dragging && (item == grabber || item->isSelected())});
        }
    }
    // Just after it; empty when all is well, else the first item that went wrong.
    QString after(QPointF travel) const
    {
        for (QGraphicsItem *item : m_scene.items()) {
            const QString key = keyOf(item);
            const auto was = m_before.constFind(key);
            if (key.isEmpty() || was == m_before.cend())
                continue;
            const QPointF expected = was->moves ? was->pos + travel : was->pos;
            const double tolerance = 1e-9 * std::max({1.0, std::abs(expected.x()), std::abs(expected.y())});
            if (QLineF(item->pos(), expected).length() > tolerance)
                return QStringLiteral("%1 %2 at (%3, %4) instead of (%5, %6)")
                    .arg(was->moves ? "moved item" : "item left behind", key)
                    .arg(item->pos().x(), 0, 'g', 17)
                    .arg(item->pos().y(), 0, 'g', 17)
                    .arg(expected.x(), 0, 'g', 17)
                    .arg(expected.y(), 0, 'g', 17);
        }
        return QString();
    }
    // How many items the last move was to take along.
    int moving() const
    {
        return int(std::count_if(m_before.cbegin(), m_before.cend(), [](const Placed &p) { return p.moves; }));
    }

private:
    struct Placed {
        QPointF pos;
        bool moves = false;
    };
    QString keyOf(QGraphicsItem *item) const
    {
        if (!(item->flags() & QGraphicsItem::ItemIsMovable))
            return QString();
        if (auto *vx = dynamic_cast<VxGraphicsItem *>(item))
            return QStringLiteral("%1 %2").arg(item->type()).arg(vx->getElementId().toString());
        return item == m_scene.mouseGrabberItem() ? QStringLiteral("grabber of type %1").arg(item->type()) : QString();
    }

    QGraphicsScene &m_scene;
    QHash<QString, Placed> m_before;
};

} // namespace edtest
