// Colour exchange dock on a real colour exchange operator: range edits from
// sliders and spin boxes, swatches and colour dialogs, the alpha controls
// and the preview while a slider is held.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <memory>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "docks/DockSupport.h"
#include "docks/DockWidgetOpRasToRasColorExchange.h"
#include "settings/AppSettings.h"
#include "pipeline/OpRasToRasColorExchange.h"

namespace {
// Counts every value the observable emits while the Counter lives; the subscription is kept in
// bag, and the count is reset after subscribing so a value delivered at once does not count.
template <typename T> struct Counter {
    int count = 0;
    vxdock::SubscriptionBag bag;
    explicit Counter(const rx::Observable<T> &observable)
    {
        bag << observable.subscribe([this](const T &) { ++count; });
        count = 0;
    }
};

// Also records the options each colour prompt was opened with.
class RecordingDialogs : public ScriptedUserDialogs {
public:
    // One entry per colour prompt in call order, appended before delegating, so cancelled prompts
    // are recorded too.
    QList<QColorDialog::ColorDialogOptions> options;
    QColor getColor(const QColor &initial, QWidget *parent, const QString &title,
                    QColorDialog::ColorDialogOptions opts) override
    {
        options << opts;
        return ScriptedUserDialogs::getColor(initial, parent, title, opts);
    }
};

using Vector = QVector<int>;
} // namespace

class TestColorExchangeDock : public QObject {
    Q_OBJECT

private:
    // Recreated for every test by init(); cleanup() destroys the dock before the operator it was
    // built on.
    std::unique_ptr<OpRasToRasColorExchange> op;
    std::unique_ptr<DockWidgetOpRasToRasColorExchange> dock;

