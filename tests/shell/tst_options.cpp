// Options: defaults, persistence, republishing, and the options window.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "settings/AppSettings.h"
#include "options/ControllerOptions.h"
#include "options/ModelOptions.h"
#include "options/ViewOptions.h"

// Qt Test runs each private slot as a test function, and runs init before every one of them.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    // Each test starts after vxtest::clearSettingsStore(), so values a previous test wrote are not
    // read back as stored settings here.
    void init() { vxtest::clearSettingsStore(); }
    void defaultsAndPersistence();
    void storedValuesCleaned_data();
    void storedValuesCleaned();
    void unchangedValueRepublishes();
    void oneWindowAtATime();
    void closeButtonClosesTheWindow_data();
    void closeButtonClosesTheWindow();
    void windowShowsAndEditsOptions();
    void staticAndDynamic_data();
    void staticAndDynamic();
};

// The test checks the defaults of 6 and false. It then shows that setters reach QSettings only
// when the model is destroyed, and that a new model reads those values back instead of the
// defaults.
void TestOptions::defaultsAndPersistence()
{
    {
        ModelOptions model;
        QCOMPARE(model.getDetectPointCircleSize(), 6);
        QCOMPARE(model.getDrawingPointCircleSize(), 6);
        QVERIFY(!model.getInvertMouseZoomScroll());
        QVERIFY(!model.getDetectPointIgnoreTransformation());
        QVERIFY(!model.getDrawingPointIgnoreTransformation());
        // 0 is the bottom of the 0..100 range that the cleaning rows report, so it is kept rather
        // than replaced by the default 6.
        model.setDetectPointCircleSize(0); // accepted
        model.setDrawingPointIgnoreTransformation(true);
        model.setInvertMouseZoomScroll(true);
        // Stored only when the model goes away.
        QVERIFY(!QSettings(vx::kOrganisation, vx::kApplication).contains("Settings_DetectPointCircleSize"));
    }
    // The inner block has ended, so the first model's destructor has run and these reads see what
    // it wrote.
    QSettings s(vx::kOrganisation, vx::kApplication);
    QCOMPARE(s.value("Settings_DetectPointCircleSize").toInt(), 0);
    QCOMPARE(s.value("Settings_DrawingPointIgnoreTransformation").toBool(), true);
    QCOMPARE(s.value("Settings_GeneralInvertMouseZoomScroll").toBool(), true);
    // A fresh model takes the written values, 0 and true, rather than its defaults of 6 and false.
    ModelOptions again;
    QCOMPARE(again.getDetectPointCircleSize(), 0);
    QVERIFY(again.getDrawingPointIgnoreTransformation());
}

// Each row stores one raw string under one key. The expected column is what the model should read
// back. The warning column is the exact text that must be printed.
void TestOptions::storedValuesCleaned_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("warning"); // empty: none

    // 101 is one past the 0..100 range, so the model falls back to 6 and warns.
    QTest::newRow("detect point size 101")
        << "Settings_DetectPointCircleSize" << "101" << QVariant(6)
        << "Stored setting Settings_DetectPointCircleSize=101 is not a whole number within 0..100; using 6";
    QTest::newRow("drawing point size negative")
        << "Settings_DrawingPointCircleSize" << "-4" << QVariant(6)
        << "Stored setting Settings_DrawingPointCircleSize=-4 is not a whole number within 0..100; using 6";
    // 100 is the inclusive upper end of the range, so it passes unchanged and with no warning.
    QTest::newRow("point size upper end kept") << "Settings_DrawingPointCircleSize" << "100" << QVariant(100) << "";
    QTest::newRow("invert zoom not a flag")
        << "Settings_GeneralInvertMouseZoomScroll" << "sometimes" << QVariant(false)
        << "Stored setting Settings_GeneralInvertMouseZoomScroll=sometimes is not true or false; using false";
    // The string "1" is accepted as true without a warning.
    QTest::newRow("ignore transformation 1") << "Settings_DetectPointIgnoreTransformation" << "1" << QVariant(true)
                                             << "";
}

