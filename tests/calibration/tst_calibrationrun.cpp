// The calibration run on synthetic pictures of a known camera: accuracy for
// every pattern and both camera models, the file it writes read back by the
// main chain's undistortion operator, the texts and picture results of the
// run's outcomes, its pauses, and what happens when events arrive mid-run.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <opencv2/calib3d.hpp>

#include "AllocationFaults.h"
#include "CalibrationFixtures.h"
#include "DamagedPictures.h"
#include "TestMain.h"
#include "WriteFaults.h"
#include "modules/calibration/BusinessCameraCalibration.h"
#include "modules/calibration/ControllerCameraCalibration.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "pipeline/OpRasToRasCameraCalib.h"

using namespace calibfixture;

namespace {
// The business object takes a pointer to the model, so model is declared first and is constructed
// before &model is passed on.
struct Run {
    explicit Run(const ModelCameraCalibration::Settings &settings = ModelCameraCalibration::Settings())
        : model(settings), business(&model)
    {
    }
    // Pictures are added before the path is set and the run starts; the returned text is the
    // result the user would see.
    QString operator()(const QStringList &paths, const QString &file)
    {
        model.addCalibrationPictures(paths);
        model.setCalibrationFilePath(file.toStdString());
        return business.createCalibrationFile();
    }
    ModelCameraCalibration model;
    BusinessCameraCalibration business;
};

// Truth is never zero in these tests, as every camera value compared is a focal length or
// principal point coordinate.
double relativeError(double value, double truth) { return std::abs(value - truth) / std::abs(truth); }

// Only the nearest candidate counts, so the corner order chosen by the finder does not matter;
// with no candidates the result is 1e9, which fails any distance bound.
double nearestDistance(const cv::Point2f &point, const std::vector<cv::Point2f> &candidates)
{
    double nearest = 1e9;
    for (const cv::Point2f &c : candidates)
        nearest = std::min(nearest, double(cv::norm(point - c)));
    return nearest;
}
} // namespace

// The pictures are rendered once in initTestCase and shared by all test functions; each test
// builds its own Run, so models do not share state.
class TestCalibrationRun : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void initTestCase();
    void accuracy_data();
    void accuracy();
    void undistortionOperatorUndistortsTheFixtureBack_data();
    void undistortionOperatorUndistortsTheFixtureBack();
    void noPatternAnywhere_data();
    void noPatternAnywhere();
    void resultTextNoteBelowTenPictures_data();
    void resultTextNoteBelowTenPictures();
    void mixedSetInPathOrder();
    void imageSizeComesFromTheFoundPictures();
    void unwritableFileIsAFailure();
    void diskFaultsFailTheCalibration_data();
    void diskFaultsFailTheCalibration();
    void unreadablePicturesCountAsFailed_data();
    void unreadablePicturesCountAsFailed();
    void fileIsXmlWhateverTheSuffix();
    void libraryExceptionIsReported();
    void memoryRunningOutIsSaid();
    void pauseSequence();
    void eventsDuringARun();

private:
    // An unknown set name gives an empty list, as QMap::value returns a default value.
    QStringList views(const QString &set) const { return m_views.value(set); }
    QTemporaryDir m_dir;
    QMap<QString, QStringList> m_views;
    // Only the chess and fisheye sets keep their poses, as only those are projected for comparison
    // in the undistortion test.
    QMap<QString, std::vector<Pose>> m_poses;
};

void TestCalibrationRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const Board chess;
    // The fixture's default board: a 9 x 6 chessboard with squares of 25.
    m_views["chess"] = writeViews(m_dir.path(), "chess", pinholeCamera(), chess, 12, &m_poses["chess"]);
    Board symmetric;
    symmetric.kind = 2;
    symmetric.size = cv::Size(7, 5);
    m_views["symmetric"] = writeViews(m_dir.path(), "sym", pinholeCamera(), symmetric, 12);
    Board asymmetric;
    asymmetric.kind = 3;
    asymmetric.size = cv::Size(4, 9);
    // With the asymmetric layout the 4 x 9 grid spans (2 x 3 + 1) x 15 = 105 by 8 x 15 = 120 board
    // units.
    asymmetric.square = 15.0f;
    m_views["asymmetric"] = writeViews(m_dir.path(), "asym", pinholeCamera(), asymmetric, 12);
    // The same 9 x 6 board as "chess", so the only difference between the sets is the lens model.
    m_views["fisheye"] = writeViews(m_dir.path(), "fish", fisheyeCamera(), chess, 12, &m_poses["fisheye"]);
    QStringList blanks;
    // Two-digit names keep the blanks in path order: blank00 ... blank11.
    for (int i = 0; i < 12; ++i)
        blanks << writeBlank(m_dir.path(), QString("blank%1.jpg").arg(i, 2, 10, QChar('0')));
    m_views["blank"] = blanks;
}

