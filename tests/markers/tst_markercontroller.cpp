// The marker module's controller: drags, run preconditions, cameras and
// resolutions, templates (order, remembered choice, safe addresses), the
// heat map guard and the close request.
#include <QDragEnterEvent>
#include <QMimeData>
#include <QtTest>

#include "MarkerModuleRig.h"
#include "TestMain.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "drawing/ModelScaleFactor.h"
#include "modules/portal/ControllerAreaScanPortal.h"
#include "modules/portal/ViewAreaScanPortal.h"
#include <QComboBox>

using vxtest::MarkerModuleRig;

// Qt Test suite that drives ControllerArucoMarkerIS through a MarkerModuleRig, which feeds the
// controller its templates, cameras, resolutions and camera probe result, and records every dialog
// and opened URL so tests can check titles, texts and counts. Each test builds its own rig and
// gets the controller from rig.create(), then sets inputs on the rig or controller before the call
// under test. Answers to dialogs are queued on rig.dialogs.buttons or rig.dialogs.fileNames before
// the call that asks for them. Data-driven tests pair a _data function, which declares named
// columns and rows, with a body that fetches those columns by name.
class TestMarkerController : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before every test function, so each one starts from an empty settings
    // store; within a single test, settings written by one rig stay visible to the next.
    void init() { vxtest::clearSettingsStore(); }
    // Runs once, after the last test function.
    void cleanupTestCase() { vxtest::clearModuleStores(); }

    void dragEnter_data();
    void dragEnter();
    void dropSetsVideoOnly();
    void startPreconditions_data();
    void startPreconditions();
    void videoBaseName();
    void resolutionsReversed();
    void unavailableCameraReported();
    void detectWithoutCamerasKeepsList();
    void templatesSortedAndRememberedById();
    void templateIndexBeyondListReset();
    void templateDefaults();
    void templateAddress_data();
    void templateAddress();
    void sizeCoupling_data();
    void sizeCoupling();
    void heatMapBeforeAnyRun();
    void closeWhileIdle();
    void gantryWindowFollowsItsSwitch();
};

void TestMarkerController::dragEnter_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    // The MOV, Mp4 and Mov rows show that suffix matching ignores case. Two mp4 files are still
    // rejected because only a single URL is accepted.
    QTest::newRow("MOV") << QStringList{"/tmp/a.MOV"} << true;
    QTest::newRow("Mp4") << QStringList{"/tmp/a.Mp4"} << true;
    QTest::newRow("Mov") << QStringList{"/tmp/a.Mov"} << true;
    QTest::newRow("two files") << QStringList{"/tmp/a.mp4", "/tmp/b.mp4"} << false;
    QTest::newRow("avi") << QStringList{"/tmp/a.avi"} << false;
    QTest::newRow("no suffix") << QStringList{"/tmp/noext"} << false;
}

void TestMarkerController::dragEnter()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event starts out rejected, so the comparison reflects only what dragEnterEvent decided.
    event.setAccepted(false);
    c->dragEnterEvent(&event);
    QCOMPARE(event.isAccepted(), accepted);
}

void TestMarkerController::dropSetsVideoOnly()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    // Option 2 is set before the drop so the test can show that the drop stores only the path and
    // leaves the input option at 2.
    c->setImageStitchingInputOption(2);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/clips/board.mp4")});
    QDropEvent event(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    c->dropEvent(&event);
    QCOMPARE(c->getSelectedVideoNameNPath(), QString("/tmp/clips/board.mp4"));
    QCOMPARE(c->getImageStitchingInputOption(), 2);
}

void TestMarkerController::startPreconditions_data()
{
    QTest::addColumn<bool>("withTemplates");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The no-template row also has an empty video path, yet it gets the template warning. So the
    // template check comes before the video check.
    QTest::newRow("no template") << false << 0 << "No Template Selected" << "Please select a template to continue!";
    QTest::newRow("no video") << true << 0 << "No Video Selected" << "Please select a video file to continue!";
    QTest::newRow("no camera")
        << true << 1 << "No Video Camera Found"
        << "Please click detect cameras and select a video camera from the camera input drop down menu to continue!";
    for (int option : {2, 3})
        QTest::newRow(qPrintable(QString("no industrial camera, option %1").arg(option)))
            << true << option << "Industrial camera not connected"
            << "Please check the connection for the area scan portal industrial camera and continue!";
}

