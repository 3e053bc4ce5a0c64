// The contour detection: settings, geometry of the detected polygons,
// retrieval modes and approximation, which setters detect again, manual
// sending, the options republication, inputs OpenCV cannot take, and that
// element sets are freed once no stream holds them.
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "AllocationFaults.h"
#include "DeletionWatcher.h"
#include "FilterProbe.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsItemInactivePoint.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "options/ControllerOptions.h"

using Op = OpRasToVecFindAndApproxContours;
using Setter = std::function<void(Op &)>;
using vxtest::DeletionWatcher;

namespace {

// Counts what the operator publishes on its two streams, forgetting the
// current values handed out on subscribing.
struct SetProbe {
    // Publications counted from the end of the constructor on; the last constructor line drops
    // whatever the two subscriptions handed out at once, but lastDetected and lastSent keep those
    // values until the next publication.
    int detected = 0;
    int sent = 0;
    VxGraphicsElementSet lastDetected;
    VxGraphicsElementSet lastSent;
    explicit SetProbe(const Op &op)
    {
        op.getObservableOutput().subscribe([this](const VxGraphicsElementSet &s) {
            ++detected;
            lastDetected = s;
        });
        op.getObservableSentOutput().subscribe([this](const VxGraphicsElementSet &s) {
            ++sent;
            lastSent = s;
        });
        detected = sent = 0;
    }
};

using Polygon = QVector<QPoint>;

// The polygons of a set, each with its vertices in the polygon's order,
// rotated to start at its smallest vertex; the polygons sorted.
QVector<Polygon> polygonsOf(const VxGraphicsElementSet &set)
{
    // Orders points by x, then y. It picks the vertex each polygon is rotated to start at, and it
    // sorts whole polygons lexicographically. For the drawn rectangle, (10, 10) comes before (10,
    // 19), (29, 10) and (29, 19).
    const auto less = [](const QPoint &a, const QPoint &b) { return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y()); };
    QVector<Polygon> polygons;
    for (VxGraphicsElement *e : set) {
        // Points are elements of the same set; only polygons become entries, and their vertices
        // are reached through the ids the polygon lists.
        if (e->getElementType() != VxGraphicsElement::PolygonType)
            continue;
        Polygon polygon;
        // Each vertex is looked up in the same set by id, so the set must hold the polygon's
        // points.
        for (const QUuid &id : static_cast<VxGraphicsElementPolygon *>(e)->getPointIds()) {
            auto *point = static_cast<VxGraphicsElementPoint *>(set.value(id));
            polygon << point->getPosition().toPoint();
        }
        // Rotation keeps the cyclic order and direction the operator produced; only the starting
        // vertex changes. For example, {11, 10}, {29, 11}, {28, 19}, {10, 18} becomes {10, 18},
        // {11, 10}, {29, 11}, {28, 19}.
        std::rotate(polygon.begin(), std::min_element(polygon.begin(), polygon.end(), less), polygon.end());
        polygons << polygon;
    }
    // Sorting makes the result independent of the set's iteration order, so the expected polygons
    // can be listed in any fixed order.
    std::sort(polygons.begin(), polygons.end(), [&](const Polygon &a, const Polygon &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
    });
    return polygons;
}

// A black 8-bit, three-channel picture, 50 wide and 40 high by default, handed to the callback to
// draw on.
cv::Mat blackWith(std::function<void(cv::Mat &)> draw, cv::Size size = cv::Size(50, 40))
{
    cv::Mat m(size, CV_8UC3, cv::Scalar::all(0));
    draw(m);
    return m;
}

cv::Mat filledRectangle()
{
    // The filled rectangle covers pixels 10 to 29 across and 10 to 19 down, both ends included.
    // Its outer contour therefore has exactly those corners.
    return blackWith([](cv::Mat &m) { cv::rectangle(m, {10, 10}, {29, 19}, cv::Scalar::all(255), cv::FILLED); });
}

