// The mask: settings, the corners on the picture's corners, dragging a
// corner (in scene coordinates) and the white outside, truncation, keeping
// or resetting the mask when the picture's size changes, other image types,
// what is drawn, the input on the preview output, and freeing the mask
// elements a rebuild dropped.
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "DeletionWatcher.h"
#include "FilterProbe.h"
#include "SceneDrag.h"
#include "TestMain.h"
#include "drawing/VxGraphicsItemMaskPoint.h"
#include "drawing/VxGraphicsItemMaskPolygonLine.h"
#include "pipeline/OpRasToRasMask.h"

namespace {

// The fill of every test picture, in OpenCV's BGR channel order, so a display in RGB shows it as
// qRgb(30, 20, 10).
const cv::Vec3b kColour(10, 20, 30);
// The colour expected outside the mask for 8-bit BGR pictures; other types get other fills, as the
// otherImageTypes rows show.
const cv::Vec3b kWhite(255, 255, 255);

// Builds a uniform BGR picture from width and height; cv::Mat takes rows first, so picture(8, 6)
// has 6 rows of 8 columns.
cv::Mat picture(int width, int height)
{
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(kColour[0], kColour[1], kColour[2]));
}

// Keeps the scene's items whose type() equals T::Type, in ascending stacking order, and casts
// them; this works only while each item class used here reports its own distinct Type value.
template <typename T> QList<T *> itemsOfType(QGraphicsScene &scene)
{
    QList<T *> found;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder))
        if (item->type() == T::Type)
            found << static_cast<T *>(item);
    return found;
}

// Orders points by x, then by y, so corner lists compare whatever order the operator draws them
// in; for example (8,0), (0,6), (0,0) becomes (0,0), (0,6), (8,0).
QVector<QPointF> sorted(QVector<QPointF> points)
{
    std::sort(points.begin(), points.end(),
              [](QPointF a, QPointF b) { return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y()); });
    return points;
}

// The corners the operator shows, in scene coordinates.
QVector<QPointF> shownCorners(OpRasToRasMask &op)
{
    // The corner handles exist only in a scene, so a throwaway scene is drawn and read; an empty
    // result means the operator holds no mask yet.
    QGraphicsScene scene;
    op.addToScene(&scene, 10);
    QVector<QPointF> corners;
    for (auto *item : itemsOfType<VxGraphicsItemMaskPoint>(scene))
        corners << item->pos();
    return sorted(corners);
}

// Returns the first handle whose position equals pos exactly, or null; callers pass the
// whole-number positions the operator placed or a move set.
VxGraphicsItemMaskPoint *cornerAt(QGraphicsScene &scene, QPointF pos)
{
    for (auto *item : itemsOfType<VxGraphicsItemMaskPoint>(scene))
        if (item->pos() == pos)
            return item;
    return nullptr;
}

// Moves a corner as a drag does, then releases it.
void moveCorner(OpRasToRasMask &op, QPointF from, QPointF to)
{
    // A fresh scene for each move, so the handle found at from is the one a drag would grab.
    QGraphicsScene scene;
    op.addToScene(&scene, 10);
    VxGraphicsItemMaskPoint *item = cornerAt(scene, from);
    // QVERIFY returns from this helper only: the calling test goes on after a failed lookup but is
    // already marked as failed.
    QVERIFY(item);
    // The position is set directly; only the release that follows makes the operator read it back
    // and recompute.
    item->setPos(to);
    // The release carries the new scene position and the left button, and it is sent to the handle
    // itself rather than through the scene.
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScenePos(to);
    release.setButton(Qt::LeftButton);
    scene.sendEvent(item, &release);
}

void dragInView(QGraphicsScene &scene, const QVector<QPointF> &path)
{
    // Passes a fixed 400 by 400 rectangle centred on the scene origin, which holds every point
    // dragged here, such as (40, 0) and (20, 0).
    vxtest::dragInView(scene, path, QRectF(-200, -200, 400, 400));
}

QRgb shownPixel(QGraphicsScene &scene, int x, int y)
{
    // The first pixmap in stacking order is the drawn picture; with none, 0 is returned, which
    // never equals an opaque qRgb value.
    const auto pixmaps = itemsOfType<QGraphicsPixmapItem>(scene);
    return pixmaps.isEmpty() ? 0 : pixmaps.first()->pixmap().toImage().pixel(x, y);
}

} // namespace

// Registers the OpenCV types so QFETCH can carry them through the data-driven rows.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(cv::Scalar)

