// The stitching window through its real widgets: options shown at once,
// list commands, the run sequence with its message boxes, closing during a
// run, the layout and the launcher's life cycle.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include "DamagedPictures.h"
#include "ScriptedUserDialogs.h"
#include "StitchingFixtures.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "WriteFaults.h"
#include "settings/AppSettings.h"
#include "drawing/EventPump.h"
#include "io/ApplicationIdentity.h"
#include "modules/stitching/ControllerImageStitching.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/stitching/ViewImageStitching.h"

namespace {
// Object names of the window's controls that runControlsEnabled checks; the image list widget is
// left out on purpose, because runShowsItsResult expects it to stay enabled while the rest are
// locked during a run.
const char *const kRunControls[] = {"pushButton_stitch_images", "pushButton_remove_all", "pushButton_add_images",
                                    "pushButton_remove",        "pushButton_up",         "pushButton_down",
                                    "pushButton_to_top",        "pushButton_to_bottom",  "dockWidget_settings_area",
                                    "toolBar_image_stitching",  "toolBar_settings",      "toolBar_view",
                                    "menubar"};

// One opened stitching window and its controller, both held by QPointer so that a test can see
// them turn null once the objects have been deleted.
struct Module {
    QPointer<ControllerImageStitching> controller;
    QPointer<ViewImageStitching> window;