    // qFatal aborts the run and names the missing widget, instead of a null dereference inside a
    // comparison.
    template <typename W> W *child(const QString &name) const
    {
        W *w = dock->findChild<W *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }

private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        op = std::make_unique<OpRasToRasColorExchange>(QStringLiteral("Color_1"));
        dock = std::make_unique<DockWidgetOpRasToRasColorExchange>(op.get());
    }
    void cleanup()
    {
        dock.reset();
        op.reset();
    }

    void form()
    {
        QCOMPARE(dock->objectName(), QStringLiteral("DockWidgetOpRasToRasColorExchange"));
        QCOMPARE(dock->windowTitle(), QStringLiteral("Color Exchange"));
        QCOMPARE(dock->toolTip(), QStringLiteral("Color Exchange Tab (Ctrl+5)"));
        QCOMPARE(dock->size(), QSize(400, 464));
        QCOMPARE(child<QLabel>("label_red")->toolTip(), QStringLiteral("Threshold for red color channel value"));
        QCOMPARE(child<QSlider>("horizontalSlider_color_range_red")->toolTip(),
                 QStringLiteral("Threshold for red color channel value."));
        QCOMPARE(child<QSlider>("horizontalSlider_color_range_alpha")->toolTip(),
                 QStringLiteral("Threshold for alpha channel value"));
        QCOMPARE(child<QSpinBox>("spinBox_color_range_alpha")->toolTip(),
                 QStringLiteral("Threshold for alpha channel value."));
        // Channels start at 4.
        QVERIFY(child<QSlider>("horizontalSlider_color_range_alpha")->isEnabled());
    }

    // From the range (B 10, G 20, R 0, A 5), one widget edit.
    void rangeEdit_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<Vector>("expected");
        // The vector order is B, G, R, A: red 30 lands at index 2 and blue 255 at index 0.
        QTest::newRow("red slider") << "red" << false << 30 << Vector{10, 20, 30, 5};
        QTest::newRow("green spin box") << "green" << true << 7 << Vector{10, 7, 0, 5};
        QTest::newRow("blue spin box") << "blue" << true << 255 << Vector{255, 20, 0, 5};
        QTest::newRow("alpha slider") << "alpha" << false << 99 << Vector{10, 20, 0, 99};
    }
    void rangeEdit()
    {
        QFETCH(QString, channel);
        QFETCH(bool, typed);
        QFETCH(int, value);
        QFETCH(Vector, expected);
        op->setColorRange({10, 20, 0, 5});
        auto *slider = child<QSlider>("horizontalSlider_color_range_" + channel);
        auto *spin = child<QSpinBox>("spinBox_color_range_" + channel);
        // Created after the setup call so that setColorRange above is not counted.
        Counter<Vector> published(op->getObservableColorRange());
        if (typed) {
            // Selecting all makes the typed digits replace the shown value: green shows 20, and
            // typing 7 gives 7, not 207.
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(value));
            QCOMPARE(published.count, 0); // typing alone changes nothing
            // Return finishes the edit, which publishes once and moves the slider to the typed
            // value.
            QTest::keyClick(spin, Qt::Key_Return);
            QCOMPARE(slider->value(), value);
        } else {
            // A programmatic slider change publishes once and mirrors into the spin box.
            slider->setValue(value);
            QCOMPARE(spin->value(), value);
        }
        QCOMPARE(published.count, 1);
        QCOMPARE(op->getColorRange(), expected);
    }

    void spinBoxWithoutEditSendsNothing()
    {
        op->setColorRange({10, 20, 0, 5});
        Counter<Vector> published(op->getObservableColorRange());
        Counter<cv::Mat> outputs(op->getObservableOutputImage());
        // Invoking the signal by name emits editingFinished with the value unchanged; neither a
        // range nor an output image follows.
        QMetaObject::invokeMethod(child<QSpinBox>("spinBox_color_range_green"), "editingFinished");
        QCOMPARE(published.count, 0);
        QCOMPARE(outputs.count, 0);
    }

    // One setter call: one publication, and the widgets show it.
    void noEcho()
    {
        Counter<Vector> range(op->getObservableColorRange());
        op->setColorRange({1, 2, 3, 4});
        // Exactly one publication shows that the widgets updated by the setter do not feed a
        // second change back into the operator.
        QCOMPARE(range.count, 1);
        QCOMPARE(child<QSlider>("horizontalSlider_color_range_blue")->value(), 1);
        QCOMPARE(child<QSpinBox>("spinBox_color_range_red")->value(), 3);
        QCOMPARE(child<QSpinBox>("spinBox_color_range_alpha")->value(), 4);

        Counter<bool> active(op->getObservableActive());
        op->setActive(false);
        QCOMPARE(active.count, 1);
        QVERIFY(!child<QGroupBox>("groupBox_colorExchange")->isChecked());

        Counter<Vector> replacement(op->getObservableColorReplacement());
        op->setColorReplacement({200, 100, 50, 255});
        QCOMPARE(replacement.count, 1);
        // The stored vector {200, 100, 50} is B, G, R, so the swatch shows rgb(50,100,200); alpha
        // is not part of the style sheet.
        QCOMPARE(child<QPushButton>("pushButton_color_replacement_show")->styleSheet(),
                 QStringLiteral("* { background-color: rgb(50,100,200)}"));
    }

    void colourToChangeThroughDialog()
    {
        op->setColorToChange({10, 20, 30, 40});
        auto *swatch = child<QPushButton>("pushButton_color_to_change_show");
        QCOMPARE(swatch->styleSheet(), QStringLiteral("* { background-color: rgb(30,20,10)}"));

        RecordingDialogs dialogs;
        Counter<Vector> published(op->getObservableColorToChange());
        // An invalid QColor is the scripted cancel, so nothing is published.
        dialogs.colors << QColor(); // cancelled
        QTest::mouseClick(child<QPushButton>("pushButton_color_to_change"), Qt::LeftButton);
        QCOMPARE(published.count, 0);
        QCOMPARE(dialogs.calls.last().title, QStringLiteral("Select color to replace"));
        // The prompt is seeded with the stored colour made opaque: {10, 20, 30, 40} opens as (30,
        // 20, 10, 255).
        QCOMPARE(dialogs.calls.last().values.value(0).value<QColor>(), QColor(30, 20, 10, 255));
        QCOMPARE(dialogs.options.last(), QColorDialog::ColorDialogOptions(QColorDialog::ShowAlphaChannel));

        // The swatch opens the same pick.
        dialogs.colors << QColor(1, 2, 3, 128);
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(published.count, 1);
        // QColor(1, 2, 3, 128) is stored with its channels reversed and alpha kept: {3, 2, 1,
        // 128}.
        QCOMPARE(op->getColorToChange(), (Vector{3, 2, 1, 128}));
        QCOMPARE(swatch->styleSheet(), QStringLiteral("* { background-color: rgb(1,2,3)}"));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void replacementThroughDialog()
    {
        op->setColorReplacement({5, 6, 7, 8});
        RecordingDialogs dialogs;
        // Two answers queued: the first for the button, the second for the swatch clicked below.
        dialogs.colors << QColor(90, 80, 70, 60) << QColor(11, 12, 13);
        QTest::mouseClick(child<QPushButton>("pushButton_color_replacement"), Qt::LeftButton);
        QCOMPARE(dialogs.calls.last().title, QStringLiteral("Select replacement color"));
        // The stored {5, 6, 7, 8} seeds the prompt as (7, 6, 5, 255), with alpha forced to 255.
        QCOMPARE(dialogs.calls.last().values.value(0).value<QColor>(), QColor(7, 6, 5, 255));
        QCOMPARE(dialogs.options.last(), QColorDialog::ColorDialogOptions(QColorDialog::ShowAlphaChannel));
        QCOMPARE(op->getColorReplacement(), (Vector{70, 80, 90, 60}));
        QTest::mouseClick(child<QPushButton>("pushButton_color_replacement_show"), Qt::LeftButton);
        // QColor(11, 12, 13) has default alpha 255, so it is stored as {13, 12, 11, 255}.
        QCOMPARE(op->getColorReplacement(), (Vector{13, 12, 11, 255}));
    }

    void alphaFollowsChannels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("three channels") << CV_8UC3 << false;
        QTest::newRow("four channels") << CV_8UC4 << true;
    }
    void alphaFollowsChannels()
    {
        QFETCH(int, type);
        QFETCH(bool, alpha);
        op->setActive(true);
        // The channel count of the input decides the alpha controls; the alpha label and the
        // colour sliders stay enabled either way.
        op->setInput(cv::Mat(2, 2, type, cv::Scalar::all(100)));
        QCOMPARE(child<QSlider>("horizontalSlider_color_range_alpha")->isEnabled(), alpha);
        QCOMPARE(child<QSpinBox>("spinBox_color_range_alpha")->isEnabled(), alpha);
        QVERIFY(child<QLabel>("label_alpha")->isEnabled());
        QVERIFY(child<QSlider>("horizontalSlider_color_range_red")->isEnabled());
    }

    void heldSliderPreviewsOnly()
    {
        op->setActive(true);
        op->setInput(cv::Mat(10, 20, CV_8UC3, cv::Scalar(10, 20, 30)));
        dock->show();
        // The window must be exposed so the slider has real geometry for the handle hit test
        // below.
        QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
        auto *slider = child<QSlider>("horizontalSlider_color_range_red");
        Counter<cv::Mat> outputs(op->getObservableOutputImage());
        Counter<cv::Mat> previews(op->getObservablePreviewImage());

        // The style option mirrors the slider so subControlRect returns the handle; pressing its
        // centre holds the handle instead of paging along the groove.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
        // Holding the handle puts the operator into preview mode.
        QVERIFY(op->isPreview());
        slider->setValue(40); // the drag
        slider->setValue(60);
        // While held, value changes produce previews only, at least one per change, and no output
        // image.
        QCOMPARE(outputs.count, 0);
        QVERIFY(previews.count >= 2);
        // Releasing ends preview mode and publishes one output with the last value, 60 in the red
        // slot (index 2).
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
        QVERIFY(!op->isPreview());
        QCOMPARE(outputs.count, 1);
        QCOMPARE(op->getColorRange().at(2), 60);
    }
};

VX_REGISTER_TEST(TestColorExchangeDock)
#include "tst_colorexchangedock.moc"