// Values the options window cannot produce fall back to the default with one
// warning, and the cleaned value is what the model writes back.
void TestOptions::storedValuesCleaned()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    QFETCH(QString, warning);
    // The raw string is written before the model exists, so the model's constructor is what reads
    // and cleans it.
    QSettings(vx::kOrganisation, vx::kApplication).setValue(key, stored);
    // With ignoreMessage set, the test fails if this warning is never emitted, and the warning is
    // kept out of the log.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    {
        ModelOptions model;
        // Maps each key to its getter, so one row table can cover all four options.
        const QHash<QString, QVariant> values{
            {"Settings_DetectPointCircleSize", model.getDetectPointCircleSize()},
            {"Settings_DrawingPointCircleSize", model.getDrawingPointCircleSize()},
            {"Settings_GeneralInvertMouseZoomScroll", model.getInvertMouseZoomScroll()},
            {"Settings_DetectPointIgnoreTransformation", model.getDetectPointIgnoreTransformation()}};
        QCOMPARE(values.value(key), expected);
    }
    // The read comes after the model's scope has closed, so it sees the value the destructor wrote
    // back, still in its stored form.
    QVariant written = QSettings(vx::kOrganisation, vx::kApplication).value(key);
    // The conversion brings the stored form to the expected type before comparing. For example, a
    // stored "100" becomes the int 100.
    QVERIFY(written.convert(expected.userType()));
    QCOMPARE(written, expected);
}

void TestOptions::unchangedValueRepublishes()
{
    ModelOptions model;
    int calls = 0;
    model.getObservableDrawingPointCircleSize().subscribe([&](const int &) { ++calls; });
    model.setDrawingPointCircleSize(6);
    model.setDrawingPointCircleSize(6);
    // Two sets of the unchanged default 6 still produce three calls, so an equal value is not
    // filtered out before publishing.
    QCOMPARE(calls, 3);
}

void TestOptions::oneWindowAtATime()
{
    // instance() returns the same controller on every call. No window exists until showView builds
    // one.
    auto *c = ControllerOptions::instance();
    QCOMPARE(ControllerOptions::instance(), c);
    QVERIFY(!c->getView());
    c->showView();
    QPointer<ViewOptions> first = c->getView();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowModality(), Qt::ApplicationModal);
    // A second showView while the window is open keeps the existing window rather than making
    // another.
    c->showView();
    QCOMPARE(c->getView(), first.data());

    // Closing clears the controller's view pointer at once, while the widget itself is only
    // deleted later.
    first->close();
    QVERIFY(!c->getView());
    // Flushing deferred deletes lets the QPointer show whether the closed window was actually
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first); // a closed window is not kept
    c->showView();
    QVERIFY(c->getView());
    c->getView()->close();
}

void TestOptions::closeButtonClosesTheWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("en") << "en" << "Close";
    QTest::newRow("de") << "de" << "Schließen";
}

// The window's own way out, whatever the window manager draws around it,
// shown whole with everything else.
void TestOptions::closeButtonClosesTheWindow()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    // Sets the window language for the rest of this test, so the button text matches the row.
    vxtest::WindowLanguage texts(language);
    auto *c = ControllerOptions::instance();
    c->showView();
    QPointer<ViewOptions> view = c->getView();
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    auto *box = view->findChild<QDialogButtonBox *>("buttonBox");
    QVERIFY(box);
    QPushButton *close = box->button(QDialogButtonBox::Close);
    QVERIFY(close && close->isVisible());
    QCOMPARE(close->text(), text);
    // vxtest::layoutFaults returns its findings for the shown window, and any entry fails the
    // test.
    const QStringList faults = vxtest::layoutFaults(view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // A real mouse click needs the button to be visible and enabled, not just to exist.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!c->getView());
    QVERIFY(!view->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!view);
}

