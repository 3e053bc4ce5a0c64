// The calibration controller without its window: the questions before a
// run, a whole run through the save dialog, drags and drops, the chessboard
// document, the folders it remembers and the list while a run pumps events.
#include <QDesktopServices>
#include <QFileInfo>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include "CalibrationFixtures.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "modules/calibration/ControllerCameraCalibration.h"
#include "modules/calibration/ModelCameraCalibration.h"

using namespace calibfixture;

// Registers the list of buttons as a metatype so that QTest can carry it as a data column in
// questionsBeforeARun_data; addColumn needs the type to be known to the meta-type system.
Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

namespace {
// Receives, through QDesktopServices::setUrlHandler, every file URL the controller hands to the
// desktop, so the test can check what would have been opened without anything actually opening.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Holds the URLs in the order they arrive; it stays empty when the handler is never installed
    // or never called.
    QList<QUrl> urls;
public slots:
    // Invoked by name, so the slot must keep the name "open" that is passed to setUrlHandler.
    void open(const QUrl &url) { urls << url; }
};

// Builds count made-up paths with two-digit zero-padded numbers: count 3 gives /pictures/p00.jpg,
// p01.jpg and p02.jpg. The files do not exist, so they suit only checks where nothing reads them,
// and the padding keeps sorted order equal to numeric order.
QStringList fakePaths(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QString("/pictures/p%1.jpg").arg(i, 2, 10, QChar('0'));
    return paths;
}

// Collects each picture's reprojection error in the order getCalibrationPictures iterates, so that
// a run's reset or new results can be compared as one list.
QList<double> errors(const ModelCameraCalibration *model)
{
    QList<double> out;
    for (const auto &picture : model->getCalibrationPictures())
        out << picture->reprojectionError;
    return out;
}
} // namespace

class TestControllerCameraCalibration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void questionsBeforeARun_data();
    void questionsBeforeARun();
    void runThroughTheSaveDialog();
    void dragAcceptsJpegByFirstUrl_data();
    void dragAcceptsJpegByFirstUrl();
    void dropAddsEveryFile();
    void chessboardPatternDocument_data();
    void chessboardPatternDocument();
    void pictureFolderIsTheLastChoice();
    void listAndRunAreRefusedDuringARun();
    void redrawKeepsTheShownPicture();

private:
    // Holds the rendered views for the whole test case and lives as long as the test object.
    QTemporaryDir m_dir;
    // The ten view paths written once in initTestCase and shared by several tests.
    QStringList m_views;
};

void TestControllerCameraCalibration::initTestCase()
{
    // Ten views is the count the controller accepts without asking first, as the "10: no question"
    // row relies on.
    m_views = writeViews(m_dir.path(), "view", pinholeCamera(), Board(), 10);
}

// Clears remembered settings before each test function so that one test's folders cannot leak into
// the next; pictureFolderIsTheLastChoice depends on this.
void TestControllerCameraCalibration::init() { vxtest::clearSettingsStore(); }

// Each row holds a picture count, the buttons the scripted dialogs answer with in order, and the
// expected "kind:title" list of dialogs. Together the rows mark the threshold: 0 gives only a
// warning, 9 asks and goes on only on Yes, and 10 goes straight to the save dialog.
void TestControllerCameraCalibration::questionsBeforeARun_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::newRow("none: warning only") << 0 << QList<QMessageBox::StandardButton>{QMessageBox::Ok}
                                        << QStringList{"warning:No Pictures"};
    QTest::newRow("9, No: stop") << 9 << QList<QMessageBox::StandardButton>{QMessageBox::No}
                                 << QStringList{"warning:Less Pictures"};
    // NoButton is what a closed question box returns, and it must stop the run just like No.
    QTest::newRow("9, closed: stop") << 9 << QList<QMessageBox::StandardButton>{QMessageBox::NoButton}
                                     << QStringList{"warning:Less Pictures"};
    QTest::newRow("9, Yes: save dialog") << 9 << QList<QMessageBox::StandardButton>{QMessageBox::Yes}
                                         << QStringList{"warning:Less Pictures", "getSaveFileName:Save Calibration File"};
    QTest::newRow("10: no question") << 10 << QList<QMessageBox::StandardButton>{}
                                     << QStringList{"getSaveFileName:Save Calibration File"};
}