    // Finds a descendant of the window by object name and type, returning null if none matches;
    // the window pointer must still be set, since it is dereferenced without a check.
    template <typename T = QWidget> T *child(const char *name) const { return window->findChild<T *>(name); }
    QListWidget *list() const { return child<QListWidget>("listWidget_imageList"); }
    QProgressBar *progress() const { return child<QProgressBar>("progressBarImageStitching"); }
    // True only if every named control exists and is enabled; a control that cannot be found
    // counts as disabled, so a renamed widget fails the test instead of crashing it.
    bool runControlsEnabled() const
    {
        for (const char *name : kRunControls)
            if (!child(name) || !child(name)->isEnabled())
                return false;
        return true;
    }
    // Closing alone may only queue deletions; flushing the DeferredDelete events straight after
    // makes objects scheduled with deleteLater go away now, which the QPointer checks in
    // eachLaunchIsIndependentAndCloseDeletesIt rely on.
    void close()
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Clicks a check or radio button on its indicator (its middle may lie
// beyond its text, where a click does nothing).
void clickButton(QWidget *button)
{
    // Eight pixels from the left edge, halfway down, is where the indicator sits, whatever the
    // width of the button's text.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Creating the controller is expected to show its window; the new window is found among the
// visible top-level widgets as the one not yet marked "seen", and marking it makes the next call
// pick a different one. If no such window appears, window stays null, which the tests check before
// using it.
Module openModule()
{
    Module m;
    // Created with no parent, so nothing else deletes it; closing the window is what ends its life
    // in these tests.
    m.controller = new ControllerImageStitching(nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<ViewImageStitching *>(w))
            if (v->isVisible() && !v->property("seen").toBool()) {
                v->setProperty("seen", true);
                m.window = v;
            }
    return m;
}

// Takes whatever the observable delivers between subscribing and the immediate unsubscribe; if
// nothing arrives synchronously, the result stays an empty Mat, which several tests read as "no
// picture shown".
cv::Mat shownImage(const Module &m)
{
    cv::Mat shown;
    m.controller->getObservableImage().subscribe([&shown](const cv::Mat &i) { shown = i; }).unsubscribe();
    return shown;
}
} // namespace

// Each slot runs with init before it, so every test opens its own window on cleared settings; all
// slots share one temporary folder and one event-pump hook.
class TestViewImageStitching : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void formTexts();
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
    void opensWithStoredOptions();
    void yesEnablesBandPicturesKeepingTheirChecks();
    void addingSkipsListedPicturesAndClearsTheShownOne();
    void commandsNeedingASelectionWarn_data();
    void commandsNeedingASelectionWarn();
    void pushButtonsUseSelectionOrder();
    void runNeedsTwoPictures();
    void cancelledOutputDialogLeavesTheWindowIdle();
    void runShowsItsResult_data();
    void runShowsItsResult();
    void closeIsRefusedDuringARun();
    void cancelledLoadKeepsTheFolder();
    void settingsFilesGoThroughTheDialogs();
    void unsavedSettingsFileIsShown_data();
    void unsavedSettingsFileIsShown();
    void layoutRestoredOnlyForTheSameVersion();
    void fewerScreensThanStoredRecentres();
    void clickedItemShowsPictureAndPath();
    void eachLaunchIsIndependentAndCloseDeletesIt();

private:
    // Holds the pictures, outputs and settings files written by the tests; it is removed together
    // with the test object.
    QTemporaryDir m_dir;
    // The 700 x 500 texture from which overlapping views are cut to make stitchable picture pairs.
    cv::Mat m_scene;
    // The pump that was installed before this test case, put back in cleanupTestCase.
    vx::EventPumpFunction m_previousPump;
    // Called every time the application's event pump runs, letting a test look at the window in
    // the middle of a run; cleared in init and after each use.
    std::function<void()> m_onPump;
};

void TestViewImageStitching::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_scene = stitchfix::texture(cv::Size(700, 500), 99);
    // The replacement pump ignores its int argument and only calls the hook if one is set, so
    // outside a test that sets m_onPump pumping does nothing extra here.
    m_previousPump = vx::setEventPump([this](int) {
        if (m_onPump)
            m_onPump();
    });
}

void TestViewImageStitching::cleanupTestCase() { vx::setEventPump(m_previousPump); }

void TestViewImageStitching::init()
{
    // Emptying the store means each window opens with default options, default size and no
    // remembered folders, whatever an earlier test saved.
    vxtest::clearSettingsStore();
    m_onPump = nullptr;
}

void TestViewImageStitching::everyControlShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

void TestViewImageStitching::everyControlShowsWhole()
{
    QFETCH(QString, language);
    // texts is kept alive for the whole test, across opening the window and checking its layout.
    vxtest::WindowLanguage texts(language);
    Module m = openModule();
    QVERIFY(m.window);
    QVERIFY(QTest::qWaitForWindowExposed(m.window));
    // 1169 x 546 is the size a window opens with when no layout is stored, as init guarantees
    // here.
    QCOMPARE(m.window->size(), QSize(1169, 546));
    // The faults are collected before closing and checked afterwards, so a failing check does not
    // return early and leave the window open.
    const QStringList faults = vxtest::layoutFaults(m.window);
    m.close();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void TestViewImageStitching::formTexts()
{
    Module m = openModule();
    QVERIFY(m.window);
    QCOMPARE(m.window->windowTitle(), QString("Velorix - Image Stitching with an Overview Image"));
    QCOMPARE(m.window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(m.child<QAction>("actionStart_Image_Stitching")->toolTip(), QString("Start Image Stitching (Ctrl+B)"));
    QCOMPARE(m.child<QAction>("actionRemove_All_Images")->shortcut(), QKeySequence("Ctrl+Shift+R"));
    QCOMPARE(m.child<QPushButton>("pushButton_remove_all")->text(), QString(" Remove All"));
    QCOMPARE(m.child<QCheckBox>("checkBox_save_settings")->toolTip(),
             QString("Get image stitching options and parameter values in a configuration file"));
    auto *spin = m.child<QDoubleSpinBox>("doubleSpinBox_maxFeatureDistanceInPx");
    QCOMPARE(spin->minimum(), 0.1);
    QCOMPARE(spin->maximum(), 20.0);
    QVERIFY(!m.child<QAction>("actionSave")->icon().isNull());
    QVERIFY(!m.child<QPushButton>("pushButton_to_top")->icon().isNull());
    // The progress bar is hidden while no run is going on.
    QVERIFY(m.progress() && !m.progress()->isVisible());
    // The scale factor's tool bar: its widgets, a separator and its action.
    QCOMPARE(m.child<QToolBar>("toolBar_Scale_Factor")->actions().size(), 6);
    m.close();
}

// The inner block destroys store, which writes the values out before the window is opened and
// reads them.
void TestViewImageStitching::opensWithStoredOptions()
{
    {
        QSettings store(vx::kOrganisation, ModelImageStitching::kSettingsApplication);
        store.beginGroup("ImageStitchingSettings");
        store.setValue("setWithMultiBandBlending", false);
        store.setValue("setSaveLog", true);
        store.setValue("setMaxFeatureDistanceInPx", 2.5);
    }
    Module m = openModule();
    // A stored false for multi-band blending shows up as the second radio button checked and both
    // band-picture check boxes disabled.
    QVERIFY(m.child<QRadioButton>("radioButton_multi_band_blending_two")->isChecked());
    QVERIFY(!m.child<QRadioButton>("radioButton_multi_band_blending_one")->isChecked());
    QVERIFY(!m.child("checkBox_save_hp_result")->isEnabled());
    QVERIFY(!m.child("checkBox_save_lp_result")->isEnabled());
    QVERIFY(m.child<QCheckBox>("checkBox_save_logs")->isChecked());
    QCOMPARE(m.child<QDoubleSpinBox>("doubleSpinBox_maxFeatureDistanceInPx")->value(), 2.5);
    m.close();
}

// The high-pass box is checked while multi-band blending is on by default; switching it off
// disables the box, and switching back enables it with its check kept and the low-pass box still
// unchecked.
void TestViewImageStitching::yesEnablesBandPicturesKeepingTheirChecks()
{
    Module m = openModule();
    auto *hp = m.child<QCheckBox>("checkBox_save_hp_result");
    clickButton(hp);
    QVERIFY(hp->isChecked());
    clickButton(m.child("radioButton_multi_band_blending_two"));
    QVERIFY(!hp->isEnabled());
    QVERIFY(!m.controller->getModel()->getWithMultiBandBlending());
    clickButton(m.child("radioButton_multi_band_blending_one"));
    QVERIFY(hp->isEnabled());
    QVERIFY(hp->isChecked());
    QVERIFY(!m.child<QCheckBox>("checkBox_save_lp_result")->isChecked());
    QVERIFY(m.controller->getModel()->getWithMultiBandBlending());
    // Setting the spin box directly must reach the model without any further step.
    m.child<QDoubleSpinBox>("doubleSpinBox_maxFeatureDistanceInPx")->setValue(4.0);
    QCOMPARE(m.controller->getModel()->getMaxFeatureDistanceInPx(), 4.0);
    m.close();
}

void TestViewImageStitching::addingSkipsListedPicturesAndClearsTheShownOne()
{
    // dialogs answers the dialogs opened during the test from its queues and records each call
    // with its kind, title and text.
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    // a.jpg is listed already, so picking a.jpg and b.jpg adds only b.jpg: two items, the second
    // showing the file name and keeping the full path under Qt::UserRole, and the last image
    // folder becoming "/q".
    m.controller->addImages({"/p/a.jpg"});
    // A picture shown before adding, so that the test can check that adding clears it.
    m.controller->setImage(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(9)));
    dialogs.fileNameLists << QStringList{"/p/a.jpg", "/q/b.jpg"};
    QTest::mouseClick(m.child("pushButton_add_images"), Qt::LeftButton);
    QCOMPARE(dialogs.calls.first().title, QString("Choose Images for Image Stitching"));
    QCOMPARE(dialogs.calls.first().text, QString("Images (*.jpg *.jpeg)"));
    QCOMPARE(m.list()->count(), 2);
    QCOMPARE(m.list()->item(1)->text(), QString("b.jpg"));
    QCOMPARE(m.list()->item(1)->data(Qt::UserRole).toString(), QString("/q/b.jpg"));
    QVERIFY(shownImage(m).empty());
    QCOMPARE(m.controller->getLastImagePath(), QString("/q"));
    // Cancelled: nothing changes.
    m.child<QAction>("actionAdd_New_Images")->trigger();
    QCOMPARE(m.list()->count(), 2);
    m.close();
}

void TestViewImageStitching::commandsNeedingASelectionWarn_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("remove") << "pushButton_remove" << "Please select the item you want to remove";
    QTest::newRow("up") << "pushButton_up" << "Please select the item you want to push up";
    QTest::newRow("down") << "pushButton_down" << "Please select the item you want to push down";
    QTest::newRow("top") << "pushButton_to_top" << "Please select the item you want to push top";
    QTest::newRow("bottom") << "pushButton_to_bottom" << "Please select the item you want to push bottom";
}

void TestViewImageStitching::commandsNeedingASelectionWarn()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    // Two pictures are listed but none is selected, so each of these commands must show one
    // warning and leave the list as it was.
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    m.controller->addImages({"/p/a.jpg", "/p/b.jpg"});
    QTest::mouseClick(m.child(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(dialogs.count("warning"), 1);
    QCOMPARE(dialogs.calls.last().title, QString("Warning"));
    QCOMPARE(dialogs.calls.last().text, text);
    QCOMPARE(m.controller->getModel()->getImageList(), QStringList({"/p/a.jpg", "/p/b.jpg"}));
    m.close();
}

void TestViewImageStitching::pushButtonsUseSelectionOrder()
{
    Module m = openModule();
    m.controller->addImages({"/A.jpg", "/B.jpg", "/C.jpg"});
    // Selected C, then B: selectedItems gives them in that order.
    m.list()->item(2)->setSelected(true);
    m.list()->item(1)->setSelected(true);
    QTest::mouseClick(m.child("pushButton_up"), Qt::LeftButton);
    QCOMPARE(m.controller->getModel()->getImageList(), QStringList({"/A.jpg", "/B.jpg", "/C.jpg"}));
    m.list()->item(0)->setSelected(true);
    m.list()->item(1)->setSelected(true);
    // Down gets the reverse order: B first, then A.
    QTest::mouseClick(m.child("pushButton_down"), Qt::LeftButton);
    // Moving B down from A, B, C gives A, C, B; moving A down then gives C, A, B.
    QCOMPARE(m.controller->getModel()->getImageList(), QStringList({"/C.jpg", "/A.jpg", "/B.jpg"}));
    m.list()->item(0)->setSelected(true);
    // Item 0 is now C, so removing leaves A and B.
    QTest::mouseClick(m.child("pushButton_remove"), Qt::LeftButton);
    QCOMPARE(m.controller->getModel()->getImageList(), QStringList({"/A.jpg", "/B.jpg"}));
    m.close();
}

void TestViewImageStitching::runNeedsTwoPictures()
{
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    // Removing all and adding one picture leaves a single picture, which is too few to run.
    m.controller->addImages({"/p/a.jpg", "/p/b.jpg"});
    m.child<QAction>("actionRemove_All_Images")->trigger();
    m.controller->addImages({"/p/a.jpg"});
    QTest::mouseClick(m.child("pushButton_stitch_images"), Qt::LeftButton);
    // The warning is the only dialog: the run stops before asking for an output file.
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().kind, QString("warning"));
    QCOMPARE(dialogs.calls.first().title, QString("No Images"));
    QCOMPARE(dialogs.calls.first().text, QString("Please select some images!"));
    m.close();
}

void TestViewImageStitching::cancelledOutputDialogLeavesTheWindowIdle()
{
    // No file name is queued, so the save dialog comes back cancelled.
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    m.controller->addImages({"/p/a.jpg", "/p/b.jpg"});
    m.child<QAction>("actionStart_Image_Stitching")->trigger();
    QCOMPARE(dialogs.calls.first().title, QString("Save Stitched Image"));
    QCOMPARE(dialogs.calls.first().text, QString("Images (*.jpg)"));
    QCOMPARE(dialogs.calls.size(), 1);
    // After the cancelled dialog, every run control is enabled again and the progress bar is still
    // hidden.
    QVERIFY(m.runControlsEnabled());
    QVERIFY(!m.progress()->isVisible());
    m.close();
}

void TestViewImageStitching::runShowsItsResult_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::newRow("successful") << "successful";
    QTest::newRow("failed") << "failed";
    QTest::newRow("written without its log") << "without log";
}

