// Redrawing the scene on the real chain: one redraw per change of the
// drawing, and a redraw in place that leaves the scene as a full redraw
// would, bound to the displayed elements.
#include <QAction>
#include <QGraphicsItem>
#include <QSlider>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "ChainFixture.h"
#include "DrawingStateChecks.h"
#include "SceneDrag.h"
#include "PipelineControllerFixture.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/VxGraphicsItem.h"
#include "drawing/VxGraphicsItemEdge.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "options/ControllerOptions.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/IoTestSupport.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasCanny.h"
#include "pipeline/OpRasToRasMask.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

using chaintest::Chain;

namespace {
// What a oneRedrawPerChange row does after setup. Edit shows the hidden elements, Undo and Redo
// use the drawing history, Load opens a second picture, and Focus emits the drawing dock's
// focus-in signal.
enum Change { Edit, Undo, Redo, Load, Focus };
// The edit under test in redrawInPlaceEqualsFullRedraw. UndoMirror and RedoMirror act on a mirror
// made during preparation, Show reveals an element hidden during preparation, and PointSize
// changes the global point circle size option.
enum SceneEdit { MovePoint, Mirror, Offset, Delete, Add, UndoMirror, RedoMirror, Hide, Show, Colour, PointSize };

// What the scene shows, independent of item order: type, z, position,
// selection and the element each item stands for.
QStringList sceneContent(QGraphicsScene *scene)
{
    // One line per item: type, z, position, selection, element id and bounding width. Items that
    // are not VxGraphicsItem get an empty id.
    QStringList content;
    for (QGraphicsItem *item : scene->items()) {
        QString id;
        if (auto *vx = dynamic_cast<VxGraphicsItem *>(item))
            id = vx->getElementId().toString();
        content << QString("%1 z%2 (%3,%4) %5 %6 %7")
                       .arg(item->type())
                       .arg(item->zValue())
                       .arg(item->pos().x())
                       .arg(item->pos().y())
                       .arg(item->isSelected())
                       .arg(id)
                       .arg(item->boundingRect().width());
    }
    // Sorting makes the comparison with a later full redraw ignore item order.
    content.sort();
    return content;
}

// Everything of an item that a full redraw decides, and whether the item is
// bound to the displayed elements themselves (not to copies that an undo or
// a republication replaced), sorted: the scene's content regardless of order.
QStringList sceneDescription(QGraphicsScene *scene, const VxGraphicsElementSet &display)
{
    // One line per item with the stacking, geometry, flags, selection and visibility that a full
    // redraw sets. Extra fields are added below by item kind.
    QStringList content;
    for (QGraphicsItem *item : scene->items()) {
        QString line = QString("%1 z%2 pos(%3,%4) flags%5 sel%6 vis%7 rect(%8,%9 %10x%11)")
                           .arg(item->type())
                           .arg(item->zValue())
                           .arg(item->pos().x())
                           .arg(item->pos().y())
                           .arg(int(item->flags()))
                           .arg(item->isSelected())
                           .arg(item->isVisible())
                           .arg(item->boundingRect().x())
                           .arg(item->boundingRect().y())
                           .arg(item->boundingRect().width())
                           .arg(item->boundingRect().height());
        // Shape items add pen colour (#AARRGGBB), width and style, so a colour edit that reaches
        // only some items changes the description.
        if (auto *shape = dynamic_cast<QAbstractGraphicsShapeItem *>(item))
            line += QString(" pen(%1 %2 %3)")
                        .arg(shape->pen().color().name(QColor::HexArgb))
                        .arg(shape->pen().widthF())
                        .arg(int(shape->pen().style()));
        // Line items add their end points and pen.
        if (auto *segment = dynamic_cast<QGraphicsLineItem *>(item))
            line += QString(" line(%1,%2 %3,%4) pen(%5 %6)")
                        .arg(segment->line().x1())
                        .arg(segment->line().y1())
                        .arg(segment->line().x2())
                        .arg(segment->line().y2())
                        .arg(segment->pen().color().name(QColor::HexArgb))
                        .arg(segment->pen().widthF());
        if (auto *vx = dynamic_cast<VxGraphicsItem *>(item))
            line += " " + vx->getElementId().toString();
        // A point item counts as bound only if what it holds equals what the display set has under
        // the item's id. An id missing from the set also gives STALE.
        if (item->type() == VxGraphicsItemPoint::Type) {
            const auto *point = static_cast<VxGraphicsItemPoint *>(item);
            line += point->getPoint() == display.value(point->getElementId()) ? " bound" : " STALE";
        }
        if (auto *edge = dynamic_cast<VxGraphicsItemEdge *>(item)) {
            // An edge is bound only when both of its end points match the display set.
            const bool bound = edge->getFirstPoint() == display.value(edge->getFirstPointId()) &&
                               edge->getSecondPoint() == display.value(edge->getSecondPointId());
            line += bound ? " bound" : " STALE";
        }
        content << line;
    }
    content.sort();
    return content;
}
} // namespace