cv::Mat filledCircle()
{
    // The circle is centred in a 100 by 100 picture with a radius of 40, so it touches no edge.
    return blackWith([](cv::Mat &m) { cv::circle(m, {50, 50}, 40, cv::Scalar::all(255), cv::FILLED); }, {100, 100});
}

void storeSetting(const QString &key, const QVariant &value)
{
    // Written straight to the store, so an operator constructed afterwards loads it in its
    // constructor.
    QSettings(vx::kOrganisation, vx::kApplication).setValue(key, value);
}

} // namespace

// These types are used in addColumn and QFETCH, which need them registered as metatypes.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(QVector<Polygon>)
Q_DECLARE_METATYPE(Setter)

class TestContours : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function, once per data row. Tests that need a stored
    // value write it after this, before constructing the operator.
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void geometry_data();
    void geometry();
    void approximation_data();
    void approximation();
    void closedFlagSteersOnlyTheApproximation();
    void polygonElements();
    void setterRules_data();
    void setterRules();
    void manualSending();
    void inactiveSendsAnEmptySet();
    void optionsRepublishTheSameSet();
    void inputsOpenCvCannotTake_data();
    void inputsOpenCvCannotTake();
    void addToSceneDrawsStaticItems();
    void setsAreFreedOnceNoStreamHoldsThem();
    void nestedDetectionFreesNothingStillBeingDelivered();
};

void TestContours::settingsKeys()
{
    using K = vxtest::SettingsKey<Op>;
    // Each row gives the exact key, the value expected with an empty store, another value to
    // store, and the getter it must reach.
    vxtest::checkSettingsKeys<Op>(
        "FindAndApproxContours_1",
        {K{"FindAndApproxContoursActive", true, false, [](const Op &o) { return o.isActive(); }},
         K{"FindAndApproxContoursRetrievalModeV2_0_3", 1, 0, [](const Op &o) { return o.getRetrievalMode(); }},
         K{"FindAndApproxContoursApproximationMethod", 3, 1, [](const Op &o) { return o.getApproximationMethod(); }},
         K{"FindAndApproxContoursEpsilon", 3.0, 7.5, [](const Op &o) { return o.getEpsilon(); }},
         K{"FindAndApproxContoursClosed", true, false, [](const Op &o) { return o.isClosed(); }},
         K{"FindAndApproxContours_LineThicknessForAllContours", 1.0, 2.5,
           [](const Op &o) { return o.getLineThickness(); }},
         K{"FindAndApproxContoursColorForAllContoursRed", 255, 10, [](const Op &o) { return o.getLineColor().red(); }},
         K{"FindAndApproxContoursColorForAllContoursGreen", 0, 20,
           [](const Op &o) { return o.getLineColor().green(); }},
         K{"FindAndApproxContoursColorForAllContoursBlue", 0, 30, [](const Op &o) { return o.getLineColor().blue(); }},
         K{"OutputBehaviorSendManually", false, true, [](const Op &o) { return o.isSendManually(); }}});

    // The colour is opaque whatever is stored; integer numbers are read as doubles.
    storeSetting("FindAndApproxContoursEpsilon", 4);
    // The store still holds the other values written back by checkSettingsKeys, so the colour here
    // is 10, 20, 30, and no alpha is stored. Only epsilon was overwritten, with an integer.
    Op op("FindAndApproxContours_1");
    QCOMPARE(op.getLineColor().alpha(), 255);
    QCOMPARE(op.getEpsilon(), 4.0);
}