void TestViewImageStitching::runShowsItsResult()
{
    QFETCH(QString, outcome);
    // The successful and the without-log rows both stitch a real overlapping pair; only the failed
    // row uses a featureless second picture.
    const bool good = outcome != "failed";
    const QString output = outcome == "without log" ? "nolog" : "result";
    // A folder of the log's name: the log cannot be written.
    if (outcome == "without log")
        QVERIFY(QDir(m_dir.path()).mkpath(output + "_Log.txt"));
    // Both views are cut from the same scene at different shifts, so they share content that
    // stitching can match.
    const QString a = stitchfix::write(m_dir.path(), "a.jpg", stitchfix::view(m_scene, stitchfix::shift(0, 0), {400, 300}));
    const QString b = good ? stitchfix::write(m_dir.path(), "b.jpg",
                                              stitchfix::view(m_scene, stitchfix::shift(-150, -120), {400, 300}))
                           : stitchfix::write(m_dir.path(), "flat.jpg", cv::Mat(300, 400, CV_8UC3, cv::Scalar::all(90)));
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    m.controller->addImages({a, b});
    // Logs are saved only in the without-log row, where the folder made above blocks the log file.
    m.controller->setSaveLog(outcome == "without log");
    dialogs.fileNames << m_dir.filePath(output + ".jpg");
    bool disabledDuringRun = false, barShown = false;
    // Each pump overwrites both flags, so the checks after the click see the window as it was at
    // the last pump inside the run.
    m_onPump = [&] {
        disabledDuringRun = !m.runControlsEnabled() && m.list()->isEnabled();
        barShown = m.progress()->isVisible();
    };
    // The whole run, with its pumping and its closing message box, is expected to finish inside
    // this click, since the hook is removed straight after it.
    QTest::mouseClick(m.child("pushButton_stitch_images"), Qt::LeftButton);
    m_onPump = nullptr;
    QVERIFY(disabledDuringRun);
    QVERIFY(barShown);
    QVERIFY(m.runControlsEnabled());
    QVERIFY(!m.progress()->isVisible());
    // The last dialog call is the message box that reports the outcome of the run.
    const ScriptedUserDialogs::Call box = dialogs.calls.last();
    if (outcome == "without log") {
        // The picture is there: the title says so, the text names what is not.
        QCOMPARE(box.kind, QString("warning"));
        QCOMPARE(box.title, QString("Stitched Image Written, Some Files Missing"));
        QVERIFY2(box.text.startsWith("The stitched image was written, but not every file of the run:\nThe file \"" +
                                     m_dir.filePath("nolog_Log.txt") + "\" could not be written: "),
                 qPrintable(box.text));
        QVERIFY(QFileInfo(m_dir.filePath("nolog.jpg")).isFile());
    } else if (good) {
        QCOMPARE(box.kind, QString("information"));
        QCOMPARE(box.title, QString("Successful"));
        QCOMPARE(box.text, QString("Image Stitching Successful"));
        QVERIFY(QFileInfo::exists(m_dir.filePath("result.jpg")));
    } else {
        QCOMPARE(box.kind, QString("warning"));
        QCOMPARE(box.title, QString("Image Stitching Failed"));
        QVERIFY(box.text.startsWith("Failed to stitch image: \n"));
        QVERIFY2(box.text.endsWith(b + "\nMatches found: 0, needed: 20"), qPrintable(box.text));
    }
    // In every row the result folder becomes the folder of the chosen output file.
    QCOMPARE(m.controller->getResultPath(), m_dir.path());
    m.close();
}

