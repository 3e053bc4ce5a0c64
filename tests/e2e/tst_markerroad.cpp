// The marker stitching road as a user walks it: the module opened by its
// launcher, the board template's defaults applied, a board video chosen,
// the stitching run from the window while the event loop runs, the result
// cleaned and saved, then turned into DXF and G-code. The outputs are read
// back independently: the picture with OpenCV, the DXF with ezdxf, the
// G-code with a strict line parser.
#include <QCheckBox>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QComboBox>
#include <QSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <opencv2/imgcodecs.hpp>

#include "MarkerBoardVideo.h"
#include "ModuleRoadControls.h"
#include "RoadOutputs.h"
#include "RoadProgram.h"
#include "TestMain.h"
#include "drawing/ModelScaleFactor.h"
#include "io/IoTestSupport.h"
#include "markers/MarkerModuleRig.h"
#include "modules/markers/ViewArucoMarkerIS.h"
#include "shell/App.h"

using roadtest::child;

namespace {
// Outlines come out of a blurred, lossy picture: within a few pixels.
constexpr double kToleranceMm = 2.5;
} // namespace

// Qt Test runs these private slots in the order they are declared, and each one starts from what
// the one before left behind. The module is opened and the video chosen, then the stitched image
// is made, then it is cleaned and saved, then board.gcode and board.dxf are written, and finally
// the DXF is read back.
class TestMarkerRoad : public QObject {
    Q_OBJECT

    roadtest::MarkerBoard m_board;
    // Holds the board video and the out/ folder for everything saved. The folder is removed along
    // with the test object.
    QTemporaryDir m_dir;
    QString m_video;
    // Created in initTestCase and released in cleanupTestCase. Its dialogs answer file dialogs
    // from the fileNames queue and record each call as a title and a text, which the tests read
    // through calls.last().
    std::unique_ptr<vxtest::MarkerModuleRig> m_rig;