class TestPipelineRedraw : public PipelineControllerTest {
    Q_OBJECT

private slots:
    void init() { vxtest::clearSettingsStore(); }
    // Raster indexes pick the view layer (0 white background, 1 original, 3 mask, 8 edges) and
    // vector indexes 0 to 3 go from Nothing to Export. Every row expects exactly one redraw.
    void oneRedrawPerChange_data()
    {
        QTest::addColumn<int>("raster");
        QTest::addColumn<int>("vector");
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("redraws");
        QTest::newRow("edit, drawing layer") << 0 << 2 << int(Edit) << 1;
        QTest::newRow("edit, drawing over the edges") << 8 << 2 << int(Edit) << 1;
        QTest::newRow("edit, export layer") << 0 << 3 << int(Edit) << 1;
        QTest::newRow("undo, drawing layer") << 1 << 2 << int(Undo) << 1;
        QTest::newRow("redo, drawing layer") << 1 << 2 << int(Redo) << 1;
        QTest::newRow("undo, export layer") << 0 << 3 << int(Undo) << 1;
        QTest::newRow("picture, edges and drawing") << 8 << 2 << int(Load) << 1;
        QTest::newRow("picture, original and detect") << 1 << 1 << int(Load) << 1;
        QTest::newRow("picture, mask and export") << 3 << 3 << int(Load) << 1;
        QTest::newRow("picture, edges alone") << 8 << 0 << int(Load) << 1;
        // The mask's preview of the new picture went over the scene.
        QTest::newRow("picture, nothing shown") << 0 << 0 << int(Load) << 1;
        QTest::newRow("drawing dock focused again") << 1 << 2 << int(Focus) << 1;
    }

    // Every change redraws the scene once, however many of the controller's
    // subscriptions it reaches, and the scene then equals a full redraw.
    void oneRedrawPerChange()
    {
        QFETCH(int, raster);
        QFETCH(int, vector);
        QFETCH(int, change);
        QFETCH(int, redraws);
        Chain chain;
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        // Activates the drawing so its edits and undo history take effect.
        drawing->setActive(true);
        chain.model->setImageInViewIndex(raster);
        chain.model->setVectorInViewIndex(vector);
        // Two rectangles give two polygons to hide, show and undo.
        load(chain, chaintest::picture({cv::Rect(2, 2, 8, 8), cv::Rect(20, 12, 10, 10)}));
        // Hides everything, so that Edit (show all) and Undo have a change to make.
        drawing->hideAllElementsWrapper();
        // Undoes once, so Redo has an entry to redo. Focus rows start from the same undone state.
        if (change == Redo || change == Focus)
            drawing->undo();

        // Counting starts here, so redraws made during setup are not counted.
        const int before = chain.controller->getRedrawCount();
        switch (change) {
        case Edit: drawing->showAllElementsWrapper(); break;
        case Undo: drawing->undo(); break;
        case Redo: drawing->redo(); break;
        case Load: load(chain, chaintest::picture({cv::Rect(5, 5, 10, 10)}), "in/other.png"); break;
        case Focus: emit dock(chain, Drawing)->focusInEventOccurred(true); break;
        }
        // The difference must match exactly: a change that reaches several subscriptions must
        // still redraw only once.
        QCOMPARE(chain.controller->getRedrawCount() - before, redraws);

        const QStringList shown = sceneContent(chain.scene());
        bool anyVisible = false;
        for (const VxGraphicsElement *e : drawing->getDisplayElements())
            anyVisible = anyVisible || e->isVisible();
        // Detect always shows vector items; Drawing and Export show them only when some element is
        // visible. In those cases an item at z 20 or above must be present.
        if (vector == 1 || (vector > 1 && anyVisible)) {
            bool vectorLayer = false;
            for (QGraphicsItem *item : chain.scene()->items())
                vectorLayer = vectorLayer || item->zValue() >= 20;
            QVERIFY(vectorLayer);
        }
        // A forced full redraw must leave the scene exactly as the change left it.
        chain.controller->updateView();
        QCOMPARE(sceneContent(chain.scene()), shown);
    }

