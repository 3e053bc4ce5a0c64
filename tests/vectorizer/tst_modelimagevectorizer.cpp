// The vectorizer model: setter ranges, stored settings, the tracer's
// argument list, and runs against a fake tracer (answers, working folder,
// stale results, hangs, bad pictures, a run in the background and one cut
// short) and against the real one.
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <limits>
#include <optional>

#include "TestMain.h"
#include "VectorizerTestSupport.h"
#include "settings/AppSettings.h"
#include "modules/vectorizer/ModelImageVectorizer.h"

using ModelChange = std::function<void(ModelImageVectorizer &)>;
// Lets a std::function that changes the model be stored in a QTest data column.
Q_DECLARE_METATYPE(ModelChange)

namespace {

// The 18 entries the model passes for default settings, option then value; rows below overwrite
// the values at index 1 (colour mode), 3 (hierarchy), 11 (mode) and 15 (segment length).
const QStringList kDefaultsTail{"--colormode", "color", "--hierarchical", "stacked", "--filter_speckle", "4",
                                "--color_precision", "6", "--gradient_step", "16", "--mode", "spline",
                                "--corner_threshold", "60", "--segment_length", "3.5", "--splice_threshold", "45"};

// Input pair, then the tail, then the output pair: with the defaults tail that is 2 + 18 + 2 = 22
// entries.
QStringList argumentsWith(const QString &in, const QString &out, const QStringList &tail)
{
    return QStringList{"--input", in} + tail + QStringList{"--output", out};
}

// Resolves links and relative parts so two spellings of one existing folder compare equal; a path
// that does not exist gives an empty string.
QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// Compared against the std::optional<bool> that vxtest::runModel returns.
const std::optional<bool> kSucceeded(true);
const std::optional<bool> kFailed(false);

// Signal 0 only checks that the process exists; pid must be positive because kill with 0 or a
// negative value addresses process groups.
bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

} // namespace

