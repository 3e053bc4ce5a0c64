#include "drawing/VxElementItemCache.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QVector>

namespace {

// A point's references are the shapes on it: its marker does not depend on them.
bool drawsFromReferences(const VxGraphicsElement *e)
{
    const int type = e->getElementType();
    return type != VxGraphicsElement::PointType && type != VxGraphicsElement::MaskPointType;
}

} // namespace

void VxElementItemCache::forget()
{
    m_records.clear();
    m_scene = nullptr;
    m_valid = false;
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
    for (VxGraphicsElement *e : elements) {
        if (!e || !e->isVisible())
            continue;
        Record &record = m_records[e->getId()];
        makeItems(scene, e, zValue, record);
        record.pass = m_pass;
    }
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
        const VxGraphicsElement::ReferencesStamp references =
            drawsFromReferences(e) ? e->getReferencesStamp() : VxGraphicsElement::ReferencesStamp();
        if (record.revision == e->getRevision() && record.references.revisions == references.revisions) {
            if (record.element == e && record.references.addresses == references.addresses) {
                m_counts.kept += record.items.size();
                continue;
            }
            if (e->rebindInteractiveItems(record.items)) {
                record.element = e;
                record.references = references;
                m_counts.rebound += record.items.size();
                continue;
            }
        }
        deleteItems(record);
        toMake.append(e);
    }
    if (seen != m_records.size()) {
        for (auto it = m_records.begin(); it != m_records.end();) {
            if (it->pass == m_pass) {
                ++it;
                continue;
            }
            deleteItems(*it);
            it = m_records.erase(it);
        }
    }
    for (VxGraphicsElement *e : qAsConst(toMake)) {
        Record &record = m_records[e->getId()];
        makeItems(scene, e, zValue, record);
        record.pass = m_pass;
    }
}

void VxElementItemCache::clear()
{
    for (Record &record : m_records)
        deleteItems(record);
    forget();
}

void VxElementItemCache::makeItems(QGraphicsScene *scene, VxGraphicsElement *e, int zValue, Record &record)
{
    record.element = e;
    record.revision = e->getRevision();
    record.references = drawsFromReferences(e) ? e->getReferencesStamp() : VxGraphicsElement::ReferencesStamp();
    record.items.clear();
    if (e->makeInteractiveItems(zValue, record.items)) {
        for (QGraphicsItem *item : qAsConst(record.items))
            scene->addItem(item);
    } else {
        // A kind that makes its items only into a scene: made in one of
        // their own and moved over in their order.
        QGraphicsScene staging;
        e->addInteractiveItemsToScene(&staging, zValue);
        const QList<QGraphicsItem *> made = staging.items(Qt::AscendingOrder);
        for (QGraphicsItem *item : made) {
            if (item->parentItem())
                continue;
            staging.removeItem(item);
            scene->addItem(item);
            record.items.append(item);
        }
    }
    m_counts.made += record.items.size();
}

void VxElementItemCache::deleteItems(Record &record)
{
    m_counts.deleted += record.items.size();
    for (QGraphicsItem *item : qAsConst(record.items))
        delete item;
    record.items.clear();
}
