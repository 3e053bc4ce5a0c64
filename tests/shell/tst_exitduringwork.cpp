// The program ended while work is under way, as main runs it: the real main
// window, its event loop, the shut-down's deletes. A drag still held (a
// mask corner, a point or the origin marker with mask corners along) ends
// with nothing left that calls back into the operators the shut-down
// deleted; an Offset whose worker is in any of its stages ends the program
// without waiting for the rest of the work.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "MainWindowSession.h"
#include "OffsetStageHold.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "drawing/VxGraphicsElementMaskPoint.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSet.h"
#include "drawing/VxGraphicsItemMaskPoint.h"
#include "drawing/VxGraphicsItemOrigin.h"
#include "drawing/VxGraphicsItemPoint.h"
#include "drawing/VxGraphicsItemPolygonLine.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpRasToRasMask.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

namespace {

const char *const kSignalSaved = "SIGTERM: the main window's layout is saved; the program ends as after Exit";

enum class Way { CloseYes, ExitYes, Terminate };

// Ends the running program the way the user or the session does.
void endProgram(Way way, ViewMainWindow *window, ScriptedUserDialogs &dialogs)
{
    switch (way) {
    case Way::CloseYes:
        dialogs.buttons << QMessageBox::Yes;
        window->close();
        break;
    case Way::ExitYes:
        dialogs.buttons << QMessageBox::Yes;
        window->findChild<QAction *>("actionExit")->trigger();
        break;
    case Way::Terminate:
        std::raise(SIGTERM);
        break;
    }
}

// A mouse event as the window system hands it to the main view, at a scene position.
void mouseInView(ViewGraphicsViewVX *view, QEvent::Type type, QPoint at, Qt::MouseButton button,
                 Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

QList<QGraphicsItem *> itemsOfType(QGraphicsScene *scene, int type)
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : scene->items())
        if (item->type() == type)
            found << item;
    return found;
}

} // namespace

class TestExitDuringWork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { App::instance()->setUpdateChecker([](bool) {}); }
    void init() { m_fixture.begin(); }
    void cleanup()
    {
        const QString unexpected = m_fixture.end();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    }
    void cleanupTestCase() { App::instance()->setUpdateChecker(nullptr); }

    void exitWithADragHeld_data();
    void exitWithADragHeld();
    void exitDuringEveryOffsetStage_data();
    void exitDuringEveryOffsetStage();

private:
    vxtest::MainWindowFixture m_fixture;
};

void TestExitDuringWork::exitWithADragHeld_data()
{
    QTest::addColumn<int>("held"); // the item type under the mouse
    QTest::addColumn<int>("way");
    const struct {
        const char *name;
        int type;
    } helds[] = {{"mask corner", VxGraphicsItemMaskPoint::Type},
                 {"point, mask corners along", VxGraphicsItemPoint::Type},
                 {"origin marker, mask corners along", VxGraphicsItemOrigin::Type}};
    const struct {
        const char *name;
        Way way;
    } ways[] = {{"close, Yes", Way::CloseYes}, {"Exit, Yes", Way::ExitYes}, {"SIGTERM", Way::Terminate}};
    for (const auto &held : helds)
        for (const auto &way : ways)
            QTest::addRow("%s, %s", held.name, way.name) << held.type << int(way.way);
}