void TestViewImageStitching::closeIsRefusedDuringARun()
{
    const QString a = stitchfix::write(m_dir.path(), "a.jpg", stitchfix::view(m_scene, stitchfix::shift(0, 0), {400, 300}));
    const QString b = stitchfix::write(m_dir.path(), "b.jpg", stitchfix::view(m_scene, stitchfix::shift(-150, -120), {400, 300}));
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    m.controller->addImages({a, b});
    dialogs.fileNames << m_dir.filePath("closing.jpg");
    // closed starts true so that the hook acts at the first pump; once close is refused it turns
    // false and the hook does nothing more.
    bool closed = true;
    m_onPump = [&] {
        if (closed) {
            closed = m.window->close();
            // A second start from inside the run is ignored as well.
            m.child<QAction>("actionStart_Image_Stitching")->trigger();
        }
    };
    QTest::mouseClick(m.child("pushButton_stitch_images"), Qt::LeftButton);
    m_onPump = nullptr;
    QVERIFY(!closed);
    QVERIFY(m.controller);
    // Call 0 is the save dialog, so call 1 is the refusal shown when closing during the run.
    QCOMPARE(dialogs.calls[1].title, QString("Warning"));
    QCOMPARE(dialogs.calls[1].text, QString("Please wait until the image stitching has finished."));
    // A single save dialog shows that the second start from inside the run opened nothing.
    QCOMPARE(dialogs.count("getSaveFileName"), 1);
    QCOMPARE(dialogs.calls.last().title, QString("Successful"));
    m.close();
    // Closing after the run finished deletes the controller along with the window.
    QVERIFY(!m.controller);
}

