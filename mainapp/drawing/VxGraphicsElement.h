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
#include <utility>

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
    virtual QHash<QUuid, VxGraphicsElement *> &getReferencedElements();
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

    virtual int getElementType() const;

    QUuid getId() const { return m_id; }
    void setId(QUuid id) { m_id = id; }
    QString getName() const { return m_name; }
    void setName(QString name) { m_name = std::move(name); }
    QString getMetaData() const { return m_metaData; }
    void setMetaData(QString metaData) { m_metaData = std::move(metaData); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

protected:
    // Copies every field, the identifier and the reference hash included.
    VxGraphicsElement(const VxGraphicsElement &other) = default;

    // Copy of element under a new identifier: duplicate() of every kind.
    template <typename T> static T *duplicateOf(const T &element)
    {
        T *copy = new T(element);
        copy->setId(QUuid::createUuid());
        return copy;
    }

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

private:
    bool m_visible = true;
    QString m_name;
    QString m_metaData;
    QHash<QUuid, VxGraphicsElement *> m_referencedElements;
    QUuid m_id;
};
