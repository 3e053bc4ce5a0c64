// Offsets of outlines with many corners: the points of the result are
// bounded by the input's corners (not by the distance), every point still
// lies at the distance, and a long offset shows its progress, lets the
// window paint and can be cancelled without changing the drawing, in any
// of its stages, spiky and self-crossing outlines too; a change of the
// drawing while it runs voids it.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QKeyEvent>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <cstring>
#include <functional>
#include <polyclipping/clipper.hpp>

#include "EditorHarness.h"
#include "OffsetStageHold.h"
#include "OffsetWorkCount.h"
#include "SceneDrag.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"
#include "editor/DrawingGeometry.h"
#include "editor/OffsetWithProgress.h"

using namespace edtest;
using vxtest::OffsetStageHold;
using vxtest::OffsetWorkCount;
using vxtest::shownProgressDialog;
using vxtest::spikes;
using vxtest::WhenReady;
namespace geo = vx::geometry;

namespace {

// Spikes of radius 200 between corners of radius 100: every other corner turns
// almost all the way back, so each round join is nearly half a turn.
QVector<QPointF> star(int corners, QPointF center)
{
    QVector<QPointF> points;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * M_PI * i / corners;
        const double r = i % 2 ? 100.0 : 200.0;
        points << center + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

// Square teeth: four corners each.
QVector<QPointF> gear(int teeth, QPointF center)
{
    QVector<QPointF> points;
    for (int t = 0; t < teeth; ++t) {
        const double w = 2.0 * M_PI / teeth;
        const double radii[] = {100.0, 200.0, 200.0, 100.0};
        for (int k = 0; k < 4; ++k) {
            const double a = w * (t + 0.25 * k);
            points << center + QPointF(radii[k] * std::cos(a), radii[k] * std::sin(a));
        }
    }
    return points;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * ab - p;
    return std::hypot(q.x(), q.y());
}

double distanceToOutline(QPointF p, const QVector<QPointF> &outline, bool open)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < outline.size() - (open ? 1 : 0); ++i)
        best = std::min(best, distanceToSegment(p, outline.at(i), outline.at((i + 1) % outline.size())));
    return best;
}

// The tolerance chosen for round joins: a thousandth of a turn per point,
// or the whole outline's turning shared among 1,000 points plus 16 a corner
// (the corners' turning counted whole here, which only widens it).
double roundTolerance(const QVector<QPointF> &outline, double d)
{
    double turning = 0.0;
    const int n = outline.size();
    for (int i = 0; i < n; ++i) {
        const QPointF u = outline.at(i) - outline.at((i + n - 1) % n);
        const QPointF v = outline.at((i + 1) % n) - outline.at(i);
        turning += std::abs(std::atan2(u.x() * v.y() - u.y() * v.x(), QPointF::dotProduct(u, v)));
    }
    const double step = std::max(2.0 * M_PI / 1000.0, turning / (1000.0 + 16.0 * n));
    return std::max(0.00025, d * (1.0 - std::cos(step / 2.0)));
}

std::function<int(QDialog *)> answer(double value, int join)
{
    const QString buttons[] = {"jtMinterPushButton", "jtRoundPushButton", "jtSquarePushButton"};
    return [=](QDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(value);
        dialog->findChild<QPushButton *>(buttons[join])->click();
        dialog->findChild<QCheckBox *>("checkBox_delete_base")->setChecked(false);
        dialog->findChild<QPushButton *>("okPushButton")->click();
        return dialog->result();
    };
}

VxGraphicsElementPolygon *addOutline(Drawing &input, const QVector<QPointF> &outline, bool open = false)
{
    QList<VxGraphicsElementPoint *> points;
    for (const QPointF &p : outline)
        points << input.point(p.x(), p.y());
    return input.polygon(points, open);
}

// What happens while a long offset runs: its progress dialog appears with
// the progress reported so far, the window paints, and then (when asked to)
// Cancel is clicked, or else the held work is let go.
class ProgressWatch : public QObject {
public:
    QGraphicsView *view = nullptr;
    bool cancel = false;
    bool dialogShown = false;
    bool reported = false;
    int paintsAfterReport = 0;
    QPointer<QProgressDialog> dialog;
    std::function<void()> letGo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !dialog) {
            if (auto *shown = qobject_cast<QProgressDialog *>(watched)) {
                dialog = shown;
                dialogShown = true;
                if (shown->value() > 0)
                    noteReport();
                QObject::connect(shown->findChild<QProgressBar *>(), &QProgressBar::valueChanged, this,
                                 [this] { noteReport(); });
            }
        } else if (event->type() == QEvent::Paint && reported && watched == view->viewport()) {
            if (++paintsAfterReport == 1) {
                if (cancel && dialog)
                    QTimer::singleShot(0, dialog, [this] {
                        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
                    });
                else
                    letGo();
            }
        }
        return false;
    }

