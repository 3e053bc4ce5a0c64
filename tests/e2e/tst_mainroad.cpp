// The main road as a user walks it, through the real main window offscreen:
// open a photo of parts, measure the scale in millimetres, tune blur and
// threshold in their docks, send the contours to the drawing, fillet a
// corner, offset a part, undo and redo, drag corners through a layer key,
// then save every kind of output and check each with an independent reader.
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <utility>

#include "RoadOutputs.h"
#include "RoadPicture.h"
#include "RoadProgram.h"
#include "DrawingStateChecks.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "chain/ChainFixture.h"
#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxGraphicsElementArc.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsItem.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/IoTestSupport.h"
#include "io/OpVecToOutPullExport.h"
#include "io/SvgWriter.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasBinary.h"
#include "pipeline/OpRasToRasBlur.h"
#include "pipeline/OpRasToRasInvertColors.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

using roadtest::RoadPicture;

namespace {
// How long a layer may take to show on a loaded computer.
constexpr int kShownWithinMs = 30000;
// Index of millimetres in the unit combo box, and the value getExportUnit gives back for it.
constexpr int kMillimeter = 1;
// Entered through the scripted number dialog; the arc's radius in pixels times mmPerPixel must
// equal it.
constexpr double kFilletMm = 2.5;
// Typed into the offset dialog; also widens part B's expected bounds in saveDxf and the G-code
// range.
constexpr double kOffsetMm = 3.0;
// Allowed gap between expected and written bounds, in millimetres.
constexpr double kToleranceMm = 0.5;

// A left-button drag of a horizontal slider's handle to given values.
// QTest's widget mouseMove only moves the cursor, so moves are sent as events.
class SliderDrag {
public:
    // Handle and groove come from the style with an option filled as for painting, so the
    // rectangles match where the slider draws its handle now.
    explicit SliderDrag(QSlider *slider) : m_slider(slider)
    {
        // An unlaid dock leaves the slider too narrow to reach its values by mouse; 310 pixels
        // gives the groove room.
        if (slider->width() < 150) // a dock never laid out
            slider->resize(310, 30);
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.tickPosition = slider->tickPosition();
        option.subControls = QStyle::SC_All;
        // The handle rectangle is taken at the slider's current position, which is where press()
        // grabs it.
        m_handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        m_groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    }
    // Pressing on the handle's centre puts the slider down, as isSliderDown() checks.
    void press() { QTest::mousePress(m_slider, Qt::LeftButton, Qt::NoModifier, m_handle.center()); }
    // The move carries no button but the held left button; sendEvent delivers it at once, so the
    // slider's value is updated on return.
    void moveTo(int value)
    {
        m_at = QPoint(xFor(value), m_handle.center().y());
        QMouseEvent event(QEvent::MouseMove, m_at, m_slider->mapToGlobal(m_at), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_slider, &event);
    }
    // Releases where the last move went, so the slider keeps the value it reached.
    void release() { QTest::mouseRelease(m_slider, Qt::LeftButton, Qt::NoModifier, m_at); }

private:
    // Where the grabbed point goes for a value, as the slider maps it back.
    int xFor(int value) const
    {
        // span is the groove length the handle's left edge can travel; grip is where inside the
        // handle it was pressed. With groove x 0 to 309, handle width 20 and grip 10, span is 290;
        // value 3 on 0..10 gives 87, so x = 0 + 10 + 87 = 97.
        const int span = m_groove.right() - m_handle.width() + 1 - m_groove.x();
        const int grip = m_handle.center().x() - m_handle.x();
        return m_groove.x() + grip +
               QStyle::sliderPositionFromValue(m_slider->minimum(), m_slider->maximum(), value, span);
    }

    // Not owned; the slider must outlive the drag.
    QSlider *m_slider;
    QRect m_handle;
    QRect m_groove;
    // Last position sent by moveTo, used by release.
    QPoint m_at;
};

} // namespace

// The private slots run in declaration order and share one program: each step starts from the
// drawing, layers and scale the step before left.
class TestMainRoad : public QObject {
    Q_OBJECT

    RoadPicture m_picture;
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedUserDialogs> m_dialogs;
    std::unique_ptr<Startup> m_startup;
    // Restarted by step(), so each log line gives one step's time.
    QElapsedTimer m_clock;
    // Identifiers of the drawing before and after the offset, for undo and redo.
    QSet<QUuid> m_beforeOffset;
    QSet<QUuid> m_afterOffset;

    ModelPipeline *model() const { return m_startup->getModelPipeline(); }
    ControllerPipeline *pipeline() const { return m_startup->getControllerPipeline(); }
    ViewMainWindow *window() const { return m_startup->getControllerMainWindow()->getMainWindow(); }
    ViewGraphicsViewVX *view() const { return window()->getGraphicsView(); }
    OpVecToVecDrawing *drawing() const { return model()->getOpVecToVecDrawing(); }
    ModelScaleFactor *scale() const { return model()->getScaleFactor(); }
    // Millimetres per picture pixel once measureScale has set the unit.
    double mmPerPixel() const { return scale()->getScaleFactorInExportUnit(); }

