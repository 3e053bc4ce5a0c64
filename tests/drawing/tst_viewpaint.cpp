// What the program's view paints of a drawing, against a reference painter
// that draws the same items the plain way, each with its own fresh painter
// state: a point marker as an antialiased ellipse in its pen and fill, an
// edge as a line between its points' current positions in its pen, a
// selection frame around the selected ones, the other shapes through their
// own paint. The view copies small markers from pictures made once, reads
// an edge's points only after a move and does not save the painter around
// each item; all of it must look the same within a small tolerance per
// pixel, at the whole drawing, zoomed in, turned, after a drag and with the
// viewport at an offset in its window (as in the main window), where the
// small markers must still be copied. A drag step paints the view once.
// A change to a large drawing shown whole (an edit that makes a polygon's
// items anew, one taken away, a drag step) is on screen whole at the first
// paint after it: the rest of the picture stays as it was, and what the
// change repainted matches a whole repaint.
#include <QGraphicsScene>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <random>
#include <QSettings>
#include <QStyleOptionGraphicsItem>

#include "EventLoopIdle.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxElementItemCache.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementCircle.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "drawing/VxGraphicsItemEdge.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPointSprite.h"
#include "options/ControllerOptions.h"

namespace {

const char *const kViewName = "PaintTest";
// Per colour channel of a pixel: a marker copied up to a sixteenth of a
// pixel from where it lies differs by up to 16 here; a marker or an edge a
// pixel out of place by far more.
constexpr int kTolerance = 24;

class SceneController : public ControllerGraphicsViewVX {
public:
    void dragEnterEvent(QDragEnterEvent *) override {}
    void dropEvent(QDropEvent *) override {}
    void rightMouseClickReleaseEvent(QMouseEvent *, QPointF) override {}
    void redrawGraphicsScene() override {}
    QGraphicsScene *getGraphicsScene() override { return &scene; }
    QGraphicsScene scene;
};

// A drawing with every shape the editor shows, over 2000 x 1500 scene
// units; one polygon and one of its points selected.
struct Drawing {
    VxGraphicsElementSet set;
    VxGraphicsElementPoint *dragged = nullptr;
    ~Drawing() { vx::deleteElementSet(set); }

    template <typename T> T *add(T *e)
    {
        set.insert(e->getId(), e);
        return e;
    }
    VxGraphicsElementPoint *point(double x, double y) { return add(new VxGraphicsElementPoint(QPointF(x, y))); }
    QList<VxGraphicsElementPoint *> ring(QPointF centre, double radius, int corners)
    {
        QList<VxGraphicsElementPoint *> points;
        for (int i = 0; i < corners; ++i) {
            const double a = 2 * M_PI * i / corners + 0.3;
            points << point(centre.x() + radius * std::cos(a), centre.y() + radius * 0.8 * std::sin(a));
        }
        return points;
    }