private:
    void noteReport()
    {
        if (!reported) {
            reported = true;
            view->viewport()->update();
        }
    }
};

namespace cl = ClipperLib;

cl::Paths inClipperUnits(const QVector<QVector<QPointF>> &outlines)
{
    cl::Paths paths;
    for (const QVector<QPointF> &outline : outlines) {
        cl::Path path;
        for (const QPointF &p : outline)
            path.push_back(cl::IntPoint(std::llround(p.x() * 1000.0), std::llround(p.y() * 1000.0)));
        paths.push_back(path);
    }
    return paths;
}

// Clipper's own offset of the outline, one call, as the program made it
// before: the same miter limit, line ends and arc tolerance.
cl::Paths clippersOwnOffset(const QVector<QPointF> &outline, geo::OffsetKind kind, int join, double distance)
{
    cl::Path path;
    for (const QPointF &p : outline)
        path.push_back(cl::IntPoint(static_cast<cl::cInt>(p.x() * 1000.0), static_cast<cl::cInt>(p.y() * 1000.0)));
    const double delta = (kind == geo::OffsetKind::Closed ? distance : std::abs(distance)) * 1000.0;
    const double step = geo::offsetArcStep(outline, kind, distance);
    cl::ClipperOffset offset;
    offset.MiterLimit = 5.0;
    offset.ArcTolerance = std::max(0.25, std::abs(delta) * (1.0 - std::cos(step / 2.0)));
    const cl::JoinType joins[] = {cl::jtMiter, cl::jtRound, cl::jtSquare};
    offset.AddPath(path, joins[join], kind == geo::OffsetKind::Closed ? cl::etClosedPolygon : cl::etOpenButt);
    cl::Paths solution;
    offset.Execute(solution, delta);
    return solution;
}

double perimeterOf(const cl::Paths &paths)
{
    double length = 0.0;
    for (const cl::Path &p : paths)
        for (size_t i = 0; i < p.size(); ++i)
            length += std::hypot(static_cast<double>(p[(i + 1) % p.size()].X - p[i].X),
                                 static_cast<double>(p[(i + 1) % p.size()].Y - p[i].Y));
    return length;
}

} // namespace

// How a test cancels an offset in its progress dialog.
enum CancelBy { Button, EscapeToDialog, EscapeShortcut };

class TestOffsetCorners : public QObject {
    Q_OBJECT
public:
    // Minutes of geometry on a busy machine: its own CTest entry and limit.
    static bool runsHere() { return vxtest::inOwnEntry("TestOffsetCorners"); }

private slots:
    void init() { clearSettings(); }

    void boundedAndAtTheDistance_data();
    void boundedAndAtTheDistance();
    void sameRegionAsClippersOwnOffset_data();
    void sameRegionAsClippersOwnOffset();
    void longOffsetShowsProgressAndCancels_data();
    void longOffsetShowsProgressAndCancels();
    void cancelStopsEveryStage_data();
    void cancelStopsEveryStage();
    void drawingChangedMeanwhileIsSeen();
    void everyStepIsBounded_data();
    void everyStepIsBounded();
    void cancelMidStepStopsSoon_data() { everyStepIsBounded_data(); }
    void cancelMidStepStopsSoon();
};

