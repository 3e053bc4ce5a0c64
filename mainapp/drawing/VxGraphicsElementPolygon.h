#pragma once
// An open or closed polyline over an ordered list of point identifiers (the
// same point may occur more than once). Deleting a point drops its vertices;
// replacePoint puts the new point exactly where the old one stood. Owns
// nothing; vertices whose point is missing are skipped when drawn.

#include <QSet>
#include <QVector>
#include <cstdint>

#include "drawing/VxGraphicsElementShape.h"

class VxGraphicsItemEdge;

class VxGraphicsElementPolygon : public VxGraphicsElementShape {
public:
    static constexpr int Type = PolygonType;
    int getElementType() const override { return Type; }

    VxGraphicsElementPolygon(const QList<VxGraphicsElementPoint *> &points, bool visible, QColor color,
                             double lineThickness, bool open, QString name, QString metaData);
    VxGraphicsElementPolygon(const VxGraphicsElementPolygon &other) = default;
    VxGraphicsElementPolygon *clone() const override;
    VxGraphicsElementPolygon *duplicate() const override;

    bool isOpen() const { return m_open; }
    void setOpen(bool open)
    {
        m_open = open;
        touch();
    }
    QList<QUuid> getPointIds() const { return m_pointIds; }

    // Connects the point and inserts it at index (the length appends; an
    // index out of range is clamped).
    void insertPoint(int index, VxGraphicsElementPoint *point);
    // Inserts after the first occurrence of the edge's first point, or at 0
    // when that point is not in the list. Serves polygon and spline edges.
    void insertPointAfterLine(VxGraphicsItemEdge *edge, VxGraphicsElementPoint *point);
    // Rotates the list so that the first occurrence of id comes first; an id
    // that is not in the list changes nothing.
    void setStartPoint(QUuid id);

    // Also drops every vertex of e.
    void removeReferencedElement(VxGraphicsElement *e) override;
    void replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint) override;
    // Many points at once, in one walk over the list (a call per point
    // walks it once per point: for most of a long outline, its square).
    // Drops every vertex of these points and the connections both ways.
    void removePoints(const QSet<QUuid> &ids);
    // As replacePoint for each (old, new) pair; a new point is not replaced
    // again by a later pair.
    void replacePoints(const QVector<QPair<VxGraphicsElement *, VxGraphicsElement *>> &replacements);
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    // One edge item per edge; an open polygon has no closing edge.
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    ItemsMade makeSomeInteractiveItems(int zValue, ItemList &items, int first, int limit) override;
    bool rebindInteractiveItems(const ItemList &items) override;

protected:
    using Edge = QPair<VxGraphicsElementPoint *, VxGraphicsElementPoint *>;
    // The edges as (first, second) point pairs, in list order: skips null
    // identifiers and missing points, and the closing edge when open.
    QList<Edge> getEdges() const;
    // At most count of them from the one numbered first; last tells whether
    // no more follow. Asked for the ones after those it gave last (a step
    // of items after another), it goes on from where it stopped.
    QList<Edge> getEdges(int first, int count, bool *last) const;
    // Positions of the points in list order; missing points are skipped.
    QVector<QPointF> getPointPositions() const;

private:
    // Whether edge i of the point list (from point i to the next) is one.
    bool edgeAt(int i, Edge *edge) const;

    bool m_open;
    QList<QUuid> m_pointIds;
    // Where the last getEdges(first, count) stopped, for this content.
    struct EdgeWalk {
        std::uint64_t revision = ~std::uint64_t(0);
        int edge = -1;
        int pointIndex = 0;
    };
    mutable EdgeWalk m_edgeWalk;
};
