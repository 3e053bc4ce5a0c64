#pragma once
// Where the user's drag of a movable editor item (a point, the origin
// marker) stands in the undo history. Moves made by the mouse wait for a
// snapshot; the drag ends with exactly one however it ends: the release,
// the loss of the mouse grab (another grabber, the item taken out of its
// scene), or the item's deletion (a redraw, a cleared scene). An owner that
// takes a snapshot while the drag goes on marks the moves so far recorded,
// so that no move is recorded twice. Moves made by commands (setPos) are
// no drag. Knows nothing of items or owners: the item asks for the snapshot.

#include <utility>

class VxItemDrag {
public:
    // The mouse moved the item (and whatever it drags along).
    void moved() { m_pending = true; }
    bool isPending() const { return m_pending; }
    // A snapshot now holds the moves so far.
    void recorded() { m_pending = false; }
    // The drag ends: true, once, when moves still wait for their snapshot,
    // which the caller then asks for.
    bool end() { return std::exchange(m_pending, false); }

private:
    bool m_pending = false;
};