// A picture with a part, the mask layer over the drawing; the button
// pressed on the item and the mouse moved (the mask's corners moved), then
// the program ends with the button still down. The shut-down deletes the
// operators before the scene that holds the dragged item: its drag must
// not call them back (it cast the freed mask operator before).
void TestExitDuringWork::exitWithADragHeld()
{
    QFETCH(int, held);
    QFETCH(int, way);
    QTemporaryDir dir;
    const QString path = dir.filePath("part.png");
    cv::Mat picture(180, 240, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::rectangle(picture, cv::Rect(60, 50, 110, 70), cv::Scalar(0, 0, 0), cv::FILLED);
    QVERIFY(cv::imwrite(path.toStdString(), picture));
    if (way == int(Way::Terminate))
        QTest::ignoreMessage(QtInfoMsg, kSignalSaved);

    Startup startup(0);
    startup.start();
    ModelPipeline *model = startup.getModelPipeline();
    QPointer<ViewMainWindow> window = startup.getControllerMainWindow()->getMainWindow();
    ViewGraphicsViewVX *view = window->getGraphicsView();
    QGraphicsScene *scene = model->getScene();
    m_fixture.dialogs->fileNames << path;
    window->findChild<QAction *>("actionOpenImage")->trigger();
    model->getOpVecToVecDrawing()->setActive(true);
    model->setImageInViewIndex(3); // the mask, with its corners
    model->setVectorInViewIndex(2);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QList<QGraphicsItem *> corners = itemsOfType(scene, VxGraphicsItemMaskPoint::Type);
    const QList<QGraphicsItem *> points = itemsOfType(scene, VxGraphicsItemPoint::Type);
    QCOMPARE(corners.size(), 4);
    QVERIFY(points.size() >= 2);
    QGraphicsItem *grabbed = corners.first();
    if (held != VxGraphicsItemMaskPoint::Type) {
        // Two points (so the origin marker shows) and every mask corner.
        for (QGraphicsItem *item : corners + points.mid(0, 2))
            item->setSelected(true);
        const QList<QGraphicsItem *> origins = itemsOfType(scene, VxGraphicsItemOrigin::Type);
        QCOMPARE(origins.size(), 1);
        grabbed = held == VxGraphicsItemPoint::Type ? points.first() : origins.first();
    }
    const auto *corner = static_cast<VxGraphicsItemMaskPoint *>(corners.last());
    const QPointF cornerBefore = corner->pos();
    const QPoint at = view->mapFromScene(grabbed->scenePos());
    mouseInView(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(scene->mouseGrabberItem(), grabbed);
    mouseInView(view, QEvent::MouseMove, at + QPoint(6, 4), Qt::NoButton, Qt::LeftButton);
    mouseInView(view, QEvent::MouseMove, at + QPoint(12, 8), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(scene->mouseGrabberItem(), grabbed);
    if (held != VxGraphicsItemMaskPoint::Type)
        QVERIFY2(corner->pos() != cornerBefore, "the mask corners went along");

    QTimer::singleShot(0, window, [&] { endProgram(Way(way), window, *m_fixture.dialogs); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    QCOMPARE(startup.run(), 0);
    QVERIFY(!startup.getModelPipeline());
}

void TestExitDuringWork::exitDuringEveryOffsetStage_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("turns");
    QTest::addColumn<double>("value");
    const char *stages[] = {"pieces", "cells", "join", "assemble"};
    for (int stage = 0; stage < 4; ++stage) {
        QTest::addRow("%s, spiky star by 1", stages[stage]) << stage << 1 << 1.0;
        QTest::addRow("%s, self-crossing star by 100000", stages[stage]) << stage << 3 << 100000.0;
    }
}

// SIGTERM (the session ends; the window takes no input while the progress
// dialog is up) while the worker is held at its first report of each stage:
// the event loop ends, the worker stops at that very report (no step after
// it), and the shut-down waits for nothing more.
void TestExitDuringWork::exitDuringEveryOffsetStage()
{
    QFETCH(int, stage);
    QFETCH(int, turns);
    QFETCH(double, value);
    QTest::ignoreMessage(QtInfoMsg, kSignalSaved);
    VxGraphicsElementSet input =
        vxtest::polygonOf(vxtest::spikes(4000, turns == 1 ? 20 : 150, turns == 1 ? 40 : 200, turns, QPointF(400, 300)));
    {
        Startup startup(0);
        startup.start();
        ModelPipeline *model = startup.getModelPipeline();
        OpVecToVecDrawing *drawing = model->getOpVecToVecDrawing();
        drawing->setActive(true);
        model->setVectorInViewIndex(2);
        drawing->setInput(input);
        // Its items are made a step at a time; the user clicks an edge once it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(!drawing->hasPendingSceneItems(), 60000);
        const QList<QGraphicsItem *> edges = itemsOfType(model->getScene(), VxGraphicsItemPolygonLine::Type);
        QVERIFY(!edges.isEmpty());
        edges.first()->setSelected(true);

        vxtest::OffsetStageHold hold(static_cast<vx::geometry::OffsetStage>(stage), 60000);
        m_fixture.dialogs->dialogScripts << [value](QDialog *dialog) {
            dialog->findChild<QDoubleSpinBox *>("offsetSpinBox")->setValue(value);
            dialog->findChild<QPushButton *>("jtRoundPushButton")->click();
            dialog->findChild<QCheckBox *>("checkBox_delete_base")->setChecked(false);
            dialog->findChild<QPushButton *>("okPushButton")->click();
            return dialog->result();
        };
        QTimer::singleShot(0, drawing, [drawing] { drawing->setOffsetElement(); });
        vxtest::WhenReady end([&hold] { return hold.isHeld(); }, [] { std::raise(SIGTERM); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(180000);
        QCOMPARE(startup.run(), 0);
        QVERIFY2(end.done(), "the stage was reached");
        hold.letGo();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(120000));
        QCOMPARE(hold.reportsAfterLetGo(), 0);
    }
    vx::deleteElementSet(input);
}

VX_REGISTER_TEST(TestExitDuringWork)
#include "tst_exitduringwork.moc"