void TestContours::geometry_data()
{
    QTest::addColumn<cv::Mat>("image");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<Polygon>>("expected");

    const Polygon rectangle{{10, 10}, {10, 19}, {29, 19}, {29, 10}};
    // The retrieval mode index: 0 reports outer borders only, 1 inner borders as well. A filled
    // rectangle has no hole, so both give the one polygon.
    QTest::newRow("filled rectangle, outer") << filledRectangle() << 0 << QVector<Polygon>{rectangle};
    QTest::newRow("filled rectangle, all") << filledRectangle() << 1 << QVector<Polygon>{rectangle};

    const cv::Mat outline =
        blackWith([](cv::Mat &m) { cv::rectangle(m, {10, 10}, {29, 19}, cv::Scalar::all(255), 1); });
    QTest::newRow("outline, outer") << outline << 0 << QVector<Polygon>{rectangle};
    // A one-pixel outline has a hole. With mode 1 its inner border is a second polygon whose
    // corners sit one pixel off the outer ones, already listed from its smallest vertex (10, 18).
    QTest::newRow("outline, all: outer and inner border")
        << outline << 1 << QVector<Polygon>{rectangle, Polygon{{10, 18}, {11, 10}, {29, 11}, {28, 19}}};

    // Black parts on white paper: the paper's border, and a hole per part.
    const cv::Mat paper = [] {
        // White paper, 80 wide and 60 high, so its border runs from 0 to 79 and from 0 to 59.
        cv::Mat m(60, 80, CV_8UC3, cv::Scalar::all(255));
        cv::rectangle(m, {10, 10}, {29, 19}, cv::Scalar::all(0), cv::FILLED);
        cv::rectangle(m, {40, 30}, {69, 49}, cv::Scalar::all(0), cv::FILLED);
        return m;
    }();
    const Polygon border{{0, 0}, {0, 59}, {79, 59}, {79, 0}};
    // In mode 0 only the paper's border is reported, because the black rectangles are holes in it.
    QTest::newRow("white paper with black parts, outer") << paper << 0 << QVector<Polygon>{border};
    // Each hole is traced just outside its black rectangle. The part at 10..29 by 10..19 gives
    // corners 9, 10, 29 and 30 in x and 9, 10, 19 and 20 in y.
    QTest::newRow("white paper with black parts, all")
        << paper << 1
        << QVector<Polygon>{border, Polygon{{9, 19}, {10, 9}, {30, 10}, {29, 20}},
                            Polygon{{39, 49}, {40, 29}, {70, 30}, {69, 50}}};

    // Shapes without area give no polygon at all, like the circle approximated below a triangle in
    // approximation_data.
    const cv::Mat speck = blackWith([](cv::Mat &m) { cv::line(m, {5, 5}, {6, 5}, cv::Scalar::all(255)); });
    QTest::newRow("two-pixel speck") << speck << 1 << QVector<Polygon>{};
    const cv::Mat hair = blackWith([](cv::Mat &m) { cv::line(m, {5, 5}, {40, 5}, cv::Scalar::all(255)); });
    QTest::newRow("straight hair line") << hair << 1 << QVector<Polygon>{};
    QTest::newRow("black picture") << cv::Mat(20, 20, CV_8UC3, cv::Scalar::all(0)) << 1 << QVector<Polygon>{};

    // A four-channel picture gives the same rectangle as its three-channel source.
    cv::Mat bgra;
    cv::cvtColor(filledRectangle(), bgra, cv::COLOR_BGR2BGRA);
    QTest::newRow("four channels") << bgra << 0 << QVector<Polygon>{rectangle};
}

void TestContours::geometry()
{
    QFETCH(cv::Mat, image);
    QFETCH(int, mode);
    QFETCH(QVector<Polygon>, expected);
    Op op("FindAndApproxContours_1");
    // setInput runs the detection at once, so getOutput right afterwards holds its result.
    op.setRetrievalMode(mode);
    op.setInput(image);

    const VxGraphicsElementSet set = op.getOutput();
    QCOMPARE(polygonsOf(set), expected);
    int vertices = 0;
    for (const Polygon &p : expected)
        vertices += p.size();
    // Each polygon brings one point element per vertex plus itself. The rectangle gives 4 + 1 = 5;
    // the outline in mode 1 gives 8 + 2 = 10.
    QCOMPARE(set.size(), vertices + expected.size()); // one point per vertex, one polygon each
}

