// Ruler: the tick rule and its guards as pure functions, then rulers beside
// a real graphics view: labels in the export unit, zoom, the one moving
// cursor marker, and lifetimes in either order.
#include <QElapsedTimer>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/ControllerGraphicsViewVX.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/ViewRulerView.h"

namespace {

// A controller whose event handlers do nothing and whose scene is its own member, so the view
// under test shows only what the fixture adds and never redraws the scene itself.
class RulerTestController : public ControllerGraphicsViewVX {
public:
    void dragEnterEvent(QDragEnterEvent *) override {}
    void dropEvent(QDropEvent *) override {}
    void rightMouseClickReleaseEvent(QMouseEvent *, QPointF) override {}
    void redrawGraphicsScene() override {}
    QGraphicsScene *getGraphicsScene() override { return &scene; }
    // getGraphicsScene hands out this member's address, so the scene lives exactly as long as the
    // controller.
    QGraphicsScene scene;
};

// A main-window view, 800×600, with a picture-sized rectangle in it.
struct ViewFixture {
    // The scale factor model is made before the view because the view is given its raw pointer;
    // the view is built in the body because it also needs the controller's address.
    ViewFixture() : scaleFactor(std::make_unique<ModelScaleFactor>("RulerTest"))
    {
        // This gives the scene 1000 by 700 units of content, more than the 800 by 600 view shows
        // at zoom 1, so centerOn in labelsNeverCut has room to move the view.
        controller.scene.addRect(0, 0, 1000, 700);
        view = std::make_unique<ViewGraphicsViewVX>(&controller, scaleFactor.get(), "RulerTest", true, false, false,
                                                    false);
        // The view is resized before it is shown, so the first exposed paint already has the 800
        // by 600 geometry the tests measure against.
        view->resize(800, 600);
    }
    void show()
    {
        view->show();
        // Later paints, scene mapping and mouse events only give real geometry once the window is
        // mapped and exposed, which qWaitForWindowExposed waits for.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // repaint() paints at once rather than scheduling an update, so a check on the next line sees
    // the rulers as that paint left them; the tests use it to trigger a ruler redraw.
    void paint() { view->viewport()->repaint(); }
    // Maps the viewport's pixel rectangle into scene coordinates; with the pure scalings used here
    // the bounding rect is exactly the stretch of scene on screen.
    QRectF visible() const { return view->mapToScene(view->viewport()->rect()).boundingRect(); }
    void moveMouse(const QPointF &scenePos)
    {
        // mapFromScene rounds to a whole viewport pixel, so the view may see a scene position
        // slightly off the one asked for; the cursor test maps back the same way to know where the
        // marker should be.
        const QPoint p = view->mapFromScene(scenePos);
        QMouseEvent event(QEvent::MouseMove, p, view->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        // Sent directly rather than posted, so any ruler update it causes has happened when
        // moveMouse returns.
        QApplication::sendEvent(view->viewport(), &event);
    }

    // Members are destroyed in reverse order, so the view goes first, then the scale factor and
    // last the controller with its scene; the view never outlives what it was given.
    RulerTestController controller;
    std::unique_ptr<ModelScaleFactor> scaleFactor;
    std::unique_ptr<ViewGraphicsViewVX> view;
};

// One text item of a ruler, read back so that tests can check number, place and extent together.
struct Label {
    // The label text read back as a number; the helpers sort and match labels by it.
    double value;
    QPointF pos;
    // Degrees as the item reports them; vertical rulers are expected to use -90.
    double rotation;
    QString text;
    QRectF box; // in the ruler's scene
};

QList<Label> labels(const ViewRulerView &ruler)
{
    // Only text items are labels; lines, including the cursor marker, are skipped by the cast.
    QList<Label> result;
    for (QGraphicsItem *item : ruler.scene()->items(Qt::AscendingOrder))
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item))
            result.append({text->toPlainText().toDouble(), text->pos(), text->rotation(), text->toPlainText(),
                           text->sceneBoundingRect()});
    // Sorted by value, not by scene order, so neighbouring entries are neighbouring ticks and the
    // difference of two gives the step.
    std::sort(result.begin(), result.end(), [](const Label &a, const Label &b) { return a.value < b.value; });
    return result;
}

// Picks line items by pen colour: the tests expect black for ticks and red for the cursor marker.
QList<QGraphicsLineItem *> lines(const ViewRulerView &ruler, const QColor &color)
{
    QList<QGraphicsLineItem *> result;
    for (QGraphicsItem *item : ruler.scene()->items())
        if (auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item))
            if (line->pen().color() == color)
                result.append(line);
    return result;
}

