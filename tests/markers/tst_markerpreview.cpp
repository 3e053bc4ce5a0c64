// The camera views of the marker module: the live view through the camera
// seam with a video file, one window at a time, frames after the switch-off
// dropped, the first picture fitted once, the stitching preview following
// both switches, and a module close during the live view.
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <opencv2/videoio.hpp>

#include "MarkerModuleRig.h"
#include "TestMain.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ControllerImagePreviewer.h"
#include "modules/markers/ViewImagePreviewer.h"

using vxtest::MarkerModuleRig;

namespace {
// frames pictures of 64 x 48, each a little brighter.
bool writeClip(const QString &path, int frames)
{
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('F', 'F', 'V', '1'), 10, cv::Size(64, 48));
    if (!writer.isOpened())
        return false;
    for (int i = 0; i < frames; ++i)
        writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(i % 256)));
    return true;
}

QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text) { g_messages << text; }

// The module's "camera" plays path.
void useClipAsCamera(ControllerArucoMarkerIS *c, const QString &path, int *opened = nullptr)
{
    c->getBusiness()->setCameraOpener([path, opened](cv::VideoCapture &capture, int) {
        if (opened)
            ++*opened;
        capture.open(path.toStdString());
    });
}
} // namespace

class TestMarkerPreview : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void cleanupTestCase() { vxtest::clearModuleStores(); }

    void liveViewOnTwiceOpensOneWindow();
    void framesAfterSwitchOffDropped();
    void cameraThatDoesNotOpen();
    void firstPictureFittedOnce();
    void stitchingPreviewFollowsBothSwitches();
    void closeDuringLiveViewReleasesTheModule();
    void closeDuringRunReleasesTheModule();
    void noSecondRunBeforeTheFirstReturned();
    void pictureAddedOnce();
};

void TestMarkerPreview::liveViewOnTwiceOpensOneWindow()
{
    MarkerModuleRig rig;
    const QString clip = rig.work.filePath("clip.avi");
    QVERIFY(writeClip(clip, 12));
    ControllerArucoMarkerIS *c = rig.create();
    int opened = 0;
    useClipAsCamera(c, clip, &opened);
    const int before = ControllerImagePreviewer::liveCount();
    c->setOnOffCameraViewWindow(true); // plays the clip to its end
    QCOMPARE(opened, 1);
    QCOMPARE(ControllerImagePreviewer::liveCount(), before + 1);
    QVERIFY(c->getLiveCameraPreviewer());
    QVERIFY(!c->getPreviewImageLiveCamera().empty());
    c->setOnOffCameraViewWindow(true);
    QCOMPARE(opened, 1);
    QCOMPARE(ControllerImagePreviewer::liveCount(), before + 1);
    c->setOnOffCameraViewWindow(false);
    QCOMPARE(ControllerImagePreviewer::liveCount(), before);
    QVERIFY(c->getStopLiveCamera());
}

void TestMarkerPreview::framesAfterSwitchOffDropped()
{
    MarkerModuleRig rig;
    const QString clip = rig.work.filePath("clip.avi");
    QVERIFY(writeClip(clip, 40));
    ControllerArucoMarkerIS *c = rig.create();
    useClipAsCamera(c, clip);
    int frames = 0;
    // Switched off from inside the loop (a user's click): the loop ends at its next grab.
    auto subscription = c->getModel()->getObservablePreviewImageLiveCamera().subscribe([&](const cv::Mat &frame) {
        if (frame.empty())
            return;
        if (++frames == 3)
            c->setOnOffCameraViewWindow(false);
    });
    c->setOnOffCameraViewWindow(true);
    subscription.unsubscribe();
    QCOMPARE(frames, 3);
    QVERIFY(!c->getLiveCameraPreviewer());
    // One more frame after the switch-off goes nowhere.
    c->setPreviewImageLiveCamera(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(1)));
    QVERIFY(!c->getLiveCameraPreviewer());
}

void TestMarkerPreview::cameraThatDoesNotOpen()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    useClipAsCamera(c, rig.work.filePath("missing.avi"));
    QVERIFY(!c->runLiveCameraPreview());
    // The window opened by the switch stays, with no picture.
    c->setOnOffCameraViewWindow(true);
    QVERIFY(c->getLiveCameraPreviewer());
    QVERIFY(c->getLiveCameraPreviewer()->getView()->isVisible());
}

void TestMarkerPreview::firstPictureFittedOnce()
{
    auto *previewer = new ControllerImagePreviewer(nullptr);
    ViewGraphicsViewVX *view = previewer->getView()->getGraphicsView();
    QVERIFY(view);
    const QTransform start = view->transform();
    previewer->setImage(cv::Mat());
    QCOMPARE(view->transform(), start);
    previewer->setImage(cv::Mat(3000, 4000, CV_8UC3, cv::Scalar::all(80)));
    const QTransform fitted = view->transform();
    QVERIFY(fitted != start);
    // Later pictures keep the user's zoom.
    view->setTransform(QTransform::fromScale(2, 2));
    previewer->setImage(cv::Mat(30, 40, CV_8UC3, cv::Scalar::all(90)));
    QCOMPARE(view->transform(), QTransform::fromScale(2, 2));
    // The redraw after a measurement puts the picture back into the scene.
    QGraphicsRectItem mark(0, 0, 5, 5);
    previewer->getGraphicsScene()->addItem(&mark);
    previewer->redrawGraphicsScene();
    QCOMPARE(previewer->getGraphicsScene()->items().size(), 1);
    QVERIFY(!mark.scene());
    QVERIFY(!dynamic_cast<QGraphicsPixmapItem *>(previewer->getGraphicsScene()->items().first())->pixmap().isNull());
    QPointer<ControllerImagePreviewer> alive(previewer);
    previewer->closeView();
    QVERIFY(!alive);
}