void TestContours::approximation_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<double>("epsilon");
    QTest::addColumn<int>("vertices");

    // A filled circle of radius 40; the method index is OpenCV's method less one.
    QTest::newRow("NONE, 0") << 0 << 0.0 << 116;
    QTest::newRow("SIMPLE, 0") << 1 << 0.0 << 116;
    QTest::newRow("L1, 0") << 2 << 0.0 << 44;
    QTest::newRow("KCOS, 0") << 3 << 0.0 << 44;
    QTest::newRow("NONE, 0.5") << 0 << 0.5 << 60;
    QTest::newRow("KCOS, 0.5") << 3 << 0.5 << 24;
    QTest::newRow("KCOS, 3") << 3 << 3.0 << 12;
    QTest::newRow("KCOS, 30") << 3 << 30.0 << 4;
    // Epsilon 60 against a radius of 40 leaves fewer than three vertices, so no polygon is made;
    // vertices 0 stands for an empty result.
    QTest::newRow("simplified below a triangle") << 3 << 60.0 << 0;
}

void TestContours::approximation()
{
    QFETCH(int, method);
    QFETCH(double, epsilon);
    QFETCH(int, vertices);
    Op op("FindAndApproxContours_1");
    op.setApproximationMethod(method);
    op.setEpsilon(epsilon);
    // The retrieval mode stays at its default of 1; the filled circle has no hole, so one polygon
    // at most is expected.
    op.setInput(filledCircle());

    const QVector<Polygon> polygons = polygonsOf(op.getOutput());
    QCOMPARE(polygons.size(), vertices ? 1 : 0);
    if (vertices)
        QCOMPARE(polygons.first().size(), vertices);
}

void TestContours::closedFlagSteersOnlyTheApproximation()
{
    // An open approximation keeps the contour's start and end: 5 vertices
    // where the closed one has 4; the polygon is closed all the same.
    storeSetting("FindAndApproxContoursClosed", false);
    // The flag is not set through a setter; the constructor reads it from the store. With epsilon
    // 30 the open approximation gives 5 points plus one polygon, hence 6 elements.
    Op op("FindAndApproxContours_1");
    op.setEpsilon(30.0);
    op.setInput(filledCircle());
    const VxGraphicsElementSet set = op.getOutput();
    QCOMPARE(set.size(), 6);
    // Whatever the stored flag, every polygon element is closed.
    for (VxGraphicsElement *e : set)
        if (e->getElementType() == VxGraphicsElement::PolygonType)
            QVERIFY(!static_cast<VxGraphicsElementPolygon *>(e)->isOpen());
}

void TestContours::polygonElements()
{
    Op op("FindAndApproxContours_1");
    op.setLineThickness(2.5);
    op.setLineColor(QColor(10, 20, 30));
    op.setInput(filledRectangle());

    const VxGraphicsElementSet set = op.getOutput();
    // Four points plus one polygon for the rectangle.
    QCOMPARE(set.size(), 5);
    VxGraphicsElementPolygon *polygon = nullptr;
    for (VxGraphicsElement *e : set) {
        // The set's key for each element is that element's own id.
        QCOMPARE(set.value(e->getId()), e); // stored under its own identifier
        if (e->getElementType() == VxGraphicsElement::PolygonType)
            polygon = static_cast<VxGraphicsElementPolygon *>(e);
    }
    QVERIFY(polygon);
    QVERIFY(polygon->isVisible());
    QVERIFY(!polygon->isOpen());
    // QColor(10, 20, 30) is already opaque, so the expected colour includes alpha 255.
    QCOMPARE(polygon->getColor(), QColor(10, 20, 30, 255));
    QCOMPARE(polygon->getLineThickness(), 2.5);
    QVERIFY(polygon->getName().isEmpty());
    QVERIFY(polygon->getMetaData().isEmpty());
    // The polygon references exactly its four points, and each point references the polygon back,
    // with no owner set.
    QCOMPARE(polygon->getReferencedElements().size(), 4);
    for (const QUuid &id : polygon->getPointIds()) {
        auto *point = static_cast<VxGraphicsElementPoint *>(set.value(id));
        QCOMPARE(point->getElementType(), int(VxGraphicsElement::PointType));
        QVERIFY(!point->getOwner());
        QCOMPARE(point->getReferencedElements().value(polygon->getId()), polygon);
        QCOMPARE(polygon->getReferencedElements().value(id), point);
    }
}

