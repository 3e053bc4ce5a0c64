#pragma once
// The main chain as the program builds it: a ModelPipeline, its
// ControllerPipeline with the real docks, torn down in the program's order
// (the docks with the main window first, then the controller, then the
// model). Settings start empty, so every operator has its defaults. Also
// the test picture: white with black filled rectangles.
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "docks/ViewMyDockWidget.h"
#include "settings/AppSettings.h"
#include "drawing/VxGraphicsElement.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"

namespace chaintest {

inline void clearSettings()
{
    QSettings settings(vx::kOrganisation, vx::kApplication);
    settings.clear();
    settings.sync();
}

// 40 x 30 white BGR picture with black filled rectangles (inclusive corners).
inline cv::Mat picture(const QList<cv::Rect> &rectangles = {cv::Rect(cv::Point(10, 10), cv::Point(30, 20))})
{
    cv::Mat image(30, 40, CV_8UC3, cv::Scalar(255, 255, 255));
    for (const cv::Rect &r : rectangles)
        cv::rectangle(image, r, cv::Scalar(0, 0, 0), cv::FILLED);
    return image;
}

inline QString writePicture(const QString &path, const cv::Mat &image = picture())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return cv::imwrite(path.toStdString(), image) ? path : QString();
}

struct Chain {
    std::unique_ptr<ModelPipeline> model;
    std::unique_ptr<ControllerPipeline> controller;

    explicit Chain(ControllerPipeline::DockFactory factory = ControllerPipeline::createPipelineDockWidgets)
    {
        clearSettings();
        model = std::make_unique<ModelPipeline>();
        controller = std::make_unique<ControllerPipeline>(model.get(), factory);
    }
    Chain(const Chain &) = delete;
    ~Chain()
    {
        if (controller)
            qDeleteAll(controller->getDockWidgets());
        controller.reset();
        model.reset();
    }

    QGraphicsScene *scene() const { return model->getScene(); }
};

// Items of the scene at z-value z.
inline QList<QGraphicsItem *> itemsAtZ(QGraphicsScene *scene, int z)
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : scene->items())
        if (qFuzzyCompare(item->zValue(), qreal(z)))
            found << item;
    return found;
}

inline int pixmapItemsAtZ(QGraphicsScene *scene, int z)
{
    int n = 0;
    for (QGraphicsItem *item : itemsAtZ(scene, z))
        n += item->type() == QGraphicsPixmapItem::Type;
    return n;
}

inline int countOfType(const VxGraphicsElementSet &set, int type)
{
    int n = 0;
    for (const VxGraphicsElement *e : set)
        n += e && e->getElementType() == type;
    return n;
}

// Vertex positions of the set's polygons, polygon by polygon.
inline QList<QList<QPointF>> polygonVertices(const VxGraphicsElementSet &set)
{
    QList<QList<QPointF>> polygons;
    for (const VxGraphicsElement *e : set) {
        if (!e || e->getElementType() != VxGraphicsElement::PolygonType)
            continue;
        QList<QPointF> vertices;
        for (const QUuid &id : static_cast<const VxGraphicsElementPolygon *>(e)->getPointIds())
            if (const auto *p = dynamic_cast<const VxGraphicsElementPoint *>(set.value(id, nullptr)))
                vertices << p->getPosition();
        polygons << vertices;
    }
    return polygons;
}

inline bool sameImage(const cv::Mat &a, const cv::Mat &b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    return a.empty() || cv::norm(a, b, cv::NORM_INF) == 0;
}

} // namespace chaintest