void TestCalibrationRun::accuracy_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("square");
    QTest::addColumn<bool>("fisheye");
    // OpenCV's asymmetric grid finder and the chessboard search without the
    // fast check under fisheye distortion give up on the steepest views.
    QTest::addColumn<int>("minimumFound");
    // Both pinhole chessboard and symmetric grid must find all twelve views.
    QTest::newRow("chessboard 9 x 6, pinhole") << "chess" << 1 << 9 << 6 << 25.0f << false << 12;
    QTest::newRow("symmetric circle grid 7 x 5") << "symmetric" << 2 << 7 << 5 << 25.0f << false << 12;
    QTest::newRow("asymmetric circle grid 4 x 9") << "asymmetric" << 3 << 4 << 9 << 15.0f << false << 8;
    QTest::newRow("chessboard 9 x 6, fisheye") << "fisheye" << 1 << 9 << 6 << 25.0f << true << 10;
}

void TestCalibrationRun::accuracy()
{
    QFETCH(QString, set);
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, square);
    QFETCH(bool, fisheye);
    QFETCH(int, minimumFound);
    RecordingPump pump;
    ModelCameraCalibration::Settings settings;
    settings.patternKind = kind;
    settings.boardSize = cv::Size(width, height);
    settings.squareSize = square;
    settings.useFisheyeModel = fisheye;
    Run run(settings);
    int undistorted = 0;
    // Every emitted 640 x 480 picture is counted, both the pictures of the search and the
    // undistorted ones.
    const rx::Subscription shown = run.business.getObservableImage().subscribe([&undistorted](const cv::Mat &m) {
        undistorted += m.size() == cv::Size(640, 480) ? 1 : 0;
    });
    const QString file = m_dir.filePath(set + ".xml");
    const QString text = run(views(set), file);
    shown.unsubscribe();
    QVERIFY2(text.startsWith("Calibration succeeded.\nAverage re-projection error = "), qPrintable(text));
    // Twelve searched pictures, then the twelve undistorted by this model's maps.
    QCOMPARE(undistorted, 24);

    cv::FileStorage fs(file.toStdString(), cv::FileStorage::READ);
    QVERIFY(fs.isOpened());
    cv::Mat k;
    fs["camera_matrix"] >> k;
    const double rms = double(fs["avg_reprojection_error"]);
    // Printed so that a failing tolerance shows the values found.
    qInfo("%s: fx %.3f fy %.3f cx %.3f cy %.3f, RMS re-projection error %.4f px", qPrintable(set), k.at<double>(0, 0),
          k.at<double>(1, 1), k.at<double>(0, 2), k.at<double>(1, 2), rms);
    // The rendering camera whose K the calibration should recover.
    const cv::Matx33d truth = fisheye ? fisheyeCamera().K : pinholeCamera().K;
    // 0.5 percent: for the pinhole focal length 0.78 x 640 = 499.2 that is about 2.5 pixels, and
    // for cx = 319.5 about 1.6 pixels.
    QVERIFY(relativeError(k.at<double>(0, 0), truth(0, 0)) < 0.005);
    QVERIFY(relativeError(k.at<double>(1, 1), truth(1, 1)) < 0.005);
    QVERIFY(relativeError(k.at<double>(0, 2), truth(0, 2)) < 0.005);
    QVERIFY(relativeError(k.at<double>(1, 2), truth(1, 2)) < 0.005);
    // Wrong board points (one misplaced per view) would show here.
    QVERIFY(rms < 0.1);
    // Nearly every view was found, and each found one got its own error.
    int found = 0;
    for (const auto &picture : run.model.getCalibrationPictures()) {
        // Every picture either got a positive error or was marked with -2.0, the value used for a
        // picture without a found pattern; any other value fails.
        QVERIFY2(picture->reprojectionError > 0.0 || picture->reprojectionError == -2.0, qPrintable(picture->path));
        found += picture->reprojectionError > 0.0 ? 1 : 0;
    }
    QVERIFY2(found >= minimumFound, qPrintable(QString("%1 of 12 views found").arg(found)));
    // The file counts only the found views, so this must equal the count from the pictures.
    QCOMPARE(int(fs["nr_of_frames"]), found);
}