// detections is how often each stream publishes after the setter. The defaults are mode 1, method
// 3, active, epsilon 3.0, thickness 1.0 and colour red.
void TestContours::setterRules_data()
{
    QTest::addColumn<Setter>("set");
    QTest::addColumn<int>("detections");

    using F = Setter;
    QTest::newRow("same retrieval mode") << F([](Op &o) { o.setRetrievalMode(1); }) << 0;
    QTest::newRow("other retrieval mode") << F([](Op &o) { o.setRetrievalMode(0); }) << 1;
    QTest::newRow("same approximation method") << F([](Op &o) { o.setApproximationMethod(3); }) << 0;
    QTest::newRow("other approximation method") << F([](Op &o) { o.setApproximationMethod(1); }) << 1;
    QTest::newRow("same active flag") << F([](Op &o) { o.setActive(true); }) << 0;
    // Deactivating publishes once on each stream (an empty set, see inactiveSendsAnEmptySet). The
    // size check below is skipped because the operator is then inactive.
    QTest::newRow("other active flag") << F([](Op &o) { o.setActive(false); }) << 1;
    // Epsilon, thickness and colour detect again even when the value is unchanged; mode, method
    // and the active flag do not.
    QTest::newRow("same epsilon") << F([](Op &o) { o.setEpsilon(3.0); }) << 1;
    QTest::newRow("same line thickness") << F([](Op &o) { o.setLineThickness(1.0); }) << 1;
    QTest::newRow("same line colour") << F([](Op &o) { o.setLineColor(QColor(255, 0, 0)); }) << 1;
    QTest::newRow("send manually") << F([](Op &o) { o.setSendManually(true); }) << 0;
}

void TestContours::setterRules()
{
    QFETCH(Setter, set);
    QFETCH(int, detections);
    Op op("FindAndApproxContours_1");
    op.setInput(filledRectangle());
    // Ids from the first detection, taken before the probe so that detection is not counted.
    const QList<QUuid> before = op.getOutput().keys();
    SetProbe probe(op);

    set(op);
    QCOMPARE(probe.detected, detections);
    QCOMPARE(probe.sent, detections);
    if (detections && op.isActive()) {
        // Every detection makes new elements.
        QCOMPARE(op.getOutput().size(), 5);
        // New elements carry new ids, so no id of the earlier set may reappear.
        for (const QUuid &id : before)
            QVERIFY(!op.getOutput().contains(id));
    }
}

void TestContours::manualSending()
{
    Op op("FindAndApproxContours_1");
    op.setInput(filledRectangle());
    const VxGraphicsElementSet firstSent = op.getSentOutput();
    // With automatic sending the detected set is sent as it is.
    QCOMPARE(firstSent.keys(), op.getOutput().keys());

    op.setSendManually(true);
    SetProbe probe(op);
    op.setInput(filledCircle());
    // A detection still publishes on the detected stream in manual mode; only the sent stream
    // waits.
    QCOMPARE(probe.detected, 1);
    QCOMPARE(probe.sent, 0);
    QCOMPARE(op.getSentOutput().keys(), firstSent.keys()); // the editor keeps its set

    op.sendToDrawing();
    QCOMPARE(probe.sent, 1);
    QCOMPARE(op.getSentOutput().keys(), op.getOutput().keys());
    op.sendToDrawing(); // a press sends again
    QCOMPARE(probe.sent, 2);

    op.setSendManually(false); // switching off sends nothing
    QCOMPARE(probe.sent, 2);
    op.setInput(filledRectangle());
    // With automatic sending back on, the next detection is sent again.
    QCOMPARE(probe.sent, 3);
    QCOMPARE(op.getSentOutput().keys(), op.getOutput().keys());
}