class TestMask : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and before each data row.
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void defaultMaskCoversThePicture();
    void inputOnThePreviewThenResultOnTheOutput();
    void draggedCornerWithTheMainViewRedrawn();
    void cornerPositionsAreTruncated();
    void sizeChangeKeepsOrResetsTheMask();
    void otherImageTypes_data();
    void otherImageTypes();
    void sceneContent_data();
    void sceneContent();
    void inactiveAndEmptyPassThrough();
    void everyReleaseRecomputesOnce();
    void droppedMaskElementsAreFreedAtTheNextRebuild();
};

void TestMask::settingsKeys()
{
    using K = vxtest::SettingsKey<OpRasToRasMask>;
    // A single key, rectMaskActive, under the name Mask_1, read back through isActive().
    vxtest::checkSettingsKeys<OpRasToRasMask>(
        "Mask_1", {K{"rectMaskActive", true, false, [](const OpRasToRasMask &o) { return o.isActive(); }}});
}

void TestMask::defaultMaskCoversThePicture()
{
    OpRasToRasMask op("Mask_1");
    QVERIFY(shownCorners(op).isEmpty()); // no mask before the first picture
    // Six rows by eight columns, so the default corners are (0,0), (8,0), (8,6) and (0,6); cv::Mat
    // takes the row count first.
    cv::Mat image(6, 8, CV_8UC3);
    // Random content makes any pixel the mask changes show up in the comparisons below.
    cv::randu(image, cv::Scalar::all(0), cv::Scalar::all(255));
    op.setInput(image);

    QCOMPARE(shownCorners(op), sorted({QPointF(0, 0), QPointF(8, 0), QPointF(8, 6), QPointF(0, 6)}));
    // Untouched corners keep every pixel: the picture itself goes on.
    QCOMPARE(op.getOutputImage().data, image.data);

    // A corner moved and back: a new picture again, then the same one.
    moveCorner(op, QPointF(8, 0), QPointF(4, 0));
    // Moving (8,0) to (4,0) cuts off the top-right triangle, so the output has its own buffer.
    QVERIFY(op.getOutputImage().data != image.data);
    // Moving the corner back restores the full rectangle; the output then shares the input's
    // buffer again, not just equal pixels.
    moveCorner(op, QPointF(4, 0), QPointF(8, 0));
    const cv::Mat out = op.getOutputImage();
    QCOMPARE(out.data, image.data);
    QCOMPARE(cv::norm(out, image, cv::NORM_INF), 0.0);
}

void TestMask::inputOnThePreviewThenResultOnTheOutput()
{
    OpRasToRasMask op("Mask_1");
    QStringList order;
    cv::Mat preview;
    op.getObservablePreviewImage().subscribe([&](const cv::Mat &m) {
        order << "preview";
        preview = m;
    });
    op.getObservableOutputImage().subscribe([&](const cv::Mat &) { order << "output"; });
    // Subscribing hands out the current values straight away, so the log is cleared before the
    // input under test.
    order.clear();

    const cv::Mat image = picture(8, 6);
    op.setInput(image);
    // The preview comes first, so a listener that redraws the scene already holds the new picture
    // when the output moves on.
    QCOMPARE(order, QStringList({"preview", "output"}));
    QCOMPARE(preview.data, image.data);

    // The preview flag plays no part: the output is still published.
    order.clear();
    // Setting the preview flag publishes both again, in the same order.
    op.setPreview(true);
    QCOMPARE(order, QStringList({"preview", "output"}));
    QCOMPARE(preview.data, image.data);
    QCOMPARE(op.getOutputImage().data, image.data); // untouched corners
}

