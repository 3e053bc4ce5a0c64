#pragma once
// A B-spline curve whose control points are the point elements of a polygon:
// open splines are clamped (they start and end on their end points), closed
// ones repeat their first three control points over a uniform knot vector
// and close smoothly. The curve is rebuilt from the live point positions at
// every drawing. Owns nothing; a curve that cannot be built draws nothing.

#include <QPainterPath>
#include <optional>

#include "drawing/VxGraphicsElementPolygon.h"
#include "spline/BSpline2D.h"

class VxGraphicsElementSpline : public VxGraphicsElementPolygon {
public:
    static constexpr int Type = SplineType;
    int getElementType() const override { return Type; }

    VxGraphicsElementSpline(const QList<VxGraphicsElementPoint *> &points, bool visible, QColor color,
                            double lineThickness, bool open, QString name, QString metaData);
    VxGraphicsElementSpline(const VxGraphicsElementSpline &other) = default;
    VxGraphicsElementSpline *clone() const override;
    VxGraphicsElementSpline *duplicate() const override;

    void setSplineAsPolylineActive(bool active)
    {
        m_splineAsPolyline = active;
        touch();
    }
    bool isSplineAsPolylineActive() const { return m_splineAsPolyline; }
    // Samples per control point of the polyline form.
    void setSplineAsPolylineGranularity(int granularity)
    {
        m_polylineGranularity = granularity;
        touch();
    }
    int getSplineAsPolylineGranularity() const { return m_polylineGranularity; }

    // Degree for m control points (before a closed spline's repeats): 3 from
    // four points on, 2 for three open ones (3 closed), 1 below.
    static int degreeFor(int pointCount, bool open);
    // The curve over the current point positions, or none when it cannot be
    // built (a closed spline without points, an open one with fewer than two).
    std::optional<vx::BSpline2D> getCurve() const;
    // The curve as a painter path: Bézier segments, or the sampled polyline.
    // Empty when there is no curve.
    QPainterPath getCurvePath(bool asPolyline) const;

    // One path item with the curve in the form the polyline flag chooses.
    void addStaticItemsToScene(QGraphicsScene *scene, int zValue) override;
    // The curve item, then one item per control-polygon edge.
    bool makeInteractiveItems(int zValue, ItemList &items) override;
    ItemsMade makeSomeInteractiveItems(int zValue, ItemList &items, int first, int limit) override;
    bool rebindInteractiveItems(const ItemList &items) override;

private:
    bool m_splineAsPolyline = false;
    int m_polylineGranularity = 1;
};
