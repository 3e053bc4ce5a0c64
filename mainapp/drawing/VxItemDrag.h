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
//
// Every movable item also starts each drag afresh (startAfresh): Qt's base
// move handling moves the selected items from start positions the scene
// records at a drag's first move, and forgets them only in the base release
// handling of the item that has the mouse then. A drag that ended otherwise
// (its item deleted or taken out of the scene, the grab lost) leaves them
// behind, and the next drag would move its item from (0, 0), or from where
// a deleted item once was, instead of by the mouse's travel.

#include <QPointF>
#include <functional>
#include <utility>

class QEvent;
class QGraphicsSceneMouseEvent;

class VxItemDrag {
public:
    explicit VxItemDrag(std::function<void()> askForSnapshot) : m_askForSnapshot(std::move(askForSnapshot)) {}

    // From the press handler of every movable item, before Qt's own
    // handling, with the item's base release handling: a left press starts
    // a new drag, so whatever the scene still records of an earlier one
    // goes. A release without buttons makes the base handling forget the
    // start positions and do nothing else.
    static void startAfresh(const QGraphicsSceneMouseEvent *press,
                            const std::function<void(QGraphicsSceneMouseEvent *)> &baseRelease);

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