void TestMask::draggedCornerWithTheMainViewRedrawn()
{
    // As in the main window: every preview clears the scene and draws the
    // mask anew, also while the released corner's own handler runs.
    OpRasToRasMask op("Mask_1");
    QGraphicsScene scene;
    // Each non-empty preview deletes every item, the handles included, and draws the mask anew,
    // even while the released handle's own handler is still running.
    op.getObservablePreviewImage().subscribe([&](const cv::Mat &m) {
        // Empty previews are skipped, so no redraw happens without a picture.
        if (m.empty())
            return;
        scene.clear();
        op.addToScene(&scene, 10);
    });
    vxtest::FilterProbe probe(op);
    op.setInput(picture(40, 30));
    // One output, for the input itself.
    QCOMPARE(probe.outputs, 1);

    // Drags the top-right corner of the 40 by 30 picture to (20,0) in two steps; only the release
    // recomputes.
    dragInView(scene, {QPointF(40, 0), QPointF(30, 0), QPointF(20, 0)});
    QCOMPARE(probe.outputs, 2); // once, on release
    // The handle found now is one the redraw made at the dragged position.
    QVERIFY(cornerAt(scene, QPointF(20, 0)));
    QCOMPARE(shownCorners(op), sorted({QPointF(0, 0), QPointF(20, 0), QPointF(40, 30), QPointF(0, 30)}));

    // Outside the quadrilateral (0,0) (20,0) (40,30) (0,30) is white.
    const cv::Mat out = probe.output;
    // at() takes the row first: row 0, column 39 lies right of the edge from (20,0) to (40,30), so
    // it is white.
    QCOMPARE(out.at<cv::Vec3b>(0, 39), kWhite);
    // On row 2 that edge is at x = 20 + 20 * 2 / 30, about 21.3, so column 30 lies outside.
    QCOMPARE(out.at<cv::Vec3b>(2, 30), kWhite);
    QCOMPARE(out.at<cv::Vec3b>(5, 5), kColour);
    // On row 20 the edge is at about 33.3, so column 25 lies inside.
    QCOMPARE(out.at<cv::Vec3b>(20, 25), kColour);
    // On row 29 the edge is at about 39.3, so column 39 lies just inside the quadrilateral and
    // keeps its colour.
    QCOMPARE(out.at<cv::Vec3b>(29, 39), kColour); // the outline belongs to the mask
}

void TestMask::cornerPositionsAreTruncated()
{
    OpRasToRasMask op("Mask_1");
    op.setInput(picture(8, 6));
    // The corner is placed at (4.9, 0); the mask uses x = 4, so the top edge ends at column 4.
    moveCorner(op, QPointF(8, 0), QPointF(4.9, 0)); // counts as 4
    const cv::Mat out = op.getOutputImage();
    // Column 4 on row 0 is the corner itself and is kept; column 5 is past it.
    QCOMPARE(out.at<cv::Vec3b>(0, 4), kColour);
    QCOMPARE(out.at<cv::Vec3b>(0, 5), kWhite);
    // Near (8,6) the edge from (4,0) is at x = 4 + 4 * 5 / 6, about 7.3, on row 5, so column 7 is
    // inside.
    QCOMPARE(out.at<cv::Vec3b>(5, 7), kColour);
}

void TestMask::sizeChangeKeepsOrResetsTheMask()
{
    OpRasToRasMask op("Mask_1");
    op.setInput(picture(40, 30));
    moveCorner(op, QPointF(40, 0), QPointF(20, 0));
    const QVector<QPointF> dragged = sorted({QPointF(0, 0), QPointF(20, 0), QPointF(40, 30), QPointF(0, 30)});

    // Same size as before: the dragged corner stays and pixel (39, 0) stays white.
    op.setInput(picture(40, 30)); // same size: the user's corners stay
    QCOMPARE(shownCorners(op), dragged);
    QCOMPARE(op.getOutputImage().at<cv::Vec3b>(0, 39), kWhite);

    // A new size puts the corners back on the new picture's corners, so (49, 0) is not masked.
    op.setInput(picture(50, 20)); // another size: back on the corners
    QCOMPARE(shownCorners(op), sorted({QPointF(0, 0), QPointF(50, 0), QPointF(50, 20), QPointF(0, 20)}));
    QCOMPARE(op.getOutputImage().at<cv::Vec3b>(0, 49), kColour);

    moveCorner(op, QPointF(50, 0), QPointF(20, 0));
    // The empty input in between counts as a size change, so the later picture of the earlier size
    // still resets the moved corner.
    op.setInput(cv::Mat()); // an empty picture counts as a change
    op.setInput(picture(50, 20));
    QCOMPARE(shownCorners(op), sorted({QPointF(0, 0), QPointF(50, 0), QPointF(50, 20), QPointF(0, 20)}));
}

void TestMask::otherImageTypes_data()
{
    QTest::addColumn<cv::Mat>("image");
    QTest::addColumn<cv::Scalar>("outside");

    // Each row is a uniform 40 by 30 picture, the size the drag from (40,0) to (20,0) below
    // expects.
    const auto uniform = [](int type, cv::Scalar value) { return cv::Mat(30, 40, type, value); };
    QTest::newRow("BGR: white") << uniform(CV_8UC3, cv::Scalar(10, 20, 30)) << cv::Scalar(255, 255, 255);
    // With four channels the outside becomes zero in every channel, alpha included.
    QTest::newRow("BGRA: black and transparent")
        << uniform(CV_8UC4, cv::Scalar(10, 20, 30, 200)) << cv::Scalar(0, 0, 0, 0);
    // One-channel, 16-bit and float pictures get zero outside, not white.
    QTest::newRow("one channel") << uniform(CV_8UC1, cv::Scalar(77)) << cv::Scalar(0);
    QTest::newRow("16-bit BGR") << uniform(CV_16UC3, cv::Scalar(1000, 2000, 3000)) << cv::Scalar(0, 0, 0);
    QTest::newRow("float BGR") << uniform(CV_32FC3, cv::Scalar(0.1, 0.2, 0.3)) << cv::Scalar(0, 0, 0);
}