void TestControllerCameraCalibration::questionsBeforeARun()
{
    QFETCH(int, pictures);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, expectedCalls);
    ScriptedUserDialogs dialogs;
    dialogs.buttons = answers;
    ControllerCameraCalibration controller;
    // Each picture gets the marker error 0.25, which the loop at the end uses to prove that
    // nothing was reset or run.
    controller.getModel()->addCalibrationPictures(fakePaths(pictures));
    for (const QString &path : fakePaths(pictures))
        controller.getModel()->setPictureReprojectionError(path, 0.25);
    // The save dialog, when it comes, is cancelled.
    controller.createCalibrationFile();
    // Flattens each recorded call to "kind:title" so a whole row can be compared in one step.
    QStringList calls;
    for (const auto &call : dialogs.calls)
        calls << call.kind + ":" + call.title;
    QCOMPARE(calls, expectedCalls);
    if (pictures == 0)
        QCOMPARE(dialogs.calls[0].text, QString("Please select some pictures with a chessboard pattern."));
    if (pictures == 9)
        QCOMPARE(dialogs.calls[0].text, QString("Please select at least 10 different images with chessboard "
                                                "patterns.\nWould you like to continue?"));
    // For the save dialog, the recorded text is the file filter.
    if (calls.last().startsWith("getSaveFileName"))
        QCOMPARE(dialogs.calls.last().text, QString("*.xml"));
    // Nothing was reset or run.
    for (double e : errors(controller.getModel()))
        QCOMPARE(e, 0.25);
}

void TestControllerCameraCalibration::runThroughTheSaveDialog()
{
    // Constructed before the controller, so it is destroyed after it; unlike in
    // listAndRunAreRefusedDuringARun, it gets no callback here.
    RecordingPump pump;
    ScriptedUserDialogs dialogs;
    QTemporaryDir out;
    // The chosen name has no suffix; the checks below expect ".xml" to be appended (camera.xml)
    // and out.path() to be remembered as the folder.
    dialogs.fileNames << out.filePath("camera"); // no suffix
    // Ok answers the result box shown at the end of the run.
    dialogs.buttons << QMessageBox::Ok;
    ControllerCameraCalibration controller;
    ModelCameraCalibration *model = controller.getModel();
    model->addCalibrationPictures(m_views);
    for (const QString &path : m_views)
        model->setPictureReprojectionError(path, 0.5); // a former run's results
    // Every notification from the pictures observable stores a snapshot of all errors, giving the
    // sequence in which the values changed.
    QList<QList<double>> seen;
    // The subscription is dropped right after the run so that no later notification touches seen
    // while the results are checked.
    const rx::Subscription s = controller.getObservableCalibrationPictures().subscribe(
        [&seen, model](const CalibrationPictureMap &) { seen << errors(model); });
    controller.createCalibrationFile();
    s.unsubscribe();

    QVERIFY(dialogs.unexpected.isEmpty());
    QCOMPARE(dialogs.calls.last().kind, QString("information"));
    QCOMPARE(dialogs.calls.last().title, QString("Camera Calibration"));
    QVERIFY(dialogs.calls.last().text.startsWith("Calibration succeeded.\nAverage re-projection error = "));
    QVERIFY(QFile::exists(out.filePath("camera.xml")));
    QCOMPARE(QString::fromStdString(model->getCalibrationFilePath()), out.filePath("camera.xml"));
    QCOMPARE(model->getLastOpendPathOfCalibrationFile(), out.path());
    // Every error was set back to -1 before the run started.
    const QList<double> reset = seen.value(10);
    QCOMPARE(reset, QVector<double>(10, -1.0).toList());
    // Every final error is positive and differs from the 0.5 marker, so each one was computed anew
    // by this run.
    for (double e : errors(model))
        QVERIFY(e > 0.0 && e != 0.5);
}