void TestViewImageStitching::cancelledLoadKeepsTheFolder()
{
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    // The stored folder must survive the load dialog being cancelled, since no file name is
    // queued.
    m.controller->setLastLoadSettingsPath("/settings");
    m.child<QAction>("actionLoad")->trigger();
    QCOMPARE(dialogs.calls.first().title, QString("Load Settings File"));
    QCOMPARE(dialogs.calls.first().text, QString("Files (*.ini)"));
    QCOMPARE(m.controller->getLastLoadSettingsPath(), QString("/settings"));
    m.close();
}

void TestViewImageStitching::settingsFilesGoThroughTheDialogs()
{
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    const QString path = m_dir.filePath("window.ini");
    // Checking this box gives the saved file a value that differs from the defaults.
    clickButton(m.child("checkBox_save_logs"));
    // One file name for the save dialog and the same one for the load dialog that follows.
    dialogs.fileNames << path << path;
    m.child<QAction>("actionSave")->trigger();
    QCOMPARE(m.controller->getLastSaveSettingsPath(), m_dir.path());
    // Restoring the defaults unchecks the box, so only a working load can check it again.
    m.child<QAction>("actionRestore_Default")->trigger();
    QVERIFY(!m.child<QCheckBox>("checkBox_save_logs")->isChecked());
    m.child<QAction>("actionLoad")->trigger();
    QVERIFY(m.child<QCheckBox>("checkBox_save_logs")->isChecked());
    QCOMPARE(m.controller->getLastLoadSettingsPath(), m_dir.path());
    m.close();
}