    void build(QGraphicsScene &scene)
    {
        // At the size of a photo's contours: the whole drawing shows its
        // markers a pixel or two wide.
        const auto at = [this](double x, double y) { return point(5 * x, 5 * y); };
        const QColor red(220, 20, 20);
        auto *selected =
            add(new VxGraphicsElementPolygon(ring({1000, 750}, 116.5, 9), true, red, 1.0, false, {}, {}));
        add(new VxGraphicsElementPolygon(ring({400, 350}, 258.5, 14), true, Qt::blue, 12.5, false, {}, {}));
        add(new VxGraphicsElementPolygon(ring({1550, 1100}, 185.5, 7), true, QColor(0, 140, 0, 160), 1.0, true, {},
                                         {}));
        add(new VxGraphicsElementLine(at(20.2, 280.7), at(380.6, 250.1), true, Qt::black, 7.5, {}, {}));
        add(new VxGraphicsElementSpline({at(300, 30), at(360, 60), at(330, 120), at(280, 90)}, true,
                                        QColor(120, 0, 160), 10.0, false, {}, {}));
        add(new VxGraphicsElementCircle(at(120.4, 210.9), 152.5, true, QColor(200, 120, 0), 5.0, {}, {}));
        add(new VxGraphicsElementArc(at(230, 60), at(260, 60), at(230, 30), 150, false, true, Qt::darkCyan, 5.0, {},
                                     {}));
        for (VxGraphicsElement *e : set)
            e->addInteractiveItemsToScene(&scene, 20);
        dragged = selected->getReferencedElements().isEmpty()
                      ? nullptr
                      : static_cast<VxGraphicsElementPoint *>(
                            selected->getReferencedElements().value(selected->getPointIds().first()));
        for (QGraphicsItem *item : scene.items()) {
            const bool edgeOfSelected = item->type() == 108 &&
                                        static_cast<VxGraphicsItemEdge *>(item)->getElementId() == selected->getId();
            const bool draggedPoint = item->type() == VxGraphicsItemPoint::Type &&
                                      static_cast<VxGraphicsItemPoint *>(item)->getPoint() == dragged;
            if (edgeOfSelected || draggedPoint)
                item->setSelected(true);
        }
    }
};

// Every item as the plain way draws it, bottom to top, each with the
// painter's state saved and restored around it.
QImage referencePaint(ViewGraphicsViewVX &view, QGraphicsScene &scene)
{
    QWidget *viewport = view.viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(viewport->palette().color(viewport->backgroundRole()));
    QPainter painter(&image);
    painter.setRenderHints(view.renderHints());
    const QTransform viewTransform = view.viewportTransform();
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (!item->isVisible())
            continue;
        QStyleOptionGraphicsItem option;
        option.state = QStyle::State_Enabled;
        if (item->isSelected())
            option.state |= QStyle::State_Selected;
        painter.save();
        painter.setWorldTransform(item->deviceTransform(viewTransform));
        if (item->type() == VxGraphicsItemPoint::Type) {
            auto *point = static_cast<VxGraphicsItemPoint *>(item);
            painter.setPen(point->shownPen());
            painter.setBrush(point->brush());
            painter.drawEllipse(point->rect());
            if (point->isSelected())
                VxGraphicsItem::paintSelectionFrame(&painter, &option, point->boundingRect());
        } else if (auto *edge = dynamic_cast<VxGraphicsItemEdge *>(item)) {
            const QLineF line(edge->getFirstPoint()->getPosition(), edge->getSecondPoint()->getPosition());
            painter.setPen(edge->shownPen());
            painter.drawLine(line);
            if (edge->isSelected())
                VxGraphicsItem::paintSelectionFrame(&painter, &option, edge->boundingRect());
        } else {
            item->paint(&painter, &option, nullptr);
        }
        painter.restore();
    }
    return image;
}

// The viewport's picture; painted at windowOffset into a larger picture,
// as a window's backing store holds it, when that is not null.
QImage viewPaint(ViewGraphicsViewVX &view, QPoint windowOffset = QPoint())
{
    const QSize size = view.viewport()->size();
    QImage image(size + QSize(windowOffset.x(), windowOffset.y()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.viewport()->render(&image, windowOffset);
    return image.copy(QRect(windowOffset, size));
}

// The marker item of a point element.
QGraphicsItem *markerOf(QGraphicsScene &scene, const VxGraphicsElementPoint *point)
{
    for (QGraphicsItem *item : scene.items())
        if (item->type() == VxGraphicsItemPoint::Type && static_cast<VxGraphicsItemPoint *>(item)->getPoint() == point)
            return item;
    return nullptr;
}

// Counts the paints a widget finished.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QWidget *m_widget;
};

// Largest difference of one colour channel of one pixel, and how many
// pixels differ at all.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int channel = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, channel);
            d.pixels += channel > 0 ? 1 : 0;
        }
    return d;
}

// Closed polygons of 40 corners scattered over 4800 x 3400 scene units.
VxGraphicsElementSet scatteredPolygons(int count)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> centre(100.0, 4900.0);
    std::uniform_real_distribution<double> radius(10.0, 40.0);
    VxGraphicsElementSet set;
    for (int i = 0; i < count; ++i) {
        const QPointF c(centre(random), centre(random) * 0.7);
        const double r = radius(random);
        QList<VxGraphicsElementPoint *> points;
        for (int j = 0; j < 40; ++j) {
            const double a = 2.0 * M_PI * j / 40;
            auto *p = new VxGraphicsElementPoint(c + QPointF(r * std::cos(a), r * std::sin(a)));
            set.insert(p->getId(), p);
            points << p;
        }
        auto *polygon = new VxGraphicsElementPolygon(points, true, Qt::red, 1.0, false, QString(), QString());
        set.insert(polygon->getId(), polygon);
    }
    return set;
}