// Each test function builds its own ModelImageVectorizer on a fresh temporary folder, most of them
// with a fake tracer placed under an app folder there; one test uses the real tracer.
class TestModelImageVectorizer : public QObject {
    Q_OBJECT

private:
    // Recreated in init(), so every test function and every data row gets an empty folder; the
    // previous one is removed when it is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes a 40 x 30 white picture with a filled black 15 x 12 rectangle at (10, 8) into a
    // pictures subfolder and returns its path, or an empty string if writing failed.
    QString picture()
    {
        const QString file = path("pictures/drawing.png");
        QDir().mkpath(path("pictures"));
        cv::Mat image(30, 40, CV_8UC3, cv::Scalar(255, 255, 255));
        cv::rectangle(image, cv::Rect(10, 8, 15, 12), cv::Scalar(0, 0, 0), cv::FILLED);
        return vxtest::writePicture(file, image) ? file : QString();
    }

private slots:
    void init()
    {
        // Settings are cleared before every row because the model reads them on construction and
        // stores them.
        vxtest::clearSettingsStore();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // For each setter, values at both ends of its range and just beyond; NaN is listed because
    // both range comparisons are false for it.
    void settersKeepTheirRanges_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("accepted");
        const auto row = [](const char *property, double value, bool accepted) {
            QTest::addRow("%s %g", property, value) << property << value << accepted;
        };
        row("FilterSpeckle", 0, false);
        row("FilterSpeckle", 1, true);
        row("FilterSpeckle", 16, true);
        row("FilterSpeckle", 17, false);
        row("ColorPrecision", -1, false);
        row("ColorPrecision", 0, true);
        row("ColorPrecision", 8, true);
        row("ColorPrecision", 9, false);
        row("GradientStep", -1, false);
        row("GradientStep", 0, true);
        row("GradientStep", 128, true);
        row("GradientStep", 129, false);
        row("Mode", -1, false);
        row("Mode", 0, true);
        row("Mode", 3, false);
        row("CornerThreshold", 0, true);
        row("CornerThreshold", 180, true);
        row("CornerThreshold", 181, false);
        row("SpliceThreshold", -1, false);
        row("SpliceThreshold", 0, true);
        row("SpliceThreshold", 180, true);
        row("SpliceThreshold", 181, false);
        row("SegmentLength", 3.49, false);
        row("SegmentLength", 3.5, true);
        row("SegmentLength", 10.0, true);
        row("SegmentLength", 10.01, false);
        row("SegmentLength", std::numeric_limits<double>::quiet_NaN(), false);
    }
    void settersKeepTheirRanges()
    {
        QFETCH(QString, property);
        QFETCH(double, value);
        QFETCH(bool, accepted);
        ModelImageVectorizer model(nullptr, m_dir->path());
        // Adapts int and float properties to double so one test body can set, read and watch any
        // of them.
        struct Access {
            std::function<void(double)> set;
            std::function<double()> get;
            std::function<rx::Subscription(std::function<void()>)> watch;
        };
        // Wraps an int property's setter, getter and observable member pointers; the row value is
        // cut to int, which leaves every int row's whole-number value unchanged.
        const auto intAccess = [&model](void (ModelImageVectorizer::*set)(int), int (ModelImageVectorizer::*get)() const,
                                        rx::Observable<int> (ModelImageVectorizer::*observable)() const) {
            return Access{[&model, set](double v) { (model.*set)(int(v)); }, [&model, get] { return double((model.*get)()); },
                          [&model, observable](std::function<void()> fn) {
                              return (model.*observable)().subscribe([fn](const int &) { fn(); });
                          }};
        };
        const QMap<QString, Access> access{
            {"FilterSpeckle", intAccess(&ModelImageVectorizer::setFilterSpeckle, &ModelImageVectorizer::getFilterSpeckle,
                                        &ModelImageVectorizer::getObservableFilterSpeckle)},
            {"ColorPrecision", intAccess(&ModelImageVectorizer::setColorPrecision, &ModelImageVectorizer::getColorPrecision,
                                         &ModelImageVectorizer::getObservableColorPrecision)},
            {"GradientStep", intAccess(&ModelImageVectorizer::setGradientStep, &ModelImageVectorizer::getGradientStep,
                                       &ModelImageVectorizer::getObservableGradientStep)},
            {"Mode", intAccess(&ModelImageVectorizer::setMode, &ModelImageVectorizer::getMode,
                               &ModelImageVectorizer::getObservableMode)},
            {"CornerThreshold", intAccess(&ModelImageVectorizer::setCornerThreshold,
                                          &ModelImageVectorizer::getCornerThreshold,
                                          &ModelImageVectorizer::getObservableCornerThreshold)},
            {"SpliceThreshold", intAccess(&ModelImageVectorizer::setSpliceThreshold,
                                          &ModelImageVectorizer::getSpliceThreshold,
                                          &ModelImageVectorizer::getObservableSpliceThreshold)},
            {"SegmentLength",
             Access{[&model](double v) { model.setSegmentLength(float(v)); },
                    [&model] { return double(model.getSegmentLength()); },
                    [&model](std::function<void()> fn) {
                        return model.getObservableSegmentLength().subscribe([fn](const float &) { fn(); });
                    }}},
        };
        // Rows only name properties present in the map.
        const Access &a = access[property];
        // Kept to show that a refused value leaves the old one in place.
        const double before = a.get();
        int published = 0;
        // The observable hands a new subscriber its current value at once, which the next line
        // drops from the count.
        const rx::Subscription subscription = a.watch([&published] { ++published; });
        published = 0; // the current value at subscription
        a.set(value);
        subscription.unsubscribe();
        // An accepted value is published exactly once and read back; a refused one is neither
        // published nor stored.
        if (accepted) {
            QCOMPARE(published, 1);
            // Compared through float because the segment length is held as a float: 3.5 and 10 are
            // exact either way, and so are the int rows.
            QCOMPARE(a.get(), double(float(value)));
        } else {
            QCOMPARE(published, 0);
            QCOMPARE(a.get(), before);
        }
    }

