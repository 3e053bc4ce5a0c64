// The vectorizer controller: the order of its run checks and its status
// texts, choosing the picture, both saves (replacing, refusing, failing
// without losing the earlier file), the ignored view call-backs, and
// opening and closing the module.
#include <QApplication>
#include <QDragEnterEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "TestMain.h"
#include "VectorizerTestSupport.h"
#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "modules/vectorizer/ControllerImageVectorizer.h"
#include "modules/vectorizer/ModelImageVectorizer.h"
#include "modules/vectorizer/ViewImageVectorizer.h"

namespace {

// Drives ControllerImageVectorizer through its public calls, with a FakeTracer script (or this
// build's real tracer) under a temporary app folder, RecordingDialogs that answer from queued file
// names and buttons, and a subscription to the status text. Each test builds a controller into
// m_controller, and building one shows a ViewImageVectorizer window. cleanup closes that window
// and requires the controller to be gone, so a test must never delete the controller itself. init
// clears the settings store and makes a fresh folder. openAfterRun gives the save tests a module
// that has already finished a run. These strings are the exact status texts and warning texts the
// controller produces.
const QString kStarted = "Vectorization of the image has been started. Please wait ...";
const QString kComplete = "The vectorization of the image is complete.";
const QString kFailed = "The vectorization of the image failed.";
const QString kNotStarted = "The conversion could not be started!";
const QString kNoImage = "No image! Please select an image.";

// Finds the first visible top-level ViewImageVectorizer, or null. cleanup uses it so that a window
// a test has already closed is left alone.
ViewImageVectorizer *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ViewImageVectorizer *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Messages of Qt's log while it lives.
class MessageLog {
public:
    // The handler is a plain function, so messages go to a static list shared by every MessageLog.
    // Clearing it here makes messages() hold only what was logged while this object lives.
    MessageLog() { s_messages.clear(); m_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return s_messages; }

private:
    // Every message type is kept, and none is passed on to the previous handler, so any debug,
    // warning or critical line fails a comparison with an empty list.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_messages << message; }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

} // namespace

class TestControllerImageVectorizer : public QObject {
    Q_OBJECT

private:
    // Replaced in each init, which destroys the previous folder and everything a test wrote in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A QPointer becomes null when the window deletes the controller. cleanup and
    // openAndCloseTwice check exactly that.
    QPointer<ControllerImageVectorizer> m_controller;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The controller receives this as its application folder. Only a FakeTracer creates
    // helpers/itv in it, so a test without one has no tracer to find.
    QString appDir() const { return path("app"); }

