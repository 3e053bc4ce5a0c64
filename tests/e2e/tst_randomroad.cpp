// Random sequences of what a user does in the main window, offscreen:
// pictures with and without contours (and one with more than 5000, answered
// No), the Drawing dock's On/Off and its input behaviour, the layers, the
// drawing tool bar, clicks in the view and the exports. After every step
// the checks of the editor's own random test hold, and no later stage lists
// an element that its stage before no longer holds (the detector frees
// what nobody holds). A failure names the seed and the steps before it.
#include <QDockWidget>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <functional>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "DrawingStateChecks.h"
#include "RoadProgram.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/ElementIds.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

namespace {

// Defaults handed to vxstate::randomRun, which returns the seeds and the step count the rows use.
constexpr int kDefaultSeeds = 3;
constexpr int kDefaultSteps = 200;

// Tool bar commands that need no answer; the others bring their answer.
const QStringList kPlainCommands = {
    "Select Element",
    "Chain Selection",
    "Select all elements",
    "Invert Selection",
    "Cut Element",
    "Copy Element",
    "Paste Element",
    "Delete Element",
    "Add Point",
    "Delete Point",
    "Connect points at same location",
    "Connect two points at center",
    "Open Element",
    "Close Element",
    "Connect two same type elements",
    "Transform to Spline",
    "Transform to Polygon",
    "Transform polygon to circle",
    "Transform connected lines to polygons",
    "Transform polygon to connected lines",
    "Mirror selection horizontally",
    "Mirror selection vertically",
    "Align selection to horizontal center",
    "Align selection to vertical center",
    "Isolate Element",
    "Invert visibility of all elements",
    "Hide Element",
    "Show all elements",
    "Hide all elements",
};
// Each of these commands takes one number from a dialog. "Rotate selection" gets an angle from -90
// to 90, and the others get a length from 0.5 to 10.
const QStringList kLengthCommands = {"Set Chamfer", "Set Fillet", "Set Spline Radius", "Rotate selection"};

} // namespace