    // Setting a value equal to the current one still publishes it.
    void equalValueIsPublishedAgain()
    {
        ModelImageVectorizer model(nullptr, m_dir->path());
        QList<int> modes;
        const auto subscription = model.getObservableMode().subscribe([&modes](const int &mode) { modes << mode; });
        model.setMode(2);
        model.setMode(2);
        subscription.unsubscribe();
        // The first 2 is the current value handed over at subscription, then one for each
        // setMode(2), though nothing changed.
        QCOMPARE(modes, (QList<int>{2, 2, 2}));
    }

    // Values stored by one model reach the next one, while the picture path, output path and
    // status text start empty again.
    void settingsSurviveTheModel()
    {
        {
            // The inner block destroys this model before the store is read.
            ModelImageVectorizer model(nullptr, m_dir->path());
            model.setColorMode(false);
            model.setHierarchicalClustering(false);
            model.setFilterSpeckle(7);
            model.setColorPrecision(0);
            model.setGradientStep(100);
            model.setMode(1);
            model.setCornerThreshold(170);
            model.setSegmentLength(4.2f);
            model.setSpliceThreshold(11);
            model.setLastImagePath("/pictures/in");
            model.setLastSVGSavePath("/drawings/out");
            model.setImagePath("/pictures/in/a.png");
            model.setOutputSvgPath("/tmp/x.svg");
            model.setStatusText("busy");
        }
        // Reads the store directly: keys are the setter names under the ImageVectorizerSettings
        // group, and no key is written for the picture path.
        QSettings settings(vx::kOrganisation, "ImageVectorizerModule");
        QCOMPARE(settings.value("ImageVectorizerSettings/setFilterSpeckle").toInt(), 7);
        QCOMPARE(settings.value("ImageVectorizerSettings/setLastSVGSavePath").toString(), QString("/drawings/out"));
        QVERIFY(!settings.contains("ImageVectorizerSettings/setImagePath"));

        ModelImageVectorizer model(nullptr, m_dir->path());
        QCOMPARE(model.getColorMode(), false);
        QCOMPARE(model.getHierarchicalClustering(), false);
        QCOMPARE(model.getFilterSpeckle(), 7);
        QCOMPARE(model.getColorPrecision(), 0);
        QCOMPARE(model.getGradientStep(), 100);
        QCOMPARE(model.getMode(), 1);
        QCOMPARE(model.getCornerThreshold(), 170);
        QCOMPARE(model.getSegmentLength(), 4.2f);
        QCOMPARE(model.getSpliceThreshold(), 11);
        QCOMPARE(model.getLastImagePath(), QString("/pictures/in"));
        QCOMPARE(model.getLastSVGSavePath(), QString("/drawings/out"));
        QVERIFY(model.getImagePath().isEmpty());
        QVERIFY(model.getOutputSvgPath().isEmpty());
        QVERIFY(model.getStatusText().isEmpty());
    }

    // Stored values outside a setter's range, or not numbers at all, fall back to the defaults,
    // while valid ones are kept.
    void storedValuesOutOfRangeAreIgnored()
    {
        {
            QSettings settings(vx::kOrganisation, "ImageVectorizerModule");
            settings.beginGroup("ImageVectorizerSettings");
            settings.setValue("setFilterSpeckle", 20);
            settings.setValue("setMode", 1);
            settings.setValue("setColorPrecision", "many");
            settings.setValue("setGradientStep", -3);
            settings.setValue("setSegmentLength", 12.5f);
            settings.setValue("setCornerThreshold", 0);
        }
        // Here 20, "many", -3 and 12.5 give the defaults 4, 6, 16 and 3.5; mode 1 and corner
        // threshold 0 are in range and survive.
        ModelImageVectorizer model(nullptr, m_dir->path());
        QCOMPARE(model.getFilterSpeckle(), 4);
        QCOMPARE(model.getMode(), 1);
        QCOMPARE(model.getColorPrecision(), 6);
        QCOMPARE(model.getGradientStep(), 16);
        QCOMPARE(model.getSegmentLength(), 3.5f);
        QCOMPARE(model.getCornerThreshold(), 0);
    }