    // The same 40x30 picture with a dark 15x12 square as itvtest::squarePicture, written under
    // pictures/. Returns an empty string when OpenCV cannot write it. The default name has two
    // dots, and save proposals reduce it to "photo".
    QString picture(const QString &name = "photo.large.jpg")
    {
        QDir().mkpath(path("pictures"));
        cv::Mat image(30, 40, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::rectangle(image, cv::Rect(10, 8, 15, 12), cv::Scalar(0, 0, 0), cv::FILLED);
        const QString file = path("pictures/" + name);
        return vxtest::writePicture(file, image) ? file : QString();
    }

    // A module with a chosen picture and one run behind it; false when the
    // run was refused or had not ended in time, so that no later check
    // passes on a module without a run.
    bool openAfterRun(vxtest::RecordingDialogs &dialogs, const QString &answer = "ok")
    {
        // The script and its answer file stay on disk after this object goes out of scope, so the
        // run still uses them.
        vxtest::FakeTracer tracer(appDir());
        tracer.setAnswer(answer);
        m_controller = new ControllerImageVectorizer(nullptr, appDir());
        dialogs.fileNames << picture();
        // qWaitFor turns the event loop, which lets the tracer process's end reach the model. A
        // plain wait would never see isRunning() turn false.
        if (!m_controller->browseImage() || !m_controller->startVectorization() ||
            !QTest::qWaitFor([this] { return !m_controller->isRunning(); }, 30000))
            return false;
        // Clearing the log means later checks see only the dialog calls the test itself causes.
        dialogs.calls.clear();
        dialogs.proposals.clear();
        return true;
    }

private slots:
    void init()
    {
        // Without this, last paths and filter values remembered by an earlier test would change
        // the proposals and saved values.
        vxtest::clearSettingsStore();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        if (ViewImageVectorizer *window = shownWindow())
            window->close();
        // A controller still alive here would mean closing the window did not delete it.
        QVERIFY(!m_controller); // the window ended the module
    }

    void runChecksInOrder_data()
    {
        // An empty value installs no fake, so helpers/itv does not exist. "not executable"
        // installs the fake and then strips its execute bits.
        QTest::addColumn<QString>("tracer");  // "", "not executable" or the fake's answer
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("items");
        // The tracer is checked before the picture, so a missing or unrunnable tracer warns even
        // when no picture was chosen. With a tracer but no picture, only kNoImage is shown and no
        // dialog opens. A failing run empties the scene (0 items), a successful one holds one SVG
        // item, and the other rows keep their single pixmap item.
        QTest::newRow("no tracer, no image") << "" << false << true << kNotStarted << false << 1;
        QTest::newRow("no tracer, image") << "" << true << true << kNotStarted << false << 1;
        QTest::newRow("tracer not executable") << "not executable" << true << true << kNotStarted << false << 1;
        QTest::newRow("tracer, no image") << "ok" << false << false << kNoImage << false << 1;
        QTest::newRow("tracer fails") << "fail" << true << false << kFailed << false << 0;
        QTest::newRow("tracer succeeds") << "ok" << true << false << kComplete << true << 1;
    }
    void runChecksInOrder()
    {
        QFETCH(QString, tracer);
        QFETCH(bool, image);
        QFETCH(bool, warned);
        QFETCH(QString, status);
        QFETCH(bool, result);
        QFETCH(int, items);
        if (!tracer.isEmpty()) {
            vxtest::FakeTracer fake(appDir());
            fake.setAnswer(tracer);
            // Owner read and write only: the file exists but cannot be run.
            if (tracer == "not executable")
                QFile::setPermissions(fake.program(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        vxtest::RecordingDialogs dialogs;
        m_controller = new ControllerImageVectorizer(nullptr, appDir());
        if (image) {
            dialogs.fileNames << picture();
            QVERIFY(m_controller->browseImage());
            dialogs.calls.clear();
        }
        QStringList texts;
        // The subscription delivers the current, empty text first. That is why every expected list
        // begins with QString().
        const auto subscription =
            m_controller->getObservableStatusText().subscribe([&texts](const QString &text) { texts << text; });

        // A run starts once both checks pass; its end comes later.
        QCOMPARE(m_controller->startVectorization(), image && !warned);
        // For refused runs isRunning() is already false, so this returns at once.
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRunning(), 30000);
        subscription.unsubscribe();

        // kStarted appears in every row, even where startVectorization() returned false. For
        // example, in "tracer, no image" the texts are empty, kStarted, kNoImage.
        QCOMPARE(texts, (QStringList{QString(), kStarted, status}));
        if (warned) {
            QCOMPARE(dialogs.kinds(), QStringList{"warning"});
            QCOMPARE(dialogs.calls[0].title, QString("Convertion Failure"));
            QCOMPARE(dialogs.calls[0].text, kNotStarted);
        } else {
            QVERIFY(dialogs.calls.isEmpty());
        }
        const auto sceneItems = m_controller->getGraphicsScene()->items();
        QCOMPARE(sceneItems.size(), items);
        if (result)
            QVERIFY(qgraphicsitem_cast<QGraphicsSvgItem *>(sceneItems.first()));
        else if (items == 1)
            QVERIFY(qgraphicsitem_cast<QGraphicsPixmapItem *>(sceneItems.first())); // untouched
        // The output path is set only by a successful run; a failed one leaves it empty.
        QCOMPARE(m_controller->getModel()->getOutputSvgPath().isEmpty(), !result);
    }

    void browseSetsThePictureAndItsFolder()
    {
        vxtest::RecordingDialogs dialogs;
        m_controller = new ControllerImageVectorizer(nullptr, appDir());
        ModelImageVectorizer *model = m_controller->getModel();
        model->setLastImagePath("/earlier/folder");

        // With no file name queued, the scripted dialog returns an empty name, which counts as
        // cancelled and leaves both paths as they were.
        QVERIFY(!m_controller->browseImage()); // cancelled
        QVERIFY(model->getImagePath().isEmpty());
        QCOMPARE(model->getLastImagePath(), QString("/earlier/folder"));

        const QString chosen = picture("drawing.png");
        dialogs.fileNames << chosen;
        QVERIFY(m_controller->browseImage());
        QCOMPARE(model->getImagePath(), chosen);
        // After a choice, the last image path becomes the chosen file's folder, not the file
        // itself.
        QCOMPARE(model->getLastImagePath(), path("pictures"));

        QCOMPARE(dialogs.calls.size(), 2);
        QCOMPARE(dialogs.calls[0].kind, QString("getOpenFileName"));
        QCOMPARE(dialogs.calls[0].title, QString("Choose Images for Image Vectorizer"));
        QCOMPARE(dialogs.calls[0].text, "Image Files (" + vx::readablePicturePatterns() + ")");
        // Both dialogs propose the earlier folder: the cancelled call changed nothing, and the
        // proposal is read before the choice updates it.
        QCOMPARE(dialogs.proposals, (QStringList{"/earlier/folder", "/earlier/folder"}));
    }

    void nothingToSave_data()
    {
        // With "silent" the tracer writes an SVG but prints nothing, so the run still ends as
        // kFailed and there is still nothing to save.
        QTest::addColumn<QString>("answer"); // empty: no run at all
        QTest::addColumn<bool>("fromQt");
        QTest::newRow("before a run") << "" << false;
        QTest::newRow("after a failed run") << "silent" << false;
        QTest::newRow("scene export before a run") << "" << true;
        QTest::newRow("scene export after a failed run") << "silent" << true;
    }
    void nothingToSave()
    {
        QFETCH(QString, answer);
        QFETCH(bool, fromQt);
        vxtest::RecordingDialogs dialogs;
        if (answer.isEmpty()) {
            m_controller = new ControllerImageVectorizer(nullptr, appDir());
        } else {
            QVERIFY(openAfterRun(dialogs, answer));
            QCOMPARE(m_controller->getModel()->getStatusText(), kFailed);
        }
        QVERIFY(!(fromQt ? m_controller->saveSvgFromQt() : m_controller->saveSvg()));
        QCOMPARE(dialogs.kinds(), QStringList{"warning"});
        QCOMPARE(dialogs.calls[0].title, QString("No Image"));
        QCOMPARE(dialogs.calls[0].text, QString("There is nothing to be saved!"));
    }

    void saveReplacesAnExistingFile()
    {
        vxtest::RecordingDialogs dialogs;
        QVERIFY(openAfterRun(dialogs));
        ModelImageVectorizer *model = m_controller->getModel();
        // This folder does not exist; the proposal is still built from it as folder plus "/photo",
        // taken from photo.large.jpg.
        model->setLastSVGSavePath(path("drawings"));
        QDir().mkpath(path("out"));
        const QString target = path("out/photo.svg");
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier drawing");
        earlier.close();
        dialogs.fileNames << target;
        // The queued Ok answers the success information box.
        dialogs.buttons << QMessageBox::Ok;

        QVERIFY(m_controller->saveSvg());

        QCOMPARE(dialogs.proposals, QStringList{path("drawings") + "/photo"});
        QCOMPARE(dialogs.kinds(), (QStringList{"getSaveFileName", "information"}));
        QCOMPARE(dialogs.calls[0].title, QString("Save SVG Image"));
        QCOMPARE(dialogs.calls[0].text, QString("Images (*.svg)"));
        QCOMPARE(dialogs.calls[1].title, QString("Save SVG"));
        QCOMPARE(dialogs.calls[1].text, QString("SVG saved successfully!"));
        QFile source(model->getOutputSvgPath()), saved(target);
        QVERIFY(source.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), source.readAll());
        // The remembered folder follows the chosen target, not the proposed folder.
        QCOMPARE(model->getLastSVGSavePath(), path("out"));
    }

    // A save that cannot be done says so and keeps what was there.
    void failedSaveKeepsTheEarlierFile_data()
    {
        // "the result itself" has no scene-export row. "out" is an existing folder, and pipe.svg
        // becomes a FIFO made with mkfifo.
        QTest::addColumn<QString>("target"); // relative to the test folder; "<result>": the tracer's own file
        QTest::addColumn<bool>("fromQt");     // the scene export instead of the copy of the result
        QTest::newRow("missing folder") << "no/such/folder/photo.svg" << false;
        QTest::newRow("the result itself") << "<result>" << false;
        QTest::newRow("a folder") << "out" << false;
        QTest::newRow("a pipe") << "pipe.svg" << false;
        QTest::newRow("scene export, missing folder") << "no/such/folder/photo.svg" << true;
        QTest::newRow("scene export, a folder") << "out" << true;
        QTest::newRow("scene export, a pipe") << "pipe.svg" << true;
    }
    void failedSaveKeepsTheEarlierFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, fromQt);
        vxtest::RecordingDialogs dialogs;
        QVERIFY(openAfterRun(dialogs));
        ModelImageVectorizer *model = m_controller->getModel();
        const QString result = model->getOutputSvgPath();
        QFile resultFile(result);
        QVERIFY(resultFile.open(QIODevice::ReadOnly));
        const QByteArray content = resultFile.readAll();
        resultFile.close();
        QDir().mkpath(path("out"));
        const QString chosen = target == "<result>" ? result : path(target);
        if (target == "pipe.svg")
            QCOMPARE(mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
        dialogs.fileNames << chosen;

        QVERIFY(!(fromQt ? m_controller->saveSvgFromQt() : m_controller->saveSvg()));
        if (target == "pipe.svg")
            QVERIFY(!QFileInfo(chosen).isFile()); // still the pipe

        QCOMPARE(dialogs.kinds(), (QStringList{"getSaveFileName", "warning"}));
        QCOMPARE(dialogs.calls[1].text, QString("The SVG could not be saved!"));
        QVERIFY(resultFile.open(QIODevice::ReadOnly));
        QCOMPARE(resultFile.readAll(), content);
        // A failed save onto the folder "out" leaves that folder in place.
        QVERIFY(QFileInfo(path("out")).isDir());
        // The copy save remembers the chosen folder even when it fails. The scene export never
        // remembers one (see sceneExportTitleAndDescription).
        if (!fromQt)
            QCOMPARE(model->getLastSVGSavePath(), QFileInfo(chosen).absolutePath());
    }

    void cancelledSaveChangesNothing()
    {
        vxtest::RecordingDialogs dialogs;
        QVERIFY(openAfterRun(dialogs));
        m_controller->getModel()->setLastSVGSavePath("/kept");
        QVERIFY(!m_controller->saveSvg());
        QVERIFY(!m_controller->saveSvgFromQt());
        QCOMPARE(dialogs.kinds(), (QStringList{"getSaveFileName", "getSaveFileName"}));
        // The copy save proposes the folder plus the picture's base name, "/kept/photo". The scene
        // export proposes the bare folder.
        QCOMPARE(dialogs.proposals, (QStringList{"/kept/photo", "/kept"}));
        QCOMPARE(m_controller->getModel()->getLastSVGSavePath(), QString("/kept"));
    }

    void sceneExportTitleAndDescription()
    {
        vxtest::RecordingDialogs dialogs;
        QVERIFY(openAfterRun(dialogs));
        QDir().mkpath(path("out"));
        const QString target = path("out/plan.final.svg");
        dialogs.fileNames << target;
        dialogs.buttons << QMessageBox::Ok;

        QVERIFY(m_controller->saveSvgFromQt());

        QCOMPARE(dialogs.kinds(), (QStringList{"getSaveFileName", "information"}));
        QCOMPARE(dialogs.calls[1].text, QString("SVG saved successfully!"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString title, description, width;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("svg"))
                width = xml.attributes().value("width").toString();
            else if (xml.name() == QLatin1String("title"))
                title = xml.readElementText();
            else if (xml.name() == QLatin1String("desc"))
                description = xml.readElementText();
        }
        QVERIFY(!xml.hasError());
        // The title is the target's name up to its first dot: plan.final.svg gives "plan".
        QCOMPARE(title, QString("plan"));
        QVERIFY2(description.endsWith(" - SVG-Export"), qPrintable(description));
        QVERIFY(!width.isEmpty());
        QCOMPARE(m_controller->getModel()->getLastSVGSavePath(), QString()); // not remembered
    }

    void viewCallBacksDoNothing()
    {
        m_controller = new ControllerImageVectorizer(nullptr, appDir());
        // The controller hands out the model's own scene, so item counts read through either one
        // agree.
        QCOMPARE(m_controller->getGraphicsScene(), m_controller->getModel()->getGraphicsScene());
        const int itemsBefore = m_controller->getGraphicsScene()->items().size();
        MessageLog log;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(picture())});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Ignoring the event first means isAccepted() afterwards reports only what the controller
        // did with it.
        enter.ignore();
        m_controller->dragEnterEvent(&enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        m_controller->dropEvent(&drop);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        m_controller->rightMouseClickReleaseEvent(&release, QPointF(5, 5));
        m_controller->redrawGraphicsScene();
        // No log output at all: the call-backs neither warn nor print debug lines.
        QCOMPARE(log.messages(), QStringList());
        QCOMPARE(m_controller->getGraphicsScene()->items().size(), itemsBefore);
        QVERIFY(m_controller->getModel()->getImagePath().isEmpty());
    }

