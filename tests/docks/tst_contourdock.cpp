// Contour detection dock on a real contour operator: values shown without
// echo, thickness display, colour choice, manual sending and the guard that
// keeps focus changes from re-detecting.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTranslator>
#include <memory>
#include <opencv2/imgproc.hpp>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "docks/DockSupport.h"
#include "docks/DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy.h"
#include "settings/AppSettings.h"
#include "pipeline/OpRasToVecFindAndApproxContours.h"

namespace {
using Dock = DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy;

// Counts the publications of one observable after the dock has subscribed.
template <typename T> struct Counter {
    // Number of publications seen since construction finished.
    int count = 0;
    // The most recent value published. It is value-initialised, so it holds a default T until the
    // first publication.
    T last{};
    // Holds the subscription for as long as the Counter lives. The lambda captures this, so the
    // Counter has to stay at one address while it is subscribed.
    vxdock::SubscriptionBag bag;
    explicit Counter(const rx::Observable<T> &observable)
    {
        bag << observable.subscribe([this](const T &value) {
            ++count;
            last = value;
        });
        // Resetting after subscribing discards any value delivered during subscribe itself, so
        // count measures only what later calls cause.
        count = 0;
    }
};

// Wraps every text of one context so a test sees that it was translated.
class MarkingTranslator : public QTranslator {
public:
    // Keeps the raw pointer, so the context string must outlive the translator; the test passes a
    // string literal.
    explicit MarkingTranslator(const char *context) : m_context(context) {}
    // A QTranslator with nothing loaded reports itself empty, and installTranslator then returns
    // false. Reporting non-empty lets the install succeed and post the language change.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char * = nullptr, int = -1) const override
    {
        // Texts of the chosen context come back wrapped, for example "Detect" becomes "«Detect»".
        // Other contexts get a null QString, so Qt keeps looking and finally uses the source text.
        return qstrcmp(context, m_context) == 0 ? QStringLiteral("«%1»").arg(QString::fromUtf8(source)) : QString();
    }

private:
    const char *m_context;
};

// 20x10 black with a filled white rectangle: one polygon and its four corners.
cv::Mat rectangleImage()
{
    // The Mat takes rows then columns, so the image is 20 wide and 10 high. The filled rectangle
    // covers columns 5 to 14 and rows 2 to 7.
    cv::Mat image(10, 20, CV_8UC3, cv::Scalar::all(0));
    cv::rectangle(image, cv::Point(5, 2), cv::Point(14, 7), cv::Scalar::all(255), cv::FILLED);
    return image;
}
} // namespace