void TestOffsetCorners::boundedAndAtTheDistance_data()
{
    QTest::addColumn<QVector<QPointF>>("outline");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("join");
    const QStringList units = {"Pixel", "Millimeter", "Centimeter", "Meter", "Inch"};
    const QStringList joins = {"sharp", "round", "square"};
    struct Shape {
        const char *name;
        QVector<QPointF> outline;
        bool open;
    };
    const Shape shapes[] = {{"star 10", star(10, {}), false},
                            {"star 500", star(500, {}), false},
                            {"star 2000", star(2000, {}), false},
                            {"gear 500 teeth", gear(500, {}), false},
                            {"open star 2000", star(2000, {}), true}};
    for (const Shape &shape : shapes)
        for (int unit = 0; unit < units.size(); ++unit)
            for (double value : {10.0, 100000.0, -10.0})
                for (int join = 0; join < joins.size(); ++join) {
                    // Every unit for the round join of the star and the gear of
                    // 500; the others in pixels and metres.
                    const bool everyUnit = join == 1 && shape.outline.size() <= 2000 && !shape.open &&
                                           std::strcmp(shape.name, "star 2000") != 0;
                    if (!everyUnit && unit != 0 && unit != 3)
                        continue;
                    QTest::addRow("%s, %s, %s, %g", shape.name, qPrintable(units.at(unit)), qPrintable(joins.at(join)),
                                  value)
                        << shape.outline << shape.open << unit << value << join;
                }
}

void TestOffsetCorners::boundedAndAtTheDistance()
{
    QFETCH(QVector<QPointF>, outline);
    QFETCH(bool, open);
    QFETCH(int, unit);
    QFETCH(double, value);
    QFETCH(int, join);
    Drawing input;
    const VxGraphicsElementPolygon *source = addOutline(input, outline, open);
    EditorHarness h;
    h.scaleFactor.setExportUnit(unit);
    h.editor->setInput(input.set);
    h.selectAt((outline.at(0) + outline.at(1)) / 2, VxGraphicsItemPolygonLine::Type);
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(value, join);
    h.editor->setOffsetElement();

    const double d = value / h.scaleFactor.getScaleFactorInExportUnit();
    QVector<QPointF> points;
    for (const VxGraphicsElementPolygon *polygon : elementsOfType<VxGraphicsElementPolygon>(h.display()))
        if (polygon->getId() != source->getId())
            for (const QPointF &p : outlineOf(h.display(), polygon))
                points << p;
    if (points.isEmpty() && !open && d < -100.0) { // inside the inner corners: eaten up
        QVERIFY(h.editor->getStatusMessage().contains("leaves nothing"));
        QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
        return;
    }
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    const int n = outline.size();
    QVERIFY(!points.isEmpty());
    // Bounded by the corners, whatever the distance.
    QVERIFY2(points.size() <= geo::kRoundPointsPerTurn + 2 * (geo::kRoundPointsPerCorner + 4) * n,
             qPrintable(QString::number(points.size())));

    // Every point at the distance from the outline: a round join within the
    // chosen tolerance inside its arc; a sharp or square corner reaches
    // further, up to the miter limit (5) or the square's corner (sqrt 2).
    const double ad = std::abs(d);
    const double inside = (join == 1 ? roundTolerance(outline, ad) : 0.0) + 2e-3 + ad * 1e-9;
    const double reach = join == 0 ? 5.0 : join == 2 ? std::sqrt(2.0) : 1.0;
    const int stride = std::max(1, points.size() / 400);
    for (int i = 0; i < points.size(); i += stride) {
        const double off = distanceToOutline(points.at(i), outline, open);
        // An open outline's butt ends cut across: points there come closer.
        const QPointF p = points.at(i);
        const bool atEnd = open && std::min(std::hypot(p.x() - outline.first().x(), p.y() - outline.first().y()),
                                            std::hypot(p.x() - outline.last().x(), p.y() - outline.last().y())) <=
                                       ad + inside;
        QVERIFY2((off >= ad - inside || atEnd) && off <= ad * reach + 2e-3 + ad * 1e-9,
                 qPrintable(QStringLiteral("point %1 (%2, %3) lies %4 from the outline, distance %5")
                                .arg(i)
                                .arg(points.at(i).x())
                                .arg(points.at(i).y())
                                .arg(off)
                                .arg(ad)));
    }
}

