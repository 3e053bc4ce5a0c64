// The pipeline controller on the real chain: a picture made here runs through
// the default operators to the contours, the drawing and the export; layers
// follow the chain and the docks' focus; previews are drawn alone; the
// "Set Scale Factor" action follows image and drawing.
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
// Each expected corner has a vertex at most one pixel away on either axis.
bool hasCorners(const QList<QPointF> &vertices, const QList<QPointF> &corners)
{
    // For each expected corner, scan every vertex for one within one pixel on both axes; for
    // example, corner (10, 11) is met by a vertex at (10, 10) because both differences are at most
    // 1.
    for (const QPointF &c : corners) {
        bool found = false;
        for (const QPointF &v : vertices)
            found = found || (std::abs(v.x() - c.x()) <= 1.0 && std::abs(v.y() - c.y()) <= 1.0);
        if (!found)
            return false;
    }
    // Every corner was found, so only the count is left to check; it rejects extra vertices. The
    // match is not one to one, so one vertex may serve two corners that lie within two pixels of
    // each other.
    return vertices.size() == corners.size();
}
} // namespace

// Each slot is a test run by QtTest. m_dir is a single temporary folder for the whole object, so
// tests that call load with the default name overwrite the same in/probe.png.
class TestControllerPipeline : public PipelineControllerTest {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function, and for data-driven ones before each row. The
    // Chain constructor clears the application settings as well.
    void init() { vxtest::clearSettingsStore(); }
    // The Dock enum and the dock() helper index this list by position, so the order checked here
    // is what every later dock(chain, …) call depends on.
    void docksInChainOrder()
    {
        Chain chain;
        const QList<QDockWidget *> docks = chain.controller->getDockWidgets();
        const QStringList names{"DockWidgetOpInpToRasImage",
                                "DockWidgetOpRasToRasCameraCalib",
                                "DockWidgetOpRasToRasMask",
                                "DockWidgetOpRasToRasBlur",
                                "DockWidgetOpRasToRasColorExchange",
                                "DockWidgetOpRasToRasBinary",
                                "DockWidgetOpRasToRasInvertColors",
                                "DockWidgetOpRasToRasCanny",
                                "DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy",
                                "DockWidgetOpVecToVecSketcher",
                                "DockWidgetOpVecToOutExport"};
        // Comparing the sizes first keeps docks.at(i) in range inside the loop.
        QCOMPARE(docks.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(qobject_cast<ViewMyDockWidget *>(docks.at(i)));
            QCOMPARE(docks.at(i)->objectName(), names.at(i));
            // No dock has a parent, so nothing else deletes them; this is why Chain's destructor
            // and the teardown tests call qDeleteAll on the list.
            QVERIFY(!docks.at(i)->parent());
        }
    }

    // The default picture has one black rectangle from (10, 10) to (30, 20), run through every
    // default operator.
    void contoursThroughTheChain()
    {
        Chain chain;
        load(chain);
        const VxGraphicsElementSet detected = chain.model->getOpRasToVecFindAndApproxContours()->getOutput();
        // The detector stores the corners as separate point elements next to the polygon: 1
        // polygon + 4 points = 5.
        QCOMPARE(detected.size(), 5);
        QCOMPARE(chaintest::countOfType(detected, VxGraphicsElement::PolygonType), 1);
        QCOMPARE(chaintest::countOfType(detected, VxGraphicsElement::PointType), 4);
        const QList<QList<QPointF>> polygons = chaintest::polygonVertices(detected);
        // The vertices are formatted into a string only to serve as the failure message of the
        // next check.
        QString found;
        for (const QPointF &v : polygons.value(0))
            found += QString(" [%1,%2]").arg(v.x()).arg(v.y());
        QVERIFY2(hasCorners(polygons.value(0), {{10, 11}, {11, 19}, {29, 18}, {28, 10}}), qPrintable(found));

        // The drawing works on its copy; the export keeps the polygon only.
        QCOMPARE(chain.model->getOpVecToVecDrawing()->getDisplayElements().size(), 5);
        // The export output drops the four point elements and keeps just the polygon: 1 element.
        const VxGraphicsElementSet exported = chain.model->getOpVecToOutPullExport()->getOutput();
        QCOMPARE(exported.size(), 1);
        QCOMPARE(chaintest::countOfType(exported, VxGraphicsElement::PolygonType), 1);
    }