// Each test function gets a fresh operator and a dock on it through init and cleanup, so no state
// carries over between functions.
class TestContourDock : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<OpRasToVecFindAndApproxContours> op;
    // The dock holds only the raw pointer from op.get(), so it must never outlive op.
    std::unique_ptr<Dock> dock;

    template <typename W> W *child(const char *name) const
    {
        // Looks the widget up by its objectName. qFatal stops the whole run, so a renamed widget
        // fails loudly instead of dereferencing null.
        W *w = dock->findChild<W *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

private slots:
    void init()
    {
        // The store is cleared before the operator is made, so values saved by an earlier test
        // cannot change the defaults compared below.
        vxtest::clearSettingsStore();
        op = std::make_unique<OpRasToVecFindAndApproxContours>(QStringLiteral("Contours_1"));
        dock = std::make_unique<Dock>(op.get());
    }
    void cleanup()
    {
        // The dock goes first, while the operator it points to and is subscribed to still exists.
        dock.reset();
        op.reset();
    }

    void formMatchesOperatorDefaults()
    {
        QCOMPARE(dock->objectName(), QStringLiteral("DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy"));
        QCOMPARE(dock->windowTitle(), QStringLiteral("Detect"));
        QCOMPARE(dock->toolTip(), QStringLiteral("Detection Tab (Shift+1)"));
        QCOMPARE(dock->size(), QSize(400, 395));
        // The languageChange test shows "KCOS" at index 3, so that is the approximation the
        // operator starts with.
        QCOMPARE(child<QComboBox>("contourRetrievalModesComboBox")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>("contourApproxComboBox")->currentText(), QStringLiteral("KCOS"));
        // The epsilon default of 3 is what everyEpsilonStepDetects steps up from.
        QCOMPARE(child<QSpinBox>("contourEpsilonSpinBox")->value(), 3);
        QCOMPARE(child<QPushButton>("contourLineColorChooseButtonSmall")->styleSheet(),
                 QStringLiteral("background-color: rgb(255, 0, 0);"));
        QVERIFY(!child<QGroupBox>("groupBoxOutputBehavior")->isChecked());
        // Manual sending starts off, and the send button stays disabled until it is switched on.
        QVERIFY(!child<QPushButton>("pushButtonOutputBehaviorSendContours")->isEnabled());
    }

    // One setter call: one publication, and the widget shows the value.
    void noEcho_data()
    {
        QTest::addColumn<int>("property");
        QTest::newRow("retrieval") << 0;
        QTest::newRow("approximation") << 1;
        QTest::newRow("epsilon") << 2;
        QTest::newRow("thickness") << 3;
        QTest::newRow("colour") << 4;
        QTest::newRow("send manually") << 5;
    }
    void noEcho()
    {
        QFETCH(int, property);
        // Created before the property counter, so it also sees the detection each setter triggers.
        Counter<VxGraphicsElementSet> detections(op->getObservableOutput());
        switch (property) {
        case 0: {
            Counter<int> c(op->getObservableRetrievalMode());
            op->setRetrievalMode(0);
            QCOMPARE(c.count, 1);
            QCOMPARE(child<QComboBox>("contourRetrievalModesComboBox")->currentIndex(), 0);
            break;
        }
        case 1: {
            Counter<int> c(op->getObservableApproximationMethod());
            op->setApproximationMethod(2);
            QCOMPARE(c.count, 1);
            QCOMPARE(child<QComboBox>("contourApproxComboBox")->currentIndex(), 2);
            break;
        }
        case 2: {
            Counter<double> c(op->getObservableEpsilon());
            op->setEpsilon(7.5);
            QCOMPARE(c.count, 1);
            // The integer spin box shows 8 for 7.5, so the value is rounded here. Truncating would
            // show 7, unlike the thickness slider.
            QCOMPARE(child<QSpinBox>("contourEpsilonSpinBox")->value(), 8);
            break;
        }
        case 3: {
            Counter<double> c(op->getObservableLineThickness());
            op->setLineThickness(4.0);
            QCOMPARE(c.count, 1);
            QCOMPARE(child<QSlider>("contourLineThicknessSlider")->value(), 4);
            break;
        }
        case 4: {
            Counter<QColor> c(op->getObservableLineColor());
            op->setLineColor(QColor(1, 2, 3));
            QCOMPARE(c.count, 1);
            QCOMPARE(child<QPushButton>("contourLineColorChooseButtonSmall")->styleSheet(),
                     QStringLiteral("background-color: rgb(1, 2, 3);"));
            break;
        }
        case 5: {
            Counter<bool> c(op->getObservableSendManually());
            op->setSendManually(true);
            QCOMPARE(c.count, 1);
            QVERIFY(child<QGroupBox>("groupBoxOutputBehavior")->isChecked());
            // Switching manual sending on re-detects nothing. The early return skips the
            // one-detection check that every other row makes.
            QCOMPARE(detections.count, 0);
            return;
        }
        }
        // One setter call yields exactly one detection. A widget update that fed its value back to
        // the operator would make this two.
        QCOMPARE(detections.count, 1);
    }

    void thicknessDisplay_data()
    {
        QTest::addColumn<double>("thickness");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("text");
        // The slider is an int and drops the fraction: 2.5 shows as 2 and 9.99 as 9. The spin box
        // shows two decimals.
        QTest::newRow("2.5 cut toward zero") << 2.5 << 2 << QStringLiteral("2.50");
        // Truncating 0.5 gives 0, which lies below the slider's range, so QSlider clamps it to 1.
        QTest::newRow("0.5 clamped by the slider") << 0.5 << 1 << QStringLiteral("0.50");
        QTest::newRow("9.99") << 9.99 << 9 << QStringLiteral("9.99");
    }
    void thicknessDisplay()
    {
        QFETCH(double, thickness);
        QFETCH(int, slider);
        QFETCH(QString, text);
        Counter<double> published(op->getObservableLineThickness());
        op->setLineThickness(thickness);
        QCOMPARE(published.count, 1);
        QCOMPARE(child<QSlider>("contourLineThicknessSlider")->value(), slider);
        QCOMPARE(child<QDoubleSpinBox>("contourLineThicknessDoubleSpinBox")->text(), text);
        // The operator keeps the exact value, not the slider's cut-down one, so the display never
        // wrote back.
        QCOMPARE(op->getLineThickness(), thickness);
    }

    void thicknessCommitsOnlyRealEdits()
    {
        op->setLineThickness(2.5);
        auto *spin = child<QDoubleSpinBox>("contourLineThicknessDoubleSpinBox");
        Counter<VxGraphicsElementSet> detections(op->getObservableOutput());
        // Passing through the field re-detects nothing.
        QMetaObject::invokeMethod(spin, "editingFinished");
        QCOMPARE(detections.count, 0);
        // A typed value commits on Return.
        spin->selectAll();
        QTest::keyClicks(spin, "3.25");
        // Keystrokes alone commit nothing; the operator still has 2.5 until Return.
        QCOMPARE(op->getLineThickness(), 2.5);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(op->getLineThickness(), 3.25);
        QCOMPARE(detections.count, 1);
    }

    void colourChoice()
    {
        op->setLineColor(QColor(0, 128, 255));
        auto *swatch = child<QPushButton>("contourLineColorChooseButtonSmall");
        QCOMPARE(swatch->styleSheet(), QStringLiteral("background-color: rgb(0, 128, 255);"));

        ScriptedUserDialogs dialogs;
        Counter<VxGraphicsElementSet> detections(op->getObservableOutput());
        // An invalid QColor is the scripted answer for a cancelled dialog.
        dialogs.colors << QColor(); // cancelled
        QTest::mouseClick(child<QPushButton>("contourLineColorChooseButton"), Qt::LeftButton);
        QCOMPARE(dialogs.count("getColor"), 1);
        QCOMPARE(dialogs.calls.last().title, QStringLiteral("Select line color for contours"));
        // The dialog is opened with the current colour as its starting value.
        QCOMPARE(dialogs.calls.last().values.value(0).value<QColor>(), QColor(0, 128, 255));
        QCOMPARE(detections.count, 0);
        QCOMPARE(op->getLineColor(), QColor(0, 128, 255));

        dialogs.colors << QColor(10, 20, 30);
        // The small swatch opens the same dialog as the labelled button.
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(dialogs.count("getColor"), 2);
        QCOMPARE(op->getLineColor(), QColor(10, 20, 30));
        QCOMPARE(swatch->styleSheet(), QStringLiteral("background-color: rgb(10, 20, 30);"));
        QCOMPARE(detections.count, 1);
        // The next dialog starts from the colour now shown.
        dialogs.colors << QColor();
        QTest::mouseClick(swatch, Qt::LeftButton);
        // After a choice, the dialog starts from the newly chosen colour, not the one the test
        // began with.
        QCOMPARE(dialogs.calls.last().values.value(0).value<QColor>(), QColor(10, 20, 30));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void manualSending()
    {
        op->setInput(rectangleImage());
        // Five elements: the rectangle's polygon and its four corners.
        QCOMPARE(op->getOutput().size(), 5);
        dock->show();
        // The dock has to be exposed for the key press to reach the group box.
        QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
        auto *group = child<QGroupBox>("groupBoxOutputBehavior");

        // The user's click switches manual sending on.
        group->setFocus();
        // Space toggles a checkable QGroupBox the way a click on its title would.
        QTest::keyClick(group, Qt::Key_Space);
        QVERIFY(op->isSendManually());
        QVERIFY(group->isChecked());

        Counter<VxGraphicsElementSet> detected(op->getObservableOutput());
        Counter<VxGraphicsElementSet> sent(op->getObservableSentOutput());
        // With manual sending on, an edit re-detects once but sends nothing.
        child<QSpinBox>("contourEpsilonSpinBox")->setValue(1);
        QCOMPARE(detected.count, 1);
        QCOMPARE(sent.count, 0);

        auto *copy = child<QPushButton>("pushButtonOutputBehaviorSendContours");
        QVERIFY(copy->isEnabled());
        // The send button publishes the current result to the sent output without detecting again,
        // so detected stays at 1.
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(sent.count, 1);
        QCOMPARE(sent.last.size(), 5);
        QCOMPARE(detected.count, 1);
    }

    void everyEpsilonStepDetects()
    {
        op->setInput(rectangleImage());
        auto *spin = child<QSpinBox>("contourEpsilonSpinBox");
        Counter<VxGraphicsElementSet> detected(op->getObservableOutput());
        // One step up takes epsilon from its default 3 to 4, and the step detects once.
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(detected.count, 1);
        QCOMPARE(op->getEpsilon(), 4.0);
        QTest::keyClick(spin, Qt::Key_Up);
        // Up to 5 and back down to 4 are two more steps and two more detections, 3 in all, even
        // though the value ends where it was.
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(detected.count, 3);
        QCOMPARE(op->getEpsilon(), 4.0);
    }

    void combosSetTheModes()
    {
        Counter<VxGraphicsElementSet> detected(op->getObservableOutput());
        child<QComboBox>("contourRetrievalModesComboBox")->setCurrentIndex(0);
        child<QComboBox>("contourApproxComboBox")->setCurrentIndex(1);
        QCOMPARE(op->getRetrievalMode(), 0);
        QCOMPARE(op->getApproximationMethod(), 1);
        // Each combo change yields one detection, two in all.
        QCOMPARE(detected.count, 2);
    }

    void languageChangeRenewsTextsAndKeepsIndexes()
    {
        MarkingTranslator translator("DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy");
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // Delivers the posted LanguageChange now, so the checks below see the renewed texts
        // without waiting on the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        auto *approx = child<QComboBox>("contourApproxComboBox");
        QCOMPARE(dock->toolTip(), QStringLiteral("«Detection Tab (Shift+1)»"));
        QCOMPARE(dock->windowTitle(), QStringLiteral("«Detect»"));
        QCOMPARE(approx->itemText(3), QStringLiteral("«KCOS»"));
        // Refilling the combo with translated texts keeps the chosen index 3.
        QCOMPARE(approx->currentIndex(), 3);
        QCOMPARE(child<QComboBox>("contourRetrievalModesComboBox")->currentIndex(), 1);
        QCoreApplication::removeTranslator(&translator);
        // Removing the translator posts another language change, which restores the source texts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(dock->windowTitle(), QStringLiteral("Detect"));
    }
};

VX_REGISTER_TEST(TestContourDock)
#include "tst_contourdock.moc"
