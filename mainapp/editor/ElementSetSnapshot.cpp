#include "editor/ElementSetSnapshot.h"

#include "drawing/VxGraphicsElement.h"

#include <QVarLengthArray>
#include <algorithm>
#include <utility>

ElementSetSnapshot ElementSetSnapshot::take(const VxGraphicsElementSet &set, const ElementSetSnapshot *previous)
{
    ElementSetSnapshot snapshot;
    snapshot.m_elements.reserve(set.size());
    const QVector<ElementSnapshot::Ptr> none;
    const QVector<ElementSnapshot::Ptr> &before = previous ? previous->m_elements : none;

    // A set iterates in the order of its hash buckets, so after an edit that
    // inserted or removed a few elements it still walks mostly in the order
    // the previous snapshot recorded: follow that order, skipping a few
    // removed ones. Elements not found so wait; after many of them (the set
    // was rebuilt or grew past a rehash) earlier copies are found by
    // identifier, for the waiting ones too.
    constexpr int kLookAhead = 8;
    const int maxMisses = qMax(8, before.size() / 64);
    QHash<QUuid, const ElementSnapshot *> byId;
    bool inStep = !before.isEmpty();
    int index = 0;
    QVector<std::pair<int, const VxGraphicsElement *>> waiting;
    QVector<ElementSnapshot::Ptr> &copies = snapshot.m_elements;
    for (const VxGraphicsElement *e : set) {
        if (!e)
            continue;
        const QUuid id = e->getId();
        const ElementSnapshot *candidate = nullptr;
        if (inStep) {
            const int end = qMin(before.size(), index + kLookAhead);
            for (int i = index; i < end; ++i)
                if (before[i]->getId() == id) {
                    candidate = before[i].data();
                    index = i + 1;
                    break;
                }
            if (!candidate) {
                waiting.append({copies.size(), e});
                copies.append(ElementSnapshot::Ptr());
                if (waiting.size() > maxMisses) {
                    inStep = false;
                    byId.reserve(before.size());
                    for (const ElementSnapshot::Ptr &copy : before)
                        byId.insert(copy->getId(), copy.data());
                }
                continue;
            }
        } else if (!byId.isEmpty()) {
            candidate = byId.value(id, nullptr);
        }
        copies.append(candidate && candidate->matches(*e) ? ElementSnapshot::Ptr(candidate) : ElementSnapshot::take(*e));
    }
    for (const auto &[at, e] : qAsConst(waiting)) {
        const ElementSnapshot *candidate = byId.value(e->getId(), nullptr);
        copies[at] = candidate && candidate->matches(*e) ? ElementSnapshot::Ptr(candidate) : ElementSnapshot::take(*e);
    }
    // Elements that could not be cloned are left out.
    copies.erase(std::remove(copies.begin(), copies.end(), ElementSnapshot::Ptr()), copies.end());
    return snapshot;
}

VxGraphicsElementSet ElementSetSnapshot::restore() const
{
    VxGraphicsElementSet set;
    set.reserve(m_elements.size());
    for (const ElementSnapshot::Ptr &copy : m_elements)
        if (VxGraphicsElement *e = copy->restore())
            set.insert(e->getId(), e);
    for (VxGraphicsElement *e : qAsConst(set)) {
        VxElementReferences &references = e->getReferencedElements();
        for (auto ref = references.begin(); ref != references.end(); ++ref)
            ref.value() = set.value(ref.key(), nullptr);
    }
    return set;
}

VxGraphicsElementSet ElementSetSnapshot::restoreOver(const VxGraphicsElementSet &live,
                                                     QVector<VxGraphicsElement *> &dropped) const
{
    VxGraphicsElementSet set;
    set.reserve(m_elements.size());
    for (const ElementSnapshot::Ptr &copy : m_elements) {
        VxGraphicsElement *current = live.value(copy->getId(), nullptr);
        if (current && copy->matches(*current)) {
            set.insert(current->getId(), current);
        } else if (VxGraphicsElement *e = copy->restore()) {
            set.insert(e->getId(), e);
        }
    }
    for (VxGraphicsElement *e : live)
        if (e && set.value(e->getId(), nullptr) != e)
            dropped.append(e);
    // Every reference names the element of its identifier in the new set:
    // a fresh element's references, its partners' references to the element
    // it replaces, and whatever still named a dropped element (which is
    // freed later, so nothing may keep pointing at it). Read first, so that
    // hashes shared with the snapshot are copied only where they change.
    QVarLengthArray<VxElementReferences::Entry, 8> changes;
    for (VxGraphicsElement *e : qAsConst(set)) {
        VxElementReferences &references = e->getReferencedElements();
        const VxElementReferences &reading = references;
        changes.clear();
        for (auto ref = reading.cbegin(); ref != reading.cend(); ++ref) {
            VxGraphicsElement *partner = set.value(ref.key(), nullptr);
            if (ref.value() != partner)
                changes.append({ref.key(), partner});
        }
        for (const VxElementReferences::Entry &change : qAsConst(changes))
            references.insert(change.key, change.value);
    }
    return set;
}
