#pragma once
// The interactive items of an element set in a scene, remembered per
// element, so that a redraw after an edit makes items only for what changed.
// An element's items are kept while its identifier, revision and the
// revisions of the elements it references are the same as when they were
// made (the items then look exactly as new ones would); a clone or a
// re-pointed reference only has the kept items re-pointed. The cache owns
// no items: the scene does. Whoever deletes or removes the scene's items
// must call forget() before the next update.
//
// A build or update makes at most a step of items (the scene takes them at
// a few microseconds each, and a many-cornered result has tens of
// thousands): what is left is made by makePending(), a step per call, which
// the owner asks for through the event loop so that the window paints and
// takes input between steps.

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QVector>
#include <cstdint>

#include "drawing/VxGraphicsElement.h"
#include "drawing/VxGraphicsElementSet.h"

#include <QGraphicsScene>

class VxElementItemCache {
public:
    // Forgets every record; touches no item (the scene may have deleted them).
    void forget();

    // Adds the interactive items of every visible element to the scene, as
    // VxGraphicsElement::addInteractiveItemsToScene does, and remembers them
    // (the earlier record is forgotten first).
    void build(QGraphicsScene *scene, const VxGraphicsElementSet &elements, int zValue, std::uint64_t itemOptions);

    // Makes the scene hold what build() would now add: deletes the items of
    // elements that are gone, hidden or changed, makes items for new and
    // changed ones, and keeps the rest. Only after build() or update() on the
    // same scene, z value and item options with every remembered item still
    // in the scene; otherwise it falls back to build() (after forget(), the
    // caller must have cleared the scene's items of this cache itself).
    void update(QGraphicsScene *scene, const VxGraphicsElementSet &elements, int zValue, std::uint64_t itemOptions);

    // Deletes every remembered item and forgets it.
    void clear();

    // Items a build, an update or a step makes at most (0: all at once);
    // a kind that makes its few items only at once may go over by those.
    static constexpr int kStepItems = 3000;
    void setStepItems(int items) { m_stepItems = items; }
    int getStepItems() const { return m_stepItems; }

    // Whether build() or update() left items to make.
    bool hasPending() const { return m_pendingNext < m_pending.size(); }
    // Makes the next step of them (all of them when wholly) from the elements as they
    // are now, into the scene of the last build while it lives; an element
    // gone or replaced since loses the items made of it so far.
    struct Step {
        QVector<QGraphicsItem *> made;
        bool deleted = false; // items of gone or replaced elements were deleted
    };
    Step makePending(const VxGraphicsElementSet &elements, bool wholly = false);

    // Whether update() can work from the record for this scene and options.
    bool holds(const QGraphicsScene *scene, int zValue, std::uint64_t itemOptions) const;
    // Whether the record is of items in this scene.
    bool holdsItemsOf(const QGraphicsScene *scene) const { return m_valid && scene && m_scene == scene; }

    // Counts of the last update (or build): items made, items kept as they
    // were, items re-pointed, items deleted.
    struct Counts {
        int made = 0;
        int kept = 0;
        int rebound = 0;
        int deleted = 0;
    };
    Counts getLastCounts() const { return m_counts; }

private:
    struct Record {
        VxGraphicsElement *element = nullptr;
        std::uint64_t revision = 0;
        VxGraphicsElement::ReferencesStamp references;
        VxGraphicsElement::ItemList items;
        std::uint32_t pass = 0;
        bool complete = true; // every item of the element is made
    };

    // The record starts over for e, with no items.
    void restart(Record &record, VxGraphicsElement *e);
    // Makes the record's next items, as many as the step has left; the made
    // ones are appended to made when given.
    void makeItems(VxGraphicsElement *e, Record &record, QVector<QGraphicsItem *> *made = nullptr);
    // Makes items of these elements, from the top of the drawing down,
    // until the step is spent; the rest wait for makePending(). A record
    // whose element is another than e starts over.
    void makeInOrder(QVector<VxGraphicsElement *> elements);
    void deleteItems(Record &record);
    // Deleted with the others of this update, all at once: one by one,
    // wherever they lie among the kept ones, the scene would search its
    // whole list for each (see SceneItemDeletion.h).
    void doom(Record &record);
    void deleteDoomed();

    QHash<QUuid, Record> m_records;
    QPointer<QGraphicsScene> m_scene;
    QVector<QUuid> m_pending;
    int m_pendingNext = 0;
    int m_stepItems = kStepItems;
    int m_stepLeft = 0;
    QVector<QGraphicsItem *> m_doomed;
    int m_zValue = 0;
    std::uint64_t m_itemOptions = 0;
    bool m_valid = false;
    std::uint32_t m_pass = 0;
    Counts m_counts;
};