void TestOffsetCorners::sameRegionAsClippersOwnOffset_data()
{
    QTest::addColumn<QVector<QPointF>>("outline");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("join");
    const char *joins[] = {"sharp", "round", "square"};
    const struct {
        const char *name;
        QVector<QPointF> outline;
        geo::OffsetKind kind;
    } shapes[] = {{"star 2000", star(2000, {}), geo::OffsetKind::Closed},
                  {"gear 500 teeth", gear(500, {}), geo::OffsetKind::Closed},
                  {"spiky star 2000", spikes(2000, 20, 40), geo::OffsetKind::Closed},
                  {"self-crossing star 2000", spikes(2000, 150, 200, 3), geo::OffsetKind::Closed},
                  {"random 1000 corners", vxtest::randomCorners(1000, 200, 1000), geo::OffsetKind::Closed},
                  {"star 1000 reaching a third around", spikes(1000, 150, 200, 333), geo::OffsetKind::Closed},
                  {"open star 2000", star(2000, {}), geo::OffsetKind::Open}};
    for (const auto &shape : shapes)
        for (double distance : {1.0, 10.0, -10.0, 150.0})
            for (int join = 0; join < 3; ++join) {
                // Outlines whose edges all cross: a small and a large distance.
                const bool crossing = std::strstr(shape.name, "random") || std::strstr(shape.name, "reaching");
                if (crossing && (distance == 1.0 || distance == -10.0))
                    continue;
                QTest::addRow("%s, %s, %g", shape.name, joins[join], distance)
                    << shape.outline << int(shape.kind) << distance << join;
            }
}

// The region is the one Clipper's own offset keeps, within rounding: the
// area where the two differ is no more than a strip along the result's
// outline as wide as the arcs' tolerance and a few thousandths.
void TestOffsetCorners::sameRegionAsClippersOwnOffset()
{
    QFETCH(QVector<QPointF>, outline);
    QFETCH(int, kind);
    QFETCH(double, distance);
    QFETCH(int, join);
    const auto offsetKind = static_cast<geo::OffsetKind>(kind);
    const cl::Paths ours = inClipperUnits(geo::offsetOutline(outline, offsetKind, join, distance));
    const cl::Paths theirs = clippersOwnOffset(outline, offsetKind, join, distance);
    cl::Clipper clipper;
    clipper.AddPaths(ours, cl::ptSubject, true);
    clipper.AddPaths(theirs, cl::ptClip, true);
    cl::Paths differ;
    clipper.Execute(cl::ctXor, differ, cl::pftNonZero, cl::pftNonZero);
    // Outer outlines turn positively, holes the other way.
    const auto areaOf = [](const cl::Paths &paths) {
        double sum = 0.0;
        for (const cl::Path &p : paths)
            sum += cl::Area(p);
        return std::abs(sum);
    };
    const double area = areaOf(differ);
    const double theirArea = areaOf(theirs);
    const double step = geo::offsetArcStep(outline, offsetKind, distance);
    const double tolerance = std::max(0.25, std::abs(distance) * 1000.0 * (1.0 - std::cos(step / 2.0)));
    const double strip = (tolerance + 3.0) * perimeterOf(theirs);
    QVERIFY2(area <= strip, qPrintable(QString("differ by %1 of %2 (ours %6; strip %3); %4 against %5 outlines")
                                           .arg(area)
                                           .arg(theirArea)
                                           .arg(strip)
                                           .arg(ours.size())
                                           .arg(theirs.size())
                                           .arg(areaOf(ours))));
}

void TestOffsetCorners::longOffsetShowsProgressAndCancels_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("unit");
    QTest::newRow("metres, cancelled at the first report") << true << 3;
    QTest::newRow("pixels, left to finish") << false << 0;
}