void TestCalibrationRun::undistortionOperatorUndistortsTheFixtureBack_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("fisheye");
    QTest::addColumn<int>("minimumChecked"); // of the 12 views
    // All twelve pinhole views must be found and checked after undistortion.
    QTest::newRow("pinhole") << "chess" << false << 12;
    // Its four coefficients read as the pinhole model's fold the picture.
    QTest::newRow("fisheye") << "fisheye" << true << 8;
}

// The main chain's undistortion operator takes the module's own file and
// puts the board corners where a camera without distortion sees them.
void TestCalibrationRun::undistortionOperatorUndistortsTheFixtureBack()
{
    QFETCH(QString, set);
    QFETCH(bool, fisheye);
    QFETCH(int, minimumChecked);
    RecordingPump pump;
    ModelCameraCalibration::Settings settings;
    settings.useFisheyeModel = fisheye;
    Run run(settings);
    const QString file = m_dir.filePath(set + "-for-operator.xml");
    // The calibration file is made by the module from the rendered pictures, not from the known
    // camera.
    QVERIFY(run(views(set), file).startsWith("Calibration succeeded."));

    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    cv::Mat output;
    // Keeps the latest output image; each setInput below is expected to replace it.
    const rx::Subscription s = op.getObservableOutputImage().subscribe([&output](const cv::Mat &m) { output = m; });
    // The file is read once here, before any picture is given.
    op.setCalibrationFilePath(file);

    const Camera camera = fisheye ? fisheyeCamera() : pinholeCamera();
    const Board board;
    double worst = 0.0;
    int checked = 0;
    for (int view = 0; view < views(set).size(); ++view) {
        const cv::Mat distorted = cv::imread(views(set)[view].toStdString(), cv::IMREAD_COLOR);
        // The output for this picture is expected to arrive through the subscription before the
        // next line.
        op.setInput(distorted);
        QVERIFY2(op.isParametersValid(), qPrintable(op.getParametersProblem()));
        QVERIFY(op.isImageSizeValid());
        QCOMPARE(output.size(), distorted.size());
        // Undone, the fisheye spreads some boards past the picture's edge,
        // and the search gives up on its steepest views.
        std::vector<cv::Point2f> corners;
        // Views whose board the finder misses after undistortion are skipped, counted only through
        // checked against minimumChecked.
        if (!cv::findChessboardCorners(output, board.size, corners))
            continue;
        cv::Mat grey;
        cv::cvtColor(output, grey, cv::COLOR_BGR2GRAY);
        // Refines corners to subpixel accuracy on grey, so the 0.5 pixel bound measures the
        // undistortion and not the finder's whole-pixel placement.
        cv::cornerSubPix(grey, corners, cv::Size(11, 11), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.0001));
        // The corners must lie where a camera without distortion sees them.
        const std::vector<cv::Point2f> ideal = idealPoints(camera, board, m_poses[set][size_t(view)]);
        for (const cv::Point2f &c : corners)
            worst = std::max(worst, nearestDistance(c, ideal));
        ++checked;
        // The picture itself is far from that: the lens is really undone.
        std::vector<cv::Point2f> distortedCorners;
        // The distorted picture is compared only when its own corners are found too.
        if (!cv::findChessboardCorners(distorted, board.size, distortedCorners))
            continue;
        double distortedWorst = 0.0;
        for (const cv::Point2f &c : distortedCorners)
            distortedWorst = std::max(distortedWorst, nearestDistance(c, ideal));
        // More than 5 pixels before undistortion against under 0.5 after shows the operator really
        // moves the corners.
        QVERIFY(distortedWorst > 5.0);
    }
    s.unsubscribe();
    qInfo("%d views checked, largest corner distance after undistortion: %.3f px", checked, worst);
    QVERIFY(checked >= minimumChecked);
    // Half a pixel over all checked corners of all views.
    QVERIFY(worst < 0.5);
}