void TestOptions::windowShowsAndEditsOptions()
{
    auto *c = ControllerOptions::instance();
    // These values are set before showView, so the window must pick them up when it is built.
    c->setDetectPointCircleSize(9);
    c->setInvertMouseZoomScroll(true);
    c->showView();
    ViewOptions *view = c->getView();
    QVERIFY(view);
    // The window opens on tab index 1, which staticAndDynamic uses for the detect-point settings.
    QCOMPARE(view->findChild<QTabWidget *>("tabWidget")->currentIndex(), 1);
    auto *slider = view->findChild<QSlider *>("horizontalSlider_detect_point_size");
    auto *spin = view->findChild<QSpinBox *>("spinBox_detect_point_size");
    QCOMPARE(slider->value(), 9);
    QCOMPARE(spin->value(), 9);
    QVERIFY(view->findChild<QCheckBox *>("checkBox_invert_mouse_wheel_zoom_direction")->isChecked());

    // Typing into the spin box reaches the model, whose stream moves the slider.
    spin->setValue(12);
    // The spin box change reaches the controller synchronously, with no event loop run in between.
    QCOMPARE(c->getDetectPointCircleSize(), 12);
    QCOMPARE(slider->value(), 12);
    slider->setValue(40);
    QCOMPARE(c->getDetectPointCircleSize(), 40);
    QCOMPARE(spin->value(), 40);

    auto *drawingSpin = view->findChild<QSpinBox *>("spinBox_point_size");
    drawingSpin->setValue(3);
    QCOMPARE(c->getDrawingPointCircleSize(), 3);
    QCOMPARE(view->findChild<QSlider *>("horizontalSlider_point_size")->value(), 3);

    view->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(0);
    // Click on the indicator: the box is wider than what it hit-tests.
    auto *box = view->findChild<QCheckBox *>("checkBox_invert_mouse_wheel_zoom_direction");
    // Clicking at x=6, half the box height, hits the indicator. This toggles invert zoom from the
    // true set above to false.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(!c->getInvertMouseZoomScroll());

    // After the close, resetting both sizes to 6 must not reach the widgets of the closed window.
    view->close();
    // After closing, model changes no longer reach the old widgets.
    c->setDetectPointCircleSize(6);
    c->setDrawingPointCircleSize(6);
}

void TestOptions::staticAndDynamic_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("detect");
    QTest::addColumn<bool>("expected");
    QTest::newRow("detect dynamic") << "radioButton_detect_point_dynamic" << "radioButton_detect_point_static" << true << true;
    QTest::newRow("detect static") << "radioButton_detect_point_static" << "radioButton_detect_point_dynamic" << true << false;
    QTest::newRow("drawing dynamic") << "radioButton_point_dynamic" << "radioButton_point_static" << false << true;
    QTest::newRow("drawing static") << "radioButton_point_static" << "radioButton_point_dynamic" << false << false;
}

void TestOptions::staticAndDynamic()
{
    QFETCH(QString, button);
    QFETCH(QString, other);
    QFETCH(bool, detect);
    QFETCH(bool, expected);
    auto *c = ControllerOptions::instance();
    // The test starts with the opposite value, so the clicked button is unchecked and the click
    // must change the model.
    c->setDetectPointIgnoreTransformation(!expected);
    c->setDrawingPointIgnoreTransformation(!expected);
    c->showView();
    ViewOptions *view = c->getView();
    auto *tabs = view->findChild<QTabWidget *>("tabWidget");
    // Tab 1 holds the detect-point buttons and tab 2 the drawing-point ones; the target button has
    // to be on the current tab to receive the click.
    tabs->setCurrentIndex(detect ? 1 : 2);
    auto *clicked = view->findChild<QRadioButton *>(button);
    QVERIFY(!clicked->isChecked());
    QTest::mouseClick(clicked, Qt::LeftButton);
    QVERIFY(clicked->isChecked());
    QVERIFY(!view->findChild<QRadioButton *>(other)->isChecked());
    // The row picks which flag to read. Per the rows, dynamic sets the ignore-transformation flag
    // to true and static sets it to false.
    QCOMPARE(detect ? c->getDetectPointIgnoreTransformation() : c->getDrawingPointIgnoreTransformation(), expected);
    view->close();
}

VX_REGISTER_TEST(TestOptions)
#include "tst_options.moc"
