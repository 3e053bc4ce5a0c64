#include "drawing/VxElementItemCache.h"

#include "drawing/SceneItemDeletion.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementPoint.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QVector>
#include <algorithm>
#include <limits>

namespace {

// A point's references are the shapes on it: its marker does not depend on them.
bool drawsFromReferences(const VxGraphicsElement *e)
{
    const int type = e->getElementType();
    return type != VxGraphicsElement::PointType && type != VxGraphicsElement::MaskPointType;
}

// Where an element's items begin from the top, as far as its points tell
// (below everything when they tell nothing).
double topOf(const VxGraphicsElement *e)
{
    const auto yOf = [](const VxGraphicsElement *p) {
        switch (p->getElementType()) {
        case VxGraphicsElement::PointType: return static_cast<const VxGraphicsElementPoint *>(p)->getPosition().y();
        case VxGraphicsElement::MaskPointType:
            return static_cast<const VxGraphicsElementMaskPoint *>(p)->getPosition().y();
        default: return std::numeric_limits<double>::infinity();
        }
    };
    if (!drawsFromReferences(e))
        return yOf(e);
    double top = std::numeric_limits<double>::infinity();
    const VxElementReferences &references = const_cast<VxGraphicsElement *>(e)->getReferencedElements();
    for (const VxGraphicsElement *p : references)
        if (p)
            top = std::min(top, yOf(p));
    return top;
}

VxGraphicsElement::ReferencesStamp referencesOf(const VxGraphicsElement *e)
{
    return drawsFromReferences(e) ? e->getReferencesStamp() : VxGraphicsElement::ReferencesStamp();
}

} // namespace

void VxElementItemCache::forget()
{
    m_records.clear();
    m_scene = nullptr;
    m_valid = false;
    m_pending.clear();
    m_pendingNext = 0;
}

bool VxElementItemCache::holds(const QGraphicsScene *scene, int zValue, std::uint64_t itemOptions) const
{
    return m_valid && scene && m_scene == scene && m_zValue == zValue && m_itemOptions == itemOptions;
}

void VxElementItemCache::build(QGraphicsScene *scene, const VxGraphicsElementSet &elements, int zValue,
                               std::uint64_t itemOptions)
{
    forget();
    m_counts = Counts();
    if (!scene)
        return;
    m_scene = scene;
    m_zValue = zValue;
    m_itemOptions = itemOptions;
    m_valid = true;
    ++m_pass;
    m_records.reserve(elements.size());
    QVector<VxGraphicsElement *> toMake;
    toMake.reserve(elements.size());
    for (VxGraphicsElement *e : elements)
        if (e && e->isVisible())
            toMake.append(e);
    makeInOrder(toMake);
}

void VxElementItemCache::update(QGraphicsScene *scene, const VxGraphicsElementSet &elements, int zValue,
                                std::uint64_t itemOptions)
{
    if (!holds(scene, zValue, itemOptions)) {
        // Other options or another layer place: everything is made anew.
        if (holdsItemsOf(scene))
            clear();
        build(scene, elements, zValue, itemOptions);
        return;
    }
    m_counts = Counts();
    ++m_pass;
    // Every deletion first, then every addition: the scene renumbers its
    // items at the first addition after a removal, so interleaving them
    // would cost a walk over all items per changed element.
    QVector<VxGraphicsElement *> toMake;
    int seen = 0;
    for (VxGraphicsElement *e : elements) {
        if (!e || !e->isVisible())
            continue;
        auto it = m_records.find(e->getId());
        if (it == m_records.end()) {
            toMake.append(e);
            continue;
        }
        Record &record = *it;
        if (record.pass == m_pass)
            continue;
        record.pass = m_pass;
        ++seen;
        const VxGraphicsElement::ReferencesStamp references = referencesOf(e);
        const bool same = record.revision == e->getRevision() && record.references.revisions == references.revisions;
        if (same && record.element == e && record.references.addresses == references.addresses) {
            if (record.complete) {
                m_counts.kept += record.items.size();
            } else {
                toMake.append(e); // goes on from the items made so far
            }
            continue;
        }
        if (same && record.complete && e->rebindInteractiveItems(record.items)) {
            record.element = e;
            record.references = references;
            m_counts.rebound += record.items.size();
            continue;
        }
        doom(record);
        record.element = nullptr; // starts over
        toMake.append(e);
    }
    if (seen != m_records.size()) {
        for (auto it = m_records.begin(); it != m_records.end();) {
            if (it->pass == m_pass) {
                ++it;
                continue;
            }
            doom(*it);
            it = m_records.erase(it);
        }
    }
    deleteDoomed();
    makeInOrder(toMake);
}