void TestContours::inactiveSendsAnEmptySet()
{
    Op op("FindAndApproxContours_1");
    op.setInput(filledRectangle());
    SetProbe probe(op);
    // Deactivating detects once and sends once, both with an empty set.
    op.setActive(false);
    QCOMPARE(probe.detected, 1);
    QCOMPARE(probe.sent, 1);
    QVERIFY(probe.lastDetected.isEmpty());
    QVERIFY(probe.lastSent.isEmpty());

    op.setSendManually(true);
    // In manual mode a new input while inactive publishes on the detected stream only.
    op.setInput(filledRectangle());
    QCOMPARE(probe.detected, 2);
    QCOMPARE(probe.sent, 1);
}

void TestContours::optionsRepublishTheSameSet()
{
    // The options object is shared by every test, so its values are saved here and put back at the
    // end.
    ControllerOptions *options = ControllerOptions::instance();
    const int size = options->getDetectPointCircleSize();
    const bool ignore = options->getDetectPointIgnoreTransformation();
    Op op("FindAndApproxContours_1");
    op.setInput(filledRectangle());
    const QList<QUuid> ids = op.getOutput().keys();
    SetProbe probe(op);

    options->setDetectPointCircleSize(size + 3);
    options->setDetectPointIgnoreTransformation(!ignore);
    // Each of the two option changes republishes the detected set with the same ids and sends
    // nothing.
    QCOMPARE(probe.detected, 2);
    QCOMPARE(probe.sent, 0);
    QCOMPARE(probe.lastDetected.keys(), ids);
    options->setDetectPointCircleSize(size);
    options->setDetectPointIgnoreTransformation(ignore);
}

void TestContours::inputsOpenCvCannotTake_data()
{
    QTest::addColumn<cv::Mat>("image");
    QTest::addColumn<bool>("sendManually");
    QTest::addColumn<bool>("outOfMemory");

    cv::Mat deep;
    // The factor 257 maps 255 to 65535, so the rectangle stays at full scale in 16 bits.
    filledRectangle().convertTo(deep, CV_16UC3, 257);
    QTest::newRow("16-bit BGR") << deep << false << false;
    QTest::newRow("16-bit BGR, manual sending") << deep << true << false;
    cv::Mat grey;
    cv::cvtColor(filledRectangle(), grey, cv::COLOR_BGR2GRAY);
    QTest::newRow("one channel") << grey << false << false;
    QTest::newRow("16-bit one channel") << cv::Mat(20, 20, CV_16UC1, cv::Scalar(1000)) << false << false;
    QTest::newRow("float BGR") << cv::Mat(20, 20, CV_32FC3, cv::Scalar::all(1)) << false << false;
    QTest::newRow("memory running out") << filledCircle() << false << true;
    QTest::newRow("memory running out, manual sending") << filledCircle() << true << true;
}