// Positions along the ruler of its major ticks (the 15-pixel ones).
QList<double> majorTicks(const ViewRulerView &ruler)
{
    QList<double> result;
    for (QGraphicsLineItem *line : lines(ruler, Qt::black)) {
        const QLineF l = line->line();
        if (std::abs(l.length() - 15.0) < 1e-9)
            result.append(ruler.side() % 2 == 1 ? l.y1() : l.x1());
    }
    std::sort(result.begin(), result.end());
    return result;
}

// Every label lies wholly inside the stretch the ruler shows, with one end at
// its own tick: none is cut at an end of the ruler.
void verifyLabelsUncut(const ViewRulerView &ruler, double perUnit)
{
    const bool vertical = ruler.side() % 2 == 1;
    // The ruler's own scene rect is taken as the stretch it shows.
    const QRectF shown = ruler.sceneRect();
    const double from = vertical ? shown.top() : shown.left();
    const double to = vertical ? shown.bottom() : shown.right();
    for (const Label &l : labels(ruler)) {
        const double start = vertical ? l.box.top() : l.box.left();
        const double end = vertical ? l.box.bottom() : l.box.right();
        const QString where = QString("label %1 over [%2, %3], ruler shows [%4, %5]")
                                  .arg(l.text).arg(start).arg(end).arg(from).arg(to);
        // Both ends of the box must lie within the shown stretch, up to 1e-6 of rounding.
        QVERIFY2(start >= from - 1e-6 && end <= to + 1e-6, qPrintable(where));
        // perUnit turns a label value into a ruler position: at zoom 2 a pixel-unit label "100"
        // belongs to the tick at 200.
        const double tick = l.value * perUnit;
        // One end, not a particular one, must touch the tick, because near an end of the ruler a
        // label may be put on the other side of its tick so as not to be cut.
        QVERIFY2(std::abs(start - tick) < 1e-6 || std::abs(end - tick) < 1e-6, qPrintable(where));
    }
}

// True when step is 1, 2 or 4 times a power of ten; 5 is not accepted.
bool isNiceStep(double step)
{
    // Splits off the power of ten: for 0.04, log10 is about -1.4, floor gives -2 and the mantissa
    // is 0.04 / 0.01 = 4.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    // 10 is accepted because log10 of an exact power of ten may come out just under the integer,
    // flooring one too low and leaving a mantissa near 10 instead of 1.
    for (double m : {1.0, 2.0, 4.0, 10.0})
        if (std::abs(mantissa - m) < 1e-9 * m)
            return true;
    return false;
}

} // namespace

class TestRuler : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init before every test function, so each one starts from a cleared settings store
    // and no export unit stored by an earlier test carries over.
    void init() { vxtest::clearSettingsStore(); }

    void ticks_data();
    void ticks();
    void ticksCoverAnyRange();
    void guardsEndPromptly_data();
    void guardsEndPromptly();
    void minorTicks_data();
    void minorTicks();
    void labelFormat_data();
    void labelFormat();
    void thickness();

    void emptyUntilTheViewShowsSomething();
    void horizontalRulerFollowsViewAndZoom();
    void verticalRulerReadsUpwards();
    void unitChangeRelabels();
    void labelsNeverCut_data();
    void labelsNeverCut();
    void cursorMarkerIsOneMovingLine();
    void eitherMayDieFirst();
};