void TestCalibrationRun::noPatternAnywhere_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("12 pictures") << 12
                                 << "Calibration failed, please use a set of images on which a chessboard pattern can "
                                    "be seen for calibration.";
    // Ten blank pictures meet the minimum count, so the text asks for pictures with a visible
    // pattern.
    QTest::newRow("10 pictures") << 10
                                 << "Calibration failed, please use a set of images on which a chessboard pattern can "
                                    "be seen for calibration.";
    // Below ten pictures, the text about the count is given, even though no pattern was found
    // either.
    QTest::newRow("9 pictures") << 9 << "Calibration failed, please use at least 10 images to improve the calibration.";
}

void TestCalibrationRun::noPatternAnywhere()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    RecordingPump pump;
    Run run;
    const QString file = m_dir.filePath(QString("none%1.xml").arg(count));
    // The first count blanks; the whole result text must match exactly.
    QCOMPARE(run(views("blank").mid(0, count), file), text);
    // A failed run must not leave a file behind.
    QVERIFY(!QFile::exists(file));
    // Each blank is marked not found, and the 750 pauses counted below, which pauseSequence shows
    // once per undistorted picture, must be absent.
    for (const auto &picture : run.model.getCalibrationPictures())
        QCOMPARE(picture->reprojectionError, -2.0);
    // Nothing is shown undistorted: only the pictures of the search.
    QCOMPARE(std::count(pump.pauses.begin(), pump.pauses.end(), 750), 0L);
}

void TestCalibrationRun::resultTextNoteBelowTenPictures_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lines");
    QTest::newRow("10 pictures: two lines") << 10 << 2;
    QTest::newRow("9 pictures: the note") << 9 << 3;
}

void TestCalibrationRun::resultTextNoteBelowTenPictures()
{
    QFETCH(int, count);
    QFETCH(int, lines);
    RecordingPump pump;
    Run run;
    // The text is split into lines to check the two-line form and the extra note separately.
    const QStringList text = run(views("chess").mid(0, count), m_dir.filePath("note.xml")).split('\n');
    QCOMPARE(text.size(), lines);
    QCOMPARE(text[0], QString("Calibration succeeded."));
    QVERIFY(text[1].startsWith("Average re-projection error = "));
    // The note appears only below ten pictures, as its third line.
    if (lines == 3)
        QCOMPARE(text[2], QString("Use at least 10 images to improve the calibration."));
}

void TestCalibrationRun::mixedSetInPathOrder()
{
    RecordingPump pump;
    ModelCameraCalibration::Settings settings;
    // Undistorted pictures are not shown in this run.
    settings.showUndistorsed = false;
    Run run(settings);
    // Added in reverse path order, blanks between: results follow path order.
    QStringList paths = views("chess").mid(0, 10);
    // Blanks are inserted after the first three and then six views, and the whole list is reversed
    // so the insertion order differs from path order.
    paths.insert(3, views("blank")[0]);
    paths.insert(7, views("blank")[1]);
    std::reverse(paths.begin(), paths.end());
    const QString file = m_dir.filePath("mixed.xml");
    QVERIFY(run(paths, file).startsWith("Calibration succeeded."));

    cv::FileStorage fs(file.toStdString(), cv::FileStorage::READ);
    cv::Mat k, d, extrinsics, imagePoints;
    fs["camera_matrix"] >> k;
    fs["distortion_coefficients"] >> d;
    fs["extrinsic_parameters"] >> extrinsics;
    fs["image_points"] >> imagePoints;
    QCOMPARE(extrinsics.rows, 10);
    const std::vector<cv::Point3f> board = boardPoints(Board());
    int view = 0;
    const CalibrationPictureMap pictures = run.model.getCalibrationPictures();
    // The pictures are returned in ascending path order, which the file's row order is checked
    // against below.
    QVERIFY(std::is_sorted(pictures.keyBegin(), pictures.keyEnd()));
    for (const auto &picture : pictures) {
        if (picture->path.contains("blank")) {
            QCOMPARE(picture->reprojectionError, -2.0);
            continue;
        }
        // The error of this view, computed independently from the file.
        const cv::Mat rvec = extrinsics(cv::Range(view, view + 1), cv::Range(0, 3)).clone();
        // Each extrinsics row is one view: a rotation vector in columns 0 to 2 and a translation
        // in columns 3 to 5.
        const cv::Mat tvec = extrinsics(cv::Range(view, view + 1), cv::Range(3, 6)).clone();
        std::vector<cv::Point2f> projected;
        cv::projectPoints(board, rvec, tvec, k, d, projected);
        // Row view of image_points holds the 54 corners of the view-th found picture.
        std::vector<cv::Point2f> found(imagePoints.ptr<cv::Point2f>(view), imagePoints.ptr<cv::Point2f>(view) + 54);
        QCOMPARE(found, picture->imagePoints);
        // The L2 norm over all 54 point pairs; dividing its square by 54 and taking the root gives
        // the RMS the picture should report.
        const double e = cv::norm(found, projected, cv::NORM_L2);
        QVERIFY2(std::abs(picture->reprojectionError - std::sqrt(e * e / 54.0)) < 1e-5, qPrintable(picture->path));
        // Advanced only for found views, so blanks do not shift the row index into the file's
        // matrices.
        ++view;
    }
    // Exactly the ten board pictures, in path order, are in the file.
    QCOMPARE(view, 10);
}

