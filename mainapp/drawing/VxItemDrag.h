#pragma once
// The user's drag of movable editor items (points, the origin marker, mask
// corners): which items it moves, from where, and where it stands in the
// undo history. The item that holds the mouse runs it; every selected
// movable item moves with it.
//
// Each item that moves is moved by exactly the mouse's travel from where it
// was when it started moving: its start and the mouse's position then are
// recorded here when it first moves, so an item selected while the button
// is held (select all, invert, paste, a tool) joins from where it is, and
// one that stops moving (deselected, moved by a command) starts afresh
// when it moves again. Qt's own move handling is not used: it keeps start
// positions only for the items selected at the drag's first move and moves
// every other selected item from (0, 0). When any item may not go where the
// mouse would take it (beyond ±1e9), none moves: the group stops together.
//
// The drag ends with exactly one undo snapshot of each drawing whose items
// moved, however it ends: the release, the loss of the mouse grab (another
// grabber, the item taken out of its scene), a new press on the item that
// still has the mouse, or the item's deletion (a redraw, a cleared scene).
// Mask corners it moved make their mask recompute at that end. An owner
// that takes a snapshot while the drag goes on marks the moves so far
// recorded, so that no move is recorded twice. Moves made by commands
// (setPos) are no drag.
//
// The drag keeps nothing it does not hold: the owners it is to tell are
// guarded (an owner gone first, as the operators at exit before the scene
// that holds a dragged item, is told nothing), and an item is known by its
// drag serial, not only its address.

#include <QHash>
#include <QPointF>
#include <QVector>
#include <cstdint>

#include "drawing/VxLifetime.h"

class QEvent;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;
class VxGraphicsElementMaskOwner;
class VxGraphicsElementOwner;

class VxItemDrag {
public:
    // From the item's mouse handlers, instead of Qt's own move handling and
    // before its press and release handling.
    void pressed(const QGraphicsSceneMouseEvent *event);
    void moved(QGraphicsItem *grabber, QGraphicsSceneMouseEvent *event);
    void released(const QGraphicsSceneMouseEvent *event);
    // From the item's sceneEvent: the loss of the mouse grab ends the drag.
    void sceneEvent(const QEvent *event);
    // Tells whoever the moves so far concern and is still there, once; the
    // item's destructor calls it (Qt sends nothing to a dying item).
    void end();

    // From the moved items (VxDraggableItem::movedBy): whom the end tells.
    void snapshotAtEnd(VxGraphicsElementOwner *owner);
    void refreshAtEnd(VxGraphicsElementMaskOwner *owner);
    // A mask corner's own release recomputes its mask at once.
    void refreshedNow(VxGraphicsElementMaskOwner *owner);

    // Moves of a drawing wait for a snapshot.
    bool isPending() const { return !m_owners.isEmpty(); }
    // A snapshot now holds the moves so far.
    void recorded() { m_owners.clear(); }

private:
    struct Start {
        QPointF position; // the item's, when it started moving
        QPointF mouse;    // the mouse's, in the scene, then
        QPointF placed;   // where the last move left the item
        std::uint64_t serial = 0; // the item's drag serial (0: not a VxDraggableItem)
    };

    QHash<QGraphicsItem *, Start> m_starts;
    // The mouse's scene position at the last press or move; none before.
    QPointF m_lastMouse;
    bool m_mouseKnown = false;
    QVector<VxGuarded<VxGraphicsElementOwner>> m_owners;
    QVector<VxGuarded<VxGraphicsElementMaskOwner>> m_maskOwners;
};