// A detection that fails publishes no contours and sends nothing on (not
// even on the manual button), so the drawing keeps what it had; the
// failure names the step, and the next detection that succeeds clears it.
void TestContours::inputsOpenCvCannotTake()
{
    QFETCH(cv::Mat, image);
    QFETCH(bool, sendManually);
    QFETCH(bool, outOfMemory);
    Op op("FindAndApproxContours_1");
    op.setInput(filledRectangle());
    op.setSendManually(sendManually);
    const VxGraphicsElementSet sentBefore = op.getSentOutput();
    QVERIFY(!sentBefore.isEmpty());
    SetProbe probe(op);

    // Every row must produce this warning, the memory rows included.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Exception caught: cv::Exception: "));
    if (outOfMemory) {
        // The object is scoped to this block, so only this setInput runs while requests the
        // predicate picks fail: those of 100 * 100 = 10000 bytes or more.
        const allocationfaults::FailingAllocation allocation([](double bytes, int) { return bytes >= 100 * 100; });
        op.setInput(image);
    } else {
        op.setInput(image);
    }
    // The failed run publishes once on the detected stream, with an empty set.
    QCOMPARE(probe.detected, 1);
    QVERIFY(op.getOutput().isEmpty());
    QCOMPARE(probe.sent, 0);
    QCOMPARE(op.getSentOutput().keys(), sentBefore.keys());
    QVERIFY(!op.getFailure().isEmpty());
    if (outOfMemory)
        QCOMPARE(op.getFailureText(), QString("The contour step failed: there is not enough memory."));
    else
        QVERIFY2(op.getFailureText().startsWith("The contour step failed: "), qPrintable(op.getFailureText()));
    // Even in manual mode, pressing send after a failure publishes nothing.
    op.sendToDrawing();
    QCOMPARE(probe.sent, 0);

    op.setInput(filledRectangle());
    QVERIFY(op.getFailure().isEmpty());
    QCOMPARE(op.getOutput().size(), 5);
    if (sendManually)
        op.sendToDrawing();
    // In automatic mode the successful detection sent by itself; in manual mode the press just
    // above did it. Either way one send is counted.
    QCOMPARE(probe.sent, 1);
    QCOMPARE(op.getSentOutput().keys(), op.getOutput().keys());

    // An index OpenCV does not know finds nothing.
    op.setApproximationMethod(7);
    QVERIFY(op.getOutput().isEmpty());
}

void TestContours::addToSceneDrawsStaticItems()
{
    Op op("FindAndApproxContours_1");
    op.setInput(filledRectangle());
    QGraphicsScene scene;
    // Only static items are expected: one inactive point per vertex and one polygon item, none of
    // them movable.
    op.addToScene(&scene, 20);

    int points = 0;
    int polygons = 0;
    for (QGraphicsItem *item : scene.items()) {
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
        if (item->type() == VxGraphicsItemInactivePoint::Type)
            ++points;
        else if (item->type() == QGraphicsPolygonItem::Type)
            ++polygons;
        else
            QFAIL(qPrintable(QString("unexpected item type %1").arg(item->type())));
    }
    QCOMPARE(points, 4);
    QCOMPARE(polygons, 1);
}

