// The vectorizer window driven through its widgets: the form's parts and
// tool tips, parameter rows in both directions, the spline rows shown only
// for Mode 2, runs from browse, button and action with the dock disabled
// meanwhile, a run that leaves the window live, the online help, the stored
// layout and the close, also during a run.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <csignal>

#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "VectorizerTestSupport.h"
#include "settings/AppSettings.h"
#include "drawing/ViewGraphicsViewVX.h"
#include "io/ApplicationIdentity.h"
#include "modules/vectorizer/ControllerImageVectorizer.h"
#include "modules/vectorizer/ModelImageVectorizer.h"
#include "modules/vectorizer/ViewImageVectorizer.h"

// Drives the vectorizer window the way a user would, through its widgets, actions and dialogs, and
// checks the model, the tracer calls and the stored settings that follow. Each test starts from a
// cleared settings store and a fresh temporary directory, with a vxtest::FakeTracer set up under
// its "app" path before open() builds a ControllerImageVectorizer on that same path. open() then
// finds the window the controller showed among the top-level widgets, and tests reach its parts by
// object name through widget(). cleanup() closes any window still shown and requires the QPointer
// to the controller to have gone null, so each test must end with the controller deleted by a
// close. The metatype declaration lets numberRows_data carry a model reader in a data column.
Q_DECLARE_METATYPE(std::function<int(ModelImageVectorizer *)>)

namespace {

// The nine widgets of the three spline rows, three per row in label, slider, spin box order;
// toolTips_data slices it with mid(0, 3), mid(3, 3) and mid(6, 3), so that order must hold.
const QStringList kSplineRowWidgets{"labelCornerThreshold",       "horizontalSliderCornerThreshold",
                                    "spinBoxCornerThreshold",     "labelSegmentLength",
                                    "horizontalSliderSegmentLength", "doubleSpinBoxSegmentLength",
                                    "labelSpliceThreshold",       "horizontalSliderSpliceThreshold",
                                    "spinBoxSpliceThreshold"};

// Compared with the status bar's currentMessage(): the first is shown while a run is going, the
// second once it has ended.
const QString kStarted = "Vectorization of the image has been started. Please wait ...";
const QString kComplete = "The vectorization of the image is complete.";

// Signal 0 sends nothing and only reports whether the process exists, so a return of 0 means
// alive; a pid of 0 or below is refused first because kill() would then address a process group
// rather than one process.
bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Counts over every event the filter sees; the test installs it on a single viewport only.
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a Paint event and 0 for any other type.
        paints += event->type() == QEvent::Paint;
        // Returning false lets every event, paints included, still reach the widget.
        return false;
    }
};

// Returns the first visible ViewImageVectorizer among the top-level widgets, or null when none is
// shown; both open() and cleanup() use it, so a hidden window is never picked.
ViewImageVectorizer *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<ViewImageVectorizer *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

// Receives the URLs the window opens instead of a browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open(), in call order, repeats kept.
    QList<QUrl> urls;
public slots:
    // Named "open" because setUrlHandler is given that method name; it is called for each https
    // URL while the handler is registered.
    void open(const QUrl &url) { urls << url; }
};

class TestViewImageVectorizer : public QObject {
    Q_OBJECT

private:
    // Replaced in init() for each test, so the picture and the tracer's "app" directory are
    // written to a fresh place every time.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created under path("app"), the path later given to the controller; tests set its answer,
    // read its calls and last pid, and release it.
    std::unique_ptr<vxtest::FakeTracer> m_tracer;
    // A QPointer goes null when the controller is deleted, which is how cleanup() and the close
    // tests see that closing ended the module.
    QPointer<ControllerImageVectorizer> m_controller;
    // Not guarded: set by open() and reset in cleanup(), so after a close it must not be used
    // until open() runs again.
    ViewImageVectorizer *m_window = nullptr;