    // Null until the launcher has built the module, which is why openModuleAndChooseVideo checks
    // it before anything else.
    ControllerArucoMarkerIS *controller() const { return m_rig->controller; }
    ViewArucoMarkerIS *window() const { return m_rig->view(); }
    // The out/ folder is made in initTestCase, before any test asks for a path in it.
    QString outPath(const QString &name) const { return m_dir.filePath("out/" + name); }
    // A part's pixel box as the exports put it: millimetres, y up from 400 mm.
    QRectF toMm(const QRectF &px) const
    {
        // s is millimetres per pixel, as openModuleAndChooseVideo checks with the export unit at
        // 1. The picture's y grows downward and the export's grows upward from 400, so a pixel's
        // bottom becomes the lower millimetre y. If s were 1, a box with top 10 and bottom 50
        // would come out with y from 350 to 390.
        const double s = controller()->getModelScaleFactor()->getScaleFactorInExportUnit();
        return QRectF(QPointF(px.left() * s, 400 - px.bottom() * s), QPointF(px.right() * s, 400 - px.top() * s));
    }

private slots:
    // The video is written and the board's record made the only template before the launcher is
    // replaced. As a result, opening the module in the first test builds it through the rig with
    // that template.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath("out")));
        vxtest::clearModuleStores();
        m_video = m_dir.filePath("board sweep.mp4");
        QVERIFY(m_board.writeVideo(m_video));
        m_rig = std::make_unique<vxtest::MarkerModuleRig>();
        m_rig->templates = {m_board.record()};
        // The lambda captures this, so the launcher must not be called after m_rig is gone.
        // cleanupTestCase puts the launcher back.
        App::instance()->setModuleLauncher(App::Module::ArucoMarkerImageStitching, [this] { m_rig->create(); });
    }

    // Runs after every test function and fails it if any dialog came up that the test did not
    // queue an answer for.
    void cleanup()
    {
        roadtest::verifyNoUnexpectedDialogs(m_rig->dialogs);
    }

    void cleanupTestCase()
    {
        m_rig.reset();
        roadtest::restoreMarkerModuleLauncher();
        vxtest::clearModuleStores();
    }

    void openModuleAndChooseVideo()
    {
        // Opens the module the way the launcher does, which runs the rig's create().
        App::instance()->openArucoMarkerImageStitching();
        QVERIFY(controller());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QCOMPARE(window()->windowTitle(), QString("Velorix - Image Stitching with Position Markers"));
        QCOMPARE(child<QComboBox>(window(), "comboBox_template_list")->currentText(), QString("Road board"));

        // The board's own output size and scale.
        QVERIFY(roadtest::clickButton(child<QPushButton>(window(), "pushButton_set_template_default_settings")));
        // The template-defaults button sets the output size to the board's pixel size, the export
        // unit to 1 and the scale to the board's mm per pixel. toMm and both drawing checks rely
        // on those values.
        QCOMPARE(child<QSpinBox>(window(), "spinBox_stitched_img_width")->value(), m_board.size.width);
        QCOMPARE(child<QSpinBox>(window(), "spinBox_stitched_img_height")->value(), m_board.size.height);
        QCOMPARE(controller()->getModelScaleFactor()->getExportUnit(), 1);
        QCOMPARE(controller()->getModelScaleFactor()->getScaleFactorInExportUnit(), roadtest::MarkerBoard::kMmPerPixel);

        QVERIFY(roadtest::pick(window()->getInputSelectionComboBox(), "Video"));
        // Choosing "Video" in the window is what sets input option 0.
        QCOMPARE(controller()->getImageStitchingInputOption(), 0);
        // The scripted dialog answers from this queue, so the file name has to be queued before
        // the browse button opens the dialog.
        m_rig->dialogs.fileNames << m_video;
        QVERIFY(roadtest::clickButton(child<QPushButton>(window(), "pushButton_video_browse")));
        QCOMPARE(m_rig->dialogs.calls.last().title, QString("Open Input Video"));
        QCOMPARE(m_rig->dialogs.calls.last().text, QString("Videos(*.mp4 *.MOV)"));
        QCOMPARE(child<QLabel>(window(), "label_video_name")->text(), QString("board sweep.mp4"));
        QCOMPARE(child<QLabel>(window(), "label_video_file_type")->text(), QString("MP4"));
        // A capture window of 320 px is typed in as a user would, and the controller must read the
        // same value back.
        QVERIFY(roadtest::typeInto(child<QAbstractSpinBox>(window(), "spinBox_video_capture_size_in_px"), "320"));
        QCOMPARE(controller()->getVideoCaptureSizePx(), 320);
    }

    void stitch()
    {
        auto *generate = child<QPushButton>(window(), "pushButton_generate");
        QVERIFY(generate && generate->isEnabled());
        QString lastMessage;
        // Each Watch holds its subscription only for this scope. Watches are declared after the
        // locals their lambdas capture, so they are destroyed first and no callback can outlive
        // lastMessage or running.
        const roadtest::Watch messages{controller()->getObservableProgressMessage().subscribe(
            [&lastMessage](const QString &m) { lastMessage = m; })};
        QList<bool> running;
        bool lockedWhileRunning = false;
        const roadtest::Watch runs{controller()->getObservableIsImageStitchingProcessRunning().subscribe(
            [&](const bool &on) {
                running << on;
                // This becomes true if any notification that says "running" arrives while Generate
                // is disabled. A single such moment is enough.
                lockedWhileRunning |= on && !generate->isEnabled();
            })};
        // The run keeps the event loop going while it works; the click comes from it too.
        QTimer::singleShot(0, generate, [generate] { QTest::mouseClick(generate, Qt::LeftButton); });
        // The expected list is a value from before the run, the start, and the end. QTRY keeps
        // processing events, so the zero-delay timer fires and the click happens inside this wait,
        // for up to 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(running, (QList<bool>{false, true, false}), 30000);
        QVERIFY(lockedWhileRunning);
        // After the run, Generate is enabled again and the progress bar is back at 0.
        QVERIFY(generate->isEnabled());
        QVERIFY2(lastMessage.startsWith("Image stitching completed in:"), qPrintable(lastMessage));
        QCOMPARE(window()->getProgressBar()->value(), 0);

        const cv::Mat stitched = controller()->getStitchedImage();
        QCOMPARE(stitched.cols, m_board.size.width);
        QCOMPARE(stitched.rows, m_board.size.height);
        // Each frame gives its central disc (the board's far corners stay
        // unseen); the parts and the markers are there, where the board has them.
        const cv::Mat weights = controller()->getRealTimeWeightedImage();
        // This is the share of output pixels that any frame wrote to. More than 0.75 means more
        // than three of every four pixels, since the corners stay unseen.
        const double covered = double(cv::countNonZero(weights)) / double(weights.total());
        QVERIFY2(covered > 0.75, qPrintable(QString::number(covered)));
        // Every pixel of the square part must have been seen: the nonzero count must equal the
        // rectangle's area.
        QCOMPARE(cv::countNonZero(weights(m_board.square)), m_board.square.area());
        const int inPlace = m_board.markersInPlace(stitched);
        QVERIFY2(inPlace >= 22, qPrintable(QString::number(inPlace)));
        qInfo("seen: %.3f of the board, %d of %d markers in place", covered, inPlace, int(m_board.positions.size()));
        // And the window shows it.
        QGraphicsPixmapItem *shown = nullptr;
        // Keeps the last pixmap item in the scene that actually holds a picture, and ignores empty
        // ones.
        for (QGraphicsItem *item : controller()->getGraphicsScene()->items())
            if (auto *pixmap = dynamic_cast<QGraphicsPixmapItem *>(item); pixmap && !pixmap->pixmap().isNull())
                shown = pixmap;
        QVERIFY(shown);
        QCOMPARE(shown->pixmap().size(), QSize(m_board.size.width, m_board.size.height));
    }

    // The boxes may sit on a page that is not shown, so bringForward comes first. Each box is
    // clicked 5 px from its left edge, and only when it is unchecked, so every box ends up
    // checked.
    void cleanAndSave()
    {
        for (const char *name : {"checkBox_change_background_to_white", "checkBox_mask_the_markers",
                                 "checkBox_heal_the_removed_details"}) {
            auto *box = child<QCheckBox>(window(), name);
            roadtest::bringForward(box);
            QVERIFY2(box && box->isVisible(), name);
            if (!box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            QVERIFY2(box->isChecked(), name);
        }
        QVERIFY(controller()->getChangeSavedImageBGColor());
        QVERIFY(controller()->getIsRemoveArucoMarkers());
        QVERIFY(controller()->getIsHealAndRemoveTemplateDetails());

        // The name is queued with ".PNG", and the test expects the saved file under the lower-case
        // suffix.
        m_rig->dialogs.fileNames << outPath("board clean.PNG");
        QVERIFY(roadtest::clickButton(child<QPushButton>(window(), "pushButton_save_stitched_image")));
        QCOMPARE(m_rig->dialogs.calls.last().title, QString("Save Stitched Image"));
        QVERIFY(QFile::exists(outPath("board clean.png")));
        const cv::Mat saved = cv::imread(outPath("board clean.png").toStdString(), cv::IMREAD_COLOR);
        QCOMPARE(saved.cols, m_board.size.width);
        QCOMPARE(saved.rows, m_board.size.height);
        // No marker left; where they were, white paper.
        QCOMPARE(roadtest::MarkerBoard::detect(saved).size(), 0);
        cv::Mat grey;
        cv::cvtColor(saved, grey, cv::COLOR_BGR2GRAY);
        // Each marker position is taken as the top-left corner of an 80 px box, which must now be
        // nearly white, with a mean grey above 235.
        for (const cv::Point_<float> &p : m_board.positions)
            QVERIFY(cv::mean(grey(cv::Rect(int(p.x), int(p.y), 80, 80)))[0] > 235);
        // The parts are still there.
        QVERIFY(cv::mean(grey(m_board.square - cv::Size(20, 20) + cv::Point(10, 10)))[0] < 90);
        // A 30 by 30 box centred on the disc must be dark, with a mean grey below 90.
        QVERIFY(cv::mean(grey(cv::Rect(m_board.diskCentre - cv::Point(15, 15), cv::Size(30, 30))))[0] < 90);
        // The picture in the module is left as it was stitched.
        QVERIFY(m_board.markersInPlace(controller()->getStitchedImage()) >= 22);
    }

    void generateDrawing()
    {
        // The window keeps this button hidden; it is the module's one way to G-code.
        auto *generate = child<QPushButton>(window(), "pushButton_generate_gcode");
        QVERIFY(generate);
        m_rig->dialogs.fileNames << outPath("board.gcode");
        // click() fires the hidden button without a mouse event. Besides the queued G-code file,
        // it also writes board.dxf beside it.
        generate->click();
        QCOMPARE(m_rig->dialogs.calls.last().title, QString("Save Gcode File"));
        QCOMPARE(m_rig->dialogs.calls.last().text, QString("*.gcode"));
        QVERIFY(QFile::exists(outPath("board.dxf")));

        QFile file(outPath("board.gcode"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // The strict parser reports the first problem in error and gives each closed outline as a
        // list of points.
        const roadtest::GCode gcode = roadtest::parseGCode(QString::fromUtf8(file.readAll()));
        QVERIFY2(gcode.error.isEmpty(), qPrintable(gcode.error));
        // The two parts, nothing of the markers, corners or paper.
        QCOMPARE(gcode.polygons.size(), 2);
        // The whole board in millimetres. With y from 400 minus height times s up to 400, every
        // point of an outline must fall inside it.
        const QRectF board = toMm(QRectF(0, 0, m_board.size.width, m_board.size.height));
        QList<QRectF> outlines;
        for (const QList<QPointF> &polygon : gcode.polygons) {
            // A closed outline needs at least three corners plus a closing point that repeats the
            // first.
            QVERIFY(polygon.size() >= 4);
            QCOMPARE(polygon.first(), polygon.last());
            for (const QPointF &p : polygon)
                QVERIFY2(board.contains(p), qPrintable(QString("%1 %2").arg(p.x()).arg(p.y())));
            outlines << roadtest::boundsOf(polygon);
        }
        // Each part's box must lie within 2.5 mm, edge by edge, of one of the two outlines.
        for (const QRectF &part : {toMm(m_board.squareBox()), toMm(m_board.diskBox())}) {
            bool found = false;
            for (const QRectF &outline : outlines)
                found |= roadtest::edgeDistance(outline, part) < kToleranceMm;
            // outlines[0] and outlines[1] exist here, because the count was already checked to be
            // 2.
            QVERIFY2(found, qPrintable(roadtest::describe(part) + " not among " + roadtest::describe(outlines[0]) +
                                       " " + roadtest::describe(outlines[1])));
        }
    }

    void readDrawingWithEzdxf()
    {
        // Without a Python that has ezdxf, this test is skipped rather than failed.
        if (iotest::pythonWithEzdxf().isEmpty())
            VX_SKIP_MISSING_TOOL("no python3 with ezdxf: install the Debian package python3-ezdxf");
        // Produces dxf as a JSON object whose "entities" array holds one object per drawn entity.
        IOTEST_READ_DXF(dxf, outPath("board.dxf"));
        QList<QRectF> outlines;
        for (const QJsonValue &v : dxf.value("entities").toArray())
            outlines << roadtest::boundsOf(roadtest::entityPoints(v.toObject()));
        QCOMPARE(outlines.size(), 2);
        // The same two parts, same size and place across; the drawing's y is the picture's, negated.
        const double s = controller()->getModelScaleFactor()->getScaleFactorInExportUnit();
        for (const QRectF &px : {m_board.squareBox(), m_board.diskBox()}) {
            // Unlike the G-code, there is no 400 mm offset here. If s were 1, pixel top 10 and
            // bottom 50 would give y from -50 to -10.
            const QRectF part(QPointF(px.left() * s, -px.bottom() * s), QPointF(px.right() * s, -px.top() * s));
            bool found = false;
            for (const QRectF &outline : outlines)
                found |= roadtest::edgeDistance(outline, part) < kToleranceMm;
            QVERIFY2(found, qPrintable(roadtest::describe(part) + " not among " + roadtest::describe(outlines[0]) +
                                       " " + roadtest::describe(outlines[1])));
        }
    }
};

VX_REGISTER_TEST(TestMarkerRoad)
#include "tst_markerroad.moc"
