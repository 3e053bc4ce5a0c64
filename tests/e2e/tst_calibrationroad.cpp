// The camera calibration road as a user walks it, through the real windows
// offscreen: open the calibration module from the main window's tool bar,
// add chessboard photos taken by a camera with known distortion, create the
// calibration file through the window's button and save dialog, close the
// module; then in the main window switch the undistortion on, choose that
// file in the calibration dock and open a new photo of the board. The
// chain's undistorted picture must show the board's rows of corners
// straight and every corner where a lens without distortion puts it.
#include <QAction>
#include <QDockWidget>
#include <QEventLoop>
#include <QGraphicsPixmapItem>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <utility>

#include "RoadProgram.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "calibration/CalibrationFixtures.h"
#include "chain/ChainFixture.h"
#include "settings/AppSettings.h"
#include "modules/calibration/ControllerCameraCalibration.h"
#include "modules/calibration/ViewCameraCalibration.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"

namespace {
// Ten photos are written by the fixture and added in one dialog answer; addPictures expects
// exactly this many table rows, each marked "-" before the run.
constexpr int kPictures = 10;
// Upper bound for the calibration run to report its result and give the buttons back, and for the
// main view to switch layers; QTRY_* polls until then and fails only after two minutes.
constexpr int kRunTimeoutMs = 120000;
// The run's pauses (seconds per picture) are kept short; the event loop
// still runs in each of them.
constexpr int kPauseCapMs = 10;

// Hidden widgets are skipped, so a calibration window that is closed but not yet deleted is not
// counted as a second one.
template <typename T> QList<T *> visibleTopLevels()
{
    QList<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w))
            if (t->isVisible())
                found << t;
    return found;
}

// Clicks the button the tool bar made for the action, so the road goes through the tool bar's own
// widget rather than calling trigger(); a null bar or an action without a button fails the check.
void clickToolButtonOf(QToolBar *bar, QAction *action)
{
    QWidget *button = bar ? bar->widgetForAction(action) : nullptr;
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Inner chessboard corners found in a picture, refined; empty when not found.
std::vector<cv::Point2f> corners(const cv::Mat &picture, cv::Size board)
{
    // The picture must be three-channel BGR, since cvtColor converts it from BGR to grey for the
    // refinement.
    std::vector<cv::Point2f> points;
    if (!cv::findChessboardCorners(picture, board, points, cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
        return {};
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    // Window size 7 is a half size, so each corner is searched in a 15 by 15 pixel area; (-1, -1)
    // means no dead zone; refinement stops after 50 iterations or once a corner moves less than
    // 1e-4 pixels.
    cv::cornerSubPix(grey, points, cv::Size(7, 7), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 50, 1e-4));
    // Points come row by row, board.width to a row, which is the order rowBend slices them in.
    return points;
}

// The largest distance of a corner from the straight line through its row
// (the board's rows are straight lines when the lens has no distortion).
double rowBend(const std::vector<cv::Point2f> &points, cv::Size board)
{
    // Needs at least board.area() points; rows are taken as consecutive runs of board.width
    // points.
    double worst = 0;
    for (int r = 0; r < board.height; ++r) {
        const std::vector<cv::Point2f> row(points.begin() + r * board.width, points.begin() + (r + 1) * board.width);
        cv::Vec4f line;
        // fitLine gives (vx, vy, x0, y0): a unit direction and a point on the least-squares line
        // through the row.
        cv::fitLine(row, line, cv::DIST_L2, 0, 1e-6, 1e-6);
        for (const cv::Point2f &p : row)
            worst = std::max(worst, double(std::abs((p.x - line[2]) * line[1] - (p.y - line[3]) * line[0])));
    }
    return worst;
}

// Points are paired by index up to the shorter list; two empty lists give 0, which is why callers
// check the corner counts first.
double largestDistance(const std::vector<cv::Point2f> &a, const std::vector<cv::Point2f> &b)
{
    double worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, double(cv::norm(a[i] - b[i])));
    return worst;
}
} // namespace