    // A later subscriber of an early stage already sees the end of the chain.
    void chainRunsBeforeLaterSubscribers()
    {
        // polygonsSeen starts at -1, so a subscriber that never fires fails the check instead of
        // looking like zero polygons.
        Chain chain;
        int polygonsSeen = -1;
        OpRasToVecFindAndApproxContours *contours = chain.model->getOpRasToVecFindAndApproxContours();
        // This subscription is made after the controller has linked the chain. When it fires, the
        // contour stage already holds the result for the new picture.
        const rx::Subscription late =
            chain.model->getOpRasToRasMask()->getObservableOutputImage().subscribe([&](const cv::Mat &) {
                polygonsSeen = chaintest::countOfType(contours->getOutput(), VxGraphicsElement::PolygonType);
            });
        // Two disjoint rectangles, so two polygons are expected.
        load(chain, chaintest::picture({cv::Rect(2, 2, 8, 8), cv::Rect(20, 12, 10, 10)}));
        QCOMPARE(polygonsSeen, 2);
        // The lambda captures locals by reference, so it is unsubscribed before they and the chain
        // go away.
        late.unsubscribe();
    }

    void rasterLayerFollowsTheChain()
    {
        Chain chain;
        // Index 8 is the Canny layer (the Edge row in the dock table). It is set before loading,
        // so the layer is drawn when the picture arrives.
        chain.model->setImageInViewIndex(8);
        load(chain);
        const cv::Mat canny = chain.model->getOpRasToRasCanny()->getOutputImage();
        QVERIFY(!canny.empty());
        // Comparing data pointers checks that the controller holds the Canny buffer itself, not an
        // older image.
        QCOMPARE(chain.controller->getRasterImage().data, canny.data);
        // The raster layer is drawn at z 10 as a single pixmap item.
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), 1);

        // Through the mask layer and back: a later change keeps the Canny output.
        chain.model->setImageInViewIndex(3);
        // Index 3 shows the mask stage's current buffer.
        QCOMPARE(chain.controller->getRasterImage().data, chain.model->getOpRasToRasMask()->getOutputImage().data);
        chain.model->setImageInViewIndex(8);
        // Changing the blur reruns the chain; the raster must then point at the new Canny buffer,
        // not at the one taken before.
        chain.model->getOpRasToRasBlur()->setKernelDeviation(2.0);
        const cv::Mat newCanny = chain.model->getOpRasToRasCanny()->getOutputImage();
        QCOMPARE(chain.controller->getRasterImage().data, newCanny.data);

        // White background: nothing at z 10 and nothing to save as a picture.
        chain.model->setImageInViewIndex(0);
        QVERIFY(chain.controller->getRasterImage().empty());
        QCOMPARE(chaintest::itemsAtZ(chain.scene(), 10).size(), 0);
    }

    // 8 and 1 are valid layers, drawn at z 10 and z 20. 11 and 7 lie past the last raster and
    // vector indices used in these tests.
    void layerIndexOutOfRange()
    {
        Chain chain;
        load(chain);
        chain.model->setImageInViewIndex(8);
        chain.model->setVectorInViewIndex(1);
        QVERIFY(!chaintest::itemsAtZ(chain.scene(), 20).isEmpty());

        chain.model->setImageInViewIndex(11);
        chain.model->setVectorInViewIndex(7);
        QCOMPARE(chaintest::itemsAtZ(chain.scene(), 10).size(), 0);
        QCOMPARE(chaintest::itemsAtZ(chain.scene(), 20).size(), 0);
        // Nothing shown, so nothing stale is saved as a picture.
        QVERIFY(chain.controller->getRasterImage().empty());
        // And no subscription of the old layer is left to redraw it.
        chain.model->getOpRasToRasBlur()->setKernelDeviation(2.0);
        QCOMPARE(chaintest::itemsAtZ(chain.scene(), 10).size(), 0);
    }

    // Each row gives the dock that gets focus and the raster and vector indices expected
    // afterwards. The test starts at raster 5 and vector 0. Raster stages 0 to 7 choose raster
    // position + 1, for example Edge (7) gives 8. Detect and Drawing keep raster 5 and choose
    // vectors 1 and 2. Export chooses raster 0 and vector 3. A lost focus (visible false) leaves
    // both at 5 and 0.
    void dockFocusChoosesLayers_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("raster");
        QTest::addColumn<int>("vector");
        QTest::newRow("Original") << int(Original) << true << 1 << 0;
        QTest::newRow("Calibration") << int(Calibration) << true << 2 << 0;
        QTest::newRow("Mask") << int(Mask) << true << 3 << 0;
        QTest::newRow("Blur") << int(Blur) << true << 4 << 0;
        QTest::newRow("Color Exchange") << int(ColorExchange) << true << 5 << 0;
        QTest::newRow("Black-White") << int(BlackWhite) << true << 6 << 0;
        QTest::newRow("Invert Colors") << int(InvertColors) << true << 7 << 0;
        QTest::newRow("Edge") << int(Edge) << true << 8 << 0;
        QTest::newRow("Detect") << int(Detect) << true << 5 << 1;
        QTest::newRow("Drawing") << int(Drawing) << true << 5 << 2;
        QTest::newRow("Export") << int(Export) << true << 0 << 3;
        QTest::newRow("Original hidden") << int(Original) << false << 5 << 0;
        QTest::newRow("Detect hidden") << int(Detect) << false << 5 << 0;
        QTest::newRow("Export hidden") << int(Export) << false << 5 << 0;
    }
    // The focus signal is emitted directly, so no real widget focus is needed.
    void dockFocusChoosesLayers()
    {
        QFETCH(int, position);
        QFETCH(bool, visible);
        QFETCH(int, raster);
        QFETCH(int, vector);
        Chain chain;
        load(chain);
        chain.model->setImageInViewIndex(5);
        chain.model->setVectorInViewIndex(0);
        emit dock(chain, position)->focusInEventOccurred(visible);
        QCOMPARE(chain.model->getImageInViewIndex(), raster);
        QCOMPARE(chain.model->getVectorInViewIndex(), vector);
        // Raster 0 must leave no raster image and no pixmap at z 10; every other index leaves
        // exactly one.
        QCOMPARE(chain.controller->getRasterImage().empty(), raster == 0);
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), raster == 0 ? 0 : 1);
    }

    void drawingDockSetsDrawingMode()
    {
        Chain chain;
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        QList<bool> modes;
        // The first emission arrives during subscribe: the current mode, false.
        const rx::Subscription s = chain.controller->getObservableDrawingMode().subscribe([&](const bool &m) { modes << m; });
        QCOMPARE(modes, QList<bool>{false});

        // Focus on the Drawing dock turns drawing mode on only while the drawing operator is
        // active.
        drawing->setActive(true);
        emit dock(chain, Drawing)->focusInEventOccurred(true);
        QCOMPARE(chain.model->getVectorInViewIndex(), 2);
        QVERIFY(chain.controller->isDrawingMode());
        // The vector index is moved away before focus is lost, to show that losing focus leaves it
        // alone.
        chain.model->setVectorInViewIndex(1);
        emit dock(chain, Drawing)->focusInEventOccurred(false);
        QVERIFY(!chain.controller->isDrawingMode());
        QCOMPARE(chain.model->getVectorInViewIndex(), 1);

        drawing->setActive(false);
        // With the operator inactive, focus keeps drawing mode off.
        emit dock(chain, Drawing)->focusInEventOccurred(true);
        QVERIFY(!chain.controller->isDrawingMode());
        // The fourth entry shows that the mode is emitted again even when its value does not
        // change.
        QCOMPARE(modes, (QList<bool>{false, true, false, false}));
        s.unsubscribe();
    }

    // Raster 4 is the blur layer and vector 1 the contours, so both z layers are in use before the
    // preview.
    void previewIsDrawnAlone()
    {
        Chain chain;
        load(chain);
        chain.model->setImageInViewIndex(4);
        chain.model->setVectorInViewIndex(1);
        int binaryOutputs = 0;
        const rx::Subscription counter = chain.model->getOpRasToRasBinary()->getObservableOutputImage().subscribe(
            [&](const cv::Mat &) { ++binaryOutputs; });
        // The counter is reset after subscribing, so a value delivered at subscription is not
        // counted.
        binaryOutputs = 0;

        OpRasToRasBlur *blur = chain.model->getOpRasToRasBlur();
        blur->setPreview(true);
        // With preview on, a blur change redraws only its pixmap: one item in the scene, and the
        // binary stage does not run.
        blur->setKernelDeviation(3.0);
        QCOMPARE(chain.scene()->items().size(), 1);
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), 1);
        QCOMPARE(binaryOutputs, 0);

        // Turning the preview off runs the rest of the chain once and brings back the vector layer
        // at z 20.
        blur->setPreview(false);
        QCOMPARE(binaryOutputs, 1);
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), 1);
        QVERIFY(!chaintest::itemsAtZ(chain.scene(), 20).isEmpty());

        // The Canny preview shows whatever layer is chosen.
        chain.model->setImageInViewIndex(1);
        OpRasToRasCanny *canny = chain.model->getOpRasToRasCanny();
        // Switching the Canny preview on, with no parameter change, again leaves a single pixmap.
        canny->setPreview(true);
        QCOMPARE(chain.scene()->items().size(), 1);
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), 1);
        // The preview is switched off before the counter is unsubscribed.
        canny->setPreview(false);
        counter.unsubscribe();
    }

    // The Blur dock's slider, held and released, and moved without holding.
    void blurSliderThroughTheDock()
    {
        Chain chain;
        load(chain);
        chain.model->setImageInViewIndex(4);
        chain.model->setVectorInViewIndex(1);
        // The slider is found by its object name inside the Blur dock.
        auto *slider = dock(chain, Blur)->findChild<QSlider *>("gaussianBlurSlider");
        QVERIFY(slider);
        int binaryOutputs = 0;
        const rx::Subscription counter = chain.model->getOpRasToRasBinary()->getObservableOutputImage().subscribe(
            [&](const cv::Mat &) { ++binaryOutputs; });
        binaryOutputs = 0;
        // The step moves away from the maximum, because setValue with an unchanged value emits
        // nothing and the test would see no change.
        const int step = slider->value() < slider->maximum() ? 1 : -1;

        // While the slider is held down, a value change behaves like a preview: one pixmap and no
        // binary output.
        slider->setSliderDown(true);
        slider->setValue(slider->value() + step);
        QCOMPARE(binaryOutputs, 0);
        QCOMPARE(chain.scene()->items().size(), 1);
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), 1);
        // Releasing it runs the chain once, so the counter goes to 1 and the contours return at z
        // 20.
        slider->setSliderDown(false);
        QCOMPARE(binaryOutputs, 1);
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), 1);
        QVERIFY(!chaintest::itemsAtZ(chain.scene(), 20).isEmpty());

        // Without holding, every step runs the whole chain.
        slider->setValue(slider->value() - step);
        QCOMPARE(binaryOutputs, 2);
        QVERIFY(!chaintest::itemsAtZ(chain.scene(), 20).isEmpty());
        // The raster stays on layer 4 and points at the blur's current buffer.
        QCOMPARE(chain.controller->getRasterImage().data, chain.model->getOpRasToRasBlur()->getOutputImage().data);
        counter.unsubscribe();
    }

    // A preview clears the scene under a selection: the editor must not keep
    // the deleted items, and the next redraw works on the new ones.
    void previewUnderASelection()
    {
        // The drawing is active and the layers are chosen before the load, so the drawing's items
        // exist once the picture arrives.
        Chain chain;
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        drawing->setActive(true);
        chain.model->setImageInViewIndex(4);
        chain.model->setVectorInViewIndex(2);
        load(chain);

        VxGraphicsItemPoint *selected = nullptr;
        const rx::Subscription s =
            drawing->getObservableSelectedPoint().subscribe([&](VxGraphicsItemPoint *const &p) { selected = p; });
        QGraphicsItem *pointItem = nullptr;
        // The last point item that items() lists is kept; any point item will do.
        for (QGraphicsItem *item : chain.scene()->items())
            if (item->type() == VxGraphicsItemPoint::Type)
                pointItem = item;
        QVERIFY(pointItem);
        pointItem->setSelected(true);
        // Selecting the item makes the drawing publish it as the selected point.
        QCOMPARE(static_cast<QGraphicsItem *>(selected), pointItem);
        int selectionSignals = 0;
        // The counter is connected only after the selection, so it counts only changes the preview
        // causes.
        connect(chain.scene(), &QGraphicsScene::selectionChanged, this, [&] { ++selectionSignals; });

        OpRasToRasBlur *blur = chain.model->getOpRasToRasBlur();
        blur->setPreview(true);
        blur->setKernelDeviation(1.5);
        // Clearing the scene under the selection must emit no selectionChanged and must reset the
        // published point to null.
        QCOMPARE(selectionSignals, 0);
        QCOMPARE(selected, static_cast<VxGraphicsItemPoint *>(nullptr));
        QCOMPARE(chain.scene()->items().size(), 1);

        blur->setPreview(false);
        // The chosen layers are back: the raster and the drawing's new items.
        QCOMPARE(chaintest::pixmapItemsAtZ(chain.scene(), 10), 1);
        QVERIFY(chain.scene()->items().size() > 1);
        // restoreSelection and alignArcEndPointItems now run on the newly drawn items; the test
        // only needs them to finish.
        drawing->restoreSelection();
        drawing->alignArcEndPointItems();
        s.unsubscribe();
        // The lambda captures the local counter by reference, so it is disconnected before the
        // counter goes out of scope.
        disconnect(chain.scene(), nullptr, this, nullptr);
    }

    void scaleFactorActionFollowsImageAndDrawing()
    {
        iotest::Drawing own; // outlives the chain that borrows it
        Chain chain;
        QAction *action = chain.model->getScaleFactor()->getActionScaleFactor();
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        drawing->setActive(true);
        // The action is disabled while there is neither an image nor any drawing.
        QVERIFY(!action->isEnabled());

        // A drawing set given straight to the operator, with no picture loaded, is enough to
        // enable the action.
        own.polygon({{1, 1}, {5, 1}, {5, 5}});
        drawing->setInput(own.set);
        QVERIFY2(action->isEnabled(), "no image, drawing non-empty");
        drawing->setInput(VxGraphicsElementSet());
        QVERIFY2(!action->isEnabled(), "no image, drawing empty");

        load(chain);
        QVERIFY2(action->isEnabled(), "image loaded");
        // picture({}) has no rectangles, so the detector finds nothing and the drawing ends up
        // empty. The loaded image alone keeps the action enabled.
        load(chain, chaintest::picture({}), "in/white.png");
        QVERIFY(drawing->getDisplayElements().isEmpty());
        QVERIFY2(action->isEnabled(), "image loaded, drawing empty");
    }

    // Every combination of teardown order and an editor that has or has not been used.
    void teardownInEitherOrder_data()
    {
        QTest::addColumn<bool>("docksFirst");
        QTest::addColumn<bool>("edited");
        QTest::newRow("docks first, after a load") << true << false;
        QTest::newRow("docks first, after edits") << true << true;
        QTest::newRow("controller first, after a load") << false << false;
        QTest::newRow("controller first, after edits") << false << true;
    }

    // The program deletes the docks with the main window, then the
    // controller; the tests may do it the other way round.
    void teardownInEitherOrder()
    {
        QFETCH(bool, docksFirst);
        QFETCH(bool, edited);
        Chain chain;
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        drawing->setActive(true);
        chain.model->setImageInViewIndex(8);
        chain.model->setVectorInViewIndex(2);
        load(chain);
        // Focus on the Export dock and then on the Drawing dock leaves the controller in drawing
        // mode with the drawing layer shown.
        emit dock(chain, Export)->focusInEventOccurred(true);
        emit dock(chain, Drawing)->focusInEventOccurred(true);
        // Hiding all, undoing and selecting all leave the editor with history and a selection for
        // the teardown to meet.
        if (edited) {
            drawing->hideAllElementsWrapper();
            drawing->undo();
            drawing->selectAllElements();
        }
        // The list is copied before either deletion, because in controller-first order the
        // controller is gone when the docks are deleted.
        const QList<QDockWidget *> docks = chain.controller->getDockWidgets();
        if (docksFirst) {
            qDeleteAll(docks);
            chain.controller.reset();
        } else {
            chain.controller.reset();
            qDeleteAll(docks);
        }
        // The model goes on without either.
        load(chain, chaintest::picture({cv::Rect(3, 3, 5, 5)}), "in/other.png");
        drawing->showAllElementsWrapper();
        // The model is reset here; the Chain destructor then finds no controller and skips
        // qDeleteAll, so the docks are not deleted twice.
        chain.model.reset();
    }

    void drawingOffThenPictureWithoutContours_data()
    {
        QTest::addColumn<bool>("answerNo"); // else switched off in the dock
        QTest::newRow("switched off") << false;
        QTest::newRow("No to the contour counter") << true;
    }

    // Off, the drawing passes the detection on; after a picture without
    // contours the detector frees the set before, and neither the drawing
    // nor the export may still list it (the export layer, a save).
    void drawingOffThenPictureWithoutContours()
    {
        // answerNo builds a picture large enough to bring up the contour counter's question;
        // otherwise the drawing is switched off by a call after a first load.
        QFETCH(bool, answerNo);
        Chain chain;
        ScriptedUserDialogs dialogs;
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        OpVecToOutPullExport *exporter = chain.model->getOpVecToOutPullExport();
        cv::Mat parts = chaintest::picture({cv::Rect(2, 2, 8, 8), cv::Rect(20, 12, 10, 10)});
        if (answerNo) {
            // More than 5000 elements: a grid of small squares.
            parts = cv::Mat(340, 520, CV_8UC3, cv::Scalar(255, 255, 255));
            // 8 by 8 squares at a 12-pixel pitch: 43 columns (x from 2 to 506) × 28 rows (y from 2
            // to 326) = 1204 squares. If each gives a polygon and four points, as in
            // contoursThroughTheChain, that is 6020 elements.
            for (int y = 2; y + 10 < parts.rows; y += 12)
                for (int x = 2; x + 10 < parts.cols; x += 12)
                    cv::rectangle(parts, cv::Rect(x, y, 8, 8), cv::Scalar(0, 0, 0), cv::FILLED);
            // The scripted dialogs answer the contour question with No; the drawing must end up
            // inactive.
            dialogs.buttons << QMessageBox::No;
        } else {
            // This first load happens with the drawing still active; it is switched off only
            // afterwards.
            load(chain, parts, "in/parts.png");
            drawing->setActive(false);
        }
        // The same picture is loaded with the drawing off; the failure message reports the
        // detector's element count.
        load(chain, parts, "in/parts.png");
        QVERIFY2(!drawing->isActive(),
                 qPrintable(QString::number(chain.model->getOpRasToVecFindAndApproxContours()->getOutput().size())));
        // While off, the drawing passes the detected elements on as its output.
        QVERIFY(!drawing->getOutputElements().isEmpty());
        QCOMPARE(dialogs.count("question"), answerNo ? 1 : 0);

        // A uniform grey picture has no edges, so the detector's output is empty.
        load(chain, cv::Mat(parts.size(), CV_8UC3, cv::Scalar(128, 128, 128)), "in/grey.png");
        QVERIFY(chain.model->getOpRasToVecFindAndApproxContours()->getOutput().isEmpty());
        QCoreApplication::processEvents(); // the detector frees what nobody holds
        // After the events are processed, neither the drawing nor the export may still list the
        // old elements.
        QVERIFY(drawing->getOutputElements().isEmpty());
        QVERIFY(exporter->getOutput().isEmpty());

        // Vector 3 shows the export layer, which must draw nothing.
        chain.model->setVectorInViewIndex(3);
        QVERIFY(exporter->getOutput().isEmpty());
        QVERIFY(chaintest::itemsAtZ(chain.scene(), 20).isEmpty());
        const QString path = m_dir.filePath("out/empty.dxf");
        // The folder is made first; exporting an empty set must still write a file.
        QDir().mkpath(m_dir.filePath("out"));
        exporter->exportDxf(path);
        QVERIFY(QFileInfo::exists(path));
    }

    // Each row names the layer switched to in the middle of a drag; the last row switches to the
    // drawing layer itself.
    void dragThroughALayerKey_data()
    {
        QTest::addColumn<bool>("vectorLayer"); // else a raster layer
        QTest::addColumn<int>("layer");
        QTest::newRow("Shift+3: the export layer") << true << 3;
        QTest::newRow("Shift+1: the contour layer") << true << 1;
        QTest::newRow("Ctrl+2: another picture layer") << false << 2;
        QTest::newRow("Ctrl+3: the mask layer") << false << 3;
        QTest::newRow("Ctrl+8: the last picture layer") << false << 8;
        QTest::newRow("Shift+2: the drawing layer again") << true << 2;
    }

    // Drag corner A and let go; drag corner B and, with the button held,
    // press a layer key (the scene is drawn anew without B's item), let go
    // and come back with Shift+2. Undo takes back B's drag, then A's; redo
    // brings back A's, then B's. Then an ordinary drag of corner C moves it
    // by the mouse's travel, not from the scene's origin; undo and redo
    // take it back and bring it again.
    void dragThroughALayerKey()
    {
        QFETCH(bool, vectorLayer);
        QFETCH(int, layer);
        Chain chain;
        OpVecToVecDrawing *drawing = chain.model->getOpVecToVecDrawing();
        drawing->setActive(true);
        // Raster 1 and vector 2 put the drawing's items over the original picture.
        chain.model->setImageInViewIndex(1);
        chain.model->setVectorInViewIndex(2);
        // The rectangle spans x 2..31 and y 2..21, so its four detected corners lie close to those
        // bounds.
        load(chain, chaintest::picture({cv::Rect(2, 2, 30, 20)}));
        QGraphicsScene *scene = chain.scene();
        // The mouse acts through a view showing this scene rectangle; the press and move calls
        // need the view to be exposed.
        vxtest::ViewMouse mouse(*scene, QRectF(-20, -20, 80, 60));
        QVERIFY(mouse.exposed());
        QList<QPointF> corners;
        for (QGraphicsItem *item : scene->items())
            if (item->type() == VxGraphicsItemPoint::Type)
                corners << item->pos();
        QCOMPARE(corners.size(), 4);
        // Sorting by x + y puts the corners near (2, 2), (2, 21), (31, 2), (31, 21) in the order
        // 4, 23, 33, 52. A is the first, B the last and C = corners[1].
        std::sort(corners.begin(), corners.end(),
                  [](QPointF a, QPointF b) { return a.x() + a.y() < b.x() + b.y(); });
        const QPointF a = corners.first();
        const QPointF b = corners.last();
        const QStringList before = vxstate::describe(drawing->getDisplayElements());

        // A finished drag of A by (-1, -1) is one undo step.
        mouse.press(a);
        mouse.move(a - QPointF(1, 1));
        mouse.release(a - QPointF(1, 1));
        const QStringList afterA = vxstate::describe(drawing->getDisplayElements());
        QVERIFY(afterA != before);

        // B is moved while the button is still held, and the elements already show the move.
        mouse.press(b);
        mouse.move(b + QPointF(3, 2));
        const QStringList afterB = vxstate::describe(drawing->getDisplayElements());
        QVERIFY(afterB != afterA);
        // The layer switch redraws the scene, and no item may keep the mouse grab.
        if (vectorLayer)
            chain.model->setVectorInViewIndex(layer);
        else
            chain.model->setImageInViewIndex(layer);
        QVERIFY(!scene->mouseGrabberItem());
        // The move and release that follow have no grabber. After coming back to layers 1 and 2,
        // the elements still show B at +3, +2, not +5, +2.
        mouse.move(b + QPointF(5, 2));
        mouse.release(b + QPointF(5, 2));
        chain.model->setImageInViewIndex(1);
        chain.model->setVectorInViewIndex(2);
        QCOMPARE(vxstate::describe(drawing->getDisplayElements()), afterB);

        // B's interrupted drag still counts as one undo step, taken back before A's.
        drawing->getUndoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing->getDisplayElements()), afterA);
        drawing->getUndoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing->getDisplayElements()), before);
        drawing->getRedoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing->getDisplayElements()), afterA);
        drawing->getRedoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing->getDisplayElements()), afterB);
        // Redo is disabled after two steps, so there were exactly two drags.
        QVERIFY(!drawing->getRedoAction()->isEnabled());

        const QPointF c = corners[1];
        const QPointF travel(4, 3);
        // C is pressed, and the grabbing point item gives the id of the element that must move.
        mouse.press(c);
        QGraphicsItem *grabber = scene->mouseGrabberItem();
        QVERIFY(grabber && grabber->type() == VxGraphicsItemPoint::Type);
        const QUuid id = static_cast<VxGraphicsItemPoint *>(grabber)->getElementId();
        // The move goes through a halfway step. The end position must equal c + travel, which
        // shows the offset is taken from the press point.
        mouse.move(c + travel / 2);
        mouse.move(c + travel);
        mouse.release(c + travel);
        auto *point = static_cast<VxGraphicsElementPoint *>(drawing->getDisplayElements().value(id));
        QVERIFY(point);
        QVERIFY2(QLineF(point->getPosition(), c + travel).length() < 1e-6,
                 qPrintable(QString("(%1, %2)").arg(point->getPosition().x()).arg(point->getPosition().y())));
        const QStringList afterC = vxstate::describe(drawing->getDisplayElements());
        QCOMPARE(afterC.size(), afterB.size());
        // Counting the described lines that differ checks that only C changed.
        int changed = 0;
        for (int i = 0; i < afterC.size(); ++i)
            changed += afterC[i] != afterB[i];
        QCOMPARE(changed, 1); // C alone moved
        // Undo and redo of C's drag go back to afterB and then forward to afterC.
        drawing->getUndoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing->getDisplayElements()), afterB);
        drawing->getRedoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing->getDisplayElements()), afterC);
    }

    // The controller ends its subscriptions: the operators outlive it.
    void operatorsOutliveTheController()
    {
        Chain chain;
        load(chain);
        chain.model->setImageInViewIndex(8);
        chain.model->setVectorInViewIndex(2);
        // Deletion follows the program's order: the docks first, then the controller.
        qDeleteAll(chain.controller->getDockWidgets());
        chain.controller.reset();
        const int items = chain.scene()->items().size();
        const uchar *maskBefore = chain.model->getOpRasToRasMask()->getOutputImage().data;
        load(chain, chaintest::picture({cv::Rect(3, 3, 5, 5)}), "in/other.png");
        chain.model->setImageInViewIndex(1);
        chain.model->getOpVecToVecDrawing()->setActive(false);
        // Without the controller, the new picture, the layer change and switching the drawing off
        // leave the scene's item count unchanged.
        QCOMPARE(chain.scene()->items().size(), items);
        // The chain links went with it: the mask no longer follows the input.
        QCOMPARE(chain.model->getOpRasToRasMask()->getOutputImage().data, maskBefore);
    }
};

VX_REGISTER_TEST(TestControllerPipeline)
#include "tst_controllerpipeline.moc"
