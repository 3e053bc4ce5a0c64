#pragma once
// An export operator over a scale factor of its own, and the drawing with
// one element of every kind that the golden files of the writers show.
#include <QSettings>
#include <memory>

#include "IoTestSupport.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "io/OpVecToOutPullExport.h"

namespace iotest {

struct ExportFixture {
    // factor in centimetres per scene unit; unit index 0 Pixel .. 4 Inch.
    explicit ExportFixture(double factor = 1.0, int unit = 0)
    {
        scale = std::make_unique<ModelScaleFactor>("IoTest");
        scale->setScaleFactor(factor);
        scale->setExportUnit(unit);
        op = std::make_unique<OpVecToOutPullExport>("PullExport_T", nullptr, scale.get());
    }
    ~ExportFixture()
    {
        op.reset();
        scale.reset();
        QSettings(vx::kOrganisation, vx::kApplication).clear();
    }

    std::unique_ptr<ModelScaleFactor> scale;
    std::unique_ptr<OpVecToOutPullExport> op;
};

// One visible element of every kind, a mask polygon and a hidden polygon,
// in this identifier order.
inline void addEveryKind(Drawing &d)
{
    d.polygon({{0, 0}, {10, 0}, {10, 20}}, false, Qt::red, "Plate", "steel");
    d.polygon({{20, 0}, {30, 5}, {40, 0}}, true, QColor(255, 255, 0));
    d.spline({{0, 30}, {10, 40}, {20, 30}, {30, 40}}, true, Qt::blue);
    d.spline({{40, 30}, {50, 40}, {60, 30}, {50, 20}}, false, Qt::cyan);
    d.line({0, 0}, {0.1, 0}, QColor(254, 1, 1), 2.0);
    d.circle({50, 50}, 5, Qt::green);
    d.arc({70, 10}, {80, 10}, {70, 0}, 10, true, Qt::magenta);
    d.maskPolygon({{0, 0}, {100, 0}, {100, 100}});
    d.polygon({{5, 5}, {6, 6}, {7, 5}}, false, Qt::black)->setVisible(false);
}

} // namespace iotest