void TestCalibrationRun::imageSizeComesFromTheFoundPictures()
{
    RecordingPump pump;
    Run run;
    // First and last in path order: a smaller board picture, an unreadable file.
    QTemporaryDir dir;
    const Camera small = pinholeCamera(cv::Size(320, 240));
    // The "aa-" prefix makes this picture first in path order, so a size taken from the first path
    // would be 320 x 240.
    const QStringList odd = writeViews(m_dir.path(), "aa-small", small, Board(), 1);
    // The "zzz-" prefix puts the unreadable file last.
    const QString broken = m_dir.filePath("zzz-broken.jpg");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    const QString file = m_dir.filePath("sizes.xml");
    // Twelve paths: ten 640 x 480 boards, the small picture and the unreadable file.
    QVERIFY(run(views("chess").mid(0, 10) + odd + QStringList{broken}, file).startsWith("Calibration succeeded."));
    cv::FileStorage fs(file.toStdString(), cv::FileStorage::READ);
    // The size comes from the found 640 x 480 pictures, not from the first or last path.
    QCOMPARE(int(fs["image_width"]), 640);
    QCOMPARE(int(fs["image_height"]), 480);
    QCOMPARE(int(fs["nr_of_frames"]), 10);
    const CalibrationPictureMap pictures = run.model.getCalibrationPictures();
    // The small picture is first in path order yet marked not found below.
    QCOMPARE(pictures.firstKey(), odd[0]);
    QCOMPARE(pictures.value(odd[0])->reprojectionError, -2.0);
    QCOMPARE(pictures.value(broken)->reprojectionError, -2.0);
}

void TestCalibrationRun::unreadablePicturesCountAsFailed_data()
{
    QTest::addColumn<QString>("kind");
    // Damage below the board: the pattern would still be found in the
    // picture the decoder makes up.
    QTest::newRow("end cut off") << "end cut off";
    QTest::newRow("overwritten near the end") << "400 bytes overwritten near the end";
    QTest::newRow("cut in half") << "cut in half";
    QTest::newRow("huge header") << "header of 30000 x 30000 pixels";
    QTest::newRow("named pipe") << "named pipe";
}