void TestMarkerController::startPreconditions()
{
    QFETCH(bool, withTemplates);
    QFETCH(int, option);
    QFETCH(QString, title);
    QFETCH(QString, text);
    MarkerModuleRig rig;
    // Clearing the rig's list before create() leaves the controller with no templates to choose
    // from.
    if (!withTemplates)
        rig.templates.clear();
    ControllerArucoMarkerIS *c = rig.create();
    c->setImageStitchingInputOption(option);
    // With the video path empty and the industrial camera flag off, each option reaches the
    // warning for its own missing input.
    c->setSelectedVideoNameNPath(QString());
    c->setIsIndustrialCamera(false);
    // Clears what create() recorded, so the count covers only dialogs raised by
    // startImageStitching.
    rig.dialogs.calls.clear();
    QVERIFY(!c->startImageStitching());
    QCOMPARE(rig.dialogs.count("warning"), 1);
    QCOMPARE(rig.dialogs.calls.last().title, title);
    QCOMPARE(rig.dialogs.calls.last().text, text);
    QVERIFY(!c->getIsImageStitchingProcessRunning());
}

void TestMarkerController::videoBaseName()
{
    // A run on a file that is no video ends at once; the save name follows the video.
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    c->setImageStitchingInputOption(0);
    c->setSelectedVideoNameNPath(rig.work.filePath("board.mp4"));
    c->setIsCameraViewEnabled(false);
    QVERIFY(!c->startImageStitching());
    QVERIFY(!c->getIsImageStitchingProcessRunning());
    // An empty file name stands for a cancelled save dialog, so the second saveStitchedImage call
    // returns false after showing it.
    rig.dialogs.fileNames << QString();
    QVERIFY(!c->saveStitchedImage()); // no picture: warned, no dialog
    QCOMPARE(rig.dialogs.calls.last().title, QString("No Stitched Image"));
    // A 10x10 three-channel image gives saveStitchedImage a picture, so it opens the file dialog
    // instead of warning.
    c->setStitchedImage(cv::Mat(10, 10, CV_8UC3, cv::Scalar::all(9)));
    c->setStitchedImageSaveNameNPath("/data/out/old.png");
    QVERIFY(!c->saveStitchedImage());
    QCOMPARE(rig.dialogs.calls.last().kind, QString("getSaveFileName"));
    QCOMPARE(rig.dialogs.calls.last().title, QString("Save Stitched Image"));
    // For a file dialog the recorded text is the filter string.
    QCOMPARE(rig.dialogs.calls.last().text, QString("*.jpg;;*.jpeg;;*.png;;*.bmp"));
}

void TestMarkerController::resolutionsReversed()
{
    MarkerModuleRig rig;
    rig.cameras = {QCameraInfo()};
    // Resolutions are given in ascending order; the controller stores them largest first and puts
    // the first entry, 1920x1080, into the model.
    rig.resolutions = {QSize(640, 480), QSize(1280, 720), QSize(1920, 1080)};
    ControllerArucoMarkerIS *c = rig.create();
    c->detectCameras();
    QCOMPARE(c->getCamerasInfoList().size(), 1);
    QCOMPARE(c->getSelectedCameraResolutionsList(),
             (QList<QSize>{QSize(1920, 1080), QSize(1280, 720), QSize(640, 480)}));
    QCOMPARE(rig.model()->getVideoResolution(), QSize(1920, 1080));
    // The window's box shows the list, first entry selected.
    QComboBox *box = rig.view()->findChild<QComboBox *>("comboBox_video_resolution");
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QString("1920x1080"));
}

void TestMarkerController::unavailableCameraReported()
{
    MarkerModuleRig rig;
    rig.cameras = {QCameraInfo()};
    rig.resolutions = {QSize(640, 480)};
    // With the probe reporting unavailable, the resolution list stays empty and one information
    // dialog carries the backend message.
    rig.probeAvailable = false;
    ControllerArucoMarkerIS *c = rig.create();
    rig.dialogs.calls.clear();
    c->detectCameras();
    QVERIFY(c->getSelectedCameraResolutionsList().isEmpty());
    QCOMPARE(rig.dialogs.count("information"), 1);
    QCOMPARE(rig.dialogs.calls.last().text, QString("The camera or camera backend is not available."));
}

void TestMarkerController::detectWithoutCamerasKeepsList()
{
    MarkerModuleRig rig;
    rig.cameras = {QCameraInfo(), QCameraInfo()};
    ControllerArucoMarkerIS *c = rig.create();
    c->detectCameras();
    c->setSelectedCameraIndex(1);
    // A detection that finds no cameras keeps the earlier list of two and the selected index 1.
    rig.cameras.clear();
    c->detectCameras();
    QCOMPARE(c->getCamerasInfoList().size(), 2);
    QCOMPARE(c->getSelectedCameraIndex(), 1);
}