    void tracerArguments_data()
    {
        QTest::addColumn<ModelChange>("change");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("defaults") << ModelChange([](ModelImageVectorizer &) {})
                                  << kDefaultsTail;
        // Colour mode off gives bw, hierarchy off gives cutout, mode 0 gives pixel.
        QStringList bw = kDefaultsTail;
        bw[1] = "bw";
        bw[3] = "cutout";
        bw[11] = "pixel";
        QTest::newRow("bw cutout pixel") << ModelChange([](ModelImageVectorizer &m) {
            m.setColorMode(false);
            m.setHierarchicalClustering(false);
            m.setMode(0);
        }) << bw;
        QStringList polygon = kDefaultsTail;
        polygon[11] = "polygon";
        QTest::newRow("polygon") << ModelChange([](ModelImageVectorizer &m) {
            m.setMode(1);
        }) << polygon;
        // Segment lengths are written as short decimals: 4.25 stays 4.25, 10.0 loses its fraction,
        // and 4.2f, which is 4.199999809265137 when widened to double, must still appear as 4.2.
        for (const auto &length : QList<QPair<float, QString>>{{4.25f, "4.25"}, {10.0f, "10"}, {4.2f, "4.2"}}) {
            QStringList tail = kDefaultsTail;
            tail[15] = length.second;
            const float value = length.first;
            QTest::addRow("segment %s", qPrintable(length.second))
                << ModelChange([value](ModelImageVectorizer &m) { m.setSegmentLength(value); })
                << tail;
        }
    }
    void tracerArguments()
    {
        QFETCH(ModelChange, change);
        QFETCH(QStringList, tail);
        // The app folder need not exist for the tracer path and its arguments to be derived; the
        // tracer sits in its helpers subfolder.
        ModelImageVectorizer model(nullptr, "/opt/velorix");
        change(model);
        QCOMPARE(model.getTracerProgram(), QString("/opt/velorix/helpers/itv"));
        // The input and output paths are passed through exactly as given.
        const QStringList arguments = model.getTracerArguments("/w/temp.png", "/w/tempOutput.svg");
        QCOMPARE(arguments.size(), 22);
        QCOMPARE(arguments, argumentsWith("/w/temp.png", "/w/tempOutput.svg", tail));
    }