void TestCalibrationRun::unreadablePicturesCountAsFailed()
{
    QFETCH(QString, kind);
    // The expected beginning of the text given when the picture is chosen in the window.
    const QString reason = damaged::reason(kind);
    QVERIFY(!reason.isEmpty());
    RecordingPump pump;
    Run run;
    QStringList messages;
    const rx::Subscription s =
        run.business.getObservableMessage().subscribe([&messages](const QString &m) { messages << m; });
    // The "zz-" prefix puts the damaged picture after the chess views; spaces in the data tag
    // become dashes in the file name.
    const QString bad = m_dir.filePath(QString("zz-%1.jpg").arg(QTest::currentDataTag()).replace(' ', '-'));
    // Made from chess view 11, a view not among the six good ones used below.
    QVERIFY(damaged::write(bad, cv::imread(views("chess")[11].toStdString()), kind));
    // Six good views and the damaged one: the run still succeeds, with the below-ten note.
    const QString text = run(views("chess").mid(0, 6) + QStringList{bad}, m_dir.filePath("damaged.xml"));
    s.unsubscribe();
    QVERIFY2(text.startsWith("Calibration succeeded."), qPrintable(text));
    QCOMPARE(run.model.getCalibrationPictures().value(bad)->reprojectionError, -2.0);
    // The damaged picture is reported by its file name only, and only as failed.
    QVERIFY(messages.contains("Picture failed: " + QFileInfo(bad).fileName()));
    QVERIFY(!messages.contains("Picture succeeded: " + QFileInfo(bad).fileName()));

    // Chosen in the window: nothing is shown, and the reason comes back.
    ControllerCameraCalibration controller;
    // A non-empty image is set first so that selecting the damaged file has something to clear.
    controller.setImage(cv::Mat(4, 4, CV_8UC3));
    const QString why = controller.selectCalibrationPicture(bad);
    QVERIFY2(why.startsWith(reason), qPrintable(why));
    // Starts non-empty, so the check below passes only if the subscription delivers an empty
    // image.
    cv::Mat shown(1, 1, CV_8UC3);
    controller.getObservableImage().subscribe([&shown](const cv::Mat &m) { shown = m; }).unsubscribe();
    QVERIFY(shown.empty());
}

void TestCalibrationRun::unwritableFileIsAFailure()
{
    RecordingPump pump;
    Run run;
    QStringList messages;
    const rx::Subscription s =
        run.business.getObservableMessage().subscribe([&messages](const QString &m) { messages << m; });
    // The folder does not exist, so the file cannot be created.
    const QString file = m_dir.filePath("missing-folder/calibration.xml");
    const QString text = run(views("chess").mid(0, 10), file);
    s.unsubscribe();
    QVERIFY2(text.startsWith("Calibration failed!\n"), qPrintable(text));
    // The failure text names the path it could not write.
    QVERIFY(text.contains(file));
    QVERIFY(!text.contains("succeeded"));
    // The last message is the failure, not a success sent earlier.
    QCOMPARE(messages.last(), QString("Calibration failed!"));
}

// The rows, one per disk fault, are provided by the writefaults helper.
void TestCalibrationRun::diskFaultsFailTheCalibration_data() { writefaults::addRows(); }

// A full disk used to leave a file cut off after 16 KB, reported as a
// success; now the earlier file stays and the failure names path and reason.
void TestCalibrationRun::diskFaultsFailTheCalibration()
{
    QFETCH(QString, fault);
    RecordingPump pump;
    Run run;
    QStringList messages;
    const rx::Subscription s =
        run.business.getObservableMessage().subscribe([&messages](const QString &m) { messages << m; });
    QTemporaryDir dir;
    // An empty path means this machine cannot produce that fault.
    const QString file = writefaults::target(fault, dir.path(), "velorix-calibration.xml");
    if (file.isEmpty())
        QSKIP("this machine cannot make the fault");
    QString text;
    {
        // The size limit is active only around the run, then lifted when the scope ends.
        writefaults::FileSizeLimit limit;
        QVERIFY(limit.isActive());
        text = run(views("chess").mid(0, 10), file);
    }
    s.unsubscribe();
    QVERIFY2(text.startsWith("Calibration failed!\n"), qPrintable(text));
    QVERIFY(!text.contains("succeeded"));
    QVERIFY2(text.contains(file) && text.contains(writefaults::reason(fault)), qPrintable(text));
    QCOMPARE(messages.last(), QString("Calibration failed!"));
    QString problem;
    // Whatever file stood at the path before the run must still be there unchanged.
    QVERIFY2(writefaults::leftAsItWas(fault, file, &problem), qPrintable(problem));
}

void TestCalibrationRun::fileIsXmlWhateverTheSuffix()
{
    RecordingPump pump;
    Run run;
    // The suffix is .yml, but the content must still be XML, as checked below.
    const QString file = m_dir.filePath("calibration.yml");
    QVERIFY(run(views("chess").mid(0, 10), file).startsWith("Calibration succeeded."));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("<?xml"));
}