void VxElementItemCache::makeInOrder(QVector<VxGraphicsElement *> elements)
{
    if (elements.size() > 1) {
        // From the top down: a step's new items then lie in a strip of the
        // view, and the repaint it asks for is that strip. In any other order
        // every step's items spread over the whole drawing, and each step
        // repaints all of it: the square of a large change's size. Made at
        // once they come in the same order, so both stack alike.
        QVector<std::pair<double, VxGraphicsElement *>> keyed;
        keyed.reserve(elements.size());
        for (VxGraphicsElement *e : qAsConst(elements))
            keyed.append({topOf(e), e});
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (int i = 0; i < keyed.size(); ++i)
            elements[i] = keyed.at(i).second;
    }
    m_pending.clear();
    m_pendingNext = 0;
    m_stepLeft = m_stepItems > 0 ? m_stepItems : std::numeric_limits<int>::max();
    for (VxGraphicsElement *e : elements) {
        Record &record = m_records[e->getId()];
        record.pass = m_pass;
        if (record.element != e)
            restart(record, e);
        if (m_stepLeft > 0)
            makeItems(e, record);
        if (!record.complete)
            m_pending.append(e->getId());
    }
}

VxElementItemCache::Step VxElementItemCache::makePending(const VxGraphicsElementSet &elements, bool wholly)
{
    Step step;
    if (!m_valid || !m_scene) {
        m_pending.clear();
        m_pendingNext = 0;
        return step;
    }
    m_counts = Counts();
    m_stepLeft = m_stepItems > 0 && !wholly ? m_stepItems : std::numeric_limits<int>::max();
    while (m_pendingNext < m_pending.size() && m_stepLeft > 0) {
        auto it = m_records.find(m_pending.at(m_pendingNext));
        if (it == m_records.end() || it->complete) {
            ++m_pendingNext;
            continue;
        }
        VxGraphicsElement *e = elements.value(it.key(), nullptr);
        if (!e || !e->isVisible() || e != it->element) {
            // Replaced without an update: what was made of it goes, and a
            // replacement starts over.
            step.deleted = step.deleted || !it->items.isEmpty();
            deleteItems(*it);
            if (!e || !e->isVisible()) {
                m_records.erase(it);
                ++m_pendingNext;
                continue;
            }
            restart(*it, e);
        }
        makeItems(e, *it, &step.made);
        if (it->complete)
            ++m_pendingNext;
    }
    if (m_pendingNext >= m_pending.size()) {
        m_pending.clear();
        m_pendingNext = 0;
    }
    return step;
}

void VxElementItemCache::clear()
{
    for (Record &record : m_records)
        doom(record);
    deleteDoomed();
    forget();
}

void VxElementItemCache::restart(Record &record, VxGraphicsElement *e)
{
    record.element = e;
    record.revision = e->getRevision();
    record.references = referencesOf(e);
    record.items.clear();
    record.complete = false;
}

void VxElementItemCache::makeItems(VxGraphicsElement *e, Record &record, QVector<QGraphicsItem *> *made)
{
    QGraphicsScene *scene = m_scene.data();
    const int before = record.items.size();
    VxGraphicsElement::ItemList items;
    const VxGraphicsElement::ItemsMade result =
        e->makeSomeInteractiveItems(m_zValue, items, before, std::max(1, m_stepLeft));
    if (result == VxGraphicsElement::ItemsMade::OnlyIntoScene) {
        // A kind that makes its items only into a scene: made in one of
        // their own and moved over in their order.
        QGraphicsScene staging;
        e->addInteractiveItemsToScene(&staging, m_zValue);
        const QList<QGraphicsItem *> inStaging = staging.items(Qt::AscendingOrder);
        for (QGraphicsItem *item : inStaging) {
            if (item->parentItem())
                continue;
            staging.removeItem(item);
            items.append(item);
        }
    }
    for (QGraphicsItem *item : qAsConst(items)) {
        scene->addItem(item);
        record.items.append(item);
        if (made)
            made->append(item);
    }
    record.complete = result != VxGraphicsElement::ItemsMade::Some;
    const int count = record.items.size() - before;
    m_stepLeft -= count;
    m_counts.made += count;
}

void VxElementItemCache::doom(Record &record)
{
    if (record.items.isEmpty())
        return;
    m_counts.deleted += record.items.size();
    for (QGraphicsItem *item : qAsConst(record.items))
        m_doomed.append(item);
    record.items.clear();
}

void VxElementItemCache::deleteDoomed()
{
    vx::deleteSceneItems(m_scene.data(), m_doomed);
    m_doomed.clear();
}

void VxElementItemCache::deleteItems(Record &record)
{
    m_counts.deleted += record.items.size();
    for (QGraphicsItem *item : qAsConst(record.items))
        delete item;
    record.items.clear();
}