// The rows show that only the first URL's suffix decides, in any letter case, and that both jpg
// and jpeg count. "/p/jpg" shows that the suffix is read, not the file name, and an empty URL list
// is refused.
void TestControllerCameraCalibration::dragAcceptsJpegByFirstUrl_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("JPG in capitals first") << QStringList{"/p/a.JPG", "/p/b.png"} << true;
    QTest::newRow("jpeg") << QStringList{"/p/a.jpeg"} << true;
    QTest::newRow("PNG first") << QStringList{"/p/a.png", "/p/b.jpg"} << false;
    QTest::newRow("no suffix") << QStringList{"/p/jpg"} << false;
    QTest::newRow("no files") << QStringList{} << false;
}

void TestControllerCameraCalibration::dragAcceptsJpegByFirstUrl()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    ControllerCameraCalibration controller;
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from ignored means isAccepted afterwards can only reflect the controller's own
    // decision.
    event.ignore();
    controller.dragEnterEvent(&event);
    QCOMPARE(event.isAccepted(), accepted);
}

void TestControllerCameraCalibration::dropAddsEveryFile()
{
    ControllerCameraCalibration controller;
    controller.getModel()->setLastOpendPathOfModelCalibrationPictures("/start");
    QMimeData mime;
    // The files are dropped out of order and one of them is a png: a drop adds every file whatever
    // its suffix, and the keys come back sorted, not in drop order.
    mime.setUrls({QUrl::fromLocalFile("/p/b.jpg"), QUrl::fromLocalFile("/p/a.png")});
    QDropEvent event(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    controller.dropEvent(&event);
    QCOMPARE(controller.getModel()->getCalibrationPictures().keys(), (QStringList{"/p/a.png", "/p/b.jpg"}));
    // A drop leaves the remembered picture folder alone, unlike choosing pictures through the
    // dialog.
    QCOMPARE(controller.getModel()->getLastOpendPathOfModelCalibrationPictures(), QString("/start"));
}

void TestControllerCameraCalibration::chessboardPatternDocument_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("launcher"); // the desktop launcher's exit status; -1: there is none
    QTest::addColumn<bool>("viewer");  // without a launcher: the desktop opens files itself
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text"); // the path follows the first line
    // Every expected text ends with the printing advice, and %1 is later filled with the
    // document's path.
    const QString print = "\n\nPlease print the Chessboard Pattern without any scaling.";
    const QString opened = "Your PC will now open the PDF file:  \n%1" + print;
    const QString notOpened = "Your PC could not open the PDF file. Please open it yourself:  \n%1" + print;
    // With a launcher the desktop's own opening (which only says whether
    // it started one) is not asked.
    QTest::newRow("launcher opened it") << true << 0 << true << "information" << opened;
    // xdg-open on a desktop without a PDF viewer: started, but nothing opened.
    QTest::newRow("launcher found nothing to open it") << true << 3 << true << "warning" << notOpened;
    // Exit status 1 is a launcher failure, which must lead to the same warning as a launcher that
    // found no viewer.
    QTest::newRow("launcher failed") << true << 1 << true << "warning" << notOpened;
    QTest::newRow("no launcher, the desktop opened it") << true << -1 << true << "information" << opened;
    // The offscreen platform opens no document.
    QTest::newRow("no launcher, nothing opens it") << true << -1 << false << "warning" << notOpened;
    QTest::newRow("file missing") << false << 0 << true << "warning"
                                  << "The PDF file could not be opened: it is missing. It belongs here:  \n%1"
                                     "\n\nPlease reinstall the application.";
}