void TestMarkerPreview::stitchingPreviewFollowsBothSwitches()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    c->setIsCameraViewEnabled(true);
    QVERIFY(!c->getStitchingPreviewer());
    c->setIsImageStitchingProcessRunning(true);
    QVERIFY(c->getStitchingPreviewer());
    c->setPreviewImage(cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(5)));
    c->setIsCameraViewEnabled(false);
    QVERIFY(!c->getStitchingPreviewer());
    c->setIsCameraViewEnabled(true);
    ControllerImagePreviewer *second = c->getStitchingPreviewer();
    QVERIFY(second);
    c->setIsCameraViewEnabled(true);
    QCOMPARE(c->getStitchingPreviewer(), second);
    c->setIsImageStitchingProcessRunning(false);
    QVERIFY(!c->getStitchingPreviewer());
}

void TestMarkerPreview::closeDuringLiveViewReleasesTheModule()
{
    // The module is closed from inside the live loop: the controller must
    // outlive the loop, then go, and keep what the user changed meanwhile.
    MarkerModuleRig rig;
    const QString clip = rig.work.filePath("long.avi");
    QVERIFY(writeClip(clip, 400));
    ControllerArucoMarkerIS *c = rig.create();
    useClipAsCamera(c, clip);
    QPointer<ViewArucoMarkerIS> view = rig.view();
    int frames = 0;
    auto subscription = c->getModel()->getObservablePreviewImageLiveCamera().subscribe([&](const cv::Mat &frame) {
        if (frame.empty() || ++frames != 5)
            return;
        c->setVideoFrameSkipBy(7);
        rig.dialogs.buttons << QMessageBox::Yes;
        QTimer::singleShot(0, view.data(), [view] { view->close(); });
    });
    c->setOnOffCameraViewWindow(true);
    subscription.unsubscribe();
    QVERIFY(frames < 400); // the close ended the loop
    QVERIFY(!view || !view->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.controller);
    QSettings settings(vx::kOrganisation, "ArucoMarkerISModule");
    settings.beginGroup("ArucoMarkerISSettings");
    QCOMPARE(settings.value("setVideoFrameSkipBy").toInt(), 7);
}

void TestMarkerPreview::closeDuringRunReleasesTheModule()
{
    // Closed while a video run holds the GUI thread: asked once, the run
    // stops, and the module goes once the run has returned.
    MarkerModuleRig rig;
    const QString clip = rig.work.filePath("run.avi");
    QVERIFY(writeClip(clip, 400));
    ControllerArucoMarkerIS *c = rig.create();
    c->setImageStitchingInputOption(0);
    c->setSelectedVideoNameNPath(clip);
    c->setIsCameraViewEnabled(true);
    c->setVideoFrameSkipBy(0);
    QPointer<ViewArucoMarkerIS> view = rig.view();
    int frames = 0;
    auto subscription = c->getModel()->getObservablePreviewImage().subscribe([&](const cv::Mat &frame) {
        if (frame.empty() || ++frames != 5)
            return;
        QVERIFY(c->getStitchingPreviewer());
        c->setVideoCaptureSizePx(123);
        rig.dialogs.buttons << QMessageBox::Yes;
        QTimer::singleShot(0, view.data(), [view] { view->close(); });
    });
    c->startImageStitching();
    subscription.unsubscribe();
    QVERIFY(frames < 200);
    QCOMPARE(rig.dialogs.calls.last().text, QString("Module is still running, do you want to close?"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.controller);
    QSettings settings(vx::kOrganisation, "ArucoMarkerISModule");
    settings.beginGroup("ArucoMarkerISSettings");
    QCOMPARE(settings.value("setVideoCaptureSizePx").toInt(), 123);
}

void TestMarkerPreview::noSecondRunBeforeTheFirstReturned()
{
    // Stop Generation clears the running flag at once, while the run is
    // still on the stack until its next frame: a Generate then is refused.
    MarkerModuleRig rig;
    const QString clip = rig.work.filePath("run.avi");
    QVERIFY(writeClip(clip, 60));
    ControllerArucoMarkerIS *c = rig.create();
    c->setImageStitchingInputOption(0);
    c->setSelectedVideoNameNPath(clip);
    c->setIsCameraViewEnabled(true);
    int frames = 0;
    bool secondStarted = true;
    auto subscription = c->getModel()->getObservablePreviewImage().subscribe([&](const cv::Mat &frame) {
        if (frame.empty() || ++frames != 3)
            return;
        c->stopAutomatedAreaScan();
        QVERIFY(!c->getIsImageStitchingProcessRunning());
        secondStarted = c->startImageStitching();
    });
    c->startImageStitching();
    subscription.unsubscribe();
    QVERIFY(!secondStarted);
    QCOMPARE(frames, 3);
}

// A preview window puts its picture into its scene once (Qt warns about an
// item added twice).
void TestMarkerPreview::pictureAddedOnce()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    auto *previewer = new ControllerImagePreviewer(nullptr);
    previewer->setImage(cv::Mat(12, 16, CV_8UC3, cv::Scalar::all(70)));
    qInstallMessageHandler(previous);
    const int items = previewer->getGraphicsScene()->items().size();
    previewer->closeView();
    QCOMPARE(items, 1);
    QVERIFY2(g_messages.filter("already been added").isEmpty(), qPrintable(g_messages.join('\n')));
}

VX_REGISTER_TEST(TestMarkerPreview)
#include "tst_markerpreview.moc"