// Three stars of 500 corners by 100,000 m or px, built from pieces with
// progress reports. The worker is held at its first report: the dialog
// appears after its delay, the window paints, and only then is the work
// cancelled or let go, however fast or busy the machine.
void TestOffsetCorners::longOffsetShowsProgressAndCancels()
{
    QFETCH(bool, cancel);
    QFETCH(int, unit);
    Drawing input;
    QList<QVector<QPointF>> outlines;
    for (int i = 0; i < 3; ++i) {
        outlines << star(500, QPointF(1000.0 * i, 0));
        addOutline(input, outlines.last());
    }
    EditorHarness h;
    h.scaleFactor.setExportUnit(unit);
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes; // shown in spite of its size
    h.editor->setInput(input.set);
    for (const QVector<QPointF> &outline : outlines)
        h.selectAt((outline.at(0) + outline.at(1)) / 2, VxGraphicsItemPolygonLine::Type);
    QGraphicsView view(&h.scene);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();

    OffsetStageHold held(geo::OffsetStage::Pieces);
    ProgressWatch watch;
    watch.view = &view;
    watch.cancel = cancel;
    watch.letGo = [&held] { held.letGo(); };
    view.viewport()->installEventFilter(&watch);
    qApp->installEventFilter(&watch);
    dialogs.dialogScripts << answer(100000, 1);
    h.editor->setOffsetElement();
    qApp->removeEventFilter(&watch);
    held.letGo(); // a cancelled worker finishes its step and ends

    QVERIFY(watch.dialogShown);
    QVERIFY(watch.reported);
    QVERIFY(watch.paintsAfterReport >= 1); // the window painted while the offset ran
    if (cancel) {
        QCOMPARE(describe(h.display()), before);
        QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
        QCOMPARE(h.editor->getStatusMessage(), QString("Offset: cancelled; nothing changed."));
        return;
    }
    QCOMPARE(elementsOfType<VxGraphicsElementPolygon>(h.display()).size(), 6);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

void TestOffsetCorners::cancelStopsEveryStage_data()
{
    QTest::addColumn<QVector<QPointF>>("outline");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("join");
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("busyWindow");
    QTest::addColumn<int>("cancelBy");
    const char *stages[] = {"pieces", "cells", "join", "assemble"};
    struct Shape {
        const char *name;
        QVector<QPointF> outline;
        double value;
        int join;
    };
    // A spiky star of 40 px whose spikes lie hundredths of a pixel apart
    // (one Clipper call to check it ran for minutes); one that goes three
    // times around and crosses itself everywhere, by a small and a large
    // distance.
    const Shape shapes[] = {{"spiky star 10000 by 10", spikes(10000, 20, 40), 10.0, 0},
                            {"self-crossing star 2000 by 1", spikes(2000, 150, 200, 3), 1.0, 1},
                            {"self-crossing star 2000 by 100000", spikes(2000, 150, 200, 3), 100000.0, 1}};
    for (const Shape &shape : shapes)
        for (int stage = 0; stage < 4; ++stage)
            QTest::addRow("%s, %s", shape.name, stages[stage])
                << shape.outline << shape.value << shape.join << stage << false << int(Button);
    // Outlines whose edges cross each other everywhere and an open one of
    // many points, in the stages where their steps were long.
    const Shape crossing[] = {{"random 3000 corners by 100000", vxtest::randomCorners(3000, 200, 3000), 100000.0, 1},
                              {"star 4000 reaching a third around by 10", spikes(4000, 150, 200, 1333), 10.0, 0},
                              {"open zigzag 10000 by 1", vxtest::zigzag(10000, 2, 10), 1.0, 1}};
    for (const Shape &shape : crossing)
        for (int stage = 1; stage < 3; ++stage)
            QTest::addRow("%s, %s", shape.name, stages[stage])
                << shape.outline << shape.value << shape.join << stage << false << int(Button);
    // The window busy after the click (a repaint) until the worker is idle:
    // the worker stops all the same. Escape cancels as the button does,
    // both where the dialog's own Escape shortcut takes the key and where
    // the key reaches the dialog itself.
    for (int stage = 0; stage < 4; ++stage) {
        QTest::addRow("%s, %s, window busy", shapes[0].name, stages[stage])
            << shapes[0].outline << shapes[0].value << shapes[0].join << stage << true << int(Button);
        QTest::addRow("%s, %s, Escape", shapes[0].name, stages[stage])
            << shapes[0].outline << shapes[0].value << shapes[0].join << stage << false << int(EscapeToDialog);
    }
    QTest::addRow("%s, %s, Escape to the active dialog", shapes[0].name, stages[0])
        << shapes[0].outline << shapes[0].value << shapes[0].join << 0 << false << int(EscapeShortcut);
}

// Cancel while the worker is held at its first report of each stage: the
// report comes before that stage's work is done, the worker stops at that
// very report (no step after it), also when the window is still busy after
// the click, the pool is idle, and nothing changed. The worker is let go
// right after the cancel, so a cancel that did not reach it shows as the
// offset made (not as a hang).
//
// Escape: the dialog's own Escape shortcut (a window shortcut) takes the key
// only while the dialog is the active window, and emits the dialog's cancel
// signal; otherwise (the key coming as the dialog is shown, before it is
// active) the key reaches the dialog itself, which closes it without that
// signal. The key is handed to the dialog as the window system does once no
// shortcut took it, so that the second way is taken every time.
void TestOffsetCorners::cancelStopsEveryStage()
{
    QFETCH(QVector<QPointF>, outline);
    QFETCH(double, value);
    QFETCH(int, join);
    QFETCH(int, stage);
    QFETCH(bool, busyWindow);
    QFETCH(int, cancelBy);
    Drawing input;
    addOutline(input, outline);
    EditorHarness h;
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes; // shown in spite of its size
    h.editor->setInput(input.set);
    h.selectAt((outline.at(0) + outline.at(1)) / 2, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();

    OffsetStageHold held(static_cast<geo::OffsetStage>(stage));
    WhenReady cancel([&held] { return held.isHeld() && shownProgressDialog(); },
                     [&held, busyWindow, cancelBy] {
                         if (QProgressDialog *dialog = shownProgressDialog()) {
                             if (cancelBy == EscapeToDialog) {
                                 QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                 QSpontaneKeyEvent::setSpontaneous(&press);
                                 qApp->notify(dialog, &press);
                             } else if (cancelBy == EscapeShortcut) {
                                 dialog->activateWindow();
                                 if (QTest::qWaitForWindowActive(dialog))
                                     QTest::keyClick(dialog, Qt::Key_Escape);
                             } else {
                                 QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
                             }
                         }
                         held.letGo();
                         if (busyWindow)
                             QThreadPool::globalInstance()->waitForDone(120000);
                     });
    dialogs.dialogScripts << answer(value, join);
    h.editor->setOffsetElement();
    QVERIFY2(cancel.done(), "the stage was reached and the progress dialog shown");
    held.letGo();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(120000));
    QCOMPARE(held.reportsAfterLetGo(), 0);
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    QCOMPARE(h.editor->getStatusMessage(), QString("Offset: cancelled; nothing changed."));
}

// A corner of the outline dragged in place in the view while the offset
// runs (as the user can before the progress dialog holds the window): the
// offset of the outline as it was is dropped, the drag stays, one undo step.
void TestOffsetCorners::drawingChangedMeanwhileIsSeen()
{
    const QVector<QPointF> outline = star(500, {});
    Drawing input;
    addOutline(input, outline);
    EditorHarness h;
    h.editor->setInput(input.set);
    h.selectAt((outline.at(0) + outline.at(1)) / 2, VxGraphicsItemPolygonLine::Type);
    vxtest::ViewMouse mouse(h.scene, QRectF(-250, -250, 500, 500));
    QVERIFY(mouse.exposed());
    const int undoSteps = h.editor->getUndoMementoCount();

    OffsetStageHold held(geo::OffsetStage::Pieces);
    const QPointF corner = vxtest::mouseAt(mouse.view(), outline.at(0));
    const QPointF moved = vxtest::mouseAt(mouse.view(), outline.at(0) + QPointF(-30, 0));
    WhenReady drag([&held] { return held.isHeld(); },
                   [&] {
                       mouse.press(corner);
                       mouse.move(moved);
                       mouse.release(moved);
                       held.letGo();
                   });
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << answer(10, 1);
    h.editor->setOffsetElement();
    QVERIFY2(drag.done(), "the corner was dragged while the offset ran");
    QCOMPARE(h.editor->getStatusMessage(),
             QString("Offset: the drawing changed while the offset was made; nothing changed."));
    QCOMPARE(elementsOfType<VxGraphicsElementPolygon>(h.display()).size(), 1);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1); // the drag's
    const QPointF now = outlineOf(h.display(), elementsOfType<VxGraphicsElementPolygon>(h.display()).first()).at(0);
    QVERIFY2(QLineF(now, outline.at(0)).length() > 20, "the corner went where it was dragged");
}

