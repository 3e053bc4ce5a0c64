// The calibration window through its real widgets: the picture table, the
// remove buttons and the shown picture, a whole run with its pauses, closing
// during a run and the online instructions.
#include <QAction>
#include <QDesktopServices>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include "CalibrationFixtures.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "settings/AppSettings.h"
#include "modules/calibration/ControllerCameraCalibration.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "modules/calibration/ViewCameraCalibration.h"

using namespace calibfixture;

namespace {
// Object names of the push buttons that a calibration run must disable and then enable again
// afterwards.
const char *const kRunButtons[] = {"addPicsPushButton", "calibratePushButton", "deleteAllPicsPushButton",
                                   "deleteChoosenPicPushButton"};
// Object names of the menu actions that follow the same rule as the buttons above.
const char *const kRunActions[] = {"actionAdd_New_Images", "actionRemove_Selected_Image", "actionRemove_All_Images",
                                   "action_Create_Calibration_File"};

// Registered as the https URL handler, it collects each URL the window asks to open instead of
// letting a browser open it.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Opens the calibration module through its controller and finds its window. Destroying a Module
// closes the window and flushes deferred deletes.
struct Module {
    Module()
    {
        controller = new ControllerCameraCalibration();
        controller->showView();
        // Picks the visible calibration view that is not yet marked "seen". The mark keeps a later
        // Module from claiming a window that an earlier one already took.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<ViewCameraCalibration *>(w))
                if (v->isVisible() && !v->property("seen").toBool()) {
                    v->setProperty("seen", true);
                    window = v;
                }
    }
    ~Module() { close(); }
    void close()
    {
        if (window)
            window->close();
        // Runs pending deleteLater calls now, so objects that the close schedules for deletion are
        // gone on return and the QPointer members read null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTableWidget *table() const { return window->findChild<QTableWidget *>("picsTableWidget"); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    // Cell texts of column c from top to bottom. In these tests, column 0 holds the result and
    // column 1 the path.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < table()->rowCount(); ++r)
            texts << table()->item(r, c)->text();
        return texts;
    }
    // The picture the view shows (null when none).
    QPixmap shown() const
    {
        // Returns the pixmap of the first pixmap item in the controller's scene, or a null pixmap
        // if the scene has none.
        for (QGraphicsItem *item : controller->getGraphicsScene()->items())
            if (auto *p = dynamic_cast<QGraphicsPixmapItem *>(item))
                return p->pixmap();
        return QPixmap();
    }
    bool runControlsEnabled() const
    {
        for (const char *name : kRunButtons)
            if (!button(name)->isEnabled())
                return false;
        for (const char *name : kRunActions)
            if (!window->findChild<QAction *>(name)->isEnabled())
                return false;
        return true;
    }
    // This is not the negation of runControlsEnabled: a mix of enabled and disabled controls fails
    // both checks.
    bool runControlsDisabled() const
    {
        for (const char *name : kRunButtons)
            if (button(name)->isEnabled())
                return false;
        for (const char *name : kRunActions)
            if (window->findChild<QAction *>(name)->isEnabled())
                return false;
        return true;
    }
    QPointer<ControllerCameraCalibration> controller;
    QPointer<ViewCameraCalibration> window;
};
} // namespace

class TestViewCameraCalibration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tableShowsTheResults();
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
    void pathCellsShowTheirFileNames();
    void removeSelectedAndTheShownPicture();
    void runShownPictureByPicture();
    void closeIsRefusedDuringARun();
    void onlineInstructions();

private:
    // Holds the generated pictures for the whole test case.
    QTemporaryDir m_dir;
    QStringList m_views;
    QString m_blank;
};

void TestViewCameraCalibration::initTestCase()
{
    // Ten views of the board seen by a pinhole camera. Later tests compare these paths directly
    // with the model's sorted keys, so they are in path order.
    m_views = writeViews(m_dir.path(), "view", pinholeCamera(), Board(), 10);
    // A blank picture in which no board can be found; the run test expects it to fail.
    m_blank = writeBlank(m_dir.path(), "view05-blank.jpg");
}

void TestViewCameraCalibration::init()
{
    // Each test starts with an empty settings store.
    vxtest::clearSettingsStore();
}

