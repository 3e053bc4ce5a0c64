#pragma once
// A frozen copy of one element for the undo history, shared by every
// snapshot in which the element stood unchanged. Never modified after it is
// taken: a restore hands out a fresh clone, so an edit made after an undo or
// a redo cannot reach the copy that other snapshots still hold.
//
// The copy is a clone (same identifier, same fields, the reference hash and
// point list shared with the live element until either side changes them),
// so a restore gives exactly what cloning the element gave. The references'
// values are never read here; a restore re-points them by key.
// Knows the element kinds' fields, nothing of editors or scenes.

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QUuid>

class VxGraphicsElement;

class ElementSnapshot : public QSharedData {
public:
    using Ptr = QExplicitlySharedDataPointer<const ElementSnapshot>;

    // A copy of element, or null when the element cannot be cloned.
    static Ptr take(const VxGraphicsElement &element);

    ElementSnapshot(const ElementSnapshot &) = delete;
    ElementSnapshot &operator=(const ElementSnapshot &) = delete;
    ~ElementSnapshot();

    QUuid getId() const { return m_id; }
    // True when live holds exactly what this copy holds: the same class,
    // identifier, base fields, kind fields and reference keys in the same
    // order. Mask points (their owner is not readable) and unknown kinds
    // never match, so they are copied afresh.
    bool matches(const VxGraphicsElement &live) const;
    // A new element equal to the copy; its references still name the copy's
    // targets and must be re-pointed by the caller.
    VxGraphicsElement *restore() const;
    // The frozen copy itself, for reading only.
    const VxGraphicsElement &element() const { return *m_element; }

private:
    explicit ElementSnapshot(VxGraphicsElement *copy);

    VxGraphicsElement *m_element;
    QUuid m_id;
};