// What a shown widget's window holds of it: the picture on screen.
QImage onScreen(QWidget *widget)
{
    QWidget *window = widget->window();
    const QImage whole = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    return whole.copy(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
}

// The picture on screen after the first paint of a widget from now: taken
// when the window is next asked to paint again, or, when it never is, once
// the event loop has run dry.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *widget) : m_widget(widget)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstPaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    int paints = 0;
    QImage picture()
    {
        if (m_picture.isNull() && paints > 0)
            m_picture = onScreen(m_widget);
        return m_picture;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        const bool window = watched == m_widget->window() || watched == m_widget->window()->windowHandle();
        if (window && event->type() == QEvent::UpdateRequest && paints > 0 && m_picture.isNull())
            m_picture = onScreen(m_widget);
        return false;
    }

private:
    QWidget *m_widget;
    QImage m_picture;
};

} // namespace

class TestViewPaint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { init(); }
    void looksAsDrawnPlainly_data();
    void looksAsDrawnPlainly();
    void dragStepPaintsOnce_data();
    void dragStepPaintsOnce();
    void changeIsWholeAtItsFirstPaint_data();
    void changeIsWholeAtItsFirstPaint();
};

void TestViewPaint::init()
{
    vxtest::clearSettingsStore();
    ControllerOptions::instance()->setDrawingPointCircleSize(6);
    ControllerOptions::instance()->setDrawingPointIgnoreTransformation(false);
    QSettings settings(vx::kOrganisation, vx::kApplication);
    settings.remove(QString(kViewName) + "_currentRotation");
}

void TestViewPaint::looksAsDrawnPlainly_data()
{
    QTest::addColumn<double>("zoom");          // after zoom to fit
    QTest::addColumn<bool>("quarterTurn");     // the view turned by 90 degrees
    QTest::addColumn<bool>("fixedSize");       // markers keep their screen size
    QTest::addColumn<QPointF>("drag");         // a selected point moved by this after the first paint
    QTest::addColumn<QPoint>("windowOffset");  // where the viewport lies in its window
    QTest::addColumn<bool>("allCopied");       // every marker small enough to be copied
    QTest::newRow("whole drawing") << 1.0 << false << false << QPointF() << QPoint() << true;
    QTest::newRow("zoomed in") << 4.0 << false << false << QPointF() << QPoint() << true;
    QTest::newRow("zoomed in closely") << 16.0 << false << false << QPointF() << QPoint() << true;
    // Markers of some tens of pixels are copied too, rendered at the view's scale.
    QTest::newRow("zoomed in very closely") << 48.0 << false << false << QPointF() << QPoint() << true;
    QTest::newRow("markers larger than copied") << 160.0 << false << false << QPointF() << QPoint() << false;
    QTest::newRow("whole drawing, turned") << 1.0 << true << false << QPointF() << QPoint() << true;
    QTest::newRow("zoomed in, markers of a fixed size") << 3.0 << false << true << QPointF() << QPoint() << true;
    QTest::newRow("whole drawing, a point dragged") << 1.0 << false << false << QPointF(86.3, -45.1) << QPoint()
                                                    << true;
    QTest::newRow("zoomed in, a point dragged") << 4.0 << false << false << QPointF(21.2, 34.9) << QPoint() << true;
    // The main window's viewport lies at about this offset in its window.
    QTest::newRow("whole drawing, at the main view's offset")
        << 1.0 << false << false << QPointF() << QPoint(458, 110) << true;
    QTest::newRow("zoomed in by an odd factor, at an odd offset")
        << 2.7 << false << false << QPointF(13.1, 7.7) << QPoint(231, 38) << true;
}