void TestMask::otherImageTypes()
{
    QFETCH(cv::Mat, image);
    QFETCH(cv::Scalar, outside);
    OpRasToRasMask op("Mask_1");
    vxtest::FilterProbe probe(op);
    op.setInput(image);
    // NORM_INF is the largest absolute difference, so 0 means every pixel and channel is
    // unchanged.
    QCOMPARE(cv::norm(probe.output, image, cv::NORM_INF), 0.0); // the whole picture is kept

    moveCorner(op, QPointF(40, 0), QPointF(20, 0));
    // Two outputs: the input, then the release.
    QCOMPARE(probe.outputs, 2);
    const cv::Mat out = probe.output;
    // The masked result keeps the input's depth and channel count.
    QCOMPARE(out.type(), image.type());
    // cv::Rect takes x first: (39, 0) lies outside the dragged quadrilateral and (5, 5) inside it.
    const cv::Rect outsidePixel(39, 0, 1, 1);
    const cv::Rect insidePixel(5, 5, 1, 1);
    // Comparing 1 by 1 regions with NORM_INF checks all channels of one pixel at once.
    QCOMPARE(cv::norm(out(outsidePixel), cv::Mat(1, 1, image.type(), outside), cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(out(insidePixel), image(insidePixel), cv::NORM_INF), 0.0);
}

void TestMask::sceneContent_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("showInput");
    QTest::addColumn<int>("corners");
    QTest::addColumn<bool>("outsideShownWhite");

    // Columns: active flag, whether the input is shown, expected handle count, and whether the
    // pixel outside the mask is drawn white.
    QTest::newRow("active, result") << true << false << 4 << true;
    // Showing the input draws the unmasked picture while the handles are still drawn.
    QTest::newRow("active, input") << true << true << 4 << false;
    // Inactive: no handles, and the unmasked picture is drawn.
    QTest::newRow("inactive") << false << false << 0 << false;
}

void TestMask::sceneContent()
{
    QFETCH(bool, active);
    QFETCH(bool, showInput);
    QFETCH(int, corners);
    QFETCH(bool, outsideShownWhite);
    OpRasToRasMask op("Mask_1");
    op.setInput(picture(40, 30));
    moveCorner(op, QPointF(40, 0), QPointF(20, 0));
    op.setActive(active);
    op.setShowInputImage(showInput);
    op.refresh();
    // The output follows only the active flag: with showInputImage on it is still masked, and only
    // the drawn picture changes.
    QCOMPARE(op.getOutputImage().at<cv::Vec3b>(0, 39), active ? kWhite : kColour); // the output stays masked

    QGraphicsScene scene;
    op.addToScene(&scene, 10);
    const auto pixmaps = itemsOfType<QGraphicsPixmapItem>(scene);
    QCOMPARE(pixmaps.size(), 1);
    // The picture sits at the z passed to addToScene; the outline is one above it.
    QCOMPARE(pixmaps.first()->zValue(), 10.0);
    // qRgb(30, 20, 10) is kColour with its BGR channels read as RGB, which is how the picture is
    // drawn.
    QCOMPARE(shownPixel(scene, 39, 0), outsideShownWhite ? qRgb(255, 255, 255) : qRgb(30, 20, 10));

    const auto outlines = itemsOfType<QGraphicsRectItem>(scene);
    QCOMPARE(outlines.size(), 1);
    QCOMPARE(outlines.first()->rect(), QRectF(0, 0, 40, 30));
    QCOMPARE(outlines.first()->zValue(), 11.0);
    // A default pen and no brush: the picture's frame is drawn as a bare line.
    QCOMPARE(outlines.first()->pen(), QPen());
    QCOMPARE(outlines.first()->brush().style(), Qt::NoBrush);

    const auto cornerItems = itemsOfType<VxGraphicsItemMaskPoint>(scene);
    const auto edges = itemsOfType<VxGraphicsItemMaskPolygonLine>(scene);
    QCOMPARE(cornerItems.size(), corners);
    QCOMPARE(edges.size(), corners);
    // Handles are stacked above edges, at 30 and 25, both above the picture and outline drawn at
    // 10 and 11.
    for (auto *item : cornerItems)
        QCOMPARE(item->zValue(), 30.0);
    for (auto *item : edges)
        QCOMPARE(item->zValue(), 25.0);
    // The picture, the outline, and one handle plus one edge per corner: 2 + 2 * 4 = 10 when
    // active, 2 when inactive.
    QCOMPARE(scene.items().size(), 2 + 2 * corners);
}