// Only an opening that worked is announced; otherwise the user learns where the file is.
void TestControllerCameraCalibration::chessboardPatternDocument()
{
    QFETCH(bool, present);
    QFETCH(int, launcher);
    QFETCH(bool, viewer);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // The installation's file beside the test program, while the test runs.
    const QString path = QCoreApplication::applicationDirPath() + "/Docs/Velorix-PatternChessboard.pdf";
    // Any installed copy is read first so it can be written back after the row, because the row
    // removes the file and may rewrite it.
    const bool existed = QFileInfo(path).isFile();
    QByteArray kept;
    if (existed) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept = file.readAll();
    }
    QFile::remove(path);
    if (present) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes the kept bytes, or else a minimal PDF header and end marker; the test never
        // parses the content.
        file.write(existed ? kept : QByteArray("%PDF-1.4\n%%EOF\n"));
    }
    // The only program on the path: a launcher of our own that notes what it
    // was asked to open and answers with the row's exit status.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    if (launcher >= 0) {
        // The script writes its first argument to "asked" with no newline, then exits with the
        // row's status; owner-only execute permission is enough to run it.
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > \"%1\"\nexit %2\n")
                         .arg(bin.filePath("asked"))
                         .arg(launcher)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QByteArray previousPath = qgetenv("PATH");
    // PATH is reduced to the temporary folder alone, so in the -1 rows no xdg-open can be found at
    // all.
    qputenv("PATH", QFile::encodeName(bin.path()));
    ScriptedUserDialogs dialogs;
    // Ok answers the single message box that every row expects.
    dialogs.buttons << QMessageBox::Ok;
    UrlRecorder recorder;
    if (viewer)
        QDesktopServices::setUrlHandler("file", &recorder, "open");
    {
        ControllerCameraCalibration controller;
        controller.openChessboardPattern();
        // PATH is put back as soon as the call returns, before any QVERIFY below can leave the
        // function early with the temporary path still in place.
        qputenv("PATH", previousPath);
        if (present && launcher >= 0) {
            // The window is not held while the launcher runs: the answer comes later.
            QVERIFY(dialogs.calls.isEmpty());
            // The launcher runs as a QProcess child of the controller, so findChild reaches it
            // without any accessor.
            auto *process = controller.findChild<QProcess *>();
            QVERIFY(process);
            // QSignalSpy needs ExitStatus registered in order to record the finished signal's
            // arguments.
            qRegisterMetaType<QProcess::ExitStatus>();
            QSignalSpy finished(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
            // Waits up to 30 seconds for the script; the message box comes only after the process
            // finishes, so the dialog checks run later.
            QVERIFY(finished.wait(30000));
            QFile asked(bin.filePath("asked"));
            QVERIFY(asked.open(QIODevice::ReadOnly));
            // The launcher received the plain local path, not a file URL.
            QCOMPARE(QString::fromLocal8Bit(asked.readAll()), path);
        }
    }
    // Removes the handler before the recorder goes out of scope, so later file URLs are not routed
    // to a destroyed object.
    QDesktopServices::unsetUrlHandler("file");
    QFile::remove(path);
    if (existed) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    // The recorder sees the URL only when the file exists, there is no launcher and the handler is
    // installed; with a launcher the desktop route is never used.
    QCOMPARE(recorder.urls, present && launcher < 0 && viewer ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    // Exactly one message box appears per row, whichever route was taken.
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].kind, kind);
    QCOMPARE(dialogs.calls[0].title, QString("Velorix"));
    QCOMPARE(dialogs.calls[0].text, text.arg(path));
}

void TestControllerCameraCalibration::pictureFolderIsTheLastChoice()
{
    ScriptedUserDialogs dialogs;
    // Three answers: two selections, then an empty list for a cancelled dialog. The result is four
    // pictures, and the folder remembered is that of the last file of the last non-empty choice,
    // /three from /three/d.jpg, not /two.
    dialogs.fileNameLists << QStringList{"/one/a.jpg", "/one/b.jpg"} << QStringList{"/two/c.jpg", "/three/d.jpg"}
                          << QStringList{};
    {
        ControllerCameraCalibration controller;
        controller.chooseCalibrationPictures();
        controller.chooseCalibrationPictures();
        controller.chooseCalibrationPictures(); // cancelled: nothing changes
        QCOMPARE(controller.getModel()->getCalibrationPictures().size(), 4);
        QCOMPARE(controller.getModel()->getLastOpendPathOfModelCalibrationPictures(), QString("/three"));
        QCOMPARE(dialogs.calls[0].title, QString("Choose calibration pictures"));
        // For the open dialog, the recorded text is the image filter.
        QCOMPARE(dialogs.calls[0].text, QString("Images (*.jpg *.jpeg)"));
    }
    // Kept for the next opening of the module.
    ControllerCameraCalibration again;
    QCOMPARE(again.getModel()->getLastOpendPathOfModelCalibrationPictures(), QString("/three"));
}