void TestViewCameraCalibration::tableShowsTheResults()
{
    Module m;
    QVERIFY(m.window);
    QCOMPARE(m.window->windowTitle(), QString("Velorix - Camera Calibration"));
    QCOMPARE(m.window->windowModality(), Qt::ApplicationModal);
    ModelCameraCalibration *model = m.controller->getModel();
    // The paths are added in reverse order; the table lists its rows by path.
    model->addCalibrationPictures({"/p/d.jpg", "/p/c.jpg", "/p/b.jpg", "/p/a.jpg"});
    model->setPictureReprojectionError("/p/b.jpg", 0.0);
    model->setPictureReprojectionError("/p/c.jpg", -2.0);
    model->setPictureReprojectionError("/p/d.jpg", 0.1234567);
    QCOMPARE(m.column(1), (QStringList{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"}));
    // The cell rules traced on these rows: the initial error -1 shows "-", 0.0 shows "passed",
    // -2.0 shows "failed", and a positive error shows its value with six significant digits, so
    // 0.1234567 becomes "0.123457".
    QCOMPARE(m.column(0), (QStringList{"-", "passed", "failed", "0.123457"}));
    QCOMPARE(int(m.table()->item(0, 0)->textAlignment()), int(Qt::AlignHCenter | Qt::AlignVCenter));
}

void TestViewCameraCalibration::everyControlShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

void TestViewCameraCalibration::everyControlShowsWhole()
{
    QFETCH(QString, language);
    // Switches the window texts to the given language for this scope, so the layout is checked
    // with German strings as well as English ones.
    vxtest::WindowLanguage texts(language);
    Module m;
    QVERIFY(m.window);
    QVERIFY(QTest::qWaitForWindowExposed(m.window));
    QCOMPARE(m.window->size(), QSize(800, 600));
    // layoutFaults returns one text per fault it finds; the texts are joined into the failure
    // message.
    const QStringList faults = vxtest::layoutFaults(m.window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void TestViewCameraCalibration::pathCellsShowTheirFileNames()
{
    // Pictures of one session share a folder far wider than the column.
    const QString folder = "/home/someone/Pictures/calibration sessions/2025-03-11 workshop camera with the "
                           "6 mm lens at full resolution/series B taken from the left side of the table";
    const QStringList paths{folder + "/view01.jpg", folder + "/view02.jpg"};
    Module m;
    QVERIFY(QTest::qWaitForWindowExposed(m.window));
    m.controller->getModel()->addCalibrationPictures(paths);
    QTableWidget *table = m.table();
    // Clears the selection so both cells are painted the same way, and only their texts can make
    // the grabs differ.
    table->clearSelection();
    // Lets the table repaint before the cells are grabbed.
    QCoreApplication::processEvents();
    QList<QImage> cells;
    for (int row = 0; row < 2; ++row) {
        QTableWidgetItem *item = table->item(row, 1);
        QCOMPARE(item->text(), paths[row]);
        QCOMPARE(item->toolTip(), paths[row]);
        const QRect cell = table->visualItemRect(item);
        // Proves the full path cannot fit, so the cell has to shorten or wrap the text.
        QVERIFY(cell.width() < table->fontMetrics().horizontalAdvance(paths[row]));
        cells << table->viewport()->grab(cell).toImage();
    }
    // Cut at the right, or wrapped at the slashes, both rows show the same folder.
    QVERIFY(cells[0] != cells[1]);
}

void TestViewCameraCalibration::removeSelectedAndTheShownPicture()
{
    Module m;
    m.controller->getModel()->addCalibrationPictures(m_views.mid(0, 3));
    m.table()->selectRow(2);
    QCOMPARE(m.shown().size(), QSize(640, 480)); // selecting shows the picture
    // Clicking delete removes the picture of the selected row, the third in path order, and clears
    // the view.
    QTest::mouseClick(m.button("deleteChoosenPicPushButton"), Qt::LeftButton);
    QCOMPARE(m.controller->getModel()->getCalibrationPictures().keys(), m_views.mid(0, 2));
    QVERIFY(m.shown().isNull());

    m.table()->selectRow(0);
    QVERIFY(!m.shown().isNull());
    // Remove All is triggered through the menu action rather than the button; it also clears the
    // shown picture.
    m.window->findChild<QAction *>("actionRemove_All_Images")->trigger();
    QCOMPARE(m.table()->rowCount(), 0);
    QVERIFY(m.shown().isNull());
    // Nothing selected: nothing removed.
    m.controller->getModel()->addCalibrationPictures(m_views.mid(0, 1));
    m.table()->clearSelection();
    QTest::mouseClick(m.button("deleteChoosenPicPushButton"), Qt::LeftButton);
    QCOMPARE(m.table()->rowCount(), 1);
}

void TestViewCameraCalibration::runShownPictureByPicture()
{
    ScriptedUserDialogs dialogs;
    QTemporaryDir out;
    // Scripted answers, in order: the file dialog gets a path in a temporary folder, and the
    // message box at the end of the run is answered Ok.
    dialogs.fileNames << out.filePath("run.xml");
    dialogs.buttons << QMessageBox::Ok;
    Module m;
    QStringList paths = m_views;
    // The blank picture is index 10 of paths. Where it lands in the table depends on how its name
    // sorts among the views.
    paths << m_blank;
    m.controller->getModel()->addCalibrationPictures(paths);
    QList<QStringList> cellsAtPictures;
    QStringList messages;
    bool disabledThroughout = true;
    bool pictureShownAtEachPause = true;
    // Called for every pause of the run with its length in ms. There is one 3000 ms pause per
    // picture, and at both 3000 and 750 ms a picture must be shown.
    RecordingPump pump([&](int ms) {
        disabledThroughout = disabledThroughout && m.runControlsDisabled();
        if (ms == 3000 || ms == 750)
            pictureShownAtEachPause = pictureShownAtEachPause && !m.shown().isNull();
        if (ms == 3000) {
            cellsAtPictures << m.column(0);
            messages << m.window->statusBar()->currentMessage();
        }
    });
    QTest::mouseClick(m.button("calibratePushButton"), Qt::LeftButton);
    // No dialog appeared beyond the scripted ones.
    QVERIFY(dialogs.unexpected.isEmpty());
    QVERIFY(disabledThroughout);
    QVERIFY(pictureShownAtEachPause);
    QVERIFY(m.runControlsEnabled());
    QVERIFY(m.shown().isNull()); // cleared at the end

    // Picture k is decided at its pause, the later ones are still open.
    QCOMPARE(cellsAtPictures.size(), 11);
    for (int k = 0; k < 11; ++k) {
        for (int r = 0; r < 11; ++r) {
            // Rule for pause k: rows after k are still "-", and rows up to k show "failed" if the
            // row's path is the blank (index 10 of paths) and "passed" otherwise. At the first
            // pause, for example, only row 0 is decided.
            const QString expected = r > k ? "-" : (paths.indexOf(m.column(1)[r]) == 10 ? "failed" : "passed");
            QCOMPARE(cellsAtPictures[k][r], expected);
        }
    }
    // The first status message names the file of the top row, so pictures are processed in table
    // order.
    QCOMPARE(messages.first(), "Picture succeeded: " + QFileInfo(m.column(1)[0]).fileName());
    QVERIFY(messages.contains("Picture failed: view05-blank.jpg"));
    // Afterwards: the found pictures show their errors, the blank "failed".
    for (int r = 0; r < 11; ++r) {
        const QString cell = m.column(0)[r];
        if (m.column(1)[r] == m_blank)
            QCOMPARE(cell, QString("failed"));
        else
            QVERIFY2(cell.toDouble() > 0.0, qPrintable(cell));
    }
}

void TestViewCameraCalibration::closeIsRefusedDuringARun()
{
    ScriptedUserDialogs dialogs;
    QTemporaryDir out;
    // The first Ok answers the warning on the refused close, and the second answers the message at
    // the end of the run.
    dialogs.fileNames << out.filePath("close.xml");
    dialogs.buttons << QMessageBox::Ok << QMessageBox::Ok;
    Module m;
    m.controller->getModel()->addCalibrationPictures(m_views);
    bool closed = true;
    RecordingPump pump([&](int ms) {
        // Tries to close only at the first picture pause. Once the close is refused, closed stays
        // false and no further attempt is made.
        if (ms == 3000 && closed)
            closed = m.window->close();
    });
    m.window->findChild<QAction *>("action_Create_Calibration_File")->trigger();
    QVERIFY(!closed);
    QVERIFY(m.controller);
    // The refusal is reported with exactly one warning, titled like the module.
    QCOMPARE(dialogs.count("warning"), 1);
    QCOMPARE(dialogs.calls.last().title, QString("Camera Calibration"));
    // Closing after the run is accepted, and it deletes both the controller and the window.
    m.close();
    QVERIFY(!m.controller);
    QVERIFY(!m.window);
    QSettings layout(vx::kOrganisation, "Velorix-CameraCalibration");
    // Closing stores the window geometry under the module's own settings application name.
    QVERIFY(layout.contains("lastViewLayoutGeometry"));
}

void TestViewCameraCalibration::onlineInstructions()
{
    Module m;
    UrlRecorder recorder;
    // Routes https URLs opened through QDesktopServices to recorder.open, so no browser starts;
    // the handler is unset right after the trigger.
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    m.window->findChild<QAction *>("actionOnline_Instruction")->trigger();
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(recorder.urls, QList<QUrl>{ViewCameraCalibration::getOnlineInstructionUrl()});
    QVERIFY(recorder.urls.first().path().endsWith("/documentation/documentation-home-page/modules/camera-calibration/"));
    // The status bar names the URL that was opened.
    QCOMPARE(m.window->statusBar()->currentMessage(),
             "Your browser will now take you to the website: \n" + recorder.urls.first().toString() +
                 " Please read all notes first and then follow the instructions!");
}

VX_REGISTER_TEST(TestViewCameraCalibration)
#include "tst_viewcameracalibration.moc"