void TestMarkerController::templatesSortedAndRememberedById()
{
    {
        MarkerModuleRig rig;
        ControllerArucoMarkerIS *c = rig.create();
        const QVector<ModelArucoMarkerTemplate> list = c->getTemplateList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).getName(), QString("Board A"));
        QCOMPARE(list.at(1).getName(), QString("Board B"));
        c->setSelectedTemplateIndex(1); // Board B
    }
    {
        // The backend now sends more boards in another order.
        MarkerModuleRig rig;
        // Sorted by name the boards become Aardvark, Board A, Board B, Board C, so Board B now
        // sits at index 2 rather than 1. The lookup by object id shows the choice follows idB, not
        // the position. Board B's 100 by 75 gives the ratio 75/100 = 0.75.
        rig.templates = {vxtest::boardTemplate("Board C", "idC"), vxtest::boardTemplate("Board B", "idB", 100, 75),
                         vxtest::boardTemplate("Aardvark", "id0"), vxtest::boardTemplate("Board A", "idA")};
        ControllerArucoMarkerIS *c = rig.create();
        const int index = c->getSelectedTemplateIndex();
        QCOMPARE(c->getTemplateList().at(index).getObjectId(), QString("idB"));
        QCOMPARE(c->getSelectedTemplateRatio(), 0.75f);
        // A reload keeps the chosen board while it is offered.
        rig.templates.removeAt(2);
        c->reloadArucoMarkerTemplates();
        QCOMPARE(c->getTemplateList().at(c->getSelectedTemplateIndex()).getObjectId(), QString("idB"));
        // Once gone, the first board is chosen.
        rig.templates.removeAt(1);
        c->reloadArucoMarkerTemplates();
        QCOMPARE(c->getSelectedTemplateIndex(), 0);
        QCOMPARE(c->getTemplateList().at(0).getName(), QString("Board A"));
    }
}

void TestMarkerController::templateIndexBeyondListReset()
{
    {
        // Writes index 7 under the group and key the controller reads. That is beyond the two
        // templates the rig offers, and the controller falls back to 0. The block closes the
        // QSettings object before the rig is built.
        QSettings settings(vx::kOrganisation, "ArucoMarkerISModule");
        settings.beginGroup("ArucoMarkerISSettings");
        settings.setValue("setSelectedTemplateIndex", 7);
    }
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    QCOMPARE(c->getSelectedTemplateIndex(), 0);
}

void TestMarkerController::templateDefaults()
{
    MarkerModuleRig rig;
    // The stored sizes 900.9 and 660.2 come out as 900 and 660, so they are truncated rather than
    // rounded (rounding would give 901). Export unit 2 and scale 0.25 go into the
    // ModelScaleFactor.
    rig.templates = {ModelArucoMarkerTemplate("Big", 1000, 700, 40, {}, QString(), 2, 0.25, 900.9f, 660.2f, "x")};
    ControllerArucoMarkerIS *c = rig.create();
    c->applyTemplateDefaultSettings();
    QCOMPARE(c->getStitchedImageWidth(), 900);
    QCOMPARE(c->getStitchedImageHeight(), 660);
    QCOMPARE(c->getModelScaleFactor()->getExportUnit(), 2);
    QCOMPARE(c->getModelScaleFactor()->getScaleFactor(), 0.25);
}

void TestMarkerController::templateAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    // Only the https scheme opens, matched without regard to case. The http, file, custom-scheme
    // and scheme-less rows each get one warning and open nothing.
    QTest::newRow("https") << "https://files.example.org/board.pdf" << true;
    QTest::newRow("HTTPS upper case") << "HTTPS://files.example.org/board.pdf" << true;
    QTest::newRow("http") << "http://files.example.org/board.pdf" << false;
    QTest::newRow("file") << "file:///usr/bin/xterm" << false;
    QTest::newRow("custom scheme") << "ms-settings:privacy" << false;
    QTest::newRow("no scheme") << "board.pdf" << false;
}

void TestMarkerController::templateAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    MarkerModuleRig rig;
    rig.templates = {vxtest::boardTemplate("Board", "id", 100, 100, url)};
    ControllerArucoMarkerIS *c = rig.create();
    rig.dialogs.calls.clear();
    c->openTemplateFile();
    // rig.openedUrls holds every URL the controller asked to open.
    QCOMPARE(rig.openedUrls.size(), opened ? 1 : 0);
    QCOMPARE(rig.dialogs.count("warning"), opened ? 0 : 1);
}