    // Only valid after init() has made the directory.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A wrong name or type gives null; the warning names the widget before the caller uses the
    // pointer.
    template <typename T> T *widget(const QString &name) const
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qWarning() << "no widget" << name;
        return w;
    }
    // Needs a live controller from open().
    ModelImageVectorizer *model() const { return m_controller->getModel(); }
    // Creates the controller without a parent; the window it shows is looked up afterwards, not
    // returned. A failing QVERIFY here returns from this helper only, but the test is still marked
    // failed.
    void open()
    {
        m_controller = new ControllerImageVectorizer(nullptr, path("app"));
        m_window = shownWindow();
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    QString picture()
    {
        // cv::Mat takes rows then columns, so the image is 40 wide and 30 high, white, with a
        // filled black 15 by 12 block whose top-left corner is at (10, 8).
        cv::Mat image(30, 40, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::rectangle(image, cv::Rect(10, 8, 15, 12), cv::Scalar(0, 0, 0), cv::FILLED);
        // Returns an empty string when the picture could not be written.
        return vxtest::writePicture(path("part.png"), image) ? path("part.png") : QString();
    }

private slots:
    // Stored layout, version and parameter values never carry over from the test before.
    void init()
    {
        vxtest::clearSettingsStore();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Made before any open() creates the controller on the same path.
        m_tracer = std::make_unique<vxtest::FakeTracer>(path("app"));
    }
    void cleanup()
    {
        // Closes whatever window is still shown, including one a test left open.
        if (ViewImageVectorizer *window = shownWindow())
            window->close();
        // Fails any test whose close did not delete the controller.
        QVERIFY(!m_controller);
        m_window = nullptr;
    }

    void formParts()
    {
        open();
        // The first size, since init() cleared any stored layout.
        QCOMPARE(m_window->windowTitle(), QString("Velorix - Image Vectorizer"));
        QCOMPARE(m_window->objectName(), QString("ViewImageVectorizer"));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(m_window->size(), QSize(1000, 800));

        const QList<QPair<QString, QString>> actions{{"actionBrowse_Image", "Browse Image"},
                                                     {"actionSave_SVG", "Save SVG"},
                                                     {"actionStart_Generating_SVG", "Start Generating SVG"},
                                                     {"action_Online_Instruction", "&Online Instruction"}};
        // Each action must exist, have the exact text, ampersand mnemonic included, and carry an
        // icon.
        for (const auto &a : actions) {
            QAction *action = m_window->findChild<QAction *>(a.first);
            QVERIFY2(action, qPrintable(a.first));
            QCOMPARE(action->text(), a.second);
            QVERIFY(!action->icon().isNull());
        }
        QCOMPARE(widget<QMenu>("menuEdit")->title(), QString("&Edit"));
        QCOMPARE(widget<QMenu>("menuHow_To")->title(), QString("&How-To"));
        for (const char *name : {"toolBarEdit", "toolBarView", "toolBarHowTo"})
            QCOMPARE(widget<QToolBar>(name)->windowTitle(), QString("toolBar"));

        // The view's actions, in the View menu and its tool bar (its list
        // holds one separator twice, which a widget shows once).
        auto *view = m_window->findChild<ViewGraphicsViewVX *>();
        QVERIFY(view);
        // Compared as sets so order and the repeated separator do not matter; building a QSet
        // drops the duplicate just as the widgets show it once.
        const QList<QAction *> actionList = view->getActions();
        const auto viewActions = QSet<QAction *>(actionList.begin(), actionList.end());
        const auto menuActions = widget<QMenu>("menuView")->actions();
        const auto toolBarActions = widget<QToolBar>("toolBarView")->actions();
        QCOMPARE(QSet<QAction *>(menuActions.begin(), menuActions.end()), viewActions);
        QCOMPARE(QSet<QAction *>(toolBarActions.begin(), toolBarActions.end()), viewActions);

        auto *dock = widget<QDockWidget>("dockWidgetImageVectorizer");
        QCOMPARE(dock->windowTitle(), QString("Image Vectorizer"));
        // The user cannot close the dock.
        QVERIFY(!(dock->features() & QDockWidget::DockWidgetClosable));
        QCOMPARE(m_window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        QCOMPARE(widget<QAbstractButton>("pushButtonBrowseImage")->text(), QString(" Browse Image"));
        QCOMPARE(widget<QAbstractButton>("pushButtonSaveSvg")->text(), QString(" Save SVG"));
        QCOMPARE(widget<QAbstractButton>("pushButtonGenerateSVG")->text(), QString(" Generate SVG"));
        // Of the two save buttons only pushButtonSaveSvg is shown.
        QVERIFY(!widget<QWidget>("pushButtonSaveSVGFromQT")->isVisible());
        QVERIFY(widget<QWidget>("pushButtonSaveSvg")->isVisible());
    }

    // At the window's first size the parameter rows show whole, their spin
    // boxes included, in both languages.
    void everyControlShowsWhole_data()
    {
        // Each row runs the same check under one language code.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("German") << "de";
    }
    void everyControlShowsWhole()
    {
        QFETCH(QString, language);
        // Created before open() and kept to the end of the test, so the window is built while it
        // is in place.
        vxtest::WindowLanguage texts(language);
        open();
        QCOMPARE(m_window->size(), QSize(1000, 800));
        // The corner spin box belongs to the spline-only rows, so this also requires the window to
        // open in Mode 2.
        QVERIFY(widget<QWidget>("spinBoxCornerThreshold")->isVisible());
        const QStringList faults = vxtest::layoutFaults(m_window);
        // A non-empty list fails the test with its entries, one per line, as the message.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    void toolTips_data()
    {
        // Each row names the widgets that must share one tip: a row's label, slider and spin box,
        // or a single radio button.
        QTest::addColumn<QStringList>("widgets");
        QTest::addColumn<QString>("tip");
        QTest::newRow("speckle") << QStringList{"label_2", "horizontalSliderFilterSpeckle", "spinBoxFilterSpeckle"}
                                 << "Discard patches smaller than X px in size";
        QTest::newRow("precision") << QStringList{"label_3", "horizontalSliderColorPrecision", "spinBoxColorPrecision"}
                                   << "Number of significant bits to use in a RGB channel";
        QTest::newRow("gradient") << QStringList{"label_4", "horizontalSliderGradientStep", "spinBoxGradientStep"}
                                  << "Color difference between gradient layers";
        // The spline rows are taken from kSplineRowWidgets three at a time.
        QTest::newRow("corner") << QStringList(kSplineRowWidgets.mid(0, 3))
                                << "Minimum momentary angle (in degrees) to be considered a corner (to be kept after smoothing)";
        QTest::newRow("segment") << QStringList(kSplineRowWidgets.mid(3, 3))
                                 << "Perform iterative subdivide smooth until all segments are shorter than this length";
        QTest::newRow("splice") << QStringList(kSplineRowWidgets.mid(6, 3))
                                << "Minimum angle displacement (in degrees) to be considered a cutting point between curves";
        QTest::newRow("bw") << QStringList{"radioButtonClusteringBlackNWhite"} << "Black and white, binary image";
        QTest::newRow("color") << QStringList{"radioButtonClusteringColor"} << "True color image";
        QTest::newRow("cutout") << QStringList{"radioButtonCutout"} << "Shapes disjoint with others";
        QTest::newRow("stacked") << QStringList{"radioButtonStacked"} << "Stack shapes on top of another";
        QTest::newRow("pixel") << QStringList{"radioButtonPixel"} << "Exact cluster boundary";
        QTest::newRow("polygon") << QStringList{"radioButtonPolygon"} << "Simplify to polygon";
        QTest::newRow("spline") << QStringList{"radioButtonSpline"} << "Smooth and curve-fit";
    }
    void toolTips()
    {
        QFETCH(QStringList, widgets);
        QFETCH(QString, tip);
        open();
        for (const QString &name : widgets)
            QCOMPARE(widget<QWidget>(name)->toolTip(), tip);
    }

    void radioButtonsSetTheModel()
    {
        open();
        // click() emits the button's signals as a user's click would, so the model is set through
        // the window's own wiring.
        widget<QRadioButton>("radioButtonClusteringBlackNWhite")->click();
        QCOMPARE(model()->getColorMode(), false);
        widget<QRadioButton>("radioButtonClusteringColor")->click();
        QCOMPARE(model()->getColorMode(), true);
        widget<QRadioButton>("radioButtonCutout")->click();
        QCOMPARE(model()->getHierarchicalClustering(), false);
        // After the Cutout click Stacked must be off, so the clustering pair acts as exclusive
        // choices.
        QVERIFY(!widget<QRadioButton>("radioButtonStacked")->isChecked());
        widget<QRadioButton>("radioButtonStacked")->click();
        QCOMPARE(model()->getHierarchicalClustering(), true);
        // Model to widgets.
        m_controller->setColorMode(false);
        QVERIFY(widget<QRadioButton>("radioButtonClusteringBlackNWhite")->isChecked());
        m_controller->setHierarchicalClustering(false);
        QVERIFY(widget<QRadioButton>("radioButtonCutout")->isChecked());
    }

    void modeShowsSplineRowsOnlyForSpline_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::newRow("pixel") << "radioButtonPixel" << 0;
        QTest::newRow("polygon") << "radioButtonPolygon" << 1;
        QTest::newRow("spline") << "radioButtonSpline" << 2;
    }
    void modeShowsSplineRowsOnlyForSpline()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        open();
        // Because the rows are visible on opening, Spline alone would change nothing; the Pixel
        // click hides them first.
        if (mode == 2)
            widget<QRadioButton>("radioButtonPixel")->click(); // from hidden back to shown
        widget<QRadioButton>(button)->click();
        QCOMPARE(model()->getMode(), mode);
        QVERIFY(widget<QRadioButton>(button)->isChecked());
        // Each of the nine spline widgets is visible exactly when the mode is 2.
        for (const QString &name : kSplineRowWidgets)
            QCOMPARE(widget<QWidget>(name)->isVisible(), mode == 2);
    }

    // Both widgets of a row set the model; the model then moves both.
    void numberRows_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("spinBox");
        QTest::addColumn<std::function<int(ModelImageVectorizer *)>>("read");
        QTest::addColumn<int>("value");
        using Read = std::function<int(ModelImageVectorizer *)>;
        QTest::newRow("speckle") << "horizontalSliderFilterSpeckle" << "spinBoxFilterSpeckle"
                                 << Read([](ModelImageVectorizer *m) { return m->getFilterSpeckle(); }) << 9;
        QTest::newRow("precision") << "horizontalSliderColorPrecision" << "spinBoxColorPrecision"
                                   << Read([](ModelImageVectorizer *m) { return m->getColorPrecision(); }) << 3;
        QTest::newRow("gradient") << "horizontalSliderGradientStep" << "spinBoxGradientStep"
                                  << Read([](ModelImageVectorizer *m) { return m->getGradientStep(); }) << 100;
        QTest::newRow("corner") << "horizontalSliderCornerThreshold" << "spinBoxCornerThreshold"
                                << Read([](ModelImageVectorizer *m) { return m->getCornerThreshold(); }) << 170;
        QTest::newRow("splice") << "horizontalSliderSpliceThreshold" << "spinBoxSpliceThreshold"
                                << Read([](ModelImageVectorizer *m) { return m->getSpliceThreshold(); }) << 0;
    }
    void numberRows()
    {
        QFETCH(QString, slider);
        QFETCH(QString, spinBox);
        QFETCH(std::function<int(ModelImageVectorizer *)>, read);
        QFETCH(int, value);
        open();
        // Slider first: the model must take the value and pass it on to the spin box.
        widget<QSlider>(slider)->setValue(value);
        QCOMPARE(read(model()), value);
        QCOMPARE(widget<QSpinBox>(spinBox)->value(), value);
        // Then the spin box with a different value, so a change is visible: value - 1, or 1 when
        // value is 0; for example 170 becomes 169 and 0 becomes 1.
        widget<QSpinBox>(spinBox)->setValue(value == 0 ? 1 : value - 1);
        QCOMPARE(read(model()), value == 0 ? 1 : value - 1);
        QCOMPARE(widget<QSlider>(slider)->value(), value == 0 ? 1 : value - 1);
    }

    void segmentLengthInTenths()
    {
        open();
        auto *slider = widget<QSlider>("horizontalSliderSegmentLength");
        auto *spin = widget<QDoubleSpinBox>("doubleSpinBoxSegmentLength");
        // The slider counts tenths: 42 on it becomes 4.2 in the model and in the spin box.
        slider->setValue(42);
        QCOMPARE(model()->getSegmentLength(), 4.2f);
        QCOMPARE(spin->value(), 4.2);
        // 4.25 lies between slider steps; the model keeps it as is and the slider shows 42.
        spin->setValue(4.25);
        QCOMPARE(model()->getSegmentLength(), 4.25f);
        QCOMPARE(slider->value(), 42);
        // Every tenth comes back to the slider unchanged.
        for (int tenths = 35; tenths <= 100; ++tenths) {
            slider->setValue(tenths);
            m_controller->setSegmentLength(model()->getSegmentLength()); // publish once more
            QCOMPARE(slider->value(), tenths);
        }
    }

    // A stored precision of 0 is kept by the model and passed on, while the
    // widgets, which start at 1, show 1.
    void storedColorPrecisionZero()
    {
        // Written to the module's store before open(), so the controller starts with 0.
        QSettings(vx::kOrganisation, "ImageVectorizerModule").setValue("ImageVectorizerSettings/setColorPrecision", 0);
        open();
        QCOMPARE(widget<QSlider>("horizontalSliderColorPrecision")->value(), 1);
        QCOMPARE(widget<QSpinBox>("spinBoxColorPrecision")->value(), 1);
        QCOMPARE(model()->getColorPrecision(), 0);
        // Setting the path on the model directly skips the browse dialog.
        model()->setImagePath(picture());
        QTest::mouseClick(widget<QAbstractButton>("pushButtonGenerateSVG"), Qt::LeftButton);
        // The run is asynchronous, so the test waits up to 30 seconds for the controller to report
        // it has stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRunning(), 30000);
        const auto calls = m_tracer->calls();
        QCOMPARE(calls.size(), 1);
        // The value is the argument right after the flag; if the flag were missing, indexOf gives
        // -1 and value(0) reads the first argument instead.
        const int at = calls[0].arguments.indexOf("--color_precision");
        QCOMPARE(calls[0].arguments.value(at + 1), QString("0"));
    }

    void browseStartsOneRun_data()
    {
        QTest::addColumn<bool>("useAction");
        QTest::addColumn<bool>("accept");
        QTest::newRow("button, cancelled") << false << false;
        QTest::newRow("button, chosen") << false << true;
        QTest::newRow("action, cancelled") << true << false;
        QTest::newRow("action, chosen") << true << true;
    }
    void browseStartsOneRun()
    {
        QFETCH(bool, useAction);
        QFETCH(bool, accept);
        // With no file name queued the browse gets none, which the rows call cancelled.
        vxtest::RecordingDialogs dialogs;
        open();
        if (accept)
            dialogs.fileNames << picture();
        auto *dock = widget<QDockWidget>("dockWidgetImageVectorizer");
        QList<bool> dockEnabled; // at each status text
        // Records the dock's state each time the controller publishes a status text, so the order
        // of disabling and messages is captured.
        const auto subscription = m_controller->getObservableStatusText().subscribe(
            [&dockEnabled, dock](const QString &) { dockEnabled << dock->isEnabled(); });
        // Drops any entries recorded while subscribing, so only texts from the browse are counted.
        dockEnabled.clear();

        if (useAction)
            m_window->findChild<QAction *>("actionBrowse_Image")->trigger();
        else
            QTest::mouseClick(widget<QAbstractButton>("pushButtonBrowseImage"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRunning(), 30000);
        // Unsubscribed before the checks, since the callback holds references to locals of this
        // test.
        subscription.unsubscribe();

        QCOMPARE(m_tracer->calls().size(), accept ? 1 : 0);
        // A chosen image gives two status texts, both while the dock is disabled; it is enabled
        // again only after them. A cancelled browse publishes none.
        QCOMPARE(dockEnabled, accept ? (QList<bool>{false, false}) : QList<bool>{});
        QVERIFY(dock->isEnabled());
        // Only the file name is shown, not the full path.
        QCOMPARE(widget<QLabel>("labelInputImageName")->text(), accept ? QString("part.png") : QString());
        if (accept) {
            QCOMPARE(m_window->statusBar()->currentMessage(), kComplete);
            // The finished run leaves one item in the scene.
            QCOMPARE(m_controller->getGraphicsScene()->items().size(), 1);
        }
    }

    void generateButtonAndStartActionRun()
    {
        open();
        model()->setImagePath(picture());
        QTest::mouseClick(widget<QAbstractButton>("pushButtonGenerateSVG"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRunning(), 30000);
        // One tracer call per finished run; the action then starts a second run on the same
        // picture.
        QCOMPARE(m_tracer->calls().size(), 1);
        m_window->findChild<QAction *>("actionStart_Generating_SVG")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRunning(), 30000);
        QCOMPARE(m_tracer->calls().size(), 2);
        QVERIFY(widget<QDockWidget>("dockWidgetImageVectorizer")->isEnabled());
    }

    void saveButtonAndActionSave()
    {
        vxtest::RecordingDialogs dialogs;
        open();
        // Nothing has been generated, so each way of saving ends in a warning.
        QTest::mouseClick(widget<QAbstractButton>("pushButtonSaveSvg"), Qt::LeftButton);
        m_window->findChild<QAction *>("actionSave_SVG")->trigger();
        QCOMPARE(dialogs.kinds(), (QStringList{"warning", "warning"}));
        QCOMPARE(dialogs.calls[0].text, QString("There is nothing to be saved!"));
    }

    // The tracer runs in the background: the window keeps painting and
    // shows the busy bar; the dock and the run's actions stay off, and a
    // second start is not taken, until the run has ended.
    void runKeepsTheWindowLive()
    {
        // The run stays going until release() below.
        m_tracer->setAnswer("wait");
        open();
        model()->setImagePath(picture());
        auto *dock = widget<QDockWidget>("dockWidgetImageVectorizer");
        auto *busy = widget<QProgressBar>("progressBarTracer");
        QVERIFY(busy);
        // The busy bar is hidden until a run starts.
        QVERIFY(!busy->isVisible());
        const QList<QAction *> runActions{m_window->findChild<QAction *>("actionBrowse_Image"),
                                          m_window->findChild<QAction *>("actionStart_Generating_SVG"),
                                          m_window->findChild<QAction *>("actionSave_SVG")};
        const auto enabled = [&runActions] {
            QList<bool> states;
            for (QAction *action : runActions)
                states << action->isEnabled();
            return states;
        };

        QTest::mouseClick(widget<QAbstractButton>("pushButtonGenerateSVG"), Qt::LeftButton);
        // Already true when the click returns, before the tracer has been called, so the disabled
        // state is checked without waiting.
        QVERIFY(m_controller->isRunning());
        QVERIFY(!dock->isEnabled());
        QVERIFY(busy->isVisible());
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
        QCOMPARE(m_window->statusBar()->currentMessage(), kStarted);
        // The tracer call is recorded later, from the background run.
        QTRY_COMPARE_WITH_TIMEOUT(m_tracer->calls().size(), 1, 30000);

        // A paint reaching the viewport while the tracer still waits shows the event loop is not
        // blocked by the run.
        PaintCounter counter;
        QWidget *viewport = m_window->findChild<ViewGraphicsViewVX *>()->viewport();
        viewport->installEventFilter(&counter);
        viewport->update();
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, 30000);
        // Removed before counter, a local, goes out of scope.
        viewport->removeEventFilter(&counter);
        // Calls the click slot by name, around the disabled button, so the run's own refusal of a
        // second start is tested; the tracer still has one call after release.
        QVERIFY(QMetaObject::invokeMethod(m_window, "on_pushButtonGenerateSVG_clicked"));
        QVERIFY(m_controller->isRunning());

        m_tracer->release();
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isRunning(), 30000);
        QCOMPARE(m_tracer->calls().size(), 1);
        QCOMPARE(m_window->statusBar()->currentMessage(), kComplete);
        QVERIFY(dock->isEnabled());
        QVERIFY(!busy->isVisible());
        // All three run actions come back on.
        QCOMPARE(enabled(), (QList<bool>{true, true, true}));
        QCOMPARE(m_controller->getGraphicsScene()->items().size(), 1);
    }

    // Closing during a run ends the module as any close does: the tracer is
    // stopped with it.
    void closeDuringARunStopsTheTracer()
    {
        // The tracer is left running with this answer, so only the close can end it.
        m_tracer->setAnswer("hang");
        open();
        model()->setImagePath(picture());
        QTest::mouseClick(widget<QAbstractButton>("pushButtonGenerateSVG"), Qt::LeftButton);
        // Waits until the tracer process exists, so the close happens mid-run.
        QTRY_VERIFY_WITH_TIMEOUT(processAlive(m_tracer->lastPid()), 30000);
        const qint64 pid = m_tracer->lastPid();
        // close() returns true, so the window accepts the close despite the run.
        QVERIFY(m_window->close());
        QVERIFY(!m_controller);
        QVERIFY(!shownWindow());
        // Checked right after close() returns, so the tracer must be ended within the close.
        QVERIFY(!processAlive(pid));
    }

    void onlineInstructionOpensTheHelpPage()
    {
        UrlRecorder recorder;
        // Sends https URLs to the recorder instead of a browser; it is unset before the checks so
        // the handler never outlives recorder.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        open();
        m_window->findChild<QAction *>("action_Online_Instruction")->trigger();
        QDesktopServices::unsetUrlHandler("https");
        // Exactly one URL, the one the class itself publishes.
        QCOMPARE(recorder.urls, QList<QUrl>{ViewImageVectorizer::getOnlineInstructionUrl()});
        QCOMPARE(recorder.urls.first().scheme(), QString("https"));
        QCOMPARE(m_window->statusBar()->currentMessage(),
                 "Your browser will now take you to the website: \n" + recorder.urls.first().toString() +
                     " Please read all notes first and then follow the instructions!");
    }

    void closeEndsTheModuleAndKeepsTheLayout()
    {
        open();
        // Guarded so its deletion along with the window can be checked.
        QPointer<ViewGraphicsViewVX> view = m_window->findChild<ViewGraphicsViewVX *>();
        // Resized so the stored layout differs from the first size.
        m_window->resize(900, 700);
        QVERIFY(m_window->close());
        QVERIFY(!m_controller);
        QVERIFY(!view);
        // The window's layout goes to a separate store from the module's parameters.
        QSettings settings(vx::kOrganisation, "Velorix-ImageVectorizer");
        QCOMPARE(settings.value("lastSavedAppVersion").toString(), ApplicationIdentity::getVersion());
        // The screen count is stored with it; fewerScreensCentreTheWindow relies on it being read
        // back.
        QCOMPARE(settings.value("lastSavedScreenCount").toInt(), QGuiApplication::screens().size());
        QVERIFY(!settings.value("lastViewLayoutGeometry").toByteArray().isEmpty());
        QVERIFY(!settings.value("lastViewLayoutWindowState").toByteArray().isEmpty());
    }

    void layoutRestoredOnlyForTheSameVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QSize>("size");
        QTest::newRow("same version") << ApplicationIdentity::getVersion() << QSize(900, 700);
        // A different stored version makes the window ignore the saved layout and open at 1000 by
        // 800; the same version restores 900 by 700.
        QTest::newRow("other version") << "Version 0.0.1" << QSize(1000, 800);
    }
    void layoutRestoredOnlyForTheSameVersion()
    {
        QFETCH(QString, version);
        QFETCH(QSize, size);
        open();
        m_window->resize(900, 700);
        QVERIFY(m_window->close());
        // Overwritten after the close has saved, so the second open sees this version next to the
        // saved geometry.
        QSettings(vx::kOrganisation, "Velorix-ImageVectorizer").setValue("lastSavedAppVersion", version);
        open();
        QCOMPARE(m_window->size(), size);
    }

    void fewerScreensCentreTheWindow()
    {
        // A stored count of 5, more than the screens the test expects to have, must make the
        // window open centred on the primary screen.
        QSettings(vx::kOrganisation, "Velorix-ImageVectorizer").setValue("lastSavedScreenCount", 5);
        open();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window system may nudge it by its frame.
        const QPoint offset = m_window->geometry().center() - screen.center();
        // Allows up to 4 pixels of x plus y offset from the screen centre; the offset is printed
        // on failure.
        QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
    }
};

VX_REGISTER_TEST(TestViewImageVectorizer)
#include "tst_viewimagevectorizer.moc"
