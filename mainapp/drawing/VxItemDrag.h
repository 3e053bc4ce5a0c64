#pragma once
// Where the user's drag of a movable editor item (a point, the origin
// marker) stands in the undo history. Moves made by the mouse wait for a
// snapshot; the drag ends with exactly one however it ends: the release,
// the loss of the mouse grab (another grabber, the item taken out of its
// scene), a new press on the item that still has the mouse, or the item's
// deletion (a redraw, a cleared scene). An owner that takes a snapshot
// while the drag goes on marks the moves so far recorded, so that no move
// is recorded twice. Moves made by commands (setPos) are no drag. The item
// hands over its events and says how a snapshot is asked for.

#include <QPointF>
#include <functional>
#include <utility>

class QEvent;
class QGraphicsSceneMouseEvent;

class VxItemDrag {
public:
    explicit VxItemDrag(std::function<void()> askForSnapshot) : m_askForSnapshot(std::move(askForSnapshot)) {}

    // From the item's mouse handlers, before Qt's own handling.
    void pressed(const QGraphicsSceneMouseEvent *event);
    void released(const QGraphicsSceneMouseEvent *event);
    // From the item's sceneEvent: the loss of the mouse grab ends the drag.
    void sceneEvent(const QEvent *event);
    // The item's position before and after Qt's move handling.
    void mouseMoved(QPointF before, QPointF after);
    // Asks for the snapshot of the moves still pending, once; the item's
    // destructor calls it (Qt sends nothing to a dying item).
    void end();

    bool isPending() const { return m_pending; }
    // A snapshot now holds the moves so far.
    void recorded() { m_pending = false; }

private:
    std::function<void()> m_askForSnapshot;
    bool m_pending = false;
};