void TestRuler::ticks_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");

    // The step is the largest of 1, 2 or 4 times a power of ten not above (high - low) / count:
    // 1000 / 5 = 200 gives 200, 549.8 / 7 ≈ 78.5 gives 40, 0.3 / 5 = 0.06 gives 0.04, 12 / 3 = 4
    // gives 4.
    QTest::newRow("0..1000 by 5") << 0.0 << 1000.0 << 5
                                  << QStringList{"0", "200", "400", "600", "800", "1000", "1200"};
    QTest::newRow("-37.5..512.3 by 7") << -37.5 << 512.3 << 7
                                       << QStringList{"-40", "0",   "40",  "80",  "120", "160", "200", "240",
                                                      "280", "320", "360", "400", "440", "480", "520"};
    QTest::newRow("0..0.3 by 5") << 0.0 << 0.3 << 5
                                 << QStringList{"0", "0.04", "0.08", "0.12", "0.16", "0.2", "0.24", "0.28", "0.32"};
    // Far from the origin the walk starts at the first visible tick.
    QTest::newRow("far from zero") << 100000.0 << 100010.0 << 5
                                   << QStringList{"99998",  "100000", "100002", "100004",
                                                  "100006", "100008", "100010", "100012"};
    // 830 / 4 = 207.5 gives a step of 200; the walk starts at -1000, below low, and ends at 0,
    // above high.
    QTest::newRow("all negative") << -950.0 << -120.0 << 4
                                  << QStringList{"-1000", "-800", "-600", "-400", "-200", "0"};
    QTest::newRow("just above zero") << 3.0 << 15.0 << 3 << QStringList{"0", "4", "8", "12", "16"};
}

void TestRuler::ticks()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, count);
    QFETCH(QStringList, expected);

    QStringList texts;
    // The values are compared as label texts, so sums like 0.04 × 3 that carry rounding noise
    // still match the plain decimal the user would see.
    for (double v : ViewRulerView::calculateTicks(low, high, count))
        texts.append(ViewRulerView::tickLabel(v));
    QCOMPARE(texts, expected);
}

void TestRuler::ticksCoverAnyRange()
{
    // A fixed seed makes the 5000 cases the same on every run, so a failure can be reproduced from
    // the printed bounds.
    QRandomGenerator random(20261214);
    for (int i = 0; i < 5000; ++i) {
        // bounded(13.0) lies in [0, 13), so magnitudes range continuously from 1e-6 up to just
        // under 1e7.
        const double magnitude = std::pow(10.0, -6.0 + random.bounded(13.0));
        // Low is within one magnitude of zero on either side; every seventh case multiplies it by
        // 1000, putting the range far from zero compared with its width.
        const double low = (random.bounded(2.0) - 1.0) * magnitude * (i % 7 == 0 ? 1000.0 : 1.0);
        // The width is at least a thousandth of the magnitude and below about five times it, so
        // the ratio of width to count varies over several decades.
        const double width = magnitude * (0.001 + random.bounded(5.0));
        const double high = low + width;
        // Counts run from 1 to 20.
        const int count = 1 + random.bounded(20);
        const QList<double> ticks = ViewRulerView::calculateTicks(low, high, count);
        // Bounds are printed with 17 significant digits, enough to recreate the exact doubles of a
        // failing case.
        const QString where = QString("low %1 high %2 count %3").arg(low, 0, 'g', 17).arg(high, 0, 'g', 17).arg(count);
        QVERIFY2(ticks.size() >= 2, qPrintable(where));
        // The step is read from the first two ticks; the loop below checks that every other gap
        // agrees with it.
        const double step = ticks[1] - ticks[0];
        QVERIFY2(isNiceStep(step), qPrintable(where + " step " + QString::number(step)));
        QVERIFY2(ticks.first() <= low, qPrintable(where));
        QVERIFY2(ticks.last() >= high, qPrintable(where));
        // Tolerance relative to the step, so very small and very large ranges are judged alike.
        const double slack = step * 1e-9;
        for (int k = 0; k < ticks.size(); ++k) {
            // No tick lies more than one step beyond either end of the range.
            QVERIFY2(ticks[k] >= low - step - slack && ticks[k] <= high + step + slack, qPrintable(where));
            if (k > 0)
                QVERIFY2(std::abs(ticks[k] - ticks[k - 1] - step) <= slack + 1e-12 * std::abs(ticks[k]),
                         qPrintable(where));
        }
    }
}

void TestRuler::guardsEndPromptly_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("scaleFactor");
    QTest::addColumn<double>("unitFactor");
    QTest::addColumn<double>("extent");
    QTest::addColumn<bool>("drawable");

    // A normal row: scale factor 0.05 over unit factor 0.1 across 1000 pixels gives a range from 5
    // to 505.
    QTest::newRow("normal") << 0.05 << 0.1 << 1000.0 << true;
    QTest::newRow("factor -1") << -1.0 << 1.0 << 1000.0 << false;
    QTest::newRow("factor 0") << 0.0 << 1.0 << 1000.0 << false;
    QTest::newRow("factor NaN") << nan << 1.0 << 1000.0 << false;
    QTest::newRow("factor inf") << inf << 1.0 << 1000.0 << false;
    QTest::newRow("unit factor 0") << 1.0 << 0.0 << 1000.0 << false;
    QTest::newRow("unit factor NaN") << 1.0 << nan << 1000.0 << false;
    QTest::newRow("zero extent") << 1.0 << 1.0 << 0.0 << false;
    QTest::newRow("negative extent") << 1.0 << 1.0 << -5.0 << false;
    // 1e-300 × 10 / 1e300 underflows to zero, as does the upper bound, so the range is empty
    // although every input is finite and positive.
    QTest::newRow("tiny factor over huge unit") << 1e-300 << 1e300 << 1000.0 << false;
}