    void redrawInPlaceEqualsFullRedraw_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("keepsItems");
        QTest::newRow("move a point") << int(MovePoint) << true;
        QTest::newRow("mirror") << int(Mirror) << true;
        QTest::newRow("offset") << int(Offset) << true;
        QTest::newRow("delete") << int(Delete) << true;
        QTest::newRow("add a rectangle") << int(Add) << true;
        QTest::newRow("undo") << int(UndoMirror) << true;
        QTest::newRow("redo") << int(RedoMirror) << true;
        QTest::newRow("hide") << int(Hide) << true;
        QTest::newRow("show") << int(Show) << true;
        QTest::newRow("colour") << int(Colour) << true;
        // Changing the point size replaces the point items, so this row alone does not require
        // items to be kept.
        QTest::newRow("point size option") << int(PointSize) << false;
    }

    // A redraw after an edit keeps the items of what did not change and
    // leaves the scene exactly as a full redraw would: the same items, with
    // the same look, bound to the current elements, with the same selection.
    void redrawInPlaceEqualsFullRedraw()
    {
        QFETCH(int, edit);
        QFETCH(bool, keepsItems);
        // Scripted answers stand in for the offset dialog and the colour picker used below.
        ScriptedUserDialogs dialogs;
        Chain chain;
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        drawing->setActive(true);
        chain.model->setImageInViewIndex(1);
        chain.model->setVectorInViewIndex(2);
        load(chain, chaintest::picture({cv::Rect(2, 2, 8, 8), cv::Rect(20, 12, 10, 10)}));
        // The two loaded rectangles must arrive as two polygons before any edit.
        QCOMPARE(chaintest::countOfType(drawing->getDisplayElements(), VxGraphicsElement::PolygonType), 2);
        QGraphicsScene *scene = chain.scene();
        // Walks the items in ascending stacking order, selects the first one of the given type and
        // returns it, or null if there is none.
        const auto selectFirst = [&](int type) -> QGraphicsItem * {
            for (QGraphicsItem *item : scene->items(Qt::AscendingOrder))
                if (item->type() == type) {
                    item->setSelected(true);
                    return item;
                }
            return nullptr;
        };
        const auto selectOnePolygon = [&] {
            // Selects the first item of type 108 and has the drawing take over the scene
            // selection.
            QVERIFY(selectFirst(108));
            drawing->selectElement();
        };
        // Preparations, redrawn as usual.
        if (edit == UndoMirror || edit == RedoMirror) {
            // Mirrors one polygon so that undo has something to reverse. RedoMirror then undoes
            // it, so redo has an entry.
            selectOnePolygon();
            drawing->mirrorSelecitonHorizontal();
            if (edit == RedoMirror)
                drawing->undo();
        } else if (edit == Show) {
            // Hides one polygon so that showing all has an effect.
            selectOnePolygon();
            drawing->setHideElement();
        }
        QGraphicsItem *movedPoint = nullptr;
        // MovePoint selects a point. The preparation-only rows, Add (which draws into empty space)
        // and PointSize (which acts on every point) select nothing further.
        if (edit == MovePoint)
            QVERIFY(movedPoint = selectFirst(VxGraphicsItemPoint::Type));
        else if (edit != UndoMirror && edit != RedoMirror && edit != Show && edit != Add && edit != PointSize)
            selectOnePolygon();
        // Snapshots the item pointers and redraw count, to count kept items and to confirm that a
        // redraw happened.
        const QList<QGraphicsItem *> before = scene->items();
        const int redraws = chain.controller->getRedrawCount();

        switch (edit) {
        case MovePoint:
            // A drag publishes nothing; the next redraw must show the new place.
            drawing->setSelectedPointPosition(movedPoint->pos() + QPointF(1.5, 2));
            drawing->showAllElementsWrapper();
            break;
        case Mirror: drawing->mirrorSelecitonHorizontal(); break;
        case Offset:
            // The scripted dialog accepts the offset dialog with its own settings.
            dialogs.dialogScripts << [](QDialog *) { return int(QDialog::Accepted); };
            drawing->setOffsetElement();
            break;
        case Delete: drawing->deleteElement(); break;
        case Add:
            drawing->setDrawShapeType(0);
            drawing->setDrawShapeActive(true);
            // The press at (30, 2) and release at (38, 9) lie clear of both loaded rectangles, at
            // (2, 2, 8, 8) and (20, 12, 10, 10).
            drawing->drawShapeMousePressed(QPointF(30, 2));
            drawing->drawShapeMouseReleased(QPointF(38, 9));
            break;
        case UndoMirror: drawing->undo(); break;
        case RedoMirror: drawing->redo(); break;
        case Hide: drawing->setHideElement(); break;
        case Show: drawing->showAllElementsWrapper(); break;
        case Colour:
            // The scripted colour picker answers with this colour.
            dialogs.colors << QColor(10, 200, 30);
            drawing->setColorForAllSelectedElements();
            break;
        case PointSize:
            ControllerOptions::instance()->setDrawingPointCircleSize(
                ControllerOptions::instance()->getDrawingPointCircleSize() + 2);
            break;
        }
        // At least one redraw must have happened for the edit.
        QVERIFY(chain.controller->getRedrawCount() > redraws);
        const QStringList inPlace = sceneDescription(scene, drawing->getDisplayElements());
        // After the in-place redraw, no item may still hold an element that the display set has
        // replaced.
        QVERIFY2(!inPlace.join('\n').contains("STALE"), qPrintable(inPlace.join('\n')));

        const QList<QGraphicsItem *> after = scene->items();
        int kept = 0;
        for (QGraphicsItem *item : after)
            kept += before.contains(item) ? 1 : 0;
        if (keepsItems)
            QVERIFY2(kept > after.size() / 3, qPrintable(QString("%1 of %2 kept").arg(kept).arg(after.size())));

        // A full redraw must produce exactly the same description as the in-place one.
        chain.controller->updateView();
        const QStringList full = sceneDescription(scene, drawing->getDisplayElements());
        QCOMPARE(inPlace, full);
        if (edit == PointSize)
            ControllerOptions::instance()->setDrawingPointCircleSize(
                ControllerOptions::instance()->getDrawingPointCircleSize() - 2);
    }
};

VX_REGISTER_TEST(TestPipelineRedraw)
#include "tst_pipelineredraw.moc"