namespace {

// Work between two progress reports, in OffsetWorkCount's units: about 0.1
// to 0.2 s on the machines measured, the most a step may take.
constexpr double kWorkBetweenReports = 8e6;

} // namespace

// Outlines that cross themselves everywhere (random corners, a star whose
// every edge reaches a third of the way around), an open zigzag of many
// points, a spiky star and a star of spokes from one centre: each step of
// their offset, Clipper's calls included, does a bounded amount of work
// between two progress reports.
void TestOffsetCorners::everyStepIsBounded_data()
{
    QTest::addColumn<QVector<QPointF>>("outline");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("join");
    const int closed = int(geo::OffsetKind::Closed);
    QTest::newRow("random 2000 corners by 100000, round")
        << vxtest::randomCorners(2000, 200, 2000) << closed << 100000.0 << 1;
    QTest::newRow("random 3000 corners by 100000, round")
        << vxtest::randomCorners(3000, 200, 3000) << closed << 100000.0 << 1;
    QTest::newRow("random 3000 corners by 10, sharp") << vxtest::randomCorners(3000, 200, 3001) << closed << 10.0 << 0;
    QTest::newRow("random 2000 corners by -10, round") << vxtest::randomCorners(2000, 200, 2001) << closed << -10.0 << 1;
    QTest::newRow("self-crossing star 4000 by 10, sharp") << spikes(4000, 150, 200, 1333) << closed << 10.0 << 0;
    QTest::newRow("star three times around 4000 by 10, sharp") << spikes(4000, 150, 200, 3) << closed << 10.0 << 0;
    QTest::newRow("open zigzag 10000 by 1, round")
        << vxtest::zigzag(10000, 2, 10) << int(geo::OffsetKind::Open) << 1.0 << 1;
    QTest::newRow("spiky star 10000 by 10, sharp") << spikes(10000, 20, 40) << closed << 10.0 << 0;
    // Spokes from one centre by a large distance: a raw outline of about
    // 270,000 edges, more than one step may go through.
    QTest::newRow("spoked star 16000 by 100000, round") << spikes(16000, 0, 200) << closed << 100000.0 << 1;
}