void TestRuler::guardsEndPromptly()
{
    QFETCH(double, scaleFactor);
    QFETCH(double, unitFactor);
    QFETCH(double, extent);
    QFETCH(bool, drawable);

    QElapsedTimer timer;
    timer.start();
    // The timer starts before the first call, so the bound at the end covers every call below.
    QCOMPARE(ViewRulerView::isDrawable(scaleFactor, unitFactor, extent), drawable);
    // What an unguarded redraw would compute from these values.
    const double low = scaleFactor * 10.0 / unitFactor;
    const double high = scaleFactor * (10.0 + extent) / unitFactor;
    const QList<double> ticks = ViewRulerView::calculateTicks(low, high, 5);
    // roundToNiceStep of the range is positive on exactly the rows isDrawable accepts, so the two
    // guards agree.
    QCOMPARE(ViewRulerView::roundToNiceStep(high - low, 5) > 0.0, drawable);
    if (!drawable)
        QVERIFY(ticks.isEmpty());
    // Zero, negative and the smallest positive denormal width all give a step of 0, which the
    // drawing code is then expected to refuse.
    QVERIFY(ViewRulerView::roundToNiceStep(0.0, 5) == 0.0);
    QVERIFY(ViewRulerView::roundToNiceStep(-1.0, 5) == 0.0);
    QVERIFY(ViewRulerView::roundToNiceStep(std::numeric_limits<double>::denorm_min(), 5) == 0.0);
    // An empty range, a reversed range and a count of zero each give no ticks at all.
    QVERIFY(ViewRulerView::calculateTicks(5.0, 5.0, 5).isEmpty());
    QVERIFY(ViewRulerView::calculateTicks(1.0, 0.0, 5).isEmpty());
    QVERIFY(ViewRulerView::calculateTicks(0.0, 1.0, 0).isEmpty());
    // Beyond the resolution of a double: no stall, whatever comes out.
    ViewRulerView::calculateTicks(1e17, 1e17 + 64, 5);
    ViewRulerView::calculateTicks(-1e300, 1e300, 5);
    // A bound that only a runaway loop misses, however loaded the computer.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
}

void TestRuler::minorTicks_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("minor");
    // Steps with mantissa 1 get 9 minor ticks (tenths), mantissa 2 gets 1 (halves), mantissa 4
    // gets 3 (quarters).
    QTest::newRow("1") << 1.0 << 9;
    QTest::newRow("2") << 2.0 << 1;
    QTest::newRow("4") << 4.0 << 3;
    QTest::newRow("10") << 10.0 << 9;
    QTest::newRow("20") << 20.0 << 1;
    QTest::newRow("40") << 40.0 << 3;
    QTest::newRow("0.04") << 0.04 << 3;
    // Steps a rounding error away from 2 must still be classed as 2; 0.3 - 0.1 is
    // 0.19999999999999998.
    QTest::newRow("2 plus rounding noise") << 2.0000000000000004 << 1;
    QTest::newRow("0.2 from a difference") << (0.3 - 0.1) << 1;
    // Zero and NaN steps give no minor ticks.
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestRuler::minorTicks()
{
    QFETCH(double, step);
    QFETCH(int, minor);
    QCOMPARE(ViewRulerView::minorTickCount(step), minor);
}

void TestRuler::labelFormat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounding noise") << "en" << 0.30000000000000004 << "0.3";
    // The expected texts are what 'g' formatting to six significant digits gives: 123456 stays
    // plain, 1.5e6 takes an exponent.
    QTest::newRow("million and a half") << "en" << 1.5e6 << "1.5e+06";
    QTest::newRow("negative") << "en" << -40.0 << "-40";
    QTest::newRow("six digits") << "en" << 123456.0 << "123456";
    // The user's decimal separator, and no group separator between ticks.
    QTest::newRow("German fraction") << "de" << 2.5 << "2,5";
    QTest::newRow("German six digits") << "de" << 123456.0 << "123456";
}