void TestMask::inactiveAndEmptyPassThrough()
{
    OpRasToRasMask op("Mask_1");
    vxtest::FilterProbe probe(op);
    // An empty input still publishes one output and one preview, both empty.
    op.setInput(cv::Mat());
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(probe.previews, 1);
    QVERIFY(probe.output.empty());
    QGraphicsScene scene;
    op.addToScene(&scene, 10);
    // Only the pixmap is added: with no picture there are no corners and no outline.
    QCOMPARE(scene.items().size(), 1); // an invisible picture, no outline

    const cv::Mat image = picture(8, 6);
    op.setActive(false);
    op.setInput(image);
    // Inactive: output and preview share the input's buffer.
    QCOMPARE(probe.output.data, image.data);
    QCOMPARE(probe.preview.data, image.data);
    const int outputs = probe.outputs;
    // Setting the flag to the value it already has publishes nothing.
    op.setActive(false); // unchanged: nothing
    QCOMPARE(probe.outputs, outputs);
    op.setActive(true);
    // Switching on recomputes once; with the default corners the result is the input's buffer.
    QCOMPARE(probe.outputs, outputs + 1);
    QCOMPARE(probe.output.data, image.data); // untouched corners: the picture itself
}

void TestMask::everyReleaseRecomputesOnce()
{
    OpRasToRasMask op("Mask_1");
    op.setInput(picture(40, 30));
    vxtest::FilterProbe probe(op);

    // A click on a corner without moving it.
    QGraphicsScene scene;
    op.addToScene(&scene, 10);
    for (QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent event(type);
        // (40, 30) is the bottom-right default corner of the 40 by 30 picture, so the press lands
        // on its handle.
        event.setScenePos(QPointF(40, 30));
        event.setButton(Qt::LeftButton);
        // buttons() holds the buttons still down after the event: the left one during the press,
        // none on release.
        event.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        // Sent to the scene rather than the item, so the scene routes the release to the handle
        // that took the press.
        QCoreApplication::sendEvent(&scene, &event);
    }
    // A press and release without movement still counts as a release: one output and one preview.
    QCOMPARE(probe.outputs, 1);
    QCOMPARE(probe.previews, 1);

    // refresh recomputes once as well.
    op.refresh();
    QCOMPARE(probe.outputs, 2);
    QCOMPARE(probe.previews, 2);
}

void TestMask::droppedMaskElementsAreFreedAtTheNextRebuild()
{
    // Declared outside the block so it can count what stays alive after the operator is destroyed.
    vxtest::DeletionWatcher watcher; // outlives the operator
    {
        OpRasToRasMask op("Mask_1");
        op.setInput(picture(40, 30));
        const VxGraphicsElementSet first = op.getMaskElements();
        // A default mask is made of five elements.
        QCOMPARE(first.size(), 5);
        watcher.watch(first);

        // Same size: the mask is kept and nothing is dropped.
        op.setInput(picture(40, 30));
        // A new size drops the first mask, yet all ten watched elements stay alive.
        op.setInput(picture(50, 20)); // dropped, but its items may still be on screen
        QVERIFY(watcher.allAlive(first));
        watcher.watch(op.getMaskElements());
        QCOMPARE(watcher.alive(), 10);

        // The empty input is the next rebuild: the first mask is freed and the one dropped by the
        // resize is now kept instead.
        op.setInput(cv::Mat()); // the next rebuild frees the first mask
        QCOMPARE(watcher.alive(), 5);
        watcher.watch(op.getMaskElements());
        // Alternating widths 10 and 11 force a rebuild on each call; after fifty of them only two
        // masks' elements remain, so dropped masks do not pile up.
        for (int i = 0; i < 50; ++i) {
            op.setInput(picture(10 + i % 2, 10));
            watcher.watch(op.getMaskElements());
        }
        QCOMPARE(watcher.alive(), 10); // the current mask and the one dropped last
    }
    // Destroying the operator frees the two masks it still held.
    QCOMPARE(watcher.alive(), 0);
}

VX_REGISTER_TEST(TestMask)
#include "tst_mask.moc"
