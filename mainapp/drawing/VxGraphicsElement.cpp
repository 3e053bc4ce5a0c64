/*
 * Keeps an element's identity, its two-sided links to connected elements and its revision number.
 * Each change to the links calls touch, which gives a revision no other content shares.
 * getReferencesStamp folds the linked elements' revisions and addresses into order-free sums that
 * callers compare to tell whether anything they depend on changed. The default item making
 * produces everything in one call, or reports that a kind can only add its items into a scene.
 */
#include "drawing/VxGraphicsElement.h"

#include <QBrush>
#include <QGraphicsScene>
#include <atomic>

#include "drawing/ElementIds.h"
#include "drawing/ElementWorkMeter.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementPoint.h"

VxGraphicsElement::VxGraphicsElement() : m_id(vx::createElementId()) {}

QUuid VxGraphicsElement::newId() { return vx::createElementId(); }

VxGraphicsElement::~VxGraphicsElement()
{
    // A snapshot: each removal may change hashes, ours included.
    const QList<VxGraphicsElement *> connected = m_referencedElements.values();
    for (VxGraphicsElement *e : connected)
        if (e && e != this)
            e->removeReferencedElement(this);
}

QList<QUuid> VxGraphicsElement::getReferencedElementIds() const
{
    vx::countElementWork(m_referencedElements.size());
    return m_referencedElements.keys();
}

VxElementReferences &VxGraphicsElement::getReferencedElements() { return m_referencedElements; }

void VxGraphicsElement::addReferencedElement(VxGraphicsElement *e)
{
    if (e)
        m_referencedElements.insert(e->getId(), e);
    touch();
}

void VxGraphicsElement::removeReferencedElement(VxGraphicsElement *e)
{
    // Nothing taken, nothing changed: a copy's shape letting go of the
    // source's points must not make every source point look edited.
    if (e && m_referencedElements.remove(e->getId()) > 0)
        touch();
}

bool VxGraphicsElement::makeInteractiveItems(int, ItemList &) { return false; }

VxGraphicsElement::ItemsMade VxGraphicsElement::makeSomeInteractiveItems(int zValue, ItemList &items, int first, int)
{
    // This default makes all items in the first call, so a later call has nothing left to make.
    if (first > 0)
        return ItemsMade::All;
    // False means the kind fills no list; OnlyIntoScene tells the caller to add its items into a
    // scene instead.
    return makeInteractiveItems(zValue, items) ? ItemsMade::All : ItemsMade::OnlyIntoScene;
}

bool VxGraphicsElement::rebindInteractiveItems(const ItemList &) { return false; }

namespace {

// splitmix64's finaliser: sums of mixed values cancel only by chance.
inline std::uint64_t mixed(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

VxGraphicsElement::ReferencesStamp VxGraphicsElement::getReferencesStamp() const
{
    ReferencesStamp stamp;
    for (auto it = m_referencedElements.cbegin(); it != m_referencedElements.cend(); ++it) {
        const VxGraphicsElement *e = it.value();
        // Sums do not depend on order, so removals that move entries around leave the stamp
        // unchanged; a null entry still adds a value of its own.
        stamp.revisions += mixed(e ? e->m_revision : ~std::uint64_t(0));
        stamp.addresses += mixed(reinterpret_cast<std::uintptr_t>(e));
    }
    return stamp;
}

void VxGraphicsElement::touch()
{
    // Shared by all elements, so that no two contents of one identifier get
    // the same number; each thread takes its numbers in blocks (a shape's
    // construction touches it once per point).
    constexpr std::uint64_t kBlock = 1 << 16;
    static std::atomic<std::uint64_t> nextBlock{1};
    thread_local std::uint64_t next = 0;
    thread_local std::uint64_t end = 0;
    // A thread takes a fresh block of kBlock numbers on its first touch and each time the last one
    // is used up.
    if (next == end) {
        next = nextBlock.fetch_add(kBlock, std::memory_order_relaxed);
        end = next + kBlock;
    }
    m_revision = next++;
}

void VxGraphicsElement::addItemsToScene(QGraphicsScene *scene, const ItemList &items)
{
    for (QGraphicsItem *item : items)
        scene->addItem(item);
}

void VxGraphicsElement::replacePoint(VxGraphicsElement *, VxGraphicsElement *) {}

int VxGraphicsElement::getElementType() const { return NoType; }

VxGraphicsElementPoint *VxGraphicsElement::findPoint(const QUuid &id) const
{
    VxGraphicsElement *e = m_referencedElements.value(id, nullptr);
    // Null both when the id is missing and when the element under it is not a point.
    return e && e->getElementType() == PointType ? static_cast<VxGraphicsElementPoint *>(e) : nullptr;
}

VxGraphicsElementMaskPoint *VxGraphicsElement::findMaskPoint(const QUuid &id) const
{
    VxGraphicsElement *e = m_referencedElements.value(id, nullptr);
    return e && e->getElementType() == MaskPointType ? static_cast<VxGraphicsElementMaskPoint *>(e) : nullptr;
}

QPen VxGraphicsElement::getStaticPen() const
{
    return QPen(QBrush(getColor()), getLineThickness(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void VxGraphicsElement::connectPoint(VxGraphicsElement *point)
{
    // Links both sides; the point's addReferencedElement also touches the point.
    point->addReferencedElement(this);
    m_referencedElements.insert(point->getId(), point);
    touch();
}

void VxGraphicsElement::disconnectPoint(VxGraphicsElement *point)
{
    // Unlike removeReferencedElement, this touches the element even when the point was not linked.
    point->removeReferencedElement(this);
    m_referencedElements.remove(point->getId());
    touch();
}