    // Opening and closing twice without a run: the window deletes the
    // controller, which saves both models; nothing is freed twice.
    void openAndCloseTwice()
    {
        for (int round = 0; round < 2; ++round) {
            m_controller = new ControllerImageVectorizer(nullptr, appDir());
            ViewImageVectorizer *window = shownWindow();
            QVERIFY(window);
            // 5 in the first round and 6 in the second, so the second check cannot pass on the
            // value saved by the first.
            m_controller->setFilterSpeckle(5 + round);
            QVERIFY(window->close());
            QVERIFY(!m_controller);
            QVERIFY(!shownWindow());
            // The filter value is stored in the module's own settings store. The scale factor is
            // stored in the application's store, so both stores are written when the controller is
            // deleted.
            QCOMPARE(QSettings(vx::kOrganisation, "ImageVectorizerModule")
                         .value("ImageVectorizerSettings/setFilterSpeckle")
                         .toInt(),
                     5 + round);
            QVERIFY(QSettings(vx::kOrganisation, vx::kApplication).contains("ImageVectorizerModule_setScaleFactor"));
        }
    }

    // The whole way with this build's tracer: choose, run, save.
    void realTracerRunAndSave()
    {
        vxtest::RecordingDialogs dialogs;
        // binDir() is the build's installation folder, which holds the real helpers/itv.
        m_controller = new ControllerImageVectorizer(nullptr, vxtest::binDir());
        dialogs.fileNames << picture("part.png") << path("part.svg");
        dialogs.buttons << QMessageBox::Ok;
        QVERIFY(m_controller->browseImage());
        QVERIFY(m_controller->startVectorization());
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRunning(), 30000);
        QCOMPARE(m_controller->getModel()->getStatusText(), kComplete);
        QVERIFY(m_controller->saveSvg());
        const auto summary = vxtest::readSvg(path("part.svg"));
        QVERIFY(summary.valid);
        // The view box matches the 40x30 picture's width and height.
        QCOMPARE(summary.viewBox, QString("0 0 40 30"));
        QVERIFY(summary.fills.contains("#000000"));
        // Every dialog call the run and save made was one the test had scripted answers for.
        QVERIFY(dialogs.unexpected.isEmpty());
    }
};

VX_REGISTER_TEST(TestControllerImageVectorizer)
#include "tst_controllerimagevectorizer.moc"