void TestRuler::labelFormat()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, text);
    // A default-constructed QLocale is the current default, kept here so it can be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QString shown = ViewRulerView::tickLabel(value);
    // The default is restored before QCOMPARE, because a failing QCOMPARE returns from the
    // function and would leave the locale set for the tests after it.
    QLocale::setDefault(before);
    QCOMPARE(shown, text);
}

void TestRuler::thickness()
{
    // Screens up to 1080 pixels high get a 20-pixel ruler; anything taller gets 30.
    QCOMPARE(ViewRulerView::rulerThickness(1080), 20);
    QCOMPARE(ViewRulerView::rulerThickness(1081), 30);
    QCOMPARE(ViewRulerView::rulerThickness(2160), 30);
    QCOMPARE(ViewRulerView::rulerThickness(600), 20);

    // Widgets made here are sized for the primary screen, so the expected thickness is computed
    // from its height.
    const int expected = ViewRulerView::rulerThickness(QGuiApplication::primaryScreen()->geometry().height());
    for (int side = 1; side <= 4; ++side) {
        // A ruler can be built without a scale factor or a view; it then has a scene but no items.
        ViewRulerView ruler(nullptr, nullptr, side);
        // Vertical rulers fix their width to the thickness, horizontal ones their height.
        if (side % 2 == 1) {
            QCOMPARE(ruler.minimumWidth(), expected);
            QCOMPARE(ruler.maximumWidth(), expected);
        } else {
            QCOMPARE(ruler.minimumHeight(), expected);
            QCOMPARE(ruler.maximumHeight(), expected);
        }
        QCOMPARE(ruler.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(ruler.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(ruler.scene());
        QVERIFY(ruler.scene()->items().isEmpty());
    }
}

void TestRuler::emptyUntilTheViewShowsSomething()
{
    ViewFixture f;
    ViewRulerView top(f.scaleFactor.get(), f.view.get(), 2);
    ViewRulerView left(f.scaleFactor.get(), f.view.get(), 1);
    // A mouse move and a unit change before the first paint draw nothing either.
    f.moveMouse(QPointF(10, 10));
    f.scaleFactor->setExportUnit(1);
    QVERIFY(top.scene()->items().isEmpty());
    QVERIFY(left.scene()->items().isEmpty());

    f.show();
    f.paint();
    // One shown paint is enough for both rulers to carry labels.
    QVERIFY(!labels(top).isEmpty());
    QVERIFY(!labels(left).isEmpty());
}

void TestRuler::horizontalRulerFollowsViewAndZoom()
{
    ViewFixture f;
    ViewRulerView top(f.scaleFactor.get(), f.view.get(), 2);
    ViewRulerView bottom(f.scaleFactor.get(), f.view.get(), 4);
    f.show();

    for (double zoom : {1.0, 2.5}) {
        // The ruler's scene is in zoomed pixels: a scene coordinate x of the view appears at x ×
        // zoom on the ruler.
        f.view->setTransform(QTransform::fromScale(zoom, zoom));
        f.paint();
        const QRectF visible = f.visible();
        for (ViewRulerView *ruler : {&top, &bottom}) {
            const int H = ruler->height();
            const QList<Label> ls = labels(*ruler);
            QVERIFY2(ls.size() >= 3, qPrintable(QString::number(ls.size())));
            // The major ticks reach beyond both ends of the view.
            const QList<double> majors = majorTicks(*ruler);
            // One pixel of slack for the rounding between view pixels and scene coordinates.
            QVERIFY(majors.first() <= visible.left() * zoom + 1);
            QVERIFY(majors.last() >= visible.right() * zoom - 1);
            // Pixel unit, factor 1: a label stands at its own scene coordinate, zoomed.
            verifyLabelsUncut(*ruler, zoom);
            for (const Label &l : ls) {
                // Exact comparison: a label's value times the zoom is exactly the position of one
                // of the major ticks.
                QVERIFY(majors.contains(l.value * zoom));
                // A label's top-left corner sits at the ruler's upper edge: -H for the top ruler,
                // whose scene extends upward from 0, and 0 for the bottom one.
                QCOMPARE(l.pos.y(), ruler->side() == 2 ? -double(H) : 0.0);
            }
            const double step = ls[1].value - ls[0].value;
            const int minor = ViewRulerView::minorTickCount(step);
            // Each major tick brings the same number of minor ticks, the one minorTickCount gives
            // for this step, so the black lines total majors × (1 + minor).
            QCOMPARE(lines(*ruler, Qt::black).size(), majors.size() * (1 + minor));
            // Ticks grow away from the view: up for the top ruler, down for the bottom one.
            for (QGraphicsLineItem *line : lines(*ruler, Qt::black)) {
                QCOMPARE(line->line().x1(), line->line().x2());
                QVERIFY(ruler->side() == 2 ? line->line().y2() < 0 : line->line().y2() > 0);
            }
            // The ruler shows exactly the stretch the view shows.
            const QRectF shown = ruler->sceneRect();
            // Two zoomed pixels of tolerance on both the start and the width.
            QVERIFY(std::abs(shown.left() - visible.left() * zoom) <= zoom * 2);
            QVERIFY(std::abs(shown.width() - visible.width() * zoom) <= zoom * 2);
            QCOMPARE(shown.height(), double(H));
        }
    }
}

void TestRuler::verticalRulerReadsUpwards()
{
    ViewFixture f;
    ViewRulerView left(f.scaleFactor.get(), f.view.get(), 1);
    ViewRulerView right(f.scaleFactor.get(), f.view.get(), 3);
    f.show();
    // Only y is scaled, so the vertical rulers must use 1.5 while x stays at 1.
    f.view->setTransform(QTransform::fromScale(1.0, 1.5));
    f.paint();
    const QRectF visible = f.visible();

    for (ViewRulerView *ruler : {&left, &right}) {
        const QList<Label> ls = labels(*ruler);
        QVERIFY(ls.size() >= 3);
        const QList<double> majors = majorTicks(*ruler);
        QVERIFY(majors.first() <= visible.top() * 1.5 + 1);
        QVERIFY(majors.last() >= visible.bottom() * 1.5 - 1);
        verifyLabelsUncut(*ruler, 1.5);
        for (const Label &l : ls) {
            // -90 degrees turns the text so it reads from bottom to top.
            QCOMPARE(l.rotation, -90.0);
            // The left ruler's scene extends to negative x, so its labels start at -width; the
            // right ruler's start at 0.
            QCOMPARE(l.pos.x(), ruler->side() == 1 ? -double(ruler->width()) : 0.0);
            // Reads upwards: its first letter is at the lower end of its box.
            QCOMPARE(l.pos.y(), l.box.bottom());
        }
        // Away from the ends a label ends at its tick, below it.
        const Label &middle = ls[ls.size() / 2];
        // Its top, the end of the upward text, is at the tick, so the label lies below it in scene
        // coordinates.
        QCOMPARE(middle.box.top(), middle.value * 1.5);
        for (QGraphicsLineItem *line : lines(*ruler, Qt::black)) {
            QCOMPARE(line->line().y1(), line->line().y2());
            QVERIFY(ruler->side() == 1 ? line->line().x2() < 0 : line->line().x2() > 0);
        }
        // The shown stretch starts about one pixel above the zoomed top of the view, with three
        // pixels of tolerance.
        QVERIFY(std::abs(ruler->sceneRect().top() - (visible.top() * 1.5 - 1)) <= 3);
    }
}

void TestRuler::unitChangeRelabels()
{
    ViewFixture f;
    ViewRulerView top(f.scaleFactor.get(), f.view.get(), 2);
    f.show();
    // With factor 0.05 in the pixel unit, scene coordinate 100 must read 5.
    f.scaleFactor->setScaleFactor(0.05);
    f.paint();

    // value = factor × scene coordinate ÷ unit factor, at the label's tick
    // (the end of its box that lies on a major tick).
    const auto readingAt100 = [&] {
        QList<Label> ls = labels(top);
        // The label with the largest absolute value is used, so the label 0, whose tick at 0 would
        // give 0 / 0, is never the one read.
        std::sort(ls.begin(), ls.end(), [](const Label &a, const Label &b) { return std::abs(a.value) < std::abs(b.value); });
        const Label &outer = ls.last();
        // Whichever end of the box lies on a major tick is the tick; near a ruler end the label
        // may be on either side of it.
        const double tick = majorTicks(top).contains(outer.box.left()) ? outer.box.left() : outer.box.right();
        // Dividing by the zoom turns the tick back into a scene coordinate; the ratio value /
        // coordinate is the reading per unit, scaled to 100.
        return 100.0 * outer.value / (tick / f.view->transform().m11());
    };
    const QList<Label> pixel = labels(top);
    QVERIFY(pixel.size() >= 3);
    QCOMPARE(readingAt100(), 5.0);

    f.scaleFactor->setExportUnit(1); // Millimeter: relabelled at once, without a paint
    const QList<Label> millimetre = labels(top);
    QVERIFY(millimetre.size() >= 3);
    // Unit 1 makes the same coordinate read ten times as much: 5 becomes 50.
    QCOMPARE(readingAt100(), 50.0);
    // Ten times the range: the step is chosen anew, not the labels multiplied.
    QCOMPARE(millimetre[1].value - millimetre[0].value, 10 * (pixel[1].value - pixel[0].value));
    QCOMPARE(millimetre.size(), pixel.size());
}

void TestRuler::labelsNeverCut_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("farEnd");
    QTest::addColumn<double>("zoom");
    QTest::newRow("top, tick left of 0 just outside") << 2 << false << 1.0;
    QTest::newRow("top, zoomed, tick left of 0 just outside") << 2 << false << 3.0;
    QTest::newRow("bottom, tick just inside the right end") << 4 << true << 1.0;
    QTest::newRow("left, tick above 0 just outside") << 1 << false << 1.0;
    QTest::newRow("right, tick just inside the lower end") << 3 << true << 2.0;
}

void TestRuler::labelsNeverCut()
{
    QFETCH(int, side);
    QFETCH(bool, farEnd);
    QFETCH(double, zoom);
    // Odd sides are vertical, as in majorTicks.
    const bool vertical = side % 2 == 1;
    ViewFixture f;
    ViewRulerView ruler(f.scaleFactor.get(), f.view.get(), side);
    f.show();
    f.view->setTransform(QTransform::fromScale(zoom, zoom));
    f.paint();

    // The step the ruler uses here, read from two neighbouring labels.
    const QList<Label> first = labels(ruler);
    QVERIFY(first.size() >= 3);
    // The step is the difference of two neighbouring labels' values, in the ruler's unit, which
    // here is view scene units.
    const double step = first[2].value - first[1].value;
    QVERIFY(step > 0);
    const QRectF visible = f.visible();
    // The length of scene the view shows along this ruler, used to place its centre.
    const double extent = vertical ? visible.height() : visible.width();

    // Move the view so that an end of it lies 3 screen pixels after a tick:
    // at the start, the negative tick next to 0 is then just off the ruler;
    // at the far end, the tick 2 steps on is just on it, with no room after it.
    const double tick = farEnd ? 2 * step : -step;
    // 3 / zoom scene units are 3 screen pixels at this zoom.
    const double edge = tick + 3 / zoom;
    // The centre is half the shown length before the edge for the far end and half after it for
    // the start, so that end of the view lands on the edge.
    const double centre = farEnd ? edge - extent / 2 : edge + extent / 2;
    for (int i = 0; i < 3; ++i) {
        f.view->centerOn(vertical ? QPointF(visible.center().x(), centre) : QPointF(centre, visible.center().y()));
        f.paint();
    }
    const QRectF now = f.visible();
    const double nowEdge = farEnd ? (vertical ? now.bottom() : now.right()) : (vertical ? now.top() : now.left());
    // The edge must land within 2 screen pixels of where it was asked, so the tick is still
    // between 1 and 5 pixels from the ruler's end.
    QVERIFY2(std::abs(nowEdge - edge) < 2 / zoom, qPrintable(QString("%1 vs %2").arg(nowEdge).arg(edge)));

    verifyLabelsUncut(ruler, zoom);
    const QList<Label> ls = labels(ruler);
    QStringList shown;
    for (const Label &l : ls)
        shown << l.text;
    // 0 keeps its label; a label is never shown without its sign.
    QVERIFY2(shown.contains("0"), qPrintable(shown.join(' ')));
    for (const Label &l : ls)
        QVERIFY2(l.value >= 0 || l.text.startsWith('-'), qPrintable(l.text));
    if (farEnd) {
        // The tick is on the ruler, so its label is too, before it.
        auto it = std::find_if(ls.begin(), ls.end(), [&](const Label &l) { return l.value == tick; });
        QVERIFY2(it != ls.end(), qPrintable(shown.join(' ')));
        // The right or bottom of the box is at the tick: with no room after the tick the label is
        // placed before it.
        QCOMPARE(vertical ? it->box.bottom() : it->box.right(), tick * zoom);
    } else {
        // The tick is off the ruler: its label would be cut, so it is left out.
        QVERIFY2(!shown.contains(ViewRulerView::tickLabel(tick)), qPrintable(shown.join(' ')));
    }
}

void TestRuler::cursorMarkerIsOneMovingLine()
{
    ViewFixture f;
    ViewRulerView top(f.scaleFactor.get(), f.view.get(), 2);
    ViewRulerView left(f.scaleFactor.get(), f.view.get(), 1);
    f.show();
    f.view->setTransform(QTransform::fromScale(2.0, 2.0));
    f.paint();
    // Item counts after a paint are the baseline; the marker must add exactly one item.
    const int topItems = top.scene()->items().size();
    const int leftItems = left.scene()->items().size();
    const QList<Label> topLabels = labels(top);

    for (int i = 0; i < 50; ++i)
        f.moveMouse(QPointF(50 + i, 40 + i));
    QCOMPARE(top.scene()->items().size(), topItems + 1);
    QCOMPARE(left.scene()->items().size(), leftItems + 1);
    // Every tick of the redraw is still there.
    QCOMPARE(labels(top).size(), topLabels.size());

    // The marker is drawn where the view sees the last move, after rounding to a viewport pixel,
    // not at (99, 89) itself.
    const QPointF last = f.view->mapToScene(f.view->mapFromScene(QPointF(99, 89)));
    const QList<QGraphicsLineItem *> topMarker = lines(top, Qt::red);
    QCOMPARE(topMarker.size(), 1);
    QCOMPARE(topMarker.first()->pen().width(), 2);
    // At zoom 2 the top marker is a vertical line at twice the scene x, from the view-side edge 0
    // out to -15.
    QCOMPARE(topMarker.first()->line(), QLineF(last.x() * 2, 0, last.x() * 2, -15));
    // A positive z keeps the marker drawn above the ticks.
    QVERIFY(topMarker.first()->zValue() > 0);
    const QList<QGraphicsLineItem *> leftMarker = lines(left, Qt::red);
    QCOMPARE(leftMarker.size(), 1);
    // On the left ruler the marker is horizontal, at twice the scene y, also from 0 to -15.
    QCOMPARE(leftMarker.first()->line(), QLineF(0, last.y() * 2, -15, last.y() * 2));

    // A redraw clears the marker; the next move brings one back.
    f.paint();
    QCOMPARE(lines(top, Qt::red).size(), 0);
    // The item count is back to the baseline, so the redraw rebuilt the ticks and kept no second
    // marker.
    QCOMPARE(top.scene()->items().size(), topItems);
    f.moveMouse(QPointF(70, 70));
    // Two moves again give one marker.
    f.moveMouse(QPointF(71, 71));
    QCOMPARE(lines(top, Qt::red).size(), 1);
    QCOMPARE(top.scene()->items().size(), topItems + 1);
}

void TestRuler::eitherMayDieFirst()
{
    {
        ViewFixture f;
        auto ruler = std::make_unique<ViewRulerView>(f.scaleFactor.get(), f.view.get(), 2);
        f.show();
        f.paint();
        // The ruler dies first; the calls below must not reach it, and the block passes if they do
        // not crash.
        ruler.reset();
        // The view and the scale factor go on publishing to nobody.
        f.paint();
        f.moveMouse(QPointF(20, 20));
        f.scaleFactor->setExportUnit(2);
    }
    {
        // On the heap so it can be destroyed before the ruler declared after it, reversing the
        // usual order.
        auto f = std::make_unique<ViewFixture>();
        ViewRulerView ruler(f->scaleFactor.get(), f->view.get(), 3);
        f->show();
        f->paint();
        QVERIFY(!labels(ruler).isEmpty());
        f.reset();
        // Without its view the ruler draws nothing.
        ruler.updateRuler();
        QVERIFY(ruler.scene()->items().isEmpty());
        // Drawing a marker without a view adds nothing.
        ruler.drawCursorMarker(QPointF(5, 5));
        QVERIFY(ruler.scene()->items().isEmpty());
    }
}

VX_REGISTER_TEST(TestRuler)
#include "tst_ruler.moc"