void TestControllerCameraCalibration::listAndRunAreRefusedDuringARun()
{
    ScriptedUserDialogs dialogs;
    QTemporaryDir out;
    dialogs.fileNames << out.filePath("run.xml");
    dialogs.buttons << QMessageBox::Ok;
    ControllerCameraCalibration controller;
    controller.getModel()->addCalibrationPictures(m_views);
    // Guards the callback so that the actions inside it are tried only once.
    bool tried = false;
    // Starts as true so that only an explicit refusal from the controller passes the check below.
    bool dragAccepted = true;
    // The callback acts on the first 3000 ms wait the pump reports during the run, and there it
    // tries every action that changes the list or starts a run.
    RecordingPump pump([&](int ms) {
        if (ms != 3000 || tried)
            return;
        tried = true;
        // What clicks, shortcuts and drops inside a pause would do.
        controller.removeCalibrationPicture(m_views[0]);
        controller.removeAllCalibrationPictures();
        controller.chooseCalibrationPictures();
        // A second run requested mid-run must not open another save dialog, as the counts below
        // confirm.
        controller.createCalibrationFile();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile("/p/new.jpg")});
        QDragEnterEvent drag(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drag.ignore();
        controller.dragEnterEvent(&drag);
        dragAccepted = drag.isAccepted();
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        controller.dropEvent(&drop);
    });
    controller.createCalibrationFile();
    QVERIFY(tried);
    QVERIFY(!dragAccepted);
    // The list still equals the ten views, so the removals and the drop were all refused.
    QCOMPARE(controller.getModel()->getCalibrationPictures().keys(), m_views);
    // One save dialog and one result box: no second run, no picture dialog.
    QCOMPARE(dialogs.count("getSaveFileName"), 1);
    QCOMPARE(dialogs.count("getOpenFileNames"), 0);
    QCOMPARE(dialogs.count("information"), 1);
    // Once createCalibrationFile returns the controller is no longer running, which ties the
    // refusals to the run itself.
    QVERIFY(!controller.isRunning());
}

void TestControllerCameraCalibration::redrawKeepsTheShownPicture()
{
    ControllerCameraCalibration controller;
    QGraphicsScene *scene = controller.getGraphicsScene();
    QVERIFY(scene);
    // Selects and shows the first view so that redraw has a picture to keep.
    controller.selectCalibrationPicture(m_views[0]);
    controller.showImage(cv::imread(m_views[0].toStdString()));
    // Owned by a unique_ptr because redraw takes the rectangle out of the scene without deleting
    // it; the pointer then frees it when the test ends.
    std::unique_ptr<QGraphicsRectItem> mark(scene->addRect(0, 0, 5, 5)); // taken out, not deleted
    controller.redrawGraphicsScene();
    QVERIFY(!mark->scene());
    QCOMPARE(scene->items().size(), 1);
    auto *item = dynamic_cast<QGraphicsPixmapItem *>(scene->items().first());
    QVERIFY(item);
    // Matches the size of the views written in initTestCase.
    QCOMPARE(item->pixmap().size(), QSize(640, 480));
    // An unreadable picture shows nothing.
    controller.selectCalibrationPicture(m_dir.filePath("missing.jpg"));
    controller.redrawGraphicsScene();
    QVERIFY(item->pixmap().isNull());
}

// Registers the class so the shared test main runs it.
VX_REGISTER_TEST(TestControllerCameraCalibration)
#include "tst_controllercameracalibration.moc"