    // First dock whose title matches exactly, or null.
    QDockWidget *dockTitled(const QString &title) const
    {
        for (QDockWidget *d : pipeline()->getDockWidgets())
            if (d->windowTitle() == title)
                return d;
        return nullptr;
    }
    // A dock's shortcut brings it to the front, which chooses its layers.
    void turnTo(Qt::Key key, Qt::KeyboardModifier modifier)
    {
        // The shortcut reaches the main window only while it is active; processEvents lets the
        // layer change take effect before the caller checks it.
        QApplication::setActiveWindow(window());
        QTest::keyClick(window(), key, modifier);
        QCoreApplication::processEvents();
    }
    // Found by its text on the drawing tool bar; null when the bar or the action is missing.
    QAction *drawingAction(const QString &text) const
    {
        auto *bar = window()->findChild<QToolBar *>("toolBarOpDrawing");
        for (QAction *action : bar ? bar->actions() : QList<QAction *>())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // A left click in the main view at a scene position, zoomed in far enough
    // that the click lands on the item drawn there.
    void clickInView(QPointF scenePos, qreal zoom = 4.0)
    {
        // The zoom is set before centring, so mapFromScene gives the viewport pixel under the
        // scene point at that zoom.
        view()->setTransform(QTransform::fromScale(zoom, zoom));
        view()->centerOn(scenePos);
        const QPoint at = view()->mapFromScene(scenePos);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    // Polygons of the drawing, each as its vertex positions, keyed by id.
    QHash<QUuid, QList<QPointF>> drawingPolygons() const
    {
        // Only elements of PolygonType are taken; their vertices are looked up by point id in the
        // same set.
        QHash<QUuid, QList<QPointF>> polygons;
        const VxGraphicsElementSet set = drawing()->getDisplayElements();
        for (auto it = set.cbegin(); it != set.cend(); ++it) {
            const auto *polygon = dynamic_cast<const VxGraphicsElementPolygon *>(it.value());
            if (!polygon || polygon->getElementType() != VxGraphicsElement::PolygonType)
                continue;
            QList<QPointF> vertices;
            for (const QUuid &id : polygon->getPointIds())
                if (const auto *p = dynamic_cast<const VxGraphicsElementPoint *>(set.value(id, nullptr)))
                    vertices << p->getPosition();
            polygons.insert(it.key(), vertices);
        }
        return polygons;
    }
    // The drawing polygon that is a part's outline: the one whose bounds
    // match the part's picture outline best.
    QUuid outlineOf(int part, QList<QPointF> *vertices = nullptr) const
    {
        // The expected box is the part's outline in picture pixels.
        const QRectF expected = m_picture.pictureBox(m_picture.parts[part].outline);
        QUuid best;
        // Only a polygon whose bounds are closer than 10 pixels counts; otherwise a null id is
        // returned and vertices is left untouched.
        double bestDistance = 10; // pixels
        const auto polygons = drawingPolygons();
        for (auto it = polygons.cbegin(); it != polygons.cend(); ++it) {
            const double d = roadtest::edgeDistance(roadtest::boundsOf(it.value()), expected);
            if (d < bestDistance) {
                bestDistance = d;
                best = it.key();
                if (vertices)
                    *vertices = it.value();
            }
        }
        return best;
    }
    // Where the contour operator puts an outline: its vertices sit on pixel
    // indices, half a pixel up and left of the edge drawn in the picture.
    QRectF expectedMm(const std::vector<cv::Point2d> &outline, double growMm = 0) const
    {
        // Moving by half a pixel puts the box on the pixel indices the contour uses: a left edge
        // at 20 becomes 19.5.
        const QRectF px = m_picture.pictureBox(outline).translated(-0.5, -0.5);
        // At 0.2 mm per pixel that left edge is 3.9 mm; the box's bottom, negated, becomes its top
        // in millimetres.
        const double s = mmPerPixel();
        // DXF y points up: the scene's y is negated.
        return QRectF(QPointF(px.left() * s, -px.bottom() * s), QPointF(px.right() * s, -px.top() * s))
            .adjusted(-growMm, -growMm, growMm, growMm);
    }
    QString outPath(const QString &name) const { return m_dir.filePath("out/" + name); }
    void saveThroughDock(const QString &name)
    {
        // The export dock's save dialog takes this queued name.
        m_dialogs->fileNames << outPath(name);
        QDockWidget *exportDock = dockTitled("Export");
        auto *button = exportDock ? exportDock->findChild<QPushButton *>("pushButton_Export") : nullptr;
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Logs the time since the last step and restarts the clock.
    void step(const char *what) { qInfo("%s: %lld ms", what, m_clock.restart()); }

    // Mouse events on the main view's viewport, at viewport pixels.
    void mouseInView(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Sent straight to the viewport, so press, moves and release arrive in order with the
        // button state given.
        QWidget *viewport = view()->viewport();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // Presses on a corner of the drawing, moves the mouse by travel pixels
    // in two steps and, with the button held, runs during(); then lets go.
    // Returns how far the corner's point is from the scene position under
    // the mouse at the end, and where it is.
    QPair<double, QPointF> dragCorner(QPointF corner, QPoint travel, const std::function<void()> &during = {})
    {
        // The drag is done at four times zoom, so 12 viewport pixels are 3 scene units.
        view()->setTransform(QTransform::fromScale(4, 4));
        view()->centerOn(corner);
        const QPoint at = view()->mapFromScene(corner);
        mouseInView(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QGraphicsItem *grabber = view()->scene()->mouseGrabberItem();
        // When the press did not grab a point item the result is infinite, so the caller's
        // distance check fails.
        if (!grabber || grabber->type() != VxGraphicsItemPoint::Type)
            return {qInf(), QPointF()};
        const QUuid id = static_cast<VxGraphicsItemPoint *>(grabber)->getElementId();
        mouseInView(QEvent::MouseMove, at + travel / 2, Qt::NoButton, Qt::LeftButton);
        mouseInView(QEvent::MouseMove, at + travel, Qt::NoButton, Qt::LeftButton);
        // The scene target is taken from the view's mapping before during() runs.
        const QPointF end = corner + view()->mapToScene(at + travel) - view()->mapToScene(at);
        if (during)
            during();
        mouseInView(QEvent::MouseButtonRelease, at + travel, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        const auto *point = dynamic_cast<const VxGraphicsElementPoint *>(drawing()->getDisplayElements().value(id));
        // An infinite distance also follows when the corner's point is gone from the drawing after
        // the release.
        if (!point)
            return {qInf(), QPointF()};
        return {QLineF(point->getPosition(), end).length(), point->getPosition()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath("out")));
        // Cleared so the docks start as a new program shows them.
        QSettings(vx::kOrganisation, vx::kApplication).clear();
        m_clock.start();
        roadtest::startProgram(m_dialogs, m_startup);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        step("start-up");
    }

    void cleanup()
    {
        // Reported once, by the step that caused it.
        roadtest::verifyNoUnexpectedDialogs(*m_dialogs);
    }

    void cleanupTestCase()
    {
        // Shuts down the program and deletes its windows before the test ends.
        roadtest::stopProgram(m_dialogs, m_startup);
    }

    void openPicture()
    {
        // Written as JPEG at quality 95, so the program reads a compressed photo.
        const QString path = m_dir.filePath("parts photo.jpg");
        QVERIFY(cv::imwrite(path.toStdString(), m_picture.image, {cv::IMWRITE_JPEG_QUALITY, 95}));

        // The contours wait for the user: manual sending on in the Detect dock.
        auto *detect = dockTitled("Detect");
        QVERIFY(detect);
        auto *sending = detect->findChild<QGroupBox *>("groupBoxOutputBehavior");
        QVERIFY(sending && !sending->isChecked());
        // Space toggles the checkable group box; with manual sending on, contours stay out of the
        // drawing until Send is pressed.
        QTest::keyClick(sending, Qt::Key_Space);
        QVERIFY(model()->getOpRasToVecFindAndApproxContours()->isSendManually());

        m_dialogs->fileNames << path;
        window()->findChild<QAction *>("actionOpenImage")->trigger();
        QCOMPARE(model()->getOpInpToRasImage()->getImagePath(), path);
        QCOMPARE(model()->getOpInpToRasImage()->getOutputImage().size(), m_picture.image.size());
        // Parts and holes are found; nothing has reached the drawing yet.
        const VxGraphicsElementSet found = model()->getOpRasToVecFindAndApproxContours()->getOutput();
        // Seven polygons for the photo's parts and holes.
        QCOMPARE(chaintest::countOfType(found, VxGraphicsElement::PolygonType), 7);
        QVERIFY(drawing()->getDisplayElements().isEmpty());
        step("open");
    }

    void measureScale()
    {
        // Part A's top edge is 40 mm long on the board.
        const QPointF a = m_picture.toPicture(10, 10);
        const QPointF b = m_picture.toPicture(50, 10);
        double shownPixels = 0;
        // Runs when the scale dialog is executed, with the dialog as it is shown.
        m_dialogs->dialogScripts << [&](QDialog *dialog) {
            auto *unit = dialog->findChild<QComboBox *>("unitComboBox");
            auto *set = dialog->findChild<QCheckBox *>("setDistanceCheckBox");
            auto *distance = dialog->findChild<QDoubleSpinBox *>("distanceSpinBox");
            auto *ok = dialog->findChild<QPushButton *>("okButton");
            // A missing widget rejects the dialog, which the checks below then catch.
            if (!unit || !set || !distance || !ok)
                return int(QDialog::Rejected);
            unit->setCurrentIndex(kMillimeter);
            // The dialog's distance divided by the old factor gives back the pixel distance it was
            // opened with.
            shownPixels = distance->value() / scale()->getScaleFactorInExportUnit();
            set->click();
            distance->setValue(40.0);
            ok->click();
            return int(QDialog::Accepted);
        };
        auto *picker = dockTitled("Export")->findChild<QToolButton *>("scalefactorPickerToolButton");
        QVERIFY(picker && picker->isEnabled());
        QTest::mouseClick(picker, Qt::LeftButton);
        QVERIFY(scale()->getActionScaleFactor()->isChecked());
        clickInView(a, 2.0);
        clickInView(b, 2.0);
        // The scale dialog is executed exactly once for the two clicks.
        QCOMPARE(m_dialogs->count("exec"), 1);
        QVERIFY(!scale()->getActionScaleFactor()->isChecked());
        QCOMPARE(scale()->getExportUnit(), kMillimeter);
        // The dialog showed the clicked distance, and the factor follows from it.
        const double pixels = QLineF(a, b).length();
        QVERIFY2(std::abs(shownPixels - pixels) < 3, qPrintable(QString::number(shownPixels)));
        // 40 mm over the clicked pixels must give the factor to within 1 %.
        QVERIFY2(std::abs(mmPerPixel() * pixels / 40.0 - 1) < 0.01, qPrintable(QString::number(mmPerPixel())));
        step("measure");
    }

    void tuneBlur()
    {
        QDockWidget *blurDock = dockTitled("Blur");
        // Ctrl+4 chooses the blur layer; the index is waited for because the layer may take time
        // to show.
        turnTo(Qt::Key_4, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(model()->getImageInViewIndex(), 4, kShownWithinMs);
        auto *slider = blurDock->findChild<QSlider *>("gaussianBlurSlider");
        QVERIFY(slider);
        int binaryRuns = 0;
        // Counts each image the binary operator puts out while the subscription is held.
        const rx::Subscription counter = model()->getOpRasToRasBinary()->getObservableOutputImage().subscribe(
            [&](const cv::Mat &) { ++binaryRuns; });
        // Reset after subscribing, so any image delivered on subscribe is not counted.
        binaryRuns = 0;

        SliderDrag drag(slider);
        drag.press();
        QVERIFY(slider->isSliderDown());
        // Goes up and back down, so each held move must update the blur.
        for (int value : {2, 3, 4, 2}) {
            drag.moveTo(value);
            QCOMPARE(slider->value(), value);
            // Held: the blur preview alone, nothing further down the chain.
            QCOMPARE(model()->getOpRasToRasBlur()->getKernelDeviation(), double(value));
            // While the handle is held the binary step never runs; raster layer 10 holds one
            // pixmap and layer 20 stays empty.
            QCOMPARE(binaryRuns, 0);
            QCOMPARE(chaintest::pixmapItemsAtZ(model()->getScene(), 10), 1);
            QVERIFY(chaintest::itemsAtZ(model()->getScene(), 20).isEmpty());
        }
        drag.release();
        QVERIFY(!slider->isSliderDown());
        // One run of the binary step follows the release, not one per move.
        QCOMPARE(binaryRuns, 1);
        // The shown raster shares its data with the blur output, so it is that image and not a
        // copy.
        QCOMPARE(pipeline()->getRasterImage().data, model()->getOpRasToRasBlur()->getOutputImage().data);
        counter.unsubscribe();
        step("blur");
    }

    void tuneThreshold()
    {
        QDockWidget *bw = dockTitled("Black-White");
        // Ctrl+6 chooses the black-white layer.
        turnTo(Qt::Key_6, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(model()->getImageInViewIndex(), 6, kShownWithinMs);
        auto *slider = bw->findChild<QSlider *>("binaryThreshHorizontalSlider");
        auto *spin = bw->findChild<QSpinBox *>("binaryThreshHorizontalSpinBox");
        QVERIFY(slider && spin);
        int invertRuns = 0;
        const rx::Subscription counter = model()->getOpRasToRasInvertColors()->getObservableOutputImage().subscribe(
            [&](const cv::Mat &) { ++invertRuns; });
        // Reset after subscribing, as in tuneBlur.
        invertRuns = 0;

        SliderDrag drag(slider);
        drag.press();
        for (int value : {150, 100, 120}) {
            drag.moveTo(value);
            // A narrow groove may not reach every value; the operator gets what the slider shows.
            QVERIFY2(std::abs(slider->value() - value) <= 2, qPrintable(QString::number(slider->value())));
            QCOMPARE(model()->getOpRasToRasBinary()->getThreshold(), double(slider->value()));
            QCOMPARE(spin->value(), slider->value());
            // While held only the threshold preview updates; the invert step does not run.
            QCOMPARE(invertRuns, 0);
            QCOMPARE(chaintest::pixmapItemsAtZ(model()->getScene(), 10), 1);
            QVERIFY(chaintest::itemsAtZ(model()->getScene(), 20).isEmpty());
        }
        drag.release();
        // One run of the invert step follows the release.
        QCOMPARE(invertRuns, 1);
        // The shown raster shares its data with the binary output.
        QCOMPARE(pipeline()->getRasterImage().data, model()->getOpRasToRasBinary()->getOutputImage().data);
        counter.unsubscribe();

        // Still seven outlines, and still none of them sent.
        QCOMPARE(chaintest::countOfType(model()->getOpRasToVecFindAndApproxContours()->getOutput(),
                                        VxGraphicsElement::PolygonType),
                 7);
        QVERIFY(drawing()->getDisplayElements().isEmpty());
        step("threshold");
    }

    void sendToDrawing()
    {
        auto *send = dockTitled("Detect")->findChild<QPushButton *>("pushButtonOutputBehaviorSendContours");
        QVERIFY(send && send->isEnabled());
        // Pressing Send puts the seven polygons into the drawing and the export at once.
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(chaintest::countOfType(drawing()->getDisplayElements(), VxGraphicsElement::PolygonType), 7);
        QCOMPARE(
            chaintest::countOfType(model()->getOpVecToOutPullExport()->getOutput(), VxGraphicsElement::PolygonType), 7);
        // Shift+2 shows vector layer 2, where the drawing tool bar becomes visible.
        turnTo(Qt::Key_2, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(model()->getVectorInViewIndex(), 2, kShownWithinMs);
        QVERIFY(window()->findChild<QToolBar *>("toolBarOpDrawing")->isVisibleTo(window()));
        // Every part must have an outline within 10 pixels of where it is drawn.
        for (int part = 0; part < m_picture.parts.size(); ++part)
            QVERIFY2(!outlineOf(part).isNull(), qPrintable(m_picture.parts[part].name));
        view()->selectWithLMC();
        step("send");
    }

    void filletCorner()
    {
        // Part A's outline becomes four lines; its top-left corner is rounded.
        QList<QPointF> vertices;
        // Part A's outline has four vertices; the click on its first edge's midpoint selects it.
        const QUuid outline = outlineOf(0, &vertices);
        QVERIFY(!outline.isNull());
        QCOMPARE(vertices.size(), 4);
        clickInView((vertices[0] + vertices[1]) / 2);
        QAction *toLines = drawingAction("Transform polygon to connected lines");
        QVERIFY(toLines && toLines->isEnabled());
        // Replacing the polygon by lines removes its id and adds four line elements.
        toLines->trigger();
        VxGraphicsElementSet set = drawing()->getDisplayElements();
        QVERIFY(!set.contains(outline));
        QCOMPARE(chaintest::countOfType(set, VxGraphicsElement::LineType), 4);

        // The board corner (10, 10), in picture pixels, is part A's top-left corner; the nearest
        // vertex is chosen.
        const QPointF corner = m_picture.toPicture(10, 10);
        QPointF nearest = vertices[0];
        for (const QPointF &v : vertices)
            if (QLineF(v, corner).length() < QLineF(nearest, corner).length())
                nearest = v;
        // At zoom 8 the click lands on the point item rather than on a line.
        clickInView(nearest, 8.0);
        QAction *fillet = drawingAction("Set Fillet");
        QVERIFY(fillet && fillet->isEnabled());
        // The fillet's radius dialog takes this queued number.
        m_dialogs->doubles << kFilletMm;
        fillet->trigger();
        QCOMPARE(m_dialogs->calls.last().text, QString("Set Fillet Radius [Millimeter]:"));
        set = drawing()->getDisplayElements();
        QCOMPARE(chaintest::countOfType(set, VxGraphicsElement::ArcType), 1);
        // The arc's radius is in scene pixels; multiplied by mmPerPixel it must equal 2.5 mm
        // within 1e-6.
        for (const VxGraphicsElement *e : set)
            if (e->getElementType() == VxGraphicsElement::ArcType)
                QVERIFY(qAbs(static_cast<const VxGraphicsElementArc *>(e)->getRadius() * mmPerPixel() - kFilletMm) <
                        1e-6);
        step("fillet");
    }

    void offsetPart()
    {
        QList<QPointF> vertices;
        const QUuid outline = outlineOf(1, &vertices);
        QVERIFY(!outline.isNull());
        // Selects part B's outline by a click on its first edge.
        clickInView((vertices[0] + vertices[1]) / 2);
        QAction *offset = drawingAction("Offset Element");
        QVERIFY(offset && offset->isEnabled());
        // Sets 3 mm with sharp corners and clicks OK; dialog->result() reports whether the dialog
        // accepted.
        m_dialogs->dialogScripts << [](QDialog *dialog) {
            auto *value = dialog->findChild<QDoubleSpinBox *>("offsetSpinBox");
            auto *sharp = dialog->findChild<QPushButton *>("jtMinterPushButton");
            auto *ok = dialog->findChild<QPushButton *>("okPushButton");
            if (!value || !sharp || !ok)
                return int(QDialog::Rejected);
            value->setValue(kOffsetMm);
            sharp->click();
            ok->click();
            return dialog->result();
        };
        const VxGraphicsElementSet before = drawing()->getDisplayElements();
        // Ids before the offset, kept for undoAndRedo.
        m_beforeOffset = QSet<QUuid>(before.keyBegin(), before.keyEnd());
        offset->trigger();
        QCOMPARE(m_dialogs->count("exec"), 2);
        const VxGraphicsElementSet after = drawing()->getDisplayElements();
        m_afterOffset = QSet<QUuid>(after.keyBegin(), after.keyEnd());
        // The offset keeps every element and adds exactly one polygon.
        QVERIFY(m_afterOffset.contains(m_beforeOffset));
        QCOMPARE(chaintest::countOfType(after, VxGraphicsElement::PolygonType),
                 chaintest::countOfType(before, VxGraphicsElement::PolygonType) + 1);
        step("offset");
    }

    void undoAndRedo()
    {
        // Ids of the drawing as it stands when called.
        const auto ids = [this] {
            const VxGraphicsElementSet set = drawing()->getDisplayElements();
            return QSet<QUuid>(set.keyBegin(), set.keyEnd());
        };
        const auto exported = [this] {
            const VxGraphicsElementSet set = model()->getOpVecToOutPullExport()->getOutput();
            return QSet<QUuid>(set.keyBegin(), set.keyEnd());
        };
        QAction *undo = drawing()->getUndoAction();
        QAction *redo = drawing()->getRedoAction();
        QVERIFY(window()->findChild<QToolBar *>("toolBarOpDrawing")->actions().contains(undo));
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(ids(), m_beforeOffset);
        // After undo the export holds nothing that is not in the drawing before the offset.
        QVERIFY(m_beforeOffset.contains(exported()));
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QCOMPARE(ids(), m_afterOffset);
        QVERIFY(m_afterOffset.contains(exported()));
        // Still 7 polygons: part A's polygon became four lines and an arc, and the offset added
        // one, so 7 - 1 + 1 = 7.
        QCOMPARE(
            chaintest::countOfType(model()->getOpVecToOutPullExport()->getOutput(), VxGraphicsElement::PolygonType), 7);
        step("undo and redo");
    }

    // A corner of part C dragged with Shift+3 pressed before the release,
    // back with Shift+2, then another corner dragged as usual: each lands
    // where the mouse let go, each is one undo step, and undoing both gives
    // the drawing back for the outputs.
    void dragThroughALayerKey()
    {
        QList<QPointF> vertices;
        // Part C's outline, with at least three corners so vertices[2] exists.
        QVERIFY(!outlineOf(2, &vertices).isNull());
        QVERIFY(vertices.size() >= 3);
        const QStringList before = vxstate::describe(drawing()->getDisplayElements());
        // While the button is held, Shift+3 switches the vector layer, which removes the dragged
        // point item from the scene.
        const auto first = dragCorner(vertices[0], QPoint(12, -12), [this] {
            turnTo(Qt::Key_3, Qt::ShiftModifier);
            QCOMPARE(model()->getVectorInViewIndex(), 3);
            QVERIFY(!view()->scene()->mouseGrabberItem()); // the dragged item is gone
        });
        // The corner must land exactly where the mouse let go even though its item vanished
        // mid-drag.
        QVERIFY2(first.first < 1e-6, qPrintable(QString("at (%1, %2)").arg(first.second.x()).arg(first.second.y())));
        turnTo(Qt::Key_2, Qt::ShiftModifier);
        // Back to layer 2 so the second corner's item is on screen again.
        QTRY_COMPARE(model()->getVectorInViewIndex(), 2);
        const QStringList afterFirst = vxstate::describe(drawing()->getDisplayElements());

        // A usual drag of another corner, for comparison.
        const auto second = dragCorner(vertices[2], QPoint(12, -12));
        QVERIFY2(second.first < 1e-6, qPrintable(QString("at (%1, %2)").arg(second.second.x()).arg(second.second.y())));
        const QStringList afterSecond = vxstate::describe(drawing()->getDisplayElements());

        QAction *undo = drawing()->getUndoAction();
        QAction *redo = drawing()->getRedoAction();
        // Each undo takes back one whole drag: the first returns to after the first drag, the
        // second to before both.
        undo->trigger();
        QCOMPARE(vxstate::describe(drawing()->getDisplayElements()), afterFirst);
        undo->trigger();
        QCOMPARE(vxstate::describe(drawing()->getDisplayElements()), before);
        redo->trigger();
        // Two redos restore both drags.
        redo->trigger();
        QCOMPARE(vxstate::describe(drawing()->getDisplayElements()), afterSecond);
        undo->trigger();
        // Both drags undone, so the outputs are saved from the drawing as it was.
        undo->trigger();
        QCOMPARE(vxstate::describe(drawing()->getDisplayElements()), before);
        // Back to the default view transform for the next steps.
        view()->resetTransform();
        step("drag through a layer key");
    }

    // The road: press on a corner, move, Ctrl+A with the button
    // held, move on, let go. Every point moves with the mouse from where it
    // was when Select all took it along (the corner from where it was at the
    // press); the drag is one undo step. Left as it was for the next steps.
    void selectAllDuringADrag()
    {
        QList<QPointF> vertices;
        QVERIFY(!outlineOf(2, &vertices).isNull());
        // Positions of every point element, by id, as they stand when called.
        const auto positions = [this] {
            QHash<QUuid, QPointF> found;
            for (const VxGraphicsElement *e : drawing()->getDisplayElements())
                if (e && e->getElementType() == VxGraphicsElement::PointType)
                    found.insert(e->getId(), static_cast<const VxGraphicsElementPoint *>(e)->getPosition());
            return found;
        };
        const QStringList before = vxstate::describe(drawing()->getDisplayElements());
        const QHash<QUuid, QPointF> start = positions();
        QGraphicsView *v = view();
        v->setTransform(QTransform::fromScale(4, 4));
        v->centerOn(vertices[0]);
        const QPoint at = v->mapFromScene(vertices[0]);
        mouseInView(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QGraphicsItem *grabber = v->scene()->mouseGrabberItem();
        QVERIFY(grabber && grabber->type() == VxGraphicsItemPoint::Type);
        const QUuid corner = static_cast<VxGraphicsItemPoint *>(grabber)->getElementId();
        // Held 14 pixels right and up; Select all happens here with the button down.
        const QPoint held = at + QPoint(14, -14);
        mouseInView(QEvent::MouseMove, at + QPoint(7, -7), Qt::NoButton, Qt::LeftButton);
        mouseInView(QEvent::MouseMove, held, Qt::NoButton, Qt::LeftButton);
        // Ctrl+A with the button still pressed.
        turnTo(Qt::Key_A, Qt::ControlModifier);
        int selectedPoints = 0;
        for (QGraphicsItem *item : v->scene()->selectedItems())
            selectedPoints += item->type() == VxGraphicsItemPoint::Type;
        // Every point of the drawing must be selected.
        QCOMPARE(selectedPoints, start.size());
        const QPoint end = held + QPoint(10, 6);
        // The drag goes on by 15 and 9 pixels after Select all.
        mouseInView(QEvent::MouseMove, held + QPoint(5, 3), Qt::NoButton, Qt::LeftButton);
        mouseInView(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        mouseInView(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();

        // The pressed corner moves the whole way from the press; the others only from where Select
        // all took them. At zoom 4, end is at + (24, -8), so the corner moves (6, -2) and the
        // others (2.5, 1.5).
        const QPointF whole = v->mapToScene(end) - v->mapToScene(at);
        const QPointF afterSelectAll = v->mapToScene(end) - v->mapToScene(held);
        const QHash<QUuid, QPointF> now = positions();
        QCOMPARE(now.size(), start.size());
        for (auto it = start.cbegin(); it != start.cend(); ++it) {
            const QPointF expected = it.value() + (it.key() == corner ? whole : afterSelectAll);
            QVERIFY2(QLineF(now.value(it.key()), expected).length() < 1e-6,
                     qPrintable(QString("(%1, %2) went to (%3, %4), not (%5, %6)")
                                    .arg(it.value().x())
                                    .arg(it.value().y())
                                    .arg(now.value(it.key()).x())
                                    .arg(now.value(it.key()).y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }
        const QStringList after = vxstate::describe(drawing()->getDisplayElements());
        // The drag is one undo step: one undo gives back the drawing as before it.
        drawing()->getUndoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing()->getDisplayElements()), before);
        drawing()->getRedoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing()->getDisplayElements()), after);
        drawing()->getUndoAction()->trigger();
        QCOMPARE(vxstate::describe(drawing()->getDisplayElements()), before);
        // Selection and zoom are reset so later steps start from the default view.
        v->scene()->clearSelection();
        v->resetTransform();
        step("select all during a drag");
    }

    void saveDxf()
    {
        // Saved as DXF through the export dock and read back by an independent reader.
        saveThroughDock("parts.dxf");
        IOTEST_READ_DXF(dxf, outPath("parts.dxf"));
        QList<QPair<QString, QRectF>> outlines; // entity type and bounds in millimetres
        for (const QJsonValue &v : dxf.value("entities").toArray())
            outlines << qMakePair(v.toObject().value("type").toString(),
                                  roadtest::boundsOf(roadtest::entityPoints(v.toObject())));
        // One entity for each element of the export.
        QCOMPARE(outlines.size(), model()->getOpVecToOutPullExport()->getOutput().size());

        for (int i = 0; i < m_picture.parts.size(); ++i) {
            const roadtest::Part &part = m_picture.parts[i];
            const QRectF expected = expectedMm(part.outline);
            // Everything drawn inside the part's area makes its outline.
            QRectF found;
            // A part's area is its expected bounds widened by 1 mm; everything inside it is united
            // into the found outline.
            const QRectF area = expected.adjusted(-1, -1, 1, 1);
            for (const auto &[type, bounds] : outlines)
                if (area.contains(bounds))
                    found = found.isNull() ? bounds : found.united(bounds);
            QVERIFY2(
                roadtest::edgeDistance(found, expected) < kToleranceMm,
                qPrintable(part.name + ": " + roadtest::describe(found) + " drawn " + roadtest::describe(expected)));
            // A hole's polygon may cut inside the circle by the simplify distance.
            const double holeTolerance =
                kToleranceMm + model()->getOpRasToVecFindAndApproxContours()->getEpsilon() * mmPerPixel();
            // Each hole needs one LWPOLYLINE whose bounds are within the hole tolerance.
            for (const auto &hole : part.holes) {
                const QRectF wanted = expectedMm(hole);
                bool matched = false;
                for (const auto &[type, bounds] : outlines)
                    matched |= type == "LWPOLYLINE" && roadtest::edgeDistance(bounds, wanted) < holeTolerance;
                QVERIFY2(matched, qPrintable(part.name + " hole " + roadtest::describe(wanted)));
            }
        }
        // The offset outline of part B, the fillet's arc on part A.
        const QRectF grown = expectedMm(m_picture.parts[1].outline, kOffsetMm);
        int offsets = 0, arcs = 0;
        for (const auto &[type, bounds] : outlines) {
            offsets += type == "LWPOLYLINE" && roadtest::edgeDistance(bounds, grown) < kToleranceMm;
            arcs += type == "ARC";
        }
        // Exactly one offset polyline and one fillet arc must be written.
        QCOMPARE(offsets, 1);
        QCOMPARE(arcs, 1);
        step("dxf");
    }

    void saveDxfPerContour()
    {
        auto *each = dockTitled("Export")->findChild<QCheckBox *>("saveContoursIndividuallyForDXFExportCheckBox");
        QVERIFY(each);
        // Turns on one file per contour; it is turned off again after saving so later saves write
        // one file.
        QTest::mouseClick(each, Qt::LeftButton);
        QVERIFY(model()->getOpVecToOutPullExport()->isSaveContoursIndividuallyForDxfExport());
        QVERIFY(QDir().mkpath(outPath("each")));
        saveThroughDock("each/part.dxf");
        QTest::mouseClick(each, Qt::LeftButton);
        // Files are listed by name; each must start with "part_" and hold one entity.
        const QStringList files = QDir(outPath("each")).entryList({"*.dxf"}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), model()->getOpVecToOutPullExport()->getOutput().size());
        int entities = 0;
        for (const QString &file : files) {
            QVERIFY2(file.startsWith("part_"), qPrintable(file));
            IOTEST_READ_DXF(dxf, outPath("each/" + file));
            QCOMPARE(dxf.value("entities").toArray().size(), 1);
            entities += dxf.value("entities").toArray().size();
        }
        // The file count equals the export's element count, one entity each.
        QCOMPARE(entities, files.size());
        step("dxf per contour");
    }

    void saveSvg()
    {
        saveThroughDock("parts.svg");
        // The view shows the export alone.
        QCOMPARE(model()->getVectorInViewIndex(), 3);
        QCOMPARE(model()->getImageInViewIndex(), 0);
        QSvgRenderer svg(outPath("parts.svg"));
        QVERIFY(svg.isValid());
        // Framed by what the scene draws now, whatever earlier redraws held.
        QGraphicsScene *scene = model()->getScene();
        // The view box must match the scene's current bounds rounded to whole numbers.
        const QRectF rect = SvgWriter::wholeNumberRect(scene->itemsBoundingRect());
        QCOMPARE(svg.viewBoxF(), rect);
        QImage fromFile(rect.size().toSize(), QImage::Format_RGB32);
        fromFile.fill(Qt::white);
        {
            QPainter painter(&fromFile);
            // The painter is scoped so it ends before the image is compared.
            svg.render(&painter);
        }
        QImage fromScene(rect.size().toSize(), QImage::Format_RGB32);
        fromScene.fill(Qt::white);
        {
            QPainter painter(&fromScene);
            scene->render(&painter, QRectF(), rect, Qt::KeepAspectRatio);
        }
        // More than 1000 dark pixels from the scene, so comparing two blank images cannot pass.
        QVERIFY(roadtest::darkPixels(fromScene) > 1000);
        // Rendered file and scene must agree on more than 99 % of their strokes.
        const double agreement = roadtest::strokeAgreement(fromFile, fromScene, 2);
        QVERIFY2(agreement > 0.99, qPrintable(QString::number(agreement)));
        step("svg");
    }

    void saveGCode()
    {
        // G-code holds polygons only: part A's lines and arc are left out,
        // and the user is told so without hearing that nothing was saved.
        m_dialogs->buttons << QMessageBox::Ok;
        // The G-code warning box takes the queued Ok.
        saveThroughDock("parts.gcode");
        QCOMPARE(m_dialogs->count("warning"), 1);
        const QString told = m_dialogs->calls.last().text;
        QVERIFY2(told.startsWith(QString("The file \"%1\" was saved, but not completely.").arg(outPath("parts.gcode"))),
                 qPrintable(told));
        // Five left out: part A's four lines and its fillet arc.
        QVERIFY2(told.contains("5 element(s) could not be written and were left out:"), qPrintable(told));
        QFile file(outPath("parts.gcode"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Parsed by the test's own reader; a parse error fails with its message.
        const roadtest::GCode gcode = roadtest::parseGCode(QString::fromUtf8(file.readAll()));
        QVERIFY2(gcode.error.isEmpty(), qPrintable(gcode.error));
        // Every polygon of the export once (no two share their left-most point).
        QCOMPARE(gcode.polygons.size(), chaintest::countOfType(model()->getOpVecToOutPullExport()->getOutput(),
                                                               VxGraphicsElement::PolygonType));
        const double s = mmPerPixel();
        // Every point must lie within a range built from the picture size in millimetres, widened
        // on each side by the offset and 0.01 mm.
        const QRectF range(QPointF(-kOffsetMm - 0.01, 400 - m_picture.size.height * s - kOffsetMm - 0.01),
                           QPointF(m_picture.size.width * s + kOffsetMm + 0.01, 400 + kOffsetMm + 0.01));
        for (const QList<QPointF> &polygon : gcode.polygons) {
            // Each polygon is closed, first point repeated last, so even a triangle has four
            // points.
            QVERIFY(polygon.size() >= 4);
            QCOMPARE(polygon.first(), polygon.last());
            for (const QPointF &p : polygon)
                QVERIFY2(range.contains(p), qPrintable(QString("%1 %2").arg(p.x()).arg(p.y())));
        }
        // Left to right by the left-most point.
        for (int i = 1; i < gcode.polygons.size(); ++i) {
            // Polygons come sorted by their left-most x.
            const auto left = [](const QList<QPointF> &p) { return roadtest::boundsOf(p).left(); };
            QVERIFY(left(gcode.polygons[i - 1]) <= left(gcode.polygons[i]));
        }
        step("gcode");
    }

    void savePng()
    {
        // The black-white layer under the export, saved through the File menu.
        turnTo(Qt::Key_6, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(model()->getImageInViewIndex(), 6, kShownWithinMs);
        m_dialogs->fileNames << outPath("parts.png");
        window()->findChild<QAction *>("actionSaveImage")->trigger();
        // Read unchanged, so channels and depth match the binary output for comparison.
        const cv::Mat written = cv::imread(outPath("parts.png").toStdString(), cv::IMREAD_UNCHANGED);
        const cv::Mat shown = model()->getOpRasToRasBinary()->getOutputImage();
        QCOMPARE(written.cols, m_picture.size.width);
        QCOMPARE(written.rows, m_picture.size.height);
        QVERIFY(chaintest::sameImage(written, shown));
        step("png");
    }
};

// Registers the test class with the test runner.
VX_REGISTER_TEST(TestMainRoad)
#include "tst_mainroad.moc"