void TestViewImageStitching::unsavedSettingsFileIsShown_data() { writefaults::addRows(); }

// A settings file the disk refuses: the window says which file and why, and
// an earlier file of that name stays.
void TestViewImageStitching::unsavedSettingsFileIsShown()
{
    QFETCH(QString, fault);
    QTemporaryDir folder;
    // An empty path means this machine cannot produce the fault, and the row is skipped.
    const QString path = writefaults::target(fault, folder.path(), "velorix-window.ini");
    if (path.isEmpty())
        QSKIP("this machine cannot make the fault");
    ScriptedUserDialogs dialogs;
    Module m = openModule();
    dialogs.fileNames << path;
    {
        // The size limit lasts only to the end of this block, so it applies to the save and
        // nothing after it.
        writefaults::FileSizeLimit limit(stitchfix::kSettingsRoomBytes);
        QVERIFY(limit.isActive());
        m.child<QAction>("actionSave")->trigger();
    }
    // The save dialog and the warning about the file are the only two calls.
    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(dialogs.calls.last().kind, QString("warning"));
    QCOMPARE(dialogs.calls.last().title, QString("Save Settings File"));
    QCOMPARE(dialogs.calls.last().text,
             "The file \"" + path + "\" could not be written: " + writefaults::reason(fault));
    QString problem;
    // Checks that a file already at that path has not been changed by the failed save.
    QVERIFY2(writefaults::leftAsItWas(fault, path, &problem), qPrintable(problem));
    m.close();
}