void TestOffsetCorners::everyStepIsBounded()
{
    QFETCH(QVector<QPointF>, outline);
    QFETCH(int, kind);
    QFETCH(double, distance);
    QFETCH(int, join);
    OffsetWorkCount work;
    const QVector<QVector<QPointF>> result =
        geo::offsetOutline(outline, static_cast<geo::OffsetKind>(kind), join, distance, [&work](geo::OffsetStage, double) {
            work.report();
            return true;
        });
    QVERIFY(work.clipperCalls() > 0);
    QVERIFY2(work.mostBetweenReports() <= kWorkBetweenReports,
             qPrintable(QString("%1 units of work between two reports (of %2 in %3 reports)")
                            .arg(work.mostBetweenReports(), 0, 'g', 4)
                            .arg(work.total(), 0, 'g', 4)
                            .arg(work.reports())));
    QVERIFY(distance < 0 || !result.isEmpty());
}

// Cancelled in the middle of a step, just before the part of the work
// that does the most between two reports (a Clipper call or one of the
// offset's own loops, found by a first run): the work stops at the next
// report, so what it does after the cancel is bounded as a step is, and it
// returns no outline.
void TestOffsetCorners::cancelMidStepStopsSoon()
{
    QFETCH(QVector<QPointF>, outline);
    QFETCH(int, kind);
    QFETCH(double, distance);
    QFETCH(int, join);
    const auto offsetKind = static_cast<geo::OffsetKind>(kind);
    long long most = -1;
    {
        OffsetWorkCount work;
        long long part = 0;
        double largest = -1;
        work.onWork = [&](double units) {
            if (units > largest) {
                largest = units;
                most = part;
            }
            ++part;
        };
        geo::offsetOutline(outline, offsetKind, join, distance);
    }
    QVERIFY(most >= 0);

    OffsetWorkCount work;
    long long part = 0;
    bool cancelled = false;
    bool stopped = false;
    double afterCancel = 0;
    int reportsAfterStop = 0;
    work.onWork = [&](double units) {
        cancelled = cancelled || part++ == most; // the user's Cancel, mid-step
        if (cancelled)
            afterCancel += units;
    };
    const QVector<QVector<QPointF>> result =
        geo::offsetOutline(outline, offsetKind, join, distance, [&](geo::OffsetStage, double) {
            reportsAfterStop += stopped;
            stopped = stopped || cancelled;
            return !cancelled;
        });
    QVERIFY(cancelled);
    QVERIFY(result.isEmpty());
    QCOMPARE(reportsAfterStop, 0);
    QVERIFY2(afterCancel <= kWorkBetweenReports,
             qPrintable(QString("%1 units of work after the cancel").arg(afterCancel, 0, 'g', 4)));
}

VX_REGISTER_TEST(TestOffsetCorners)
#include "tst_offsetcorners.moc"
