/*
 * Freezes one element as a clone it owns and compares a live element against that clone, so an
 * unchanged element can keep sharing its frozen copy across undo snapshots. matches first checks
 * the identifier, dynamic type, visibility, name and metadata. It then dispatches on the frozen
 * element's type to a per-kind comparison of positions, point identifiers, radii and line style,
 * and compares the reference keys last. Doubles compare bit for bit. restore hands out a further
 * clone, leaving the frozen one untouched.
 */
#include "editor/ElementSnapshot.h"

#include <cstring>
#include <typeinfo>

#include "drawing/VxGraphicsElement.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementMaskPolygon.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"

namespace {

// Bit for bit: -0.0 and 0.0 differ, a NaN equals itself.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Points compare coordinate by coordinate with the same bitwise rule.
bool same(QPointF a, QPointF b) { return same(a.x(), b.x()) && same(a.y(), b.y()); }

// The references are read only (no detach); there is no const accessor.
const VxElementReferences &referencesOf(const VxGraphicsElement &e)
{
    return const_cast<VxGraphicsElement &>(e).getReferencedElements();
}

// Same keys in the same order: a restore then rebuilds the same hash.
bool sameReferenceKeys(const VxGraphicsElement &a, const VxGraphicsElement &b)
{
    const VxElementReferences &ra = referencesOf(a);
    const VxElementReferences &rb = referencesOf(b);
    // Hashes that share their data hold the same keys in the same order, so the walk is skipped.
    if (ra.isSharedWith(rb))
        return true;
    if (ra.size() != rb.size())
        return false;
    // The sizes are equal, so ib never runs past rb's end while ia walks ra.
    for (auto ia = ra.constBegin(), ib = rb.constBegin(); ia != ra.constEnd(); ++ia, ++ib)
        if (ia.key() != ib.key())
            return false;
    return true;
}

bool sameLine(const VxGraphicsElement &line, const VxGraphicsElement &other)
{
    return same(line.getLineThickness(), other.getLineThickness()) && line.getColor() == other.getColor();
}

// Only the specializations below exist. sameAs picks one from the frozen element's type.
template <typename T> bool sameKind(const T &a, const T &b);

template <> bool sameKind(const VxGraphicsElementPoint &a, const VxGraphicsElementPoint &b)
{
    return same(a.getPosition(), b.getPosition()) && a.getOwner() == b.getOwner() && a.getColor() == b.getColor();
}

template <> bool sameKind(const VxGraphicsElementLine &a, const VxGraphicsElementLine &b)
{
    return a.getFirstPointId() == b.getFirstPointId() && a.getSecondPointId() == b.getSecondPointId() &&
           sameLine(a, b);
}

template <> bool sameKind(const VxGraphicsElementPolygon &a, const VxGraphicsElementPolygon &b)
{
    // Equal lists that still share their data compare in one step.
    return a.isOpen() == b.isOpen() && a.getPointIds() == b.getPointIds() && sameLine(a, b);
}

template <> bool sameKind(const VxGraphicsElementSpline &a, const VxGraphicsElementSpline &b)
{
    // A spline compares as a polygon first (open flag, point identifiers, line), then by its
    // polyline flag and granularity.
    return sameKind<VxGraphicsElementPolygon>(a, b) && a.isSplineAsPolylineActive() == b.isSplineAsPolylineActive() &&
           a.getSplineAsPolylineGranularity() == b.getSplineAsPolylineGranularity();
}

template <> bool sameKind(const VxGraphicsElementCircle &a, const VxGraphicsElementCircle &b)
{
    return a.getCenterPointId() == b.getCenterPointId() && same(a.getRadius(), b.getRadius()) && sameLine(a, b);
}

template <> bool sameKind(const VxGraphicsElementArc &a, const VxGraphicsElementArc &b)
{
    return a.getCenterPointId() == b.getCenterPointId() && a.getStartPointId() == b.getStartPointId() &&
           a.getEndPointId() == b.getEndPointId() && same(a.getRadius(), b.getRadius()) &&
           a.isClockwise() == b.isClockwise() && sameLine(a, b);
}

template <> bool sameKind(const VxGraphicsElementMaskPolygon &a, const VxGraphicsElementMaskPolygon &b)
{
    return a.getPointIds() == b.getPointIds() && sameLine(a, b);
}

template <typename T> bool sameAs(const VxGraphicsElement &a, const VxGraphicsElement &b)
{
    // The casts are reached only from matches, after typeid has shown that both elements have one
    // dynamic type.
    return sameKind<T>(static_cast<const T &>(a), static_cast<const T &>(b));
}

} // namespace

ElementSnapshot::ElementSnapshot(VxGraphicsElement *copy) : m_element(copy), m_id(copy->getId()) {}

ElementSnapshot::~ElementSnapshot()
{
    // The hash's values name live or long-gone elements: the destructor
    // must not tell them anything.
    m_element->getReferencedElements().clear();
    delete m_element;
}

ElementSnapshot::Ptr ElementSnapshot::take(const VxGraphicsElement &element)
{
    VxGraphicsElement *copy = element.clone();
    // A failed clone gives a null Ptr. ElementSetSnapshot::take erases those, so such elements
    // stay out of the snapshot.
    return Ptr(copy ? new ElementSnapshot(copy) : nullptr);
}

bool ElementSnapshot::matches(const VxGraphicsElement &live) const
{
    const VxGraphicsElement &frozen = *m_element;
    // The live element may be the frozen copy itself, which needs no field checks.
    if (&live == &frozen)
        return true;
    if (live.getId() != m_id || typeid(live) != typeid(frozen) || live.isVisible() != frozen.isVisible() ||
        live.getName() != frozen.getName() || live.getMetaData() != frozen.getMetaData())
        return false;
    bool kindMatches = false;
    switch (frozen.getElementType()) {
    case VxGraphicsElement::PointType: kindMatches = sameAs<VxGraphicsElementPoint>(live, frozen); break;
    case VxGraphicsElement::LineType: kindMatches = sameAs<VxGraphicsElementLine>(live, frozen); break;
    case VxGraphicsElement::PolygonType: kindMatches = sameAs<VxGraphicsElementPolygon>(live, frozen); break;
    case VxGraphicsElement::SplineType: kindMatches = sameAs<VxGraphicsElementSpline>(live, frozen); break;
    case VxGraphicsElement::MaskPolygonType: kindMatches = sameAs<VxGraphicsElementMaskPolygon>(live, frozen); break;
    case VxGraphicsElement::CircleType: kindMatches = sameAs<VxGraphicsElementCircle>(live, frozen); break;
    case VxGraphicsElement::ArcType: kindMatches = sameAs<VxGraphicsElementArc>(live, frozen); break;
    default: return false; // mask points and unknown kinds
    }
    // Only the keys and their order are compared, not the values. The values are pointers that
    // differ between live and frozen elements and are re-pointed on restore anyway.
    return kindMatches && sameReferenceKeys(live, frozen);
}

// Each call makes a fresh clone that the caller owns. The frozen copy stays as it was, so one
// snapshot can be restored any number of times.
VxGraphicsElement *ElementSnapshot::restore() const { return m_element->clone(); }
