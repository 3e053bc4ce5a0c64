#pragma once
// A large drawing as contour detection makes them: small closed outlines
// scattered over a 5000x3500 px picture. The caller owns the elements.
#include <QList>
#include <QPointF>
#include <cmath>
#include <random>

#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"

namespace vxbench {

inline VxGraphicsElementSet scatteredPolygons(int polygons, int pointsPerPolygon)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> centre(100.0, 4900.0);
    std::uniform_real_distribution<double> radius(10.0, 40.0);
    VxGraphicsElementSet set;
    for (int i = 0; i < polygons; ++i) {
        const QPointF c(centre(random), centre(random) * 0.7);
        const double r = radius(random);
        QList<VxGraphicsElementPoint *> points;
        for (int j = 0; j < pointsPerPolygon; ++j) {
            const double a = 2.0 * M_PI * j / pointsPerPolygon;
            auto *p = new VxGraphicsElementPoint(c + QPointF(r * std::cos(a), r * std::sin(a)));
            set.insert(p->getId(), p);
            points << p;
        }
        auto *polygon = new VxGraphicsElementPolygon(points, true, Qt::red, 1.0, false, QString(), QString());
        set.insert(polygon->getId(), polygon);
    }
    return set;
}

} // namespace vxbench