// The private slots run in declaration order and each relies on what the one before left behind:
// m_window, m_calibrationFile and m_undistorted are filled by earlier steps and used by later
// ones.
class TestCalibrationRoad : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // A 480 by 360 camera; its size and its K(0, 0) are compared with the calibration file read
    // back, and its normalised rays render the distorted new photo.
    calibfixture::Camera m_camera = calibfixture::pinholeCamera(cv::Size(480, 360));
    calibfixture::Board m_board;
    // Paths of the written chessboard photos, handed to the scripted file dialog in addPictures.
    QStringList m_pictures;
    // Set once the calibration file is found on disk; the dock steps choose this same path.
    QString m_calibrationFile;
    // The chain's undistorted picture from openDistortedPhoto, cloned, so removeAndChooseAgain can
    // check that choosing the file again gives it back.
    cv::Mat m_undistorted;
    std::unique_ptr<ScriptedUserDialogs> m_dialogs;
    std::unique_ptr<Startup> m_startup;
    // A QPointer becomes null when the window is deleted, which closeModule checks after flushing
    // deferred deletes.
    QPointer<ViewCameraCalibration> m_window;
    // The pump that was installed before this test, put back in cleanupTestCase.
    vx::EventPumpFunction m_previousPump;

    ModelPipeline *model() const { return m_startup->getModelPipeline(); }
    ViewMainWindow *mainWindow() const { return m_startup->getControllerMainWindow()->getMainWindow(); }
    OpRasToRasCameraCalib *undistortion() const { return model()->getOpRasToRasCameraCalib(); }
    // Gives null while no calibration window is open, so the callers' checks fail instead of
    // crashing.
    template <typename T = QWidget> T *child(const char *name) const
    {
        return m_window ? m_window->findChild<T *>(name) : nullptr;
    }
    QTableWidget *table() const { return child<QTableWidget>("picsTableWidget"); }
    // Missing items give empty strings so every row keeps its place; no table gives an empty list.
    QStringList resultColumn() const
    {
        QStringList texts;
        for (int row = 0; table() && row < table()->rowCount(); ++row)
            texts << (table()->item(row, 0) ? table()->item(row, 0)->text() : QString());
        return texts;
    }
    // First dock whose title matches exactly, or null.
    QDockWidget *dockTitled(const QString &title) const
    {
        for (QDockWidget *d : m_startup->getControllerPipeline()->getDockWidgets())
            if (d->windowTitle() == title)
                return d;
        return nullptr;
    }
    // The picture the main view shows as its raster layer, as BGR.
    cv::Mat shownPicture() const
    {
        // Layer z 10 is the raster layer; the first pixmap item there is taken.
        for (QGraphicsItem *item : chaintest::itemsAtZ(model()->getScene(), 10))
            if (auto *pixmap = dynamic_cast<QGraphicsPixmapItem *>(item)) {
                // RGB888 gives three bytes per pixel in R, G, B order, which the RGB2BGR
                // conversion below expects.
                const QImage rgb = pixmap->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
                cv::Mat bgr;
                // The cv::Mat wraps the QImage's bytes with its bytesPerLine as stride, so padded
                // rows are read right; cvtColor writes into a separate bgr, so the result outlives
                // rgb.
                cv::cvtColor(cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.bits()),
                                     size_t(rgb.bytesPerLine())),
                             bgr, cv::COLOR_RGB2BGR);
                return bgr;
            }
        // No pixmap on the raster layer gives an empty Mat, which sameImage rejects.
        return cv::Mat();
    }
    // An empty first image is never the same, so a missing picture fails instead of two empties
    // matching.
    static bool sameImage(const cv::Mat &a, const cv::Mat &b) { return !a.empty() && chaintest::sameImage(a, b); }
    // Both stores are cleared, before the start and after the run, so no earlier calibration file
    // or switched-on undistortion is found.
    static void clearSettings()
    {
        QSettings(vx::kOrganisation, vx::kApplication).clear();
        QSettings(vx::kOrganisation, "Velorix-CameraCalibration").clear();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath("board photos")));
        QVERIFY(QDir().mkpath(m_dir.filePath("calibration")));
        // Writes kPictures views of m_board seen by m_camera and returns their paths.
        m_pictures =
            calibfixture::writeViews(m_dir.filePath("board photos"), "board", m_camera, m_board, kPictures);
        QCOMPARE(m_pictures.size(), kPictures);

        // Each pause of the program waits at most kPauseCapMs while still running events: a pause
        // of 1000 ms lasts min(1000, 10) = 10 ms.
        m_previousPump = vx::setEventPump([](int ms) {
            QEventLoop loop;
            QTimer::singleShot(std::min(ms, kPauseCapMs), &loop, &QEventLoop::quit);
            loop.exec();
        });
        // Cleared before the start so the program comes up with undistortion off and no file, as
        // chooseFileInTheDock expects.
        clearSettings();
        roadtest::startProgram(m_dialogs, m_startup);
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    }

    void cleanup()
    {
        // Runs after each test function, so a dialog left unanswered is blamed on the step that
        // raised it.
        roadtest::verifyNoUnexpectedDialogs(*m_dialogs);
    }

    void cleanupTestCase()
    {
        // The window may already be gone after closeModule; QPointer makes the check null-aware.
        if (m_window)
            m_window->close();
        // The calibration window's deferred delete runs before the program is shut down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        roadtest::stopProgram(m_dialogs, m_startup);
        // Put back only after the stop, so the shutdown still uses the short pauses.
        vx::setEventPump(m_previousPump);
        // The next program start must not find this run's file switched on.
        clearSettings();
    }

    void openFromMainWindow()
    {
        auto *action = mainWindow()->findChild<QAction *>("actionCamera_Calibration");
        // The action must exist and be enabled before its tool bar button is clicked.
        QVERIFY(action && action->isEnabled());
        clickToolButtonOf(mainWindow()->findChild<QToolBar *>("toolBarMain"), action);
        const QList<ViewCameraCalibration *> windows = visibleTopLevels<ViewCameraCalibration>();
        // Exactly one visible calibration window must have come up from the click.
        QCOMPARE(windows.size(), 1);
        m_window = windows.first();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(m_window->windowTitle(), QString("Velorix - Camera Calibration"));
        // A fresh module starts with no pictures.
        QCOMPARE(table()->rowCount(), 0);
    }

    void addPictures()
    {
        // The scripted dialogs answer from queued lists, so the answer is queued before the click
        // that asks for it.
        m_dialogs->fileNameLists << m_pictures;
        QTest::mouseClick(child("addPicsPushButton"), Qt::LeftButton);
        QCOMPARE(m_dialogs->calls.last().title, QString("Choose calibration pictures"));
        QCOMPARE(table()->rowCount(), kPictures);
        // Before any run each row's result cell shows "-".
        QCOMPARE(resultColumn(), QStringList(QVector<QString>(kPictures, "-").toList()));
    }

    void createCalibrationFile()
    {
        // A name typed without its suffix.
        m_dialogs->fileNames << m_dir.filePath("calibration/my camera");
        // Answer for the message box that reports the result.
        m_dialogs->buttons << QMessageBox::Ok;

        QStringList statusSeen;
        bool buttonsDisabled = false;
        // Polls every 2 ms during the run, catching status messages and the disabled buttons that
        // have changed again by the time the run ends.
        QTimer watch;
        watch.setInterval(2);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!m_window)
                return;
            const QString shown = m_window->statusBar()->currentMessage();
            if (!shown.isEmpty() && !statusSeen.contains(shown))
                statusSeen << shown;
            if (!child("calibratePushButton")->isEnabled() && !child("addPicsPushButton")->isEnabled())
                buttonsDisabled = true;
        });
        watch.start();
        auto *calibrate = child<QPushButton>("calibratePushButton");
        // Posted rather than clicked here, so the click runs from the event loop that
        // QTRY_VERIFY_WITH_TIMEOUT spins, with the watch timer already started.
        QTimer::singleShot(0, calibrate, [calibrate] { QTest::mouseClick(calibrate, Qt::LeftButton); });
        // The run is over once an information or a warning box has been recorded.
        QTRY_VERIFY_WITH_TIMEOUT(m_dialogs->count("information") + m_dialogs->count("warning") > 0, kRunTimeoutMs);
        watch.stop();

        QCOMPARE(m_dialogs->count("getSaveFileName"), 1);
        const ScriptedUserDialogs::Call told = m_dialogs->calls.last();
        QCOMPARE(told.kind, QString("information"));
        QCOMPARE(told.title, QString("Camera Calibration"));
        const QStringList lines = told.text.split('\n');
        QCOMPARE(lines.size(), 2); // ten pictures: no advice to take more
        QCOMPARE(lines[0], QString("Calibration succeeded."));
        QVERIFY2(lines[1].startsWith("Average re-projection error = "), qPrintable(lines[1]));
        // The text after the prefix is parsed; a non-number gives 0, which the check below
        // rejects.
        const double error = lines[1].mid(QString("Average re-projection error = ").size()).toDouble();
        QVERIFY2(error > 0 && error < 0.5, qPrintable(lines[1]));

        QVERIFY(buttonsDisabled);
        QVERIFY2(statusSeen.contains("Calibration started, please wait!"), qPrintable(statusSeen.join(" | ")));
        QVERIFY2(statusSeen.contains("Picture succeeded: board00.jpg"), qPrintable(statusSeen.join(" | ")));
        // Both buttons must come back once the run is over.
        QTRY_VERIFY_WITH_TIMEOUT(calibrate->isEnabled() && child("addPicsPushButton")->isEnabled(), kRunTimeoutMs);
        // Every picture shows its own error.
        for (const QString &text : resultColumn()) {
            bool number = false;
            // A "-" left in a row fails the number check.
            const double value = text.toDouble(&number);
            QVERIFY2(number && value > 0 && value < 1, qPrintable(text));
        }

        // The suffix is added to the typed name: "my camera" becomes "my camera.xml".
        m_calibrationFile = m_dir.filePath("calibration/my camera.xml");
        // On failure the message lists what the directory does hold.
        QVERIFY2(QFileInfo::exists(m_calibrationFile), qPrintable(QDir(m_dir.filePath("calibration")).entryList().join(", ")));
        // Read back by OpenCV itself: the camera it describes is ours.
        cv::FileStorage file(m_calibrationFile.toStdString(), cv::FileStorage::READ);
        QVERIFY(file.isOpened());
        QCOMPARE(int(file["image_width"]), m_camera.size.width);
        QCOMPARE(int(file["image_height"]), m_camera.size.height);
        cv::Mat k;
        file["camera_matrix"] >> k;
        QCOMPARE(k.size(), cv::Size(3, 3));
        // The focal length must be within 1 %: an fx of 400 would pass between 396 and 404.
        QVERIFY2(std::abs(k.at<double>(0, 0) / m_camera.K(0, 0) - 1) < 0.01, qPrintable(QString::number(k.at<double>(0, 0))));
    }

    void closeModule()
    {
        // close() returns true only when the window accepts closing.
        QVERIFY(m_window->close());
        // Runs the window's deferred delete now, so the QPointer is null below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
        // No modal dialog may be left open by the module.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void chooseFileInTheDock()
    {
        QDockWidget *dock = dockTitled("Calibration");
        QVERIFY(dock);
        auto *onOff = dock->findChild<QGroupBox *>("cameraSettingsGroupBox");
        auto *browse = dock->findChild<QPushButton *>("cameraCalibBrowseButton");
        auto *shown = dock->findChild<QLineEdit *>("cameraCalibrationLineEdit");
        QVERIFY(onOff && browse && shown);
        // Off at the start because the settings were cleared before the program started.
        QVERIFY(!onOff->isChecked());
        // Off: the file cannot be chosen yet.
        QVERIFY(!browse->isEnabled());
        // Space toggles a checkable group box, as a user with the keyboard does.
        QTest::keyClick(onOff, Qt::Key_Space);
        QVERIFY(onOff->isChecked());
        QVERIFY(undistortion()->isActive());
        QVERIFY(browse->isEnabled());

        // The answer for the dock's open dialog, queued before the click.
        m_dialogs->fileNames << m_calibrationFile;
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(m_dialogs->calls.last().title, QString("Open Camera Calibration XML-File"));
        QCOMPARE(m_dialogs->calls.last().text, QString("XML-File (*.xml)"));
        QCOMPARE(shown->text(), m_calibrationFile);
        QCOMPARE(undistortion()->getCalibrationFilePath(), m_calibrationFile);
    }

    void openDistortedPhoto()
    {
        // A new view of the board, close and slightly turned, its outer
        // corners far out where the lens bends most.
        const cv::Size2f extent = calibfixture::boardExtent(m_board);
        // Depth at which the board spans three quarters of the picture width, since projected
        // width = fx * width / z: for 480 pixels the board covers 360.
        const double z = m_camera.K(0, 0) * extent.width / (0.75 * m_camera.size.width);
        calibfixture::Pose pose;
        // A small turn about all three axes, in radians, so the board is not parallel to the image
        // plane.
        pose.rvec = cv::Vec3d(0.12, -0.16, 0.06);
        cv::Matx33d r;
        cv::Rodrigues(pose.rvec, r);
        // The board's origin is a corner; subtracting its turned centre puts the centre on the
        // optical axis at depth z.
        pose.tvec = cv::Vec3d(0, 0, z) - r * cv::Vec3d(extent.width / 2.0, extent.height / 2.0, 0);
        // Rendered through the camera's distorted rays, so this is the photo as the lens takes it.
        const cv::Mat distorted = calibfixture::renderView(calibfixture::normalisedRays(m_camera), m_board, pose);
        const QString path = m_dir.filePath("new photo.jpg");
        QVERIFY(cv::imwrite(path.toStdString(), distorted, {cv::IMWRITE_JPEG_QUALITY, 98}));
        // Where a lens without distortion puts each corner, in the same row-by-row order as
        // corners().
        const std::vector<cv::Point2f> ideal = calibfixture::idealPoints(m_camera, m_board, pose);

        m_dialogs->fileNames << path;
        // The checks right after trigger() rely on the chain having run by the time it returns.
        mainWindow()->findChild<QAction *>("actionOpenImage")->trigger();
        QCOMPARE(model()->getOpInpToRasImage()->getImagePath(), path);
        const cv::Mat undistorted = undistortion()->getOutputImage();
        // The undistorted picture keeps the camera's size.
        QCOMPARE(undistorted.cols, m_camera.size.width);
        QCOMPARE(undistorted.rows, m_camera.size.height);

        // The photo as taken bends the rows and moves the outer corners by
        // pixels; the chain's picture has them straight and in place.
        const std::vector<cv::Point2f> before = corners(distorted, m_board.size);
        const std::vector<cv::Point2f> after = corners(undistorted, m_board.size);
        QCOMPARE(int(before.size()), m_board.size.area());
        QCOMPARE(int(after.size()), m_board.size.area());
        // The photo as taken must show real distortion, otherwise the checks on the result prove
        // nothing.
        QVERIFY2(rowBend(before, m_board.size) > 2, qPrintable(QString::number(rowBend(before, m_board.size))));
        QVERIFY2(largestDistance(before, ideal) > 8, qPrintable(QString::number(largestDistance(before, ideal))));
        // After undistortion rows bend by less than 0.3 pixels and no corner is a pixel or more
        // from its ideal place.
        QVERIFY2(rowBend(after, m_board.size) < 0.3, qPrintable(QString::number(rowBend(after, m_board.size))));
        QVERIFY2(largestDistance(after, ideal) < 1.0, qPrintable(QString::number(largestDistance(after, ideal))));

        // What the user looks at: the calibration layer shows that picture.
        QApplication::setActiveWindow(mainWindow());
        // Ctrl+2 brings layer 2 into the view; the index is waited for before comparing the shown
        // picture.
        QTest::keyClick(mainWindow(), Qt::Key_2, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(model()->getImageInViewIndex(), 2, kRunTimeoutMs);
        QVERIFY(sameImage(shownPicture(), undistorted));
        // Cloned so later chain runs cannot change what removeAndChooseAgain compares against.
        m_undistorted = undistorted.clone();
    }

    // The view follows the dock: without the file the photo as taken, with
    // it chosen again the undistorted one.
    void removeAndChooseAgain()
    {
        QDockWidget *dock = dockTitled("Calibration");
        auto *shown = dock->findChild<QLineEdit *>("cameraCalibrationLineEdit");
        // Removes the calibration file from the dock; the line edit must empty.
        QTest::mouseClick(dock->findChild<QPushButton *>("cameraCalibDeleteButton"), Qt::LeftButton);
        QVERIFY(shown->text().isEmpty());
        // Lets the view take up the new chain output before it is compared.
        QCoreApplication::processEvents();
        // Without a file the undistortion step passes its input through: its output equals the
        // opened image.
        QVERIFY(sameImage(undistortion()->getOutputImage(), model()->getOpInpToRasImage()->getOutputImage()));
        QVERIFY(sameImage(shownPicture(), model()->getOpInpToRasImage()->getOutputImage()));

        m_dialogs->fileNames << m_calibrationFile;
        QTest::mouseClick(dock->findChild<QPushButton *>("cameraCalibBrowseButton"), Qt::LeftButton);
        QCOMPARE(shown->text(), m_calibrationFile);
        QCoreApplication::processEvents();
        // Choosing the same file again restores exactly the earlier undistorted picture.
        QVERIFY(sameImage(undistortion()->getOutputImage(), m_undistorted));
        QVERIFY(sameImage(shownPicture(), m_undistorted));
    }
};

VX_REGISTER_TEST(TestCalibrationRoad)
#include "tst_calibrationroad.moc"