void TestCalibrationRun::libraryExceptionIsReported()
{
    RecordingPump pump;
    ModelCameraCalibration::Settings settings;
    // A 2 x 2 board is refused by OpenCV with an exception, which the run must turn into its
    // failure text.
    settings.boardSize = cv::Size(2, 2); // the chessboard search refuses this size
    Run run(settings);
    const QString text = run(views("chess").mid(0, 2), m_dir.filePath("exception.xml"));
    QVERIFY2(text.startsWith("Calibration failed!\n"), qPrintable(text));
    // The run is not left marked as running after the exception.
    QVERIFY(!run.business.isRunning());
}

// Each large allocation of a run failing in turn (decoding, the pattern
// search on the pool threads, the calibration): the run fails saying that
// memory ran out, never with the library's own text.
void TestCalibrationRun::memoryRunningOutIsSaid()
{
    RecordingPump pump;
    QStringList texts;
    int failing = 0;
    // Pass n fails the n-th allocation of at least 32 KiB; the loop ends at the first pass with
    // fewer such allocations, where nothing failed.
    while (++failing < 300) {
        Run run;
        std::atomic<int> large{0};
        QString text;
        {
            const allocationfaults::FailingAllocation allocation(
                [&large, failing](double bytes, int) { return bytes >= 32 * 1024 && ++large == failing; });
            text = run(views("chess").mid(0, 3), m_dir.filePath("memory.xml"));
        }
        QVERIFY(!run.business.isRunning());
        // Fewer large allocations than failing means the run got past every one, so all have been
        // failed once.
        if (large < failing) // nothing failed
            break;
        // No failure text may show OpenCV's or the standard library's own wording.
        QVERIFY2(!text.contains("OpenCV") && !text.contains("allocate") && !text.contains("Insufficient") &&
                     !text.contains("std::"),
                 qPrintable(QString("allocation %1: %2").arg(failing).arg(text)));
        texts << text;
    }
    // More than three passes shows several large allocations were failed; reaching 300 would mean
    // the loop never ended on its own.
    QVERIFY2(failing > 3 && failing < 300, qPrintable(QString::number(failing)));
    // At least one pass must produce exactly the memory message.
    QVERIFY2(texts.contains("Calibration failed!\nthere is not enough memory."), qPrintable(texts.join(" | ")));
}

void TestCalibrationRun::pauseSequence()
{
    RecordingPump pump;
    Run run;
    int pictures = 0;
    const rx::Subscription s = run.business.getObservableImage().subscribe([&pictures](const cv::Mat &m) {
        // No empty picture may be shown during the run.
        QVERIFY(!m.empty());
        ++pictures;
    });
    // Path order: two boards, then a blank.
    const QStringList paths{views("chess")[0], views("chess")[1], views("blank")[0]};
    const QString text = run(paths, m_dir.filePath("pauses.xml"));
    s.unsubscribe();
    QVERIFY(text.startsWith("Calibration succeeded."));
    // A first 20, then 20 and 3000 for each of the three pictures, then 750 for each of the three
    // undistorted pictures: 1 + 2 x 3 + 3 = 10 pauses.
    const std::vector<int> expected{20, 20, 3000, 20, 3000, 20, 3000, 750, 750, 750};
    QCOMPARE(pump.pauses, expected);
    // Three searched pictures, then all three undistorted, the blank as well.
    QCOMPARE(pictures, 6);
}

void TestCalibrationRun::eventsDuringARun()
{
    Run run;
    QStringList nested;
    bool removed = false;
    // Runs once, at the first 3000 pause, that is while the run is in progress.
    RecordingPump pump([&](int ms) {
        if (ms != 3000 || removed)
            return;
        // What a click or shortcut inside a pause could do.
        nested << run.business.createCalibrationFile();
        // Clears the pictures in the middle of the run; the run must still finish on the pictures
        // it started with.
        run.model.removeAllCalibrationPictures();
        removed = true;
    });
    const QString text = run(views("chess").mid(0, 10), m_dir.filePath("events.xml"));
    // Exactly one nested call was made, and it returned an empty string, as a second run is not
    // started while one is in progress.
    QCOMPARE(nested, QStringList{QString()});
    QVERIFY2(text.startsWith("Calibration succeeded."), qPrintable(text));
    // The running state is cleared when the outer run ends.
    QVERIFY(!run.business.isRunning());
}

VX_REGISTER_TEST(TestCalibrationRun)
#include "tst_calibrationrun.moc"