void TestViewPaint::looksAsDrawnPlainly()
{
    QFETCH(double, zoom);
    QFETCH(bool, quarterTurn);
    QFETCH(bool, fixedSize);
    QFETCH(QPointF, drag);
    QFETCH(QPoint, windowOffset);
    QFETCH(bool, allCopied);
    ControllerOptions::instance()->setDrawingPointIgnoreTransformation(fixedSize);
    SceneController controller;
    Drawing drawing;
    drawing.build(controller.scene);
    ModelScaleFactor scaleFactor("PaintTest");
    ViewGraphicsViewVX view(&controller, &scaleFactor, kViewName, true, false, false, true);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (quarterTurn)
        view.rotateView();
    else
        view.zoomToFit();
    view.scale(zoom, zoom);
    if (zoom > 1)
        view.centerOn(drawing.dragged->getPosition());

    viewPaint(view);
    if (!drag.isNull()) {
        // As a drag moves it: the marker's item, which moves the point.
        QGraphicsItem *marker = nullptr;
        for (QGraphicsItem *item : controller.scene.items())
            if (item->type() == VxGraphicsItemPoint::Type &&
                static_cast<VxGraphicsItemPoint *>(item)->getPoint() == drawing.dragged)
                marker = item;
        QVERIFY(marker);
        marker->setPos(marker->pos() + drag);
        QCOMPARE(drawing.dragged->getPosition(), marker->pos());
    }
    const quint64 fallbacksBefore = VxGraphicsItemPointSprite::fallbacks();
    const QImage ours = viewPaint(view, windowOffset);
    if (allCopied)
        QCOMPARE(VxGraphicsItemPointSprite::fallbacks() - fallbacksBefore, quint64(0));
    const QImage reference = referencePaint(view, controller.scene);
    // Enough of the drawing is in view.
    QImage empty(reference.size(), reference.format());
    empty.fill(view.viewport()->palette().color(view.viewport()->backgroundRole()));
    QVERIFY(difference(reference, empty).pixels > 500);
    const Difference d = difference(ours, reference);
    QVERIFY2(d.largest <= kTolerance,
             qPrintable(QString("largest difference %1, %2 pixels differ").arg(d.largest).arg(d.pixels)));
}

void TestViewPaint::dragStepPaintsOnce_data()
{
    QTest::addColumn<int>("shapeType"); // the element whose point is dragged
    QTest::addColumn<double>("zoom");   // after zoom to fit
    QTest::newRow("polygon corner") << int(VxGraphicsElement::PolygonType) << 1.0;
    QTest::newRow("end of a line") << int(VxGraphicsElement::LineType) << 1.0;
    QTest::newRow("control point of a spline") << int(VxGraphicsElement::SplineType) << 1.0;
    QTest::newRow("centre of a circle") << int(VxGraphicsElement::CircleType) << 1.0;
    QTest::newRow("centre of an arc") << int(VxGraphicsElement::ArcType) << 1.0;
    // Thick strokes many pixels wide, repainted only where the drag went.
    QTest::newRow("polygon corner, zoomed in") << int(VxGraphicsElement::PolygonType) << 6.0;
    QTest::newRow("control point of a spline, zoomed in") << int(VxGraphicsElement::SplineType) << 6.0;
    QTest::newRow("end of a line, zoomed in") << int(VxGraphicsElement::LineType) << 6.0;
}

void TestViewPaint::dragStepPaintsOnce()
{
    QFETCH(int, shapeType);
    QFETCH(double, zoom);
    SceneController controller;
    Drawing drawing;
    drawing.build(controller.scene);
    const VxGraphicsElementPoint *dragged = nullptr;
    for (VxGraphicsElement *e : drawing.set)
        if (e->getElementType() == shapeType && !e->getReferencedElements().isEmpty())
            dragged = static_cast<const VxGraphicsElementPoint *>(e->getReferencedElements().values().first());
    QVERIFY(dragged);
    QGraphicsItem *marker = markerOf(controller.scene, dragged);
    QVERIFY(marker);
    ModelScaleFactor scaleFactor("PaintTest");
    ViewGraphicsViewVX view(&controller, &scaleFactor, kViewName, true, false, false, true);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.zoomToFit();
    view.scale(zoom, zoom);
    if (zoom > 1)
        view.centerOn(dragged->getPosition());
    PaintCounter paints(view.viewport());
    QTRY_VERIFY(paints.count > 0);
    QVERIFY(vxtest::runUntilIdle());

    for (int step = 0; step < 3; ++step) {
        paints.count = 0;
        marker->setPos(marker->pos() + QPointF(7.5, -3.25));
        QTRY_COMPARE(paints.count, 1);
        // Whatever the paint scheduled has run.
        QVERIFY(vxtest::runUntilIdle());
        QCOMPARE(paints.count, 1);
    }
    // What the steps repainted, over the picture before them, is what a
    // whole repaint shows: nothing left behind where the shapes were.
    const QImage stepped = onScreen(view.viewport());
    view.viewport()->update();
    QVERIFY(vxtest::runUntilIdle());
    const Difference d = difference(onScreen(view.viewport()), stepped);
    QVERIFY2(d.largest <= kTolerance,
             qPrintable(QString("largest difference %1 from a whole repaint, %2 pixels differ").arg(d.largest).arg(d.pixels)));
}

