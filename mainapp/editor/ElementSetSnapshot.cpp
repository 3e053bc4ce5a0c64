#include "editor/ElementSetSnapshot.h"

#include "drawing/VxGraphicsElement.h"

ElementSetSnapshot ElementSetSnapshot::take(const VxGraphicsElementSet &set, const ElementSetSnapshot *previous)
{
    ElementSetSnapshot snapshot;
    snapshot.m_elements.reserve(set.size());
    const QVector<ElementSnapshot::Ptr> none;
    const QVector<ElementSnapshot::Ptr> &before = previous ? previous->m_elements : none;

    // Until the set's structure changes, it iterates in the order the
    // previous snapshot recorded: walk both side by side. After the first
    // mismatch, find earlier copies by identifier.
    QHash<QUuid, const ElementSnapshot *> byId;
    bool inStep = true;
    int index = 0;
    for (const VxGraphicsElement *e : set) {
        if (!e)
            continue;
        const ElementSnapshot *candidate = nullptr;
        if (inStep && index < before.size() && before[index]->getId() == e->getId()) {
            candidate = before[index].data();
            ++index;
        } else if (!before.isEmpty()) {
            if (inStep) {
                inStep = false;
                byId.reserve(before.size());
                for (const ElementSnapshot::Ptr &copy : before)
                    byId.insert(copy->getId(), copy.data());
            }
            candidate = byId.value(e->getId(), nullptr);
        }
        if (candidate && candidate->matches(*e)) {
            snapshot.m_elements.append(ElementSnapshot::Ptr(candidate));
        } else if (ElementSnapshot::Ptr copy = ElementSnapshot::take(*e)) {
            snapshot.m_elements.append(std::move(copy));
        }
    }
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
        QHash<QUuid, VxGraphicsElement *> &references = e->getReferencedElements();
        for (auto ref = references.begin(); ref != references.end(); ++ref)
            ref.value() = set.value(ref.key(), nullptr);
    }
    return set;
}
