#pragma once
// A circular arc of a radius (scene units) around a centre point element,
// from the direction of a start point to the direction of an end point,
// clockwise or counter-clockwise on the screen (angles as QLineF::angle:
// counter-clockwise, y down). Start and end give directions only. Owns
// nothing; with any of its three points missing it draws nothing.

#include <QPainterPath>

#include "drawing/VxGraphicsElementShape.h"

class VxGraphicsElementArc : public VxGraphicsElementShape {
public:
    static constexpr int Type = ArcType;
    int getElementType() const override { return Type; }

    VxGraphicsElementArc(VxGraphicsElementPoint *center, VxGraphicsElementPoint *start, VxGraphicsElement *end,
                         double radius, bool clockwise, bool visible, QColor color, double lineThickness,
                         QString name, QString metaData);
    VxGraphicsElementArc(const VxGraphicsElementArc &other) = default;
    VxGraphicsElementArc *clone() const override;
    VxGraphicsElementArc *duplicate() const override;

    QUuid getCenterPointId() const { return m_centerPointId; }
    QUuid getStartPointId() const { return m_startPointId; }
    QUuid getEndPointId() const { return m_endPointId; }
    // (0, 0) when the centre is missing.
    QPointF getCenterPointPosition() const;
    double getRadius() const { return m_radius; }
    void setRadius(double radius)
    {
        m_radius = radius;
        touch();
    }
    bool isClockwise() const { return m_clockwise; }
    void setClockwise(bool clockwise)
    {
        m_clockwise = clockwise;
        touch();
    }

    // Degrees from the start to the end direction: (-360, 0] clockwise,
    // [0, 360) counter-clockwise; equal directions give 0, never a full turn.
    static double sweepAngle(QPointF center, QPointF start, QPointF end, bool clockwise);
    // The arc of radius r around center, from the start direction over the sweep.
    static QPainterPath arcPath(QPointF center, QPointF start, QPointF end, double radius, bool clockwise);

    // Re-points only the first role that oldPoint plays (centre, start, end).
    void replacePoint(VxGraphicsElement *oldPoint, VxGraphicsElement *newPoint) override;
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    bool rebindInteractiveItems(const ItemList &items) override;

private:
    QUuid m_centerPointId;
    QUuid m_startPointId;
    QUuid m_endPointId;
    double m_radius;
    bool m_clockwise;
};
