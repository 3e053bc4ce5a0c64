#pragma once
// Base of every vector element: an identifier, a visible flag, a name, a
// metadata text and the hash of the elements it is connected with (shapes
// with their points, points with the shapes on them; kept in both directions
// by the shape constructors and replacePoint). An element owns nothing it
// points to; who owns and deletes elements is written at VxGraphicsElementSet.
// Plain object, GUI thread only. Knows the scene items it creates, nothing of
// the operators that hold it.

#include <QColor>
#include <QHash>
#include <QList>
#include <QPen>
#include <QString>
#include <QUuid>
#include <QVarLengthArray>
#include <cstdint>
#include <utility>

#include "drawing/VxElementReferences.h"

class QGraphicsItem;
class QGraphicsScene;
class VxGraphicsElementPoint;
class VxGraphicsElementMaskPoint;

class VxGraphicsElement {
public:
    // Values of getElementType; callers compare with these numbers.
    enum ElementType {
        NoType = 0,
        PointType = 1,
        LineType = 2,
        PolygonType = 3,
        SplineType = 4,
        MaskPointType = 5,
        MaskPolygonType = 6,
        CircleType = 7,
        ArcType = 8,
    };

    // Scene items of one element; most elements have one.
    using ItemList = QVarLengthArray<QGraphicsItem *, 1>;

    VxGraphicsElement();
    VxGraphicsElement &operator=(const VxGraphicsElement &) = delete;
    // Tells every connected element to drop its entry for this one.
    virtual ~VxGraphicsElement();

    // Same identifier; connected elements are not told (re-point the copy).
    virtual VxGraphicsElement *clone() const = 0;
    // As clone, with a new identifier.
    virtual VxGraphicsElement *duplicate() const = 0;

    virtual QList<QUuid> getReferencedElementIds() const;
    // The hash itself, open to modification by the caller.
    virtual VxElementReferences &getReferencedElements();
    // Stores e under its identifier, overwriting an existing entry.
    virtual void addReferencedElement(VxGraphicsElement *e);
    virtual void removeReferencedElement(VxGraphicsElement *e);
    // Makes the element use newPoint wherever it used oldPoint; nothing here.
    virtual void replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint);

    virtual void setColor(QColor color) = 0;
    virtual QColor getColor() const = 0;
    virtual void setLineThickness(double thickness) = 0;
    virtual double getLineThickness() const = 0;

    // Items are created with new and handed to the scene, which owns them.
    virtual void addInteractiveItemsToScene(QGraphicsScene *scene, int zValue) = 0;
    virtual void addStaticItemsToScene(QGraphicsScene *scene, int zValue) = 0;
    // The items addInteractiveItemsToScene adds, in its order, made but not
    // in a scene; false when the kind makes them only into a scene.
    virtual bool makeInteractiveItems(int zValue, ItemList &items);
    // A run of makeInteractiveItems' list, so that a shape of many edges can
    // be made a step at a time: its items from the first-th on, at most
    // limit of them (at least one), appended in the list's order. Kinds of
    // few items make them all at the first call.
    enum class ItemsMade { All, Some, OnlyIntoScene };
    virtual ItemsMade makeSomeInteractiveItems(int zValue, ItemList &items, int first, int limit);
    // Points items that makeInteractiveItems made for an element of the same
    // identifier and revision, whose points had the same revisions, at this
    // element and its current points. False when the items do not fit (they
    // must then be made again).
    virtual bool rebindInteractiveItems(const ItemList &items);

    // Changes whenever the element's own content changes (every setter here
    // and in the kinds but the visibility); a clone keeps it. An identifier with a revision
    // names one content: a change always takes a number never used before.
    std::uint64_t getRevision() const { return m_revision; }
    // What the items of a shape also depend on, as two order-free sums over
    // the referenced elements: of their revisions (a missing one counts
    // apart), equal when the points draw the same; and of their addresses,
    // equal when the items may keep their point pointers.
    struct ReferencesStamp {
        std::uint64_t revisions = 0;
        std::uint64_t addresses = 0;
        bool operator==(const ReferencesStamp &o) const { return revisions == o.revisions && addresses == o.addresses; }
    };
    ReferencesStamp getReferencesStamp() const;

    virtual int getElementType() const;

    QUuid getId() const { return m_id; }
    void setId(QUuid id)
    {
        m_id = id;
        touch();
    }
    QString getName() const { return m_name; }
    void setName(QString name)
    {
        m_name = std::move(name);
        touch();
    }
    QString getMetaData() const { return m_metaData; }
    void setMetaData(QString metaData)
    {
        m_metaData = std::move(metaData);
        touch();
    }
    bool isVisible() const { return m_visible; }
    // Not a change of content: a hidden element simply has no items.
    void setVisible(bool visible) { m_visible = visible; }

protected:
    // Copies every field, the identifier and the reference hash included.
    VxGraphicsElement(const VxGraphicsElement &other) = default;

    // Copy of element under a new identifier: duplicate() of every kind.
    template <typename T> static T *duplicateOf(const T &element)
    {
        T *copy = new T(element);
        copy->setId(newId());
        return copy;
    }
    // A new identifier from the same source as a new element's.
    static QUuid newId();

    // The point element stored under id, or null when it is missing, null or
    // not a point: every drawing skips what it cannot find.
    VxGraphicsElementPoint *findPoint(const QUuid &id) const;
    VxGraphicsElementMaskPoint *findMaskPoint(const QUuid &id) const;

    // Pen of the static shape items: solid brush of the colour, the line
    // thickness in scene units, solid line, square cap, bevel join.
    QPen getStaticPen() const;

    // Both directions of one connection between this shape and a point.
    void connectPoint(VxGraphicsElement *point);
    void disconnectPoint(VxGraphicsElement *point);

    // A new revision: every setter of content calls it.
    void touch();
    // Hands made items to the scene in their order.
    static void addItemsToScene(QGraphicsScene *scene, const ItemList &items);

private:
    // Zero for a new element: its fresh identifier already names its content.
    std::uint64_t m_revision = 0;
    bool m_visible = true;
    QString m_name;
    QString m_metaData;
    VxElementReferences m_referencedElements;
    QUuid m_id;
};