    // Only the exact success text counts; whatever else the tracer does.
    void runSucceedsOnlyOnTheSuccessText_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("success");
        // Each answer is a behaviour of the fake tracer, described by the row name; only "ok" may
        // count as success.
        QTest::newRow("success text") << "ok" << true;
        QTest::newRow("no line feed") << "nonewline" << false;
        QTest::newRow("CR LF") << "crlf" << false;
        QTest::newRow("extra line") << "extraline" << false;
        QTest::newRow("nothing") << "silent" << false;
        QTest::newRow("exit 3") << "fail" << false;
        QTest::newRow("success text, no SVG") << "nosvg" << false;
    }
    void runSucceedsOnlyOnTheSuccessText()
    {
        QFETCH(QString, answer);
        QFETCH(bool, success);
        const QString appDir = path("app");
        // calls() later returns what each run of the fake received: its arguments and working
        // folder.
        vxtest::FakeTracer tracer(appDir);
        tracer.setAnswer(answer);
        ModelImageVectorizer model(nullptr, appDir);
        model.setImagePath(picture());
        // Kept to show that the run leaves the process's current folder alone.
        const QString currentBefore = QDir::currentPath();

        QCOMPARE(vxtest::runModel(model), std::optional<bool>(success));

        // The working folder holds temp.png, the copy handed to the tracer, and tempOutput.svg,
        // the tracer's result.
        const QString work = model.getWorkingFolder();
        const auto calls = tracer.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].arguments, argumentsWith(work + "/temp.png", work + "/tempOutput.svg", kDefaultsTail));
        // The tracer runs inside the helpers folder; compared after resolving links, since a
        // temporary folder may be reached through one.
        QCOMPARE(canonical(calls[0].workingFolder), canonical(appDir + "/helpers"));
        QCOMPARE(QDir::currentPath(), currentBefore);
        // The tracer got an 8-bit, three-channel PNG of the picture.
        const cv::Mat png = cv::imread(QFile::encodeName(work + "/temp.png").toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(png.type(), CV_8UC3);
        QCOMPARE(png.cols, 40);
        // The working folder lies outside the app folder.
        QVERIFY(!work.startsWith(appDir));

        // A failed run shows nothing and leaves the output path empty; a successful one shows
        // exactly one item.
        QCOMPARE(model.getGraphicsScene()->items().size(), success ? 1 : 0);
        QCOMPARE(model.getOutputSvgPath(), success ? work + "/tempOutput.svg" : QString());
        if (success) {
            auto *item = qgraphicsitem_cast<QGraphicsSvgItem *>(model.getGraphicsScene()->items().first());
            QVERIFY(item);
            // The bounds come from the SVG the tracer wrote, here 10 x 10, not from the 40 x 30
            // picture.
            QCOMPARE(item->boundingRect(), QRectF(0, 0, 10, 10));
        }
    }

    // After a successful run, a later failed run must not leave the earlier scene item or SVG in
    // view.
    void failedRunNeverShowsAnEarlierResult()
    {
        const QString appDir = path("app");
        vxtest::FakeTracer tracer(appDir);
        ModelImageVectorizer model(nullptr, appDir);
        model.setImagePath(picture());
        QCOMPARE(vxtest::runModel(model), kSucceeded);
        const QString earlier = model.getOutputSvgPath();
        QVERIFY(QFile::exists(earlier));

        tracer.setAnswer("silent");
        model.setOutputSvgPath(QString()); // as the controller does before a run
        model.clearGraphicsScene();
        QCOMPARE(vxtest::runModel(model), kFailed);
        QVERIFY(model.getGraphicsScene()->items().isEmpty());
        QVERIFY(model.getOutputSvgPath().isEmpty());

        // The same with a tracer that says success but writes nothing.
        tracer.setAnswer("nosvg");
        // The run fails although the tracer answered with the success text, because no SVG was
        // written.
        QCOMPARE(vxtest::runModel(model), kFailed);
        QVERIFY(model.getGraphicsScene()->items().isEmpty());
        // The earlier result file, same name in the same working folder, is gone, so it cannot be
        // taken for this run's output.
        QVERIFY(!QFile::exists(earlier));
    }

    void pictureProblemsStopBeforeTheTracer_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("reason");
        // The first three rows fail with an empty reason; only a file that exists but cannot be
        // read, or is too large, gets a message.
        QTest::newRow("no path") << QString() << QString();
        QTest::newRow("missing file") << "gone.png" << QString();
        QTest::newRow("a folder") << "pictures" << QString();
        QTest::newRow("not a picture") << "notes.png" << "The picture could not be read.";
        // 30000 x 10000 is 300,000,000 pixels, shown as 300.0 megapixels against the limit of 250.
        QTest::newRow("above the pixel limit")
            << "huge.pgm" << "The picture is 30000 x 10000 pixels (300.0 megapixels); pictures above 250 megapixels are not opened.";
    }
    void pictureProblemsStopBeforeTheTracer()
    {
        QFETCH(QString, picture);
        QFETCH(QString, reason);
        QDir().mkpath(path("pictures"));
        QFile notes(path("notes.png"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("shopping list");
        notes.close();
        QFile huge(path("huge.pgm"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Only the header and one pixel byte, so the size must come from the header alone.
        huge.write("P5\n30000 10000\n255\n\x01");
        huge.close();
        const QString appDir = path("app");
        vxtest::FakeTracer tracer(appDir);
        ModelImageVectorizer model(nullptr, appDir);
        // An empty row stands for no picture path at all; other names lie in the temporary folder.
        model.setImagePath(picture.isEmpty() ? QString() : path(picture));

        QCOMPARE(vxtest::runModel(model), kFailed);
        // The tracer is never started for any of these pictures.
        QCOMPARE(tracer.calls().size(), 0);
        QVERIFY(model.getGraphicsScene()->items().isEmpty());
        QVERIFY(model.getOutputSvgPath().isEmpty());
        QCOMPARE(model.getFailureReason(), reason);
    }

    void hangingTracerIsStopped()
    {
        const QString appDir = path("app");
        vxtest::FakeTracer tracer(appDir);
        tracer.setAnswer("hang");
        ModelImageVectorizer model(nullptr, appDir);
        // 500 ms is far below both bounds below, so only the model's own limit can end the run.
        model.setTracerTimeoutMs(500);
        model.setImagePath(picture());
        QElapsedTimer clock;
        clock.start();
        // The tracer never ends: only the limit ends the run, long before the bound.
        QCOMPARE(vxtest::runModel(model, 60000), kFailed);
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(model.getGraphicsScene()->items().isEmpty());
        QVERIFY(model.getOutputSvgPath().isEmpty());
    }

    // With no tracer in the app folder, the run still reports failure and shows nothing.
    void missingTracerFailsQuietly()
    {
        // empty-app is never created, so helpers/itv does not exist.
        ModelImageVectorizer model(nullptr, path("empty-app"));
        model.setImagePath(picture());
        QCOMPARE(vxtest::runModel(model), kFailed);
        QVERIFY(model.getGraphicsScene()->items().isEmpty());
    }

    // Blanks in the program's folder and in the picture's path reach the
    // tracer whole, as single arguments.
    void pathsWithBlanks()
    {
        const QString appDir = path("my app");
        vxtest::FakeTracer tracer(appDir);
        ModelImageVectorizer model(nullptr, appDir);
        const QString source = picture();
        const QString blank = path("my pictures/a b.png");
        QDir().mkpath(path("my pictures"));
        QVERIFY(QFile::copy(source, blank));
        model.setImagePath(blank);
        QCOMPARE(vxtest::runModel(model), kSucceeded);
        QCOMPARE(tracer.calls().size(), 1);
        // 22 arguments, the same count as without blanks, so no path was split.
        QCOMPARE(tracer.calls()[0].arguments.size(), 22);
    }

    // The run goes on behind the event loop: the call returns at once, the
    // loop keeps turning, a second run is refused meanwhile, and the end
    // is reported once, before Running falls.
    void runGoesOnInTheBackground()
    {
        const QString appDir = path("app");
        vxtest::FakeTracer tracer(appDir);
        tracer.setAnswer("wait");
        ModelImageVectorizer model(nullptr, appDir);
        model.setImagePath(picture());
        QList<bool> running;
        // Records every value of Running, including the one handed over at subscription.
        const auto subscription = model.getObservableRunning().subscribe([&running](const bool &r) { running << r; });
        QList<bool> results;
        QList<bool> runningAtEnd;

        // vectorize returns true when a run starts and calls back later with the result.
        QVERIFY(model.vectorize([&](bool success) {
            results << success;
            runningAtEnd << model.isRunning();
        }));
        QVERIFY(model.isRunning());
        // A second run while the first is going is refused with false, and its callback must never
        // be called.
        QVERIFY(!model.vectorize([&](bool) { results << false; }));
        // Counting ticks only starts once the fake tracer has been started.
        QTRY_COMPARE_WITH_TIMEOUT(tracer.calls().size(), 1, 30000);
        // The loop turns while the tracer works: the tracer waits for its
        // release, so the ticks all come while it runs.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        // Stops waiting early if the run ends, so the next line reports the tick count rather than
        // timing out.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5 || !model.isRunning(), 30000);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(model.isRunning());
        QVERIFY(results.isEmpty());
        QVERIFY(model.getGraphicsScene()->items().isEmpty());

        // The fake ends its run only now, so the result can only arrive after this.
        tracer.release();
        QTRY_COMPARE_WITH_TIMEOUT(results, QList<bool>{true}, 30000);
        subscription.unsubscribe();
        // The callback saw Running still true.
        QCOMPARE(runningAtEnd, QList<bool>{true});
        // False at subscription, true while running, false after the callback.
        QCOMPARE(running, (QList<bool>{false, true, false}));
        QCOMPARE(model.getGraphicsScene()->items().size(), 1);
        QCOMPARE(model.getOutputSvgPath(), model.getWorkingFolder() + "/tempOutput.svg");
    }

    // A model that goes while its tracer runs kills the tracer and calls
    // nobody back; cancelling ends a run the same way.
    void endingARunStopsTheTracer_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("model deleted") << true;
        QTest::newRow("run cancelled") << false;
    }
    // Both rows start a run whose tracer never ends, end it from the model side, and check that
    // the process is gone and the callback never came.
    void endingARunStopsTheTracer()
    {
        QFETCH(bool, destroy);
        const QString appDir = path("app");
        vxtest::FakeTracer tracer(appDir);
        tracer.setAnswer("hang");
        auto model = std::make_unique<ModelImageVectorizer>(nullptr, appDir);
        model->setImagePath(picture());
        int called = 0;
        QVERIFY(model->vectorize([&called](bool) { ++called; }));
        // Waits until the fake tracer's process exists, so there is a process to see killed.
        QTRY_VERIFY_WITH_TIMEOUT(processAlive(tracer.lastPid()), 30000);
        const qint64 pid = tracer.lastPid();

        if (destroy) {
            // Destroying the model while it runs must kill the tracer.
            model.reset();
        } else {
            model->cancelRun();
            QVERIFY(!model->isRunning());
            QVERIFY(model->getGraphicsScene()->items().isEmpty());
            QVERIFY(model->getOutputSvgPath().isEmpty());
        }
        // Checked without waiting: the process must already be gone when reset or cancelRun
        // returns.
        QVERIFY(!processAlive(pid));
        // What the tracer's end could still deliver comes from its process
        // object: once that is gone, nothing is left to call back.
        if (!destroy)
            QTRY_VERIFY_WITH_TIMEOUT(model->findChildren<QProcess *>().isEmpty(), 30000);
        QCOMPARE(called, 0);
        if (!destroy) {
            // The model is free for the next run.
            tracer.setAnswer("ok");
            QCOMPARE(vxtest::runModel(*model), kSucceeded);
        }
    }

    // Items are taken out of the scene but not deleted; the caller keeps ownership and deletes the
    // item at the end.
    void clearTakesItemsOutWithoutDeletingThem()
    {
        ModelImageVectorizer model(nullptr, m_dir->path());
        auto *item = new QGraphicsRectItem(0, 0, 5, 5);
        model.getGraphicsScene()->addItem(item);
        model.clearGraphicsScene();
        QVERIFY(model.getGraphicsScene()->items().isEmpty());
        QCOMPARE(item->rect(), QRectF(0, 0, 5, 5)); // still alive
        delete item;
    }

    // The real tracer of this build: the traced square is shown at the
    // picture's size.
    void realTracerShowsTheTrace()
    {
        ModelImageVectorizer model(nullptr, vxtest::binDir());
        model.setImagePath(picture());
        model.setColorMode(false);
        QCOMPARE(vxtest::runModel(model), kSucceeded);
        const auto items = model.getGraphicsScene()->items();
        QCOMPARE(items.size(), 1);
        // The item's bounds equal the picture's 40 x 30 size.
        QCOMPARE(items.first()->boundingRect(), QRectF(0, 0, 40, 30));

        // Renders the scene one to one onto a white 40 x 30 image and compares its dark pixels
        // with the rectangle drawn by picture().
        QImage shown(40, 30, QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter painter(&shown);
        model.getGraphicsScene()->render(&painter, QRectF(0, 0, 40, 30), QRectF(0, 0, 40, 30));
        painter.end();
        cv::Mat1b expected(30, 40, uchar(0));
        // 255 marks the pixels that picture() painted black.
        cv::rectangle(expected, cv::Rect(10, 8, 15, 12), cv::Scalar(255), cv::FILLED);
        QCOMPARE(vxtest::mismatches(vxtest::darkPixels(shown), expected, 1), 0);
    }
};

VX_REGISTER_TEST(TestModelImageVectorizer)
#include "tst_modelimagevectorizer.moc"