enum class Change { Mirror, Delete, Drag };

void TestViewPaint::changeIsWholeAtItsFirstPaint_data()
{
    QTest::addColumn<int>("change");
    // The item cache deletes the polygon's items and makes them anew, as an edit and its undo do.
    QTest::newRow("one polygon mirrored") << int(Change::Mirror);
    QTest::newRow("one polygon taken away") << int(Change::Delete);
    QTest::newRow("a drag step") << int(Change::Drag);
}

void TestViewPaint::changeIsWholeAtItsFirstPaint()
{
    QFETCH(int, change);
    SceneController controller;
    VxGraphicsElementSet set = scatteredPolygons(1000);
    VxElementItemCache cache;
    cache.setStepItems(0);
    cache.build(&controller.scene, set, 20, 1);
    QCOMPARE(controller.scene.items().size(), 80000);
    ModelScaleFactor scaleFactor("PaintTest");
    ViewGraphicsViewVX view(&controller, &scaleFactor, kViewName, true, false, false, false);
    view.resize(900, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.zoomToFit();
    QTRY_VERIFY_WITH_TIMEOUT(view.getLastPaintStep().frameComplete, 60000);
    QVERIFY(vxtest::runUntilIdle());
    const QImage before = onScreen(view.viewport());

    VxGraphicsElementPolygon *polygon = nullptr;
    for (VxGraphicsElement *e : set)
        if (e->getElementType() == VxGraphicsElement::PolygonType) {
            polygon = static_cast<VxGraphicsElementPolygon *>(e);
            break;
        }
    QVERIFY(polygon);
    QList<VxGraphicsElementPoint *> corners;
    for (const QUuid &id : polygon->getPointIds())
        corners << static_cast<VxGraphicsElementPoint *>(set.value(id));
    FirstPaint first(view.viewport());
    QList<VxGraphicsElement *> takenAway;
    switch (Change(change)) {
    case Change::Mirror: {
        double axis = 0;
        for (const VxGraphicsElementPoint *p : qAsConst(corners))
            axis += p->getPosition().x() / corners.size();
        for (VxGraphicsElementPoint *p : qAsConst(corners))
            p->setPosition(QPointF(2 * axis - p->getPosition().x() + 25.0, p->getPosition().y()));
        cache.update(&controller.scene, set, 20, 1);
        break;
    }
    case Change::Delete:
        takenAway << polygon;
        for (VxGraphicsElementPoint *p : qAsConst(corners))
            takenAway << p;
        for (VxGraphicsElement *e : qAsConst(takenAway))
            set.remove(e->getId());
        cache.update(&controller.scene, set, 20, 1);
        break;
    case Change::Drag: {
        QGraphicsItem *marker = markerOf(controller.scene, corners.first());
        QVERIFY(marker);
        marker->setPos(marker->pos() + QPointF(60.0, -35.0));
        break;
    }
    }
    QVERIFY(vxtest::runUntilIdle());
    const QImage after = onScreen(view.viewport());
    QVERIFY(difference(before, after).pixels > 0);
    // Whole at the first paint, in that one paint.
    QVERIFY(!first.picture().isNull());
    const Difference atFirst = difference(first.picture(), after);
    QVERIFY2(atFirst.pixels == 0, qPrintable(QString("%1 pixels differ from the whole picture at the first paint, "
                                                     "of %2 paints")
                                                 .arg(atFirst.pixels)
                                                 .arg(first.paints)));
    QCOMPARE(first.paints, 1);

    // What the change repainted over the last picture is what a whole repaint shows.
    view.viewport()->update();
    QTRY_VERIFY_WITH_TIMEOUT(view.getLastPaintStep().frameComplete, 60000);
    QVERIFY(vxtest::runUntilIdle());
    const Difference againstWhole = difference(onScreen(view.viewport()), after);
    QVERIFY2(againstWhole.largest <= kTolerance, qPrintable(QString("largest difference %1, %2 pixels differ")
                                                               .arg(againstWhole.largest)
                                                               .arg(againstWhole.pixels)));

    cache.clear();
    qDeleteAll(takenAway);
    vx::deleteElementSet(set);
}

VX_REGISTER_TEST(TestViewPaint)
#include "tst_viewpaint.moc"