// init starts a fresh program for each data row, userRoads walks that row's random steps, and
// cleanup stops the program again. The hash seed and the element identifiers are fixed per seed,
// so the same seed replays the same road.
class TestRandomRoad : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Answers dialogs from its queues: doubles, fileNames and buttons. Any dialog nobody queued an
    // answer for goes into unexpected. step() empties all four queues at the start of each step.
    std::unique_ptr<ScriptedUserDialogs> m_dialogs;
    std::unique_ptr<Startup> m_startup;
    // Seeded from the row's seed in userRoads. Every random choice goes through pick() or
    // number().
    std::mt19937 m_random;
    // Holds one entry per step, and a command step appends its command's text to that entry.
    // where() takes the step number from the size of this list.
    QStringList m_log;
    // Not reset in init, so picture and output names keep counting up across rows and never
    // overwrite one another.
    int m_files = 0;
    // The crowded picture is shown at most once per row. init resets this flag.
    bool m_crowdedDone = false;

    ModelPipeline *model() const { return m_startup->getModelPipeline(); }
    ViewMainWindow *window() const { return m_startup->getControllerMainWindow()->getMainWindow(); }
    OpVecToVecDrawing *drawing() const { return model()->getOpVecToVecDrawing(); }
    OpVecToOutPullExport *exporter() const { return model()->getOpVecToOutPullExport(); }
    QGraphicsScene *scene() const { return model()->getScene(); }
    // Returns the first dock with this exact title, or null.
    QDockWidget *dockTitled(const QString &title) const
    {
        for (QDockWidget *d : m_startup->getControllerPipeline()->getDockWidgets())
            if (d->windowTitle() == title)
                return d;
        return nullptr;
    }
    QAction *toolBarAction(const QString &text) const
    {
        // With no such tool bar, the loop runs over an empty list and the method returns null.
        auto *bar = window()->findChild<QToolBar *>("toolBarOpDrawing");
        for (QAction *action : bar ? bar->actions() : QList<QAction *>())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // uniform_int_distribution includes both ends, so pick(0, 1) is a coin toss. number() includes
    // low but not high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    double number(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }

    void openPicture(const cv::Mat &image)
    {
        // Pictures are written as PNG files and opened through the action's file dialog, which
        // takes the queued path. A failed write only leaves this helper.
        const QString path = m_dir.filePath(QStringLiteral("picture%1.png").arg(++m_files));
        QVERIFY(cv::imwrite(path.toStdString(), image));
        m_dialogs->fileNames << path;
        window()->findChild<QAction *>("actionOpenImage")->trigger();
    }
    // Dark parts of our own on a light ground.
    cv::Mat partsPicture()
    {
        // A 320 by 240 light grey picture with one to four dark shapes. Rectangle corners go up to
        // (250, 180) and sizes up to 60 by 50, so rectangles reach at most x 310 and y 230, inside
        // the picture.
        cv::Mat image(240, 320, CV_8UC3, cv::Scalar(225, 225, 225));
        for (int i = pick(1, 4); i > 0; --i) {
            const cv::Point corner(pick(5, 250), pick(5, 180));
            if (pick(0, 1))
                cv::rectangle(image, cv::Rect(corner, cv::Size(pick(15, 60), pick(15, 50))), cv::Scalar(30, 30, 30),
                              cv::FILLED);
            else
                cv::circle(image, corner + cv::Point(25, 25), pick(8, 25), cv::Scalar(30, 30, 30), cv::FILLED);
        }
        return image;
    }
    // More than 5000 elements: the editor asks first.
    static cv::Mat crowdedPicture()
    {
        // A grid of 8 px black squares with 4 px of white between them: 43 columns by 28 rows on
        // the 520 by 340 picture.
        cv::Mat image(340, 520, CV_8UC3, cv::Scalar(255, 255, 255));
        for (int y = 2; y + 10 < image.rows; y += 12)
            for (int x = 2; x + 10 < image.cols; x += 12)
                cv::rectangle(image, cv::Rect(x, y, 8, 8), cv::Scalar(0, 0, 0), cv::FILLED);
        return image;
    }
    void clickItem()
    {
        // Only selectable items can be clicked. Without any, the step does nothing.
        QList<QGraphicsItem *> items;
        for (QGraphicsItem *item : scene()->items())
            if (item->flags() & QGraphicsItem::ItemIsSelectable)
                items << item;
        if (items.isEmpty())
            return;
        ViewGraphicsViewVX *view = window()->getGraphicsView();
        const QPointF at = items[pick(0, items.size() - 1)]->sceneBoundingRect().center();
        // At 4 times zoom and centred on the chosen item's box centre, the click lands on that
        // item and not on a neighbour. About half the clicks hold Control.
        view->setTransform(QTransform::fromScale(4, 4));
        view->centerOn(at);
        const Qt::KeyboardModifiers modifiers = pick(0, 1) ? Qt::ControlModifier : Qt::NoModifier;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->mapFromScene(at));
    }
    void command()
    {
        // pick(0, 3) > 0 makes three in four commands plain.
        const bool plain = pick(0, 3) > 0;
        const QString text = plain ? kPlainCommands[pick(0, kPlainCommands.size() - 1)]
                                   : kLengthCommands[pick(0, kLengthCommands.size() - 1)];
        // The command is logged even if the action is missing or disabled, so the log shows what
        // was attempted.
        m_log.last() += QStringLiteral(" ") + text;
        // The answer is queued before the trigger so the command's dialog finds it. An answer left
        // unused is cleared by the next step.
        if (!plain)
            m_dialogs->doubles << (text == "Rotate selection" ? number(-90, 90) : number(0.5, 10));
        if (QAction *action = toolBarAction(text))
            if (action->isEnabled())
                action->trigger();
    }
    void saveAs(const QString &suffix)
    {
        m_dialogs->fileNames << m_dir.filePath(QStringLiteral("out%1.%2").arg(++m_files).arg(suffix));
        window()->findChild<QAction *>("actionSaveImage")->trigger();
    }

    void step()
    {
        // Clearing the queues first means an unused answer from an earlier step can never answer
        // this step's dialog.
        m_dialogs->doubles.clear();
        m_dialogs->fileNames.clear();
        m_dialogs->buttons.clear();
        m_dialogs->unexpected.clear();
        auto *drawingDock = dockTitled("Drawing");
        // Sixteen outcomes with equal chance. Clicks take two of them, commands three, and redo
        // the last one through default.
        switch (pick(0, 15)) {
        case 0:
            m_log << "picture with contours";
            openPicture(partsPicture());
            break;
        case 1:
            m_log << "picture without contours";
            openPicture(cv::Mat(240, 320, CV_8UC3, cv::Scalar(128, 128, 128)));
            break;
        case 2:
            // A second crowded draw is replaced by a new draw. With a 1 in 16 chance each time,
            // this ends quickly.
            if (m_crowdedDone)
                return step();
            m_crowdedDone = true;
            m_log << "picture with more than 5000 contours, No";
            // Answering No to the question must leave the drawing inactive. That is checked right
            // away, and then a plain picture is opened so the road goes on from an ordinary state.
            m_dialogs->buttons << QMessageBox::No;
            openPicture(crowdedPicture());
            QVERIFY2(!drawing()->isActive(), qPrintable(m_log.join(", ")));
            checkNow();
            m_log << "picture without contours";
            openPicture(cv::Mat(240, 320, CV_8UC3, cv::Scalar(128, 128, 128)));
            break;
        case 3: {
            m_log << "drawing On/Off";
            auto *onOff = drawingDock->findChild<QGroupBox *>("contourIdxgroupBox");
            // The group box's checkbox is the dock's On/Off switch, and each visit toggles it.
            onOff->setChecked(!onOff->isChecked());
            break;
        }
        case 4: {
            const bool add = pick(0, 1);
            m_log << (add ? "Add to existing" : "Clear existing");
            drawingDock
                ->findChild<QRadioButton *>(add ? "radioButtonInputBehaviorAddToExistingContours"
                                                : "radioButtonInputBehaviorClearExistingContours")
                ->click();
            break;
        }
        case 5: {
            const int layer = pick(0, 3);
            m_log << QStringLiteral("vector layer %1").arg(layer);
            // Vector layers are drawn from 0 to 3 and raster layers from 0 to 8.
            model()->setVectorInViewIndex(layer);
            break;
        }
        case 6: {
            const int layer = pick(0, 8);
            m_log << QStringLiteral("raster layer %1").arg(layer);
            model()->setImageInViewIndex(layer);
            break;
        }
        case 7:
            m_log << "export tab";
            dockTitled("Export")->raise();
            // Showing the Export dock also puts vector layer 3 and raster layer 0 in view.
            model()->setVectorInViewIndex(3);
            model()->setImageInViewIndex(0);
            break;
        case 8: {
            const QString suffix = QStringList{"dxf", "svg", "png"}[pick(0, 2)];
            m_log << "save as " + suffix;
            saveAs(suffix);
            break;
        }
        case 9:
        case 10:
            m_log << "click";
            clickItem();
            break;
        case 11:
        case 12:
        case 13:
            m_log << "command";
            command();
            break;
        case 14:
            m_log << "undo";
            toolBarAction("Undo last change")->trigger();
            break;
        default:
            m_log << "redo";
            toolBarAction("Redo last undo")->trigger();
            break;
        }
    }

    QString where(quint32 seed) const
    {
        // Reports the seed, the step number, the last twelve entries of the log and the replay
        // command for that seed and step.
        const int step = int(m_log.size());
        return QStringLiteral("seed %1, step %2, after: %3\nreplay: %4")
            .arg(seed)
            .arg(step)
            .arg(m_log.mid(qMax(0, step - 12)).join(", "), vxstate::replayCommand(this, seed, step));
    }
    // Sound references, a record of live items, and no stage listing what
    // the stage before it dropped (only pointers are compared).
    void checkNow()
    {
        QCoreApplication::processEvents(); // the detector frees what nobody holds
        const QString at = m_log.mid(qMax(0, m_log.size() - 12)).join(", ");
        // The elements the drawing shows right now. The first five reference problems go into the
        // message.
        const VxGraphicsElementSet display = drawing()->getDisplayElements();
        const QStringList problems = vxstate::referenceProblems(display);
        QVERIFY2(problems.isEmpty(), qPrintable(at + "\n" + problems.mid(0, 5).join("\n")));
        QVERIFY2(vxstate::allFinite(display), qPrintable(at));
        QVERIFY2(vxstate::recordedItemsNotInScene(*drawing(), *scene()) == 0, qPrintable(at));

        // Elements are held if they are shown by the drawing or still sent on by the contour
        // finder. Whatever the drawing publishes must be held, and whatever the export lists must
        // have been published. Pointers are compared, so a freed element shows up as missing.
        QSet<const VxGraphicsElement *> held;
        for (const VxGraphicsElement *e : display)
            held.insert(e);
        for (const VxGraphicsElement *e : model()->getOpRasToVecFindAndApproxContours()->getSentOutput())
            held.insert(e);
        QSet<const VxGraphicsElement *> published;
        for (const VxGraphicsElement *e : drawing()->getOutputElements()) {
            QVERIFY2(held.contains(e), qPrintable(at + ": the drawing lists a dropped element"));
            published.insert(e);
        }
        for (const VxGraphicsElement *e : exporter()->getOutput())
            QVERIFY2(published.contains(e), qPrintable(at + ": the export lists a dropped element"));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        // The settings store, the hash seed and the element identifiers are all fixed before the
        // program starts, so that whatever it makes at start is the same for every row.
        vxtest::clearSettingsStore();
        // A fixed hash seed: the sets' order, and so what a step picks, is
        // the same in every run of a seed.
        qSetGlobalQHashSeed(0);
        // So are the identifiers of what the start makes; each seed's own follow.
        vx::seedElementIds(0);
        QSettings(vx::kOrganisation, vx::kApplication).clear();
        roadtest::startProgram(m_dialogs, m_startup);
        m_log.clear();
        m_crowdedDone = false;
    }
    void cleanup()
    {
        roadtest::stopProgram(m_dialogs, m_startup);
        // Passing -1 returns QHash to a random seed, and the element identifiers go back to
        // random, so other tests do not run with the fixed values.
        qSetGlobalQHashSeed(-1);
        vx::randomElementIds();
    }

    void userRoads_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        const vxstate::RandomRun run = vxstate::randomRun(kDefaultSeeds, kDefaultSteps);
        for (quint32 seed : run.seeds)
            QTest::addRow("seed %u", seed) << seed << run.steps;
    }

    void userRoads()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        m_random.seed(seed);
        // Identifiers made at start came from seed 0, and from here on they follow the row's seed.
        vx::seedElementIds(seed);
        auto *dock = dockTitled("Drawing");
        QVERIFY(dock);
        // Showing and raising the Drawing dock makes its On/Off box and radio buttons usable by
        // the steps.
        dock->show();
        dock->raise();
        openPicture(partsPicture());

        for (int i = 0; i < steps; ++i) {
            // A snapshot taken before the step, which checkUndoRedo uses after it to undo and redo
            // the step's change. A non-empty result is its complaint.
            const vxstate::StepStart start = vxstate::startStep(*drawing());
            step();
            // Set VX_RANDOM_TRACE to print every step as it runs.
            if (qEnvironmentVariableIsSet("VX_RANDOM_TRACE"))
                qInfo("step %d: %s", i + 1, qPrintable(m_log.last()));
            checkNow();
            // A failed QVERIFY inside a helper only leaves that helper, so the loop checks for
            // failure itself and stops.
            if (QTest::currentTestFailed())
                break;
            const QString last = m_log.last();
            // Undo and redo steps skip the undo-redo round trip.
            if (last == "undo" || last == "redo")
                continue;
            const QString undoRedo = vxstate::checkUndoRedo(
                *drawing(), start, [this] { toolBarAction("Undo last change")->trigger(); },
                [this] { toolBarAction("Redo last undo")->trigger(); });
            QVERIFY2(undoRedo.isEmpty(), qPrintable(where(seed) + ": " + undoRedo));
            checkNow();
            if (QTest::currentTestFailed())
                break;
        }
        // On failure, the seed, the last steps and the replay command are printed once at the end.
        if (QTest::currentTestFailed())
            qWarning().noquote() << where(seed);
    }
};

VX_REGISTER_TEST(TestRandomRoad)
#include "tst_randomroad.moc"
