// The marker stitching run on lossless marker videos made here: which frames
// are processed, the stitched board against the rendered one, stop, the
// camera seam and the camera plug-in's binding.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <opencv2/aruco.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "AllocationFaults.h"
#include "BuildPaths.h"
#include "MarkerModuleRig.h"
#include "TestMain.h"
#include "UserLanguage.h"
#include "drawing/EventPump.h"
#include "modules/markers/BusinessArucoMarkerIS.h"
#include "modules/markers/ModelArucoMarkerIS.h"

namespace {

constexpr int kSide = 80;
constexpr int kPitch = 200;
const cv::Size kBoardSize(1400, 900);
const cv::Size kFrameSize(640, 480);

// White board with markers 0, 1, 2 … on a 200-pixel grid, and its template.
struct Board {
    cv::Mat image;
    ModelArucoMarkerTemplate record;
};

Board makeBoard(const cv::Scalar &paper = cv::Scalar::all(255))
{
    Board board;
    board.image = cv::Mat(kBoardSize, CV_8UC3, paper);
    const cv::Ptr<cv::aruco::Dictionary> dictionary = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250);
    QHash<int, cv::Point_<float>> positions;
    int id = 0;
    for (int y = 60; y + kSide < kBoardSize.height; y += kPitch)
        for (int x = 60; x + kSide < kBoardSize.width; x += kPitch, ++id) {
            cv::Mat marker, colour;
            cv::aruco::drawMarker(dictionary, id, kSide, marker, 1);
            cv::cvtColor(marker, colour, cv::COLOR_GRAY2BGR);
            colour.copyTo(board.image(cv::Rect(x, y, kSide, kSide)));
            positions.insert(id, cv::Point_<float>(float(x), float(y)));
        }
    board.record = ModelArucoMarkerTemplate("grid", float(kBoardSize.width), float(kBoardSize.height), kSide, positions,
                                            QString(), 0, 1.0, float(kBoardSize.width), float(kBoardSize.height));
    return board;
}

// Frame k shows the board from (x, y) = offsets[k]: a pure translation.
bool writeVideo(const QString &path, const Board &board, const std::vector<cv::Point> &offsets,
                int fourcc = cv::VideoWriter::fourcc('F', 'F', 'V', '1'))
{
    cv::VideoWriter writer(path.toStdString(), fourcc, 5, kFrameSize);
    if (!writer.isOpened())
        return false;
    for (const cv::Point &o : offsets)
        writer.write(board.image(cv::Rect(o, kFrameSize)));
    return true;
}

std::vector<cv::Point> fiveOffsets() { return {{0, 0}, {100, 40}, {300, 200}, {500, 120}, {700, 300}}; }

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<int, std::vector<cv::Point2f>> detectById(const cv::Mat &image)
{
    std::vector<std::vector<cv::Point2f>> corners;
    std::vector<int> ids;
    cv::aruco::detectMarkers(image, cv::aruco::getPredefinedDictionary(cv::aruco::DICT_6X6_250), corners, ids);
    QMap<int, std::vector<cv::Point2f>> byId;
    for (std::size_t i = 0; i < ids.size(); ++i)
        byId.insert(ids[i], corners[i]);
    return byId;
}

// Markers found in the stitched board sit where they are found on the
// rendered board, within a pixel on each axis (frame pixels are taken at the
// mapped position cut toward zero, no interpolation). Only markers the canvas
// holds whole are compared; the rest border on black.
void compareMarkersWithBoard(const cv::Mat &canvas, const cv::Mat &covered, const cv::Mat &board)
{
    const auto truth = detectById(board);
    const auto stitched = detectById(canvas);
    int compared = 0;
    for (auto it = stitched.cbegin(); it != stitched.cend(); ++it) {
        const cv::Rect box = cv::boundingRect(it.value()) + cv::Size(4, 4) - cv::Point(2, 2);
        if ((box & cv::Rect({}, covered.size())) != box || cv::countNonZero(covered(box)) != box.area())
            continue;
        ++compared;
        for (int k = 0; k < 4; ++k)
            QVERIFY2(std::abs(it.value()[k].x - truth.value(it.key())[k].x) <= 1.0f &&
                         std::abs(it.value()[k].y - truth.value(it.key())[k].y) <= 1.0f,
                     qPrintable(QString("marker %1 corner %2").arg(it.key()).arg(k)));
    }
    QVERIFY2(compared >= 4, qPrintable(QString::number(compared)));
}

} // namespace

class TestMarkerRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_board = makeBoard();
        QVERIFY(m_dir.isValid());
        m_video = m_dir.filePath("board.avi");
        QVERIFY(writeVideo(m_video, m_board, fiveOffsets()));
    }

    void init()
    {
        vxtest::clearSettingsStore();
        m_previousPump = vx::setEventPump([](int) {});
        m_model.reset(new ModelArucoMarkerIS);
        m_model->setTemplateList({m_board.record});
        m_model->setSelectedTemplateIndex(0);
        m_model->setStitchedImageWidth(kBoardSize.width);
        m_model->setStitchedImageHeight(kBoardSize.height);
        m_model->setImageStitchingInputOption(0);
        m_model->setSelectedVideoNameNPath(m_video);
        m_model->setVideoFrameSkipBy(0);
        m_model->setVideoCaptureSizePx(260);
        m_model->setIsCameraViewEnabled(true);
        m_model->setIsIndustrialCamera(false);
        m_model->setStopStitching(false);
        m_worker.reset(new BusinessArucoMarkerIS(m_model.get(), m_dir.path()));
    }

    void cleanup()
    {
        m_worker.reset();
        m_model.reset();
        vx::setEventPump(m_previousPump);
    }

    // Each cycle grabs one frame and reads the next: of five frames, the
    // second and fourth are processed, and the board is stitched exactly.
    void videoRun()
    {
        QList<int> progress;
        QStringList messages;
        QList<cv::Mat> previews;
        const rx::Subscription s1 =
            m_model->getObservableProgressCount().subscribe([&](const int &p) { progress << p; });
        const rx::Subscription s2 =
            m_model->getObservableProgressMessage().subscribe([&](const QString &m) { messages << m; });
        const rx::Subscription s3 =
            m_model->getObservablePreviewImage().subscribe([&](const cv::Mat &m) { if (!m.empty()) previews << m.clone(); });

        m_worker->runImageStitching();
        s1.unsubscribe();
        s2.unsubscribe();
        s3.unsubscribe();

        QCOMPARE(progress, (QList<int>{0, 5, 10, 15, 100, 0}));
        QCOMPARE(messages.at(1), QStringLiteral("Start video image stitching calculation... selected video: board.avi"));
        QVERIFY2(QRegularExpression("^Image stitching completed in: \\S+ s$").match(messages.last()).hasMatch(),
                 qPrintable(messages.last()));
        QCOMPARE(previews.size(), 2);
        const std::vector<cv::Point> offsets = fiveOffsets();
        QCOMPARE(cv::norm(previews[0], m_board.image(cv::Rect(offsets[1], kFrameSize)), cv::NORM_INF), 0.0);
        QCOMPARE(cv::norm(previews[1], m_board.image(cv::Rect(offsets[3], kFrameSize)), cv::NORM_INF), 0.0);

        // Wherever the canvas was written it shows the board at the same
        // place, within two pixels at the window's rim (detected corners are
        // not exact, so the estimate carries a slight scale).
        const cv::Mat canvas = m_worker->getStitchedImage();
        QCOMPARE(canvas.size(), kBoardSize);
        cv::Mat canvasGrey, boardGrey, low, high;
        cv::cvtColor(canvas, canvasGrey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(m_board.image, boardGrey, cv::COLOR_BGR2GRAY);
        const cv::Mat written = canvasGrey > 0;
        const cv::Mat near = cv::getStructuringElement(cv::MORPH_RECT, {5, 5});
        cv::erode(boardGrey, low, near);
        cv::dilate(boardGrey, high, near);
        cv::Mat lowLimit, highLimit;
        cv::subtract(low, cv::Scalar(40), lowLimit);
        cv::add(high, cv::Scalar(40), highLimit);
        const cv::Mat wrong = ((canvasGrey < lowLimit) | (canvasGrey > highLimit)) & written;
        QVERIFY2(cv::countNonZero(written) > 200000, "the two frames' windows reach the canvas");
        QCOMPARE(cv::countNonZero(wrong), 0);
        compareMarkersWithBoard(canvas, m_model->getRealTimeWeightedImage() > 0, m_board.image);
        if (QTest::currentTestFailed())
            return;
        // Both colour maps of the final weights are there.
        QVERIFY(!m_model->getWeightsColorMapImage().empty());
        QVERIFY(!m_model->getWeightsBNWColorMapImage().empty());
        QCOMPARE(m_worker->getSelectedTemplateIndex(), 0);
    }

    // The containers the module's dialog offers, written lossy as cameras and
    // phones do: the board still comes out where it is.
    void lossyVideo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mp4") << "board.mp4";
        QTest::newRow("mov") << "board.MOV";
    }

    void lossyVideo()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        QVERIFY(writeVideo(path, m_board, fiveOffsets(), cv::VideoWriter::fourcc('m', 'p', '4', 'v')));
        m_model->setSelectedVideoNameNPath(path);
        m_worker->runImageStitching();
        const cv::Mat canvas = m_worker->getStitchedImage();
        QCOMPARE(canvas.size(), kBoardSize);
        compareMarkersWithBoard(canvas, m_model->getRealTimeWeightedImage() > 0, m_board.image);
    }

    void frameSkip()
    {
        const QString path = m_dir.filePath("eight.avi");
        std::vector<cv::Point> offsets;
        for (int k = 0; k < 8; ++k)
            offsets.emplace_back(80 * k, 30 * k);
        QVERIFY(writeVideo(path, m_board, offsets));
        m_model->setSelectedVideoNameNPath(path);
        m_model->setVideoFrameSkipBy(2);
        QList<cv::Mat> previews;
        QList<cv::Mat> stitched;
        const rx::Subscription s = m_model->getObservablePreviewImage().subscribe([&](const cv::Mat &m) {
            if (!m.empty())
                previews << m.clone();
        });
        int publications = 0;
        const rx::Subscription t = m_worker->getObservableStitchedImage().subscribe([&](const cv::Mat &) { ++publications; });
        m_worker->runImageStitching();
        s.unsubscribe();
        t.unsubscribe();
        // Previews come every cycle (frames 2, 4, 6, 8); only every second
        // cycle is stitched: frames 4 and 8.
        QCOMPARE(previews.size(), 4);
        QCOMPARE(publications, 1 + 2);
    }

    void stopDuringThePause()
    {
        ModelArucoMarkerIS *model = m_model.get();
        vx::setEventPump([model](int) { model->setStopStitching(true); });
        int publications = 0;
        const rx::Subscription t = m_worker->getObservableStitchedImage().subscribe([&](const cv::Mat &) { ++publications; });
        QStringList messages;
        const rx::Subscription s =
            m_model->getObservableProgressMessage().subscribe([&](const QString &m) { messages << m; });
        m_worker->runImageStitching();
        t.unsubscribe();
        s.unsubscribe();
        QCOMPARE(publications, 1); // the current value only: no frame was stitched
        QVERIFY2(messages.last().startsWith("Image stitching stopped after: "), qPrintable(messages.last()));
        QVERIFY(!m_model->getWeightsColorMapImage().empty());
        QCOMPARE(m_model->getProgressCount(), 0);
    }

    // Inputs that give no frame, or none with the template's markers, end
    // the run with a failure that says why; a video that ends before its
    // announced frame count says so.
    void damagedInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message"); // a pattern
        QTest::addColumn<bool>("stitched");
        const QString noFrame = "^Image stitching failed: no frame could be read from the input\\.$";
        const QString noMarker = "^Image stitching failed: no marker of the selected template was found\\.$";
        QTest::newRow("truncated to its header") << "header.avi" << noFrame << false;
        QTest::newRow("empty file") << "empty.mp4" << noFrame << false;
        QTest::newRow("random bytes") << "noise.mp4" << noFrame << false;
        QTest::newRow("missing file") << "missing.mp4" << noFrame << false;
        QTest::newRow("no markers in the video") << "blank.avi" << noMarker << false;
        QTest::newRow("template without markers") << "board.avi" << noMarker << false;
        QTest::newRow("video ends early")
            << "cut.avi" << "^Image stitching completed in: \\S+ s - the video ended after \\d of its 10 frames$"
            << true;
    }

    void damagedInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        QFETCH(bool, stitched);
        const QString path = m_dir.filePath(input);
        if (input == "header.avi") {
            QVERIFY(writeBytes(path, readBytes(m_video).left(2048)));
        } else if (input == "empty.mp4") {
            QVERIFY(writeBytes(path, {}));
        } else if (input == "noise.mp4") {
            cv::Mat noise(1, 65536, CV_8UC1);
            cv::randu(noise, 0, 256);
            QVERIFY(writeBytes(path, QByteArray(reinterpret_cast<const char *>(noise.data), int(noise.total()))));
        } else if (input == "blank.avi") {
            Board blank{cv::Mat(kBoardSize, CV_8UC3, cv::Scalar::all(255)), m_board.record};
            QVERIFY(writeVideo(path, blank, fiveOffsets()));
        } else if (input == "board.avi") {
            m_model->setTemplateList({ModelArucoMarkerTemplate("plain", float(kBoardSize.width),
                                                               float(kBoardSize.height), kSide, {}, QString(), 0, 1.0,
                                                               float(kBoardSize.width), float(kBoardSize.height))});
        } else if (input == "cut.avi") {
            // Ten frames announced in the header; the data stops after about half.
            std::vector<cv::Point> offsets;
            for (int k = 0; k < 10; ++k)
                offsets.emplace_back(70 * k, 40 * (k % 5));
            const QString whole = m_dir.filePath("whole.avi");
            QVERIFY(writeVideo(whole, m_board, offsets));
            const QByteArray bytes = readBytes(whole);
            QVERIFY(writeBytes(path, bytes.left(bytes.size() / 2)));
        }
        m_model->setSelectedVideoNameNPath(path);
        QList<int> progress;
        const rx::Subscription s =
            m_model->getObservableProgressCount().subscribe([&](const int &p) { progress << p; });
        m_worker->runImageStitching();
        s.unsubscribe();

        QString last;
        m_model->getObservableProgressMessage().subscribe([&](const QString &text) { last = text; }).unsubscribe();
        QVERIFY2(QRegularExpression(message).match(last).hasMatch(), qPrintable(last));
        QCOMPARE(progress.contains(100), stitched);
        QCOMPARE(progress.last(), 0);
        QCOMPARE(m_worker->getStitchedImage().empty(), !stitched);
    }

    // A camera that changes its frame size mid-run: the larger frame is
    // weighed by a mask of its own size (its centre weighs 255).
    void largerFrameThroughTheCamera()
    {
        QTemporaryDir frames;
        const cv::Size large(960, 720);
        const cv::Point largeAt(300, 150);
        for (int k = 0; k < 4; ++k) {
            const cv::Mat picture = k < 3 ? m_board.image(cv::Rect({0, 0}, kFrameSize)) : m_board.image(cv::Rect(largeAt, large));
            QVERIFY(cv::imwrite(frames.filePath(QString("frame%1.png").arg(k, 2, 10, QChar('0'))).toStdString(), picture));
        }
        const std::string pattern = frames.filePath("frame%02d.png").toStdString();
        m_worker->setCameraOpener([pattern](cv::VideoCapture &capture, int) { capture.open(pattern, cv::CAP_IMAGES); });
        m_model->setImageStitchingInputOption(1);
        // The weights as each frame left them (the run turns them into a picture at its end).
        QList<cv::Mat> weights;
        ModelArucoMarkerIS *model = m_model.get();
        const rx::Subscription s = m_worker->getObservableStitchedImage().subscribe([&weights, model](const cv::Mat &) {
            if (!model->getRealTimeWeightedImage().empty())
                weights << model->getRealTimeWeightedImage().clone();
        });
        m_worker->runImageStitching();
        s.unsubscribe();

        QCOMPARE(weights.size(), 2);
        const cv::Point centre = largeAt + cv::Point(large.width / 2, large.height / 2);
        double nearCentre = 0;
        cv::minMaxLoc(weights.last()(cv::Rect(centre - cv::Point(2, 2), cv::Size(5, 5))), nullptr, &nearCentre);
        QCOMPARE(nearCentre, 255.0);
        const cv::Rect window(centre - cv::Point(200, 200), cv::Size(400, 400));
        QCOMPARE(cv::countNonZero(weights.last()(window)), window.area());
        compareMarkersWithBoard(m_worker->getStitchedImage(), weights.last() > 0, m_board.image);
    }

    // "Set unscanned areas to white" paints only where no frame was placed:
    // the board's grey paper under the rim of every window, where the
    // weights are lowest, stays as stitched.
    void unscannedAreasOnlyTurnWhite()
    {
        const Board grey = makeBoard(cv::Scalar(170, 180, 190));
        const QString path = m_dir.filePath("grey.avi");
        QVERIFY(writeVideo(path, grey, fiveOffsets()));
        vxtest::MarkerModuleRig rig;
        rig.templates = {grey.record};
        ControllerArucoMarkerIS *c = rig.create();
        c->setImageStitchingInputOption(0);
        c->setSelectedVideoNameNPath(path);
        c->setStitchedImageWidth(kBoardSize.width);
        c->setStitchedImageHeight(kBoardSize.height);
        c->setVideoFrameSkipBy(0);
        c->setVideoCaptureSizePx(260);
        c->setIsCameraViewEnabled(false);
        // The weights as the last frame left them.
        cv::Mat weights;
        ModelArucoMarkerIS *model = c->getModel();
        const rx::Subscription s = c->getBusiness()->getObservableStitchedImage().subscribe([&weights, model](const cv::Mat &) {
            if (!model->getRealTimeWeightedImage().empty())
                weights = model->getRealTimeWeightedImage().clone();
        });
        c->startImageStitching();
        s.unsubscribe();
        QVERIFY(!weights.empty());

        c->setChangeSavedImageBGColor(true);
        c->setIsRemoveArucoMarkers(false);
        c->setIsRemoveTemplateDetails(false);
        c->setIsHealAndRemoveTemplateDetails(false);
        c->setStitchedImageSaveNameNPath(rig.work.filePath("board.png"));
        QVERIFY(c->writeStitchedImage());
        const cv::Mat saved = cv::imread(rig.work.filePath("board.png").toStdString());
        const cv::Mat placed = weights > 0;
        cv::Mat kept = cv::Mat::zeros(saved.size(), CV_8UC3), expected = kept.clone();
        saved.copyTo(kept, placed);
        c->getStitchedImage().copyTo(expected, placed);
        QCOMPARE(cv::norm(kept, expected, cv::NORM_INF), 0.0);
        cv::Mat white;
        cv::inRange(saved, cv::Scalar::all(255), cv::Scalar::all(255), white);
        QCOMPARE(cv::countNonZero(~placed & ~white), 0);
    }

    void cameraSeam()
    {
        m_model->setImageStitchingInputOption(1);
        m_model->setSelectedCameraIndex(3);
        int askedIndex = -1;
        const QString video = m_video;
        m_worker->setCameraOpener([&askedIndex, video](cv::VideoCapture &capture, int index) {
            askedIndex = index;
            capture.open(video.toStdString());
        });
        m_worker->runImageStitching();
        QCOMPARE(askedIndex, 3);
        QVERIFY(!m_worker->getStitchedImage().empty());
        QCOMPARE(m_model->getProgressCount(), 0);
    }

    void cameraThatDoesNotOpen()
    {
        m_model->setImageStitchingInputOption(1);
        m_worker->setCameraOpener([](cv::VideoCapture &, int) {});
        QList<int> progress;
        const rx::Subscription s =
            m_model->getObservableProgressCount().subscribe([&](const int &p) { progress << p; });
        m_worker->runImageStitching();
        s.unsubscribe();
        QCOMPARE(progress, (QList<int>{0, 5, 10, 0}));
        QCOMPARE(m_model->getObservableProgressMessage().publicationCount() > 0, true);
        QString last;
        const rx::Subscription m =
            m_model->getObservableProgressMessage().subscribe([&](const QString &text) { last = text; });
        m.unsubscribe();
        QCOMPARE(last, QStringLiteral("Cannot open camera"));
    }

    // No plug-in beside the program: the message, and no run at all, for a
    // video run too.
    void missingPlugin()
    {
        m_model->setIsIndustrialCamera(true);
        int progressBefore = 0;
        const rx::Subscription s = m_model->getObservableProgressCount().subscribe([&](const int &) { ++progressBefore; });
        m_worker->runImageStitching();
        s.unsubscribe();
        QCOMPARE(progressBefore, 1);
        QCOMPARE(m_model->getDialogBoxMessage(),
                 QStringLiteral("Dll library files not found please check for updates or reinstall the application"));
        QVERIFY(m_worker->getStitchedImage().empty());
    }

    // A plug-in file that is there but unusable: no run, no message box
    // (the missing-file message would send the user to reinstall).
    void brokenPlugin_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("not a library") << QString();
        QTest::newRow("unresolved symbol") << vxpaths::brokenPluginsDir() + "/plugins-unresolved";
        QTest::newRow("no entry point") << vxpaths::brokenPluginsDir() + "/plugins-noexport";
    }

    void brokenPlugin()
    {
        QFETCH(QString, folder);
        QTemporaryDir garbage;
        if (folder.isEmpty()) {
            folder = garbage.path();
            QFile file(garbage.filePath("libFerolin.so"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a shared library\n");
        }
        QVERIFY(QFileInfo::exists(folder + "/libFerolin.so"));
        BusinessArucoMarkerIS worker(m_model.get(), folder);
        m_model->setIsIndustrialCamera(true);
        QVERIFY(!worker.applyIndustrialCameraSettings());
        worker.runImageStitching();
        QVERIFY(m_model->getDialogBoxMessage().isEmpty());
        QVERIFY(worker.getStitchedImage().empty());
    }

    // The plug-in of this build, by its path beside the program: the selected
    // camera is set up with the module's values before the run.
    void pluginSetsUpTheCamera()
    {
        QTemporaryDir dir;
        const QString cameras = dir.filePath("cameras.json");
        {
            QFile file(cameras);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonObject{{"cameras", QJsonArray{QJsonObject{{"vendor", "Daheng Imaging"},
                                                                                  {"serial", "FA77"}}}}})
                           .toJson());
        }
        qputenv("FEROLIN_SIMULATED_CAMERAS", cameras.toLocal8Bit());
        BusinessArucoMarkerIS worker(m_model.get(), vxpaths::binDir());
        m_model->setIsIndustrialCamera(true);
        m_model->setSelectedCameraName("Daheng Imaging MER2-503-36U3C");
        m_model->setVideoResolution(QSize(1920, 1080));
        m_model->setExposureTime(2500.0f);
        m_model->setBalanceWhiteAuto(2);
        QVERIFY(worker.applyIndustrialCameraSettings());
        qunsetenv("FEROLIN_SIMULATED_CAMERAS");

        QLibrary plugin(vxpaths::binDir() + "/libFerolin.so");
        using Journal = void (*)(QStringList *);
        const auto journal = reinterpret_cast<Journal>(plugin.resolve("ferolinSimulatedJournal"));
        QVERIFY(journal);
        QStringList calls;
        journal(&calls);
        QVERIFY(calls.contains("FA77 setInt OffsetX 264"));
        QVERIFY(calls.contains("FA77 setFloat ExposureTime 2500"));
        QVERIFY(calls.contains("FA77 setEnum BalanceWhiteAuto Once"));
        QVERIFY(m_model->getDialogBoxMessage().isEmpty());
    }

    // Camera frames with an alpha channel or 16 bits per channel are taken
    // as colour, as a still picture is: the board is stitched.
    void deepAndAlphaFrames_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("four channels") << int(CV_8UC4);
        QTest::newRow("sixteen bits") << int(CV_16UC3);
        QTest::newRow("grey") << int(CV_8UC1);
    }

    void deepAndAlphaFrames()
    {
        QFETCH(int, type);
        QTemporaryDir frames;
        for (int k = 0; k < 4; ++k) {
            const cv::Mat view = m_board.image(cv::Rect(fiveOffsets()[std::size_t(k)], kFrameSize));
            cv::Mat picture;
            if (type == CV_8UC4)
                cv::cvtColor(view, picture, cv::COLOR_BGR2BGRA);
            else if (type == CV_8UC1)
                cv::cvtColor(view, picture, cv::COLOR_BGR2GRAY);
            else
                view.convertTo(picture, CV_16UC3, 257.0);
            QVERIFY(cv::imwrite(frames.filePath(QString("frame%1.png").arg(k, 2, 10, QChar('0'))).toStdString(),
                                picture));
        }
        const std::string pattern = frames.filePath("frame%02d.png").toStdString();
        int delivered = -1;
        m_worker->setCameraOpener([pattern, &delivered](cv::VideoCapture &capture, int) {
            capture.open(pattern, cv::CAP_IMAGES);
            cv::VideoCapture probe(pattern, cv::CAP_IMAGES);
            cv::Mat first;
            if (probe.read(first))
                delivered = first.type();
        });
        m_model->setImageStitchingInputOption(1);
        m_worker->runImageStitching();
        QCOMPARE(delivered, type);
        QVERIFY2(lastMessage().startsWith("Image stitching completed in:"),
                 qPrintable(lastMessage()));
        QCOMPARE(m_worker->getStitchedImage().type(), CV_8UC3);
        compareMarkersWithBoard(m_worker->getStitchedImage(), m_model->getRealTimeWeightedImage() > 0, m_board.image);
    }

    // A canvas the machine cannot hold is refused before anything of its
    // size is allocated, naming the size and the memory it needs.
    void canvasBeyondMemoryRefused()
    {
        m_model->setStitchedImageWidth(30000);
        m_model->setStitchedImageHeight(30000);
        QList<int> progress;
        const rx::Subscription s =
            m_model->getObservableProgressCount().subscribe([&](const int &p) { progress << p; });
        {
            const vxtest::AddressSpaceLimit limit(std::uint64_t(1) << 30);
            QVERIFY(limit.isActive());
            m_worker->runImageStitching();
        }
        s.unsubscribe();
        const QString message = lastMessage();
        QVERIFY2(QRegularExpression("^Image stitching failed: a stitched image of 30000 x 30000 pixels needs about "
                                    "1[78]\\.\\d+ GB of memory, but only [0-9.,]+ [MG]B are available\\.$")
                     .match(message)
                     .hasMatch(),
                 qPrintable(message));
        QCOMPARE(progress.last(), 0);
        QVERIFY(!progress.contains(100));
        QVERIFY(m_worker->getStitchedImage().empty());
    }

    // The estimate and what is left, with the digits that tell them apart
    // and the user's decimal sign (they used to read "1.3 GB" both, also in
    // German).
    void memoryFiguresAreToldApart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("message");
        // 8000 x 6000 needs 1,276,435,456 bytes.
        QTest::newRow("close, English") << "en" << qint64(1250000000)
                                        << "a stitched image of 8000 x 6000 pixels needs about 1.19 GB of memory, "
                                           "but only 1.16 GB are available.";
        QTest::newRow("close, German") << "de" << qint64(1250000000)
                                       << "ein zusammengefügtes Bild mit 8000 x 6000 Pixeln braucht etwa 1,19 GB "
                                          "Speicher, verfügbar sind aber nur 1,16 GB.";
        QTest::newRow("a byte short") << "en" << qint64(1276435455)
                                      << "a stitched image of 8000 x 6000 pixels needs about 1.18877316 GB of "
                                         "memory, but only 1.18877315 GB are available.";
        QTest::newRow("far apart, German") << "de" << qint64(500) * 1024 * 1024
                                           << "ein zusammengefügtes Bild mit 8000 x 6000 Pixeln braucht etwa 1,2 GB "
                                              "Speicher, verfügbar sind aber nur 500,0 MB.";
        QTest::newRow("enough") << "en" << qint64(1276435456) << "";
    }
    void memoryFiguresAreToldApart()
    {
        QFETCH(QString, language);
        QFETCH(qint64, available);
        QFETCH(QString, message);
        const vxtest::UserLanguage user(language);
        QCOMPARE(BusinessArucoMarkerIS::canvasProblem(8000, 6000, std::uint64_t(available)), message);
    }

    // The end of a run in German: the seconds with a decimal comma.
    void germanRunEndHasTheDecimalComma()
    {
        const vxtest::UserLanguage user("de");
        m_worker->runImageStitching();
        QVERIFY2(QRegularExpression("^Bildzusammenfügung abgeschlossen in: \\d+,\\d+(e-\\d+)? s$")
                     .match(lastMessage())
                     .hasMatch(),
                 qPrintable(lastMessage()));
    }

    // Memory running out late in a run (the coverage taken at its end): the
    // run says so, and its error path allocates nothing of the canvas's size
    // again.
    void memoryRunningOutLateInTheRun()
    {
        // Maps above 32 MB, which the allocator always maps anew.
        m_model->setStitchedImageWidth(kBoardSize.width * 12);
        m_model->setStitchedImageHeight(kBoardSize.height * 12);
        std::unique_ptr<vxtest::AddressSpaceLimit> limit;
        const rx::Subscription s = m_worker->getObservableStitchedImage().subscribe([&limit](const cv::Mat &canvas) {
            // From the first frame on, far less than another canvas-sized map,
            // whatever the run frees meanwhile.
            if (!canvas.empty() && !limit)
                limit.reset(new vxtest::AddressSpaceLimit(std::uint64_t(canvas.total()) / 2));
        });
        bool escaped = false;
        try {
            m_worker->runImageStitching();
        } catch (...) {
            escaped = true;
        }
        limit.reset();
        s.unsubscribe();
        QVERIFY(!escaped);
        QCOMPARE(lastMessage(), QString("Image stitching failed: there is not enough memory."));
        QCOMPARE(m_model->getProgressCount(), 0);
        QVERIFY(!m_worker->getStitchedImage().empty());
    }

    // Memory running out for the heat map's colour maps alone: the picture
    // stands, and the end message says that there is no heat map and why.
    void colourMapsOutOfMemory()
    {
        std::atomic<int> canvases{0};
        {
            const allocationfaults::FailingAllocation allocation([&canvases](double bytes, int type) {
                // The first is the run's canvas; the later ones, the colour maps'.
                return type == CV_8UC3 && bytes == 3.0 * kBoardSize.area() && ++canvases > 1;
            });
            m_worker->runImageStitching();
        }
        const QString message = lastMessage();
        QVERIFY2(QRegularExpression("^Image stitching completed in: \\S+ s - the heat map could not be made: there "
                                    "is not enough memory\\.$")
                     .match(message)
                     .hasMatch(),
                 qPrintable(message));
        QVERIFY(m_model->getWeightsColorMapImage().empty());
        QCOMPARE(m_worker->getWeightsColorMapProblem(), QString("there is not enough memory."));
        QVERIFY(!m_worker->getStitchedImage().empty());

        // The next run that makes them has no problem left over.
        m_worker->runImageStitching();
        QVERIFY2(lastMessage().startsWith("Image stitching completed in:") && !lastMessage().contains("heat map"),
                 qPrintable(lastMessage()));
        QVERIFY(m_worker->getWeightsColorMapProblem().isEmpty());
        QVERIFY(!m_model->getWeightsColorMapImage().empty());
    }

    // The coverage belongs to the canvas it was taken from: a later run that
    // publishes a canvas but places no frame leaves none behind.
    void coverageFollowsThePublishedCanvas()
    {
        m_worker->runImageStitching();
        QVERIFY(!m_worker->getCoveredArea().empty());
        const cv::Mat first = m_worker->getStitchedImage();

        // A window of half-size 0 reaches no canvas pixel.
        m_model->setVideoCaptureSizePx(0);
        m_worker->runImageStitching();
        QCOMPARE(lastMessage(),
                 QString("Image stitching failed: no frame could be placed on the stitched image."));
        QVERIFY(m_worker->getStitchedImage().data != first.data);
        QVERIFY(m_worker->getCoveredArea().empty());
    }

private:
    // The model keeps the progress text only for its subscribers.
    QString lastMessage() const
    {
        QString last;
        m_model->getObservableProgressMessage().subscribe([&last](const QString &text) { last = text; }).unsubscribe();
        return last;
    }

    Board m_board;
    QTemporaryDir m_dir;
    QString m_video;
    vx::EventPumpFunction m_previousPump;
    std::unique_ptr<ModelArucoMarkerIS> m_model;
    std::unique_ptr<BusinessArucoMarkerIS> m_worker;
};

VX_REGISTER_TEST(TestMarkerRun)
#include "tst_markerrun.moc"