void TestContours::setsAreFreedOnceNoStreamHoldsThem()
{
    // Superseded sets are freed from the event loop.
    const auto idle = [] { QCoreApplication::sendPostedEvents(); };
    DeletionWatcher watcher; // outlives the operator
    {
        Op op("FindAndApproxContours_1");
        // The watcher follows every set published on the detected stream, so it also sees each set
        // sent in automatic mode.
        op.getObservableOutput().subscribe([&](const VxGraphicsElementSet &s) { watcher.watch(s); });
        const cv::Mat images[] = {filledRectangle(), filledCircle()};
        op.setInput(images[0]);
        const VxGraphicsElementSet first = op.getOutput();
        op.setInput(images[1]);
        // The free of a superseded set is posted, not done at once, so the earlier set is still
        // whole here.
        QVERIFY(watcher.allAlive(first)); // still alive while the change runs down the chain
        idle();
        QCOMPARE(watcher.alive(), op.getOutput().size());
        // Alternating pictures a hundred times: anything not freed would show as a growing alive
        // count.
        for (int i = 0; i < 100; ++i) {
            op.setInput(images[i % 2]);
            idle();
            QCOMPARE(watcher.alive(), op.getOutput().size()); // detected and sent are one set
        }

        // Manual sending: the sent set lives on beside each new detection.
        op.setSendManually(true);
        // The set sent while sending was still automatic, which is also the current detection.
        const VxGraphicsElementSet sent = op.getSentOutput();
        for (int i = 0; i < 10; ++i) {
            // Each setEpsilon detects again (see setterRules), so the detection before it is
            // superseded.
            op.setEpsilon(1.0 + i);
            idle();
            QVERIFY(watcher.allAlive(sent));
            QVERIFY(watcher.allAlive(op.getOutput()));
            // Only the sent set and the latest detection stay alive; intermediate detections have
            // been freed.
            QCOMPARE(watcher.alive(), sent.size() + op.getOutput().size());
        }
        // After sending, the sent set is the detected one, so only that one remains.
        op.sendToDrawing();
        idle();
        QCOMPARE(watcher.alive(), op.getOutput().size());

        // A failed run sends nothing on: the set last sent stays, the
        // detected ones before it are freed.
        op.setSendManually(false);
        // Back in automatic mode, this epsilon change detects and sends, so lastSent is a real
        // set.
        op.setEpsilon(3.0);
        const VxGraphicsElementSet lastSent = op.getSentOutput();
        // A 16-bit picture fails, as in inputsOpenCvCannotTake, and the output becomes empty.
        op.setInput(cv::Mat(10, 10, CV_16UC3, cv::Scalar::all(0)));
        idle();
        QVERIFY(watcher.allAlive(lastSent));
        QCOMPARE(watcher.alive(), lastSent.size());
        // Inactive runs free the earlier sets as well.
        op.setInput(filledRectangle());
        // Deactivating publishes an empty set on both streams, so no earlier set is held by
        // either.
        op.setActive(false);
        idle();
        QCOMPARE(watcher.alive(), 0);
        op.setActive(true);
        op.setInput(filledCircle()); // left for the destructor, with a free still queued
        // Reactivating detects the rectangle again, 5 elements. The circle at epsilon 3.0 with the
        // default method gives 12 vertices, as in the KCOS, 3 row, so 13 elements. The rectangle's
        // free is still queued, hence 5 + 13.
        QCOMPARE(watcher.alive(), 5 + 13);
    }
    // The operator's destructor deletes every set it still holds, and each dying element drops out
    // of the watcher.
    QCOMPARE(watcher.alive(), 0); // the rest goes with the operator
    QCoreApplication::sendPostedEvents(); // the queued free died with the operator
}

void TestContours::nestedDetectionFreesNothingStillBeingDelivered()
{
    // A subscriber changes a parameter, which starts a detection inside the
    // publication, and then runs an event loop, as a message box does; the
    // subscribers after it must still get a live set.
    DeletionWatcher watcher;
    Op op("FindAndApproxContours_1");
    // Subscribed first, so the watcher takes in each set before the nested subscriber can start
    // another detection.
    op.getObservableOutput().subscribe([&](const VxGraphicsElementSet &s) { watcher.watch(s); });
    bool nested = false;
    // Runs once, for the first non-empty set. The nested detection supersedes the set still being
    // delivered, and processEvents would run any free already posted for it.
    op.getObservableOutput().subscribe([&](const VxGraphicsElementSet &s) {
        if (!nested && !s.isEmpty()) {
            nested = true;
            op.setEpsilon(2.0);
            QCoreApplication::processEvents();
        }
    });
    int deliveries = 0;
    bool allAlive = true;
    // Counts deliveries and records whether every delivered set was still alive when it arrived.
    const auto check = [&](const VxGraphicsElementSet &s) {
        ++deliveries;
        allAlive = allAlive && watcher.allAlive(s);
    };
    // Subscribed after the nested subscriber, so these receive the outer set only after the nested
    // detection and event loop have run.
    op.getObservableOutput().subscribe(check);
    op.getObservableSentOutput().subscribe(check);

    op.setInput(filledRectangle());
    QVERIFY(nested);
    // Beyond anything handed out on subscribing, the streams must have reached these subscribers
    // again.
    QVERIFY(deliveries > 2);
    QVERIFY(allAlive);
    QCoreApplication::sendPostedEvents();
    // After the posted events only the nested detection survives; the outer set was freed once its
    // delivery ended.
    QCOMPARE(watcher.alive(), op.getOutput().size()); // the outer set went afterwards
    QCOMPARE(op.getSentOutput().keys(), op.getOutput().keys());
}

VX_REGISTER_TEST(TestContours)
#include "tst_contours.moc"