void TestMarkerController::sizeCoupling_data()
{
    QTest::addColumn<float>("ratio");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The height is width times ratio: 1000 × 0.75 = 750. With ratio 0 the height for width 1234
    // is 0.
    QTest::newRow("width 1000 at 0.75") << 0.75f << 1000 << 750;
    QTest::newRow("no ratio: width unchanged") << 0.0f << 1234 << 0;
}

void TestMarkerController::sizeCoupling()
{
    QFETCH(float, ratio);
    QFETCH(int, width);
    QFETCH(int, height);
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    c->setSelectedTemplateRatio(ratio);
    // The current width of 1234 is what the no-ratio row expects back from
    // getStitchedImageWidthForHeight.
    c->setStitchedImageWidth(1234);
    QCOMPARE(c->getStitchedImageHeightForWidth(width), height);
    // Back from the height: the width, or the current width without a ratio.
    QCOMPARE(c->getStitchedImageWidthForHeight(height), ratio == 0.0f ? 1234 : width);
}

void TestMarkerController::heatMapBeforeAnyRun()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    // Comparing data pointers shows that a call with no stitched image returns false and leaves
    // the model's weighted image untouched.
    const cv::Mat before = rig.model()->getWeightedImage();
    QVERIFY(!c->showWeightsColorMapImage());
    QCOMPARE(rig.model()->getWeightedImage().data, before.data);
    // With both pictures: BGRA, blended by alpha.
    c->setStitchedImage(cv::Mat(4, 4, CV_8UC3, cv::Scalar(200, 200, 200)));
    c->setWeightsColorMapImage(cv::Mat(4, 4, CV_8UC3, cv::Scalar(0, 0, 0)));
    // The first channel becomes 50, which is 200 × 0.25 + 0 × 0.75. So the stitched image gets the
    // alpha weight and the colour map gets the rest, and the result has four channels.
    c->setAlphaValue(0.25);
    QVERIFY(c->showWeightsColorMapImage());
    const cv::Mat weighted = rig.model()->getWeightedImage();
    QCOMPARE(weighted.channels(), 4);
    QCOMPARE(int(weighted.at<cv::Vec4b>(0, 0)[0]), 50);
}

void TestMarkerController::closeWhileIdle()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    // The camera view window is switched off before the close request.
    c->setOnOffCameraViewWindow(false);
    // stopped starts out true so the check can show that closeViewRequest sets it to false.
    bool stopped = true;
    // Answering No refuses the close: the closing flag stays false and the portal controller
    // pointer stays the same object.
    rig.dialogs.buttons << QMessageBox::No;
    QVERIFY(!c->closeViewRequest(stopped));
    QVERIFY(!stopped);
    QCOMPARE(rig.dialogs.calls.last().title, QString("Close Module"));
    QCOMPARE(rig.dialogs.calls.last().text, QString("Are you sure you want to close the module?"));
    QVERIFY(!c->getIsClosingPortalWindow());
    QCOMPARE(c->getControllerAreaScanPortal(), portal);

    // Answering Yes accepts the close, sets the closing flag and switches the automated portal
    // window off.
    rig.dialogs.buttons << QMessageBox::Yes;
    QVERIFY(c->closeViewRequest(stopped));
    QVERIFY(!stopped);
    QVERIFY(c->getIsClosingPortalWindow());
    QVERIFY(!c->getOnOffAutomatedPortalWindow());
}

void TestMarkerController::gantryWindowFollowsItsSwitch()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    ControllerAreaScanPortal *portal = c->getControllerAreaScanPortal();
    // The portal view does not exist until the switch turns it on.
    QVERIFY(!portal->getView());
    c->setOnOffAutomatedPortalWindow(true);
    QVERIFY(portal->getView());
    QVERIFY(portal->getView()->isVisible());
    // The user closes the gantry window: asked, and the switch follows the answer.
    rig.dialogs.buttons << QMessageBox::No;
    // With No queued, close() on the gantry view is refused and returns false, and the switch
    // stays on.
    QVERIFY(!portal->getView()->close());
    QVERIFY(c->getOnOffAutomatedPortalWindow());
    // The module closes it itself: no question.
    rig.dialogs.calls.clear();
    // stopAutomatedAreaScan closes the window without a question, after which the view is either
    // gone or hidden.
    c->stopAutomatedAreaScan();
    QCOMPARE(rig.dialogs.count("question"), 0);
    QVERIFY(!c->getOnOffAutomatedPortalWindow());
    QVERIFY(!portal->getView() || !portal->getView()->isVisible());
}

// Registers the class with the shared test main.
VX_REGISTER_TEST(TestMarkerController)
#include "tst_markercontroller.moc"
