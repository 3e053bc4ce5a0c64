#pragma once
// One undo snapshot of an element set: a frozen copy (ElementSnapshot) of
// every element, in the set's iteration order. Copies of elements that did
// not change since the previous snapshot are shared with it, so a snapshot
// costs a pointer per element plus copies of what changed. Immutable once
// taken; copying a snapshot shares everything.
// Knows elements and their frozen copies, nothing of editors or scenes.

#include <QVector>

#include "drawing/VxGraphicsElementSet.h"
#include "editor/ElementSnapshot.h"

class ElementSetSnapshot {
public:
    ElementSetSnapshot() = default;

    // Freezes every element of set; elements equal to their copy in previous
    // (when given) share that copy. Null entries and elements that cannot
    // be cloned are left out.
    static ElementSetSnapshot take(const VxGraphicsElementSet &set, const ElementSetSnapshot *previous = nullptr);

    // Fresh elements, one per copy under its identifier, their references
    // re-pointed inside the returned set (null where it holds no element
    // of that identifier). The caller owns them.
    VxGraphicsElementSet restore() const;
    // The same set, but every element of live that equals its copy is taken
    // over as it is (no copy, so its scene items stay valid) instead of a
    // fresh one; references that name a fresh or a dropped element are
    // re-pointed. The elements of live not taken over go to dropped.
    VxGraphicsElementSet restoreOver(const VxGraphicsElementSet &live, QVector<VxGraphicsElement *> &dropped) const;

    int size() const { return m_elements.size(); }
    bool isEmpty() const { return m_elements.isEmpty(); }
    const QVector<ElementSnapshot::Ptr> &elements() const { return m_elements; }

private:
    QVector<ElementSnapshot::Ptr> m_elements;
};