void TestViewImageStitching::layoutRestoredOnlyForTheSameVersion()
{
    Module m = openModule();
    // Closing stores this size together with the application version.
    m.window->resize(900, 500);
    m.close();
    QSettings layout(vx::kOrganisation, "Velorix-ImageStitching");
    QCOMPARE(layout.value("lastSavedAppVersion").toString(), ApplicationIdentity::getVersion());
    Module same = openModule();
    QCOMPARE(same.window->size(), QSize(900, 500));
    same.close();
    // The temporary QSettings writes the changed version when it is destroyed at the end of the
    // statement, before the next window reads it.
    QSettings(vx::kOrganisation, "Velorix-ImageStitching").setValue("lastSavedAppVersion", "Version 0.0.1");
    Module other = openModule();
    // A stored layout from another version is ignored, so the window opens at its default size.
    QCOMPARE(other.window->size(), QSize(1169, 546));
    other.close();
}

void TestViewImageStitching::fewerScreensThanStoredRecentres()
{
    // Offscreen has one screen; a stored count of two stands for a screen
    // that has gone since.
    Module m = openModule();
    // Closing stores this position together with the current screen count of one.
    m.window->move(0, 0);
    m.close();
    QSettings(vx::kOrganisation, "Velorix-ImageStitching").setValue("lastSavedScreenCount", 2);
    Module again = openModule();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A stored count higher than the present one makes the window open centred on the primary
    // screen, within one pixel for rounding of integer centres.
    QVERIFY(qAbs(again.window->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(again.window->geometry().center().y() - screen.center().y()) <= 1);
    again.close();
}

void TestViewImageStitching::clickedItemShowsPictureAndPath()
{
    // A grey JPEG: one channel once read unchanged.
    cv::Mat grey;
    cv::cvtColor(stitchfix::view(m_scene, stitchfix::shift(0, 0), {60, 40}), grey, cv::COLOR_BGR2GRAY);
    const QString path = stitchfix::write(m_dir.path(), "grey.jpg", grey);
    Module m = openModule();
    m.controller->addImages({path});
    QListWidget *list = m.list();
    // The centre of the first item's rectangle, in viewport coordinates, is where the click lands.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    QCOMPARE(m.window->statusBar()->currentMessage(), path);
    // The picture is shown with its single channel rather than converted to three.
    QCOMPARE(shownImage(m).channels(), 1);
    const auto items = m.controller->getGraphicsScene()->items();
    // The scene holds exactly one pixmap item, at the picture's own size of 60 x 40.
    QCOMPARE(items.size(), 1);
    const QPixmap pixmap = qgraphicsitem_cast<QGraphicsPixmapItem *>(items.first())->pixmap();
    QCOMPARE(pixmap.size(), QSize(60, 40));

    // A damaged picture is not shown, and the status bar says why.
    const QString broken = m_dir.filePath("broken.jpg");
    QVERIFY(damaged::write(broken, stitchfix::view(m_scene, stitchfix::shift(0, 0), {320, 240}), "cut in half"));
    m.controller->addImages({broken});
    // Item 1 is the damaged picture added just above.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    const QString message = m.window->statusBar()->currentMessage();
    QVERIFY2(message.startsWith(broken + ": The picture is damaged: "), qPrintable(message));
    // After the damaged picture is clicked, nothing is shown, not even the grey picture clicked
    // before it.
    QVERIFY(shownImage(m).empty());
    m.close();
}

void TestViewImageStitching::eachLaunchIsIndependentAndCloseDeletesIt()
{
    // Two launches get two controllers and, thanks to the "seen" mark in openModule, two different
    // windows.
    Module first = openModule();
    Module second = openModule();
    QVERIFY(first.controller && second.controller && first.controller != second.controller);
    QVERIFY(first.window != second.window);
    // Closing the first window deletes its controller and window while the second launch stays
    // alive.
    first.close();
    QVERIFY(!first.controller);
    QVERIFY(!first.window);
    QVERIFY(second.controller);
    second.close();
    QVERIFY(!second.controller);
}

// Registers the test class with the shared test main.
VX_REGISTER_TEST(TestViewImageStitching)
#include "tst_viewimagestitching.moc"
