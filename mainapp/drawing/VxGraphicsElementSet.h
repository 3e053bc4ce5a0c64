#pragma once
// The element set: the elements passed between operators, each stored under
// its own identifier. Iteration follows the hash, not the creation order.
//
// Ownership. A set never owns its elements; every element has exactly one
// owner, the component that created or cloned it (the contour operator, the
// mask operator, the SVG import until it hands its elements over, the drawing
// editor for its working set and for each undo or redo snapshot). Only the
// owner deletes: deleteElementSet for a whole set, `delete` for an element it
// takes out of its own set.
// A set received from another component is borrowed: its elements stay valid
// until that component publishes its next set on the same stream (every
// subscriber has run by then, delivery is synchronous) or is destroyed. A
// receiver keeps nothing beyond that point but clones of its own
// (cloneElementSet). So a producer publishes the new set first and then frees
// every earlier set that is no longer the current value of any of its
// streams (the contour operator: neither its detected nor its sent set), and
// frees the rest when it is destroyed.

#include <QHash>
#include <QUuid>

class VxGraphicsElement;

using VxGraphicsElementSet = QHash<QUuid, VxGraphicsElement *>;

namespace vx {

// A closed copy of set, for undo and redo: every element cloned under its
// identifier, and each clone's references re-pointed to the clones (null
// where the copy holds no element under that identifier). Shares nothing
// with set; the caller owns the clones. Null entries of set are left out.
VxGraphicsElementSet cloneElementSet(const VxGraphicsElementSet &set);

// Deletes every element of set and empties it. Elements outside the set that
// were connected to them lose those references; links inside the set are
// simply dropped.
void deleteElementSet(VxGraphicsElementSet &set);

} // namespace vx
