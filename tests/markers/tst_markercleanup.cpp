// Clean-up and saving of the stitched board: background mask and colour,
// marker squares (after the picture's own size), corner strips, healing,
// the written file's name (and the dialog's start folder) and the template
// check, and G-code generation.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <atomic>
#include <functional>
#include <opencv2/imgcodecs.hpp>

#include "AllocationFaults.h"
#include "BuildPaths.h"
#include "FailingNew.h"
#include "MarkerModuleRig.h"
#include "TestMain.h"
#include "io/IoTestSupport.h"
#include "WriteFaults.h"

using vxtest::MarkerModuleRig;

namespace {
// Counts pixels equal to colour in every channel, since inRange's lower and upper bounds are the
// same value.
int painted(const cv::Mat &image, const cv::Scalar &colour)
{
    cv::Mat hit;
    cv::inRange(image, colour, colour, hit);
    return cv::countNonZero(hit);
}

} // namespace

// init empties the settings store before each test, and cleanupTestCase empties the module's own
// stores after the last one.
class TestMarkerCleanup : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void cleanupTestCase() { vxtest::clearModuleStores(); }

    void backgroundMask_data();
    void backgroundMask();
    void markerSquare_data();
    void markerSquare();
    void cornerStrips_data();
    void cornerStrips();
    void squaresFollowThePicturesSize();
    void healOnBlackBackground();
    void writtenName_data();
    void writtenName();
    void firstSaveFolder();
    void writeOptions_data();
    void writeOptions();
    void templateChangedSinceTheRun();
    void generateGCode();
    void diskFaultsAreShown_data();
    void diskFaultsAreShown();
    void memoryRunningOutInACleanUpStep_data();
    void memoryRunningOutInACleanUpStep();
    void memoryRunningOutWhileEncoding_data();
    void memoryRunningOutWhileEncoding();
};

void TestMarkerCleanup::backgroundMask_data()
{
    QTest::addColumn<bool>("white");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("frames");
    // The two rows swap values: the uncovered area (map zero) takes the background value and the
    // covered frames take the other extreme.
    QTest::newRow("white background") << true << 255 << 0;
    QTest::newRow("black background") << false << 0 << 255;
}

void TestMarkerCleanup::backgroundMask()
{
    QFETCH(bool, white);
    QFETCH(int, background);
    QFETCH(int, frames);
    const cv::Mat image(20, 30, CV_8UC3, cv::Scalar(10, 20, 30));
    cv::Mat map = cv::Mat::zeros(20, 30, CV_8UC1);
    // Only the square from (5, 5) to (14, 14) counts as covered, so pixel (7, 7) is a frame and
    // (0, 0) is background.
    map(cv::Rect(5, 5, 10, 10)).setTo(7);
    const cv::Mat mask = ControllerArucoMarkerIS::createBackgroundMask(image, map, white);
    QCOMPARE(mask.type(), CV_8UC3);
    QCOMPARE(int(mask.at<cv::Vec3b>(0, 0)[1]), background);
    QCOMPARE(int(mask.at<cv::Vec3b>(7, 7)[1]), frames);

    // A cv::Mat copy shares pixels, so the check on image below holds only if
    // changeBackgroundColor gives changed a new buffer rather than writing into the shared one.
    cv::Mat changed = image;
    QVERIFY(ControllerArucoMarkerIS::changeBackgroundColor(changed, map, cv::Scalar::all(background)));
    QCOMPARE(changed.at<cv::Vec3b>(0, 0), cv::Vec3b(background, background, background));
    QCOMPARE(changed.at<cv::Vec3b>(7, 7), cv::Vec3b(10, 20, 30));
    QCOMPARE(image.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 20, 30)); // the caller's picture is not changed
}

void TestMarkerCleanup::markerSquare_data()
{
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    // Each row checks one pixel inside the clipped square and one just past it, horizontally,
    // vertically or diagonally.
    QTest::newRow("clipped top-left corner") << QPoint(0, 0) << QPoint(55, 55);
    QTest::newRow("far corner of the square") << QPoint(54, 54) << QPoint(55, 0);
}

void TestMarkerCleanup::markerSquare()
{
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    // Marker at (5, 5), side 40, board as large as the picture: the square
    // runs from (-5, -5) to (54, 54), clipped to the picture.
    cv::Mat image = cv::Mat::zeros(100, 100, CV_8UC3);
    cv::Mat mask = cv::Mat::zeros(100, 100, CV_8UC3);
    QVERIFY(ControllerArucoMarkerIS::maskArucoMarkers(image, vxtest::boardTemplate("b", "i"), cv::Scalar::all(255),
                                                      mask));
    QCOMPARE(int(image.at<cv::Vec3b>(inside.y(), inside.x())[0]), 255);
    QCOMPARE(int(image.at<cv::Vec3b>(outside.y(), outside.x())[0]), 0);
    // Clipped to the picture, the square covers columns and rows 0 to 54, 55 each, so 55 × 55 =
    // 3025 pixels are painted in both the picture and the mask.
    QCOMPARE(painted(image, cv::Scalar::all(255)), 55 * 55);
    QCOMPARE(painted(mask, cv::Scalar::all(255)), 55 * 55);
    // An empty picture is refused, with false returned, rather than masked.
    cv::Mat empty;
    QVERIFY(!ControllerArucoMarkerIS::maskArucoMarkers(empty, vxtest::boardTemplate("b", "i"), cv::Scalar::all(255),
                                                       mask));
}

void TestMarkerCleanup::cornerStrips_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pixels");
    // One strip at each corner, as the four corner checks below show: 100 × 50 paints 4 × 20 × 1 =
    // 80 pixels; a picture only 4 columns wide gets no strips, yet the call still reports success.
    QTest::newRow("100 x 50: four 20 x 1 strips") << QSize(100, 50) << 4 * 20 * 1;
    QTest::newRow("200 x 100: four 40 x 2 strips") << QSize(200, 100) << 4 * 40 * 2;
    QTest::newRow("4 columns: nothing") << QSize(4, 100) << 0;
}

void TestMarkerCleanup::cornerStrips()
{
    QFETCH(QSize, size);
    QFETCH(int, pixels);
    cv::Mat image = cv::Mat::zeros(size.height(), size.width(), CV_8UC3);
    cv::Mat mask = image.clone();
    QVERIFY(ControllerArucoMarkerIS::removeTemplateDetails(image, cv::Scalar::all(255), mask));
    QCOMPARE(painted(image, cv::Scalar::all(255)), pixels);
    QCOMPARE(painted(mask, cv::Scalar::all(255)), pixels);
    // The corner pixels are checked only when strips exist, since a picture without strips keeps
    // them black.
    if (pixels > 0) {
        QCOMPARE(int(image.at<cv::Vec3b>(0, 0)[0]), 255);
        QCOMPARE(int(image.at<cv::Vec3b>(size.height() - 1, size.width() - 1)[0]), 255);
        QCOMPARE(int(image.at<cv::Vec3b>(0, size.width() - 1)[0]), 255);
        QCOMPARE(int(image.at<cv::Vec3b>(size.height() - 1, 0)[0]), 255);
    }
}

void TestMarkerCleanup::squaresFollowThePicturesSize()
{
    // The size boxes were changed after the run: the squares still follow
    // the picture being cleaned (200 x 200 for a 100 x 100 board).
    MarkerModuleRig rig;
    rig.templates = {vxtest::boardTemplate("b", "i")};
    ControllerArucoMarkerIS *c = rig.create();
    // Values unrelated to the 200 × 200 picture: a scale taken from them rather than from the
    // picture would misplace the square.
    c->setStitchedImageWidth(1000);
    c->setStitchedImageHeight(300);
    cv::Mat image = cv::Mat::zeros(200, 200, CV_8UC3);
    cv::Mat mask = image.clone();
    QVERIFY(c->maskArucoMarkers(image, cv::Scalar::all(255), mask));
    // Marker at (10, 10), side 80: square (0, 0) to (99, 99).
    QCOMPARE(int(image.at<cv::Vec3b>(99, 99)[0]), 255);
    QCOMPARE(int(image.at<cv::Vec3b>(100, 100)[0]), 0);
    // At twice the board's size the square is 100 pixels a side, so 100 × 100 = 10000 pixels are
    // painted and nothing else.
    QCOMPARE(painted(image, cv::Scalar::all(255)), 100 * 100);
}

void TestMarkerCleanup::healOnBlackBackground()
{
    cv::Mat image = cv::Mat::zeros(60, 60, CV_8UC3);
    image(cv::Rect(10, 10, 40, 40)).setTo(cv::Scalar::all(128));
    cv::Mat map = cv::Mat::zeros(60, 60, CV_8UC1);
    map(cv::Rect(10, 10, 40, 40)).setTo(1);
    const cv::Mat mask = ControllerArucoMarkerIS::createBackgroundMask(image, map, false);
    cv::Mat healed = image;
    // A copy of the mask is passed so healing cannot reach the one built above; (8, 30) lies just
    // above the covered square from 10 to 49, in the background.
    QVERIFY(ControllerArucoMarkerIS::healRemovedDetails(healed, mask.clone(), false));
    // The background was healed (the mask was inverted), the frames kept.
    QVERIFY(healed.at<cv::Vec3b>(8, 30)[0] > 0);
    QCOMPARE(int(healed.at<cv::Vec3b>(30, 30)[0]), 128);
}

void TestMarkerCleanup::writtenName_data()
{
    // stored is the name the controller remembers for the next save and written the file actually
    // on disk: the capital suffix stays in the remembered name, while the file is written with a
    // lowercase one.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("filter"); // the filter the dialog reports, if any
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("capital suffix") << "x.dir/out.PNG" << "*.jpg" << "x.dir/out.PNG" << "x.dir/out.png";
    // Only the last suffix counts: .v2 is not an image suffix, so a known filter's suffix is
    // appended after it, while a recognised suffix such as .jpg or .PNG wins over the filter.
    QTest::newRow("dot in the folder") << "x.dir/board.v2.jpg" << "" << "x.dir/board.v2.jpg" << "x.dir/board.v2.jpg";
    QTest::newRow("no suffix, no filter: PNG") << "x.dir/plain" << "" << "x.dir/plain" << "x.dir/plain.png";
    QTest::newRow("no suffix, jpg filter") << "x.dir/plain" << "*.jpg" << "x.dir/plain.jpg" << "x.dir/plain.jpg";
    QTest::newRow("no image suffix, bmp filter") << "x.dir/board.v2" << "*.bmp" << "x.dir/board.v2.bmp"
                                                 << "x.dir/board.v2.bmp";
}

void TestMarkerCleanup::writtenName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, filter);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    // The folder name carries a dot so that a suffix search over the whole path rather than the
    // file name would go wrong.
    QVERIFY(QDir(rig.work.path()).mkpath("x.dir"));
    c->setStitchedImage(cv::Mat(20, 20, CV_8UC3, cv::Scalar(1, 2, 3)));
    rig.dialogs.fileNames << rig.work.filePath(chosen);
    rig.dialogs.selectedFilter = filter;
    QVERIFY(c->saveStitchedImage());
    QCOMPARE(c->getStitchedImageSaveNameNPath(), rig.work.filePath(stored));
    QVERIFY(QFile::exists(rig.work.filePath(written)));
    // Reading the file back checks it is a decodable picture of the stitched size, not merely a
    // file that exists.
    QCOMPARE(cv::imread(rig.work.filePath(written).toStdString()).size(), cv::Size(20, 20));
}

// Nothing saved before: the dialog proposes the video's name in the user's
// pictures (or home) folder, not at the root of the file system.
void TestMarkerCleanup::firstSaveFolder()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    c->setImageStitchingInputOption(0);
    // startImageStitching is run only so the controller learns the video's name, which the save
    // dialog then proposes as board.
    c->setSelectedVideoNameNPath(rig.work.filePath("board.mp4")); // not there: the run reads nothing
    c->startImageStitching();
    c->setStitchedImage(cv::Mat(20, 20, CV_8UC3, cv::Scalar::all(9)));
    QVERIFY(!c->saveStitchedImage()); // cancelled
    QCOMPARE(rig.dialogs.calls.last().kind, QString("getSaveFileName"));
    // The first recorded value of the getSaveFileName call is the proposed path, whose folder is
    // checked below.
    const QFileInfo start(rig.dialogs.calls.last().values.value(0).toString());
    QCOMPARE(start.fileName(), QString("board"));
    const QString folder = start.absolutePath();
    QVERIFY2(folder == QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) || folder == QDir::homePath(),
             qPrintable(folder));
}

void TestMarkerCleanup::writeOptions_data()
{
    QTest::addColumn<bool>("whiteBackground");
    QTest::addColumn<int>("square");
    QTest::addColumn<int>("background");
    // The marker square and the uncovered background both follow whiteBackground: both black or
    // both white.
    QTest::newRow("black squares") << false << 0 << 0;
    QTest::newRow("white squares and background") << true << 255 << 255;
}

void TestMarkerCleanup::writeOptions()
{
    QFETCH(bool, whiteBackground);
    QFETCH(int, square);
    QFETCH(int, background);
    MarkerModuleRig rig;
    rig.templates = {vxtest::boardTemplate("b", "i")};
    ControllerArucoMarkerIS *c = rig.create();
    // A 100 x 100 board: grey where frames were, black where none was.
    cv::Mat stitched = cv::Mat::zeros(100, 100, CV_8UC3);
    // Columns 0 to 79 are covered frames (grey, map 90) and columns 80 to 99 are uncovered (black,
    // map 0).
    stitched(cv::Rect(0, 0, 80, 100)).setTo(cv::Scalar::all(128));
    cv::Mat map = cv::Mat::zeros(100, 100, CV_8UC3);
    map(cv::Rect(0, 0, 80, 100)).setTo(cv::Scalar::all(90));
    c->setStitchedImage(stitched);
    c->setWeightsBNWColorMapImage(map);
    c->setChangeSavedImageBGColor(whiteBackground);
    c->setIsRemoveArucoMarkers(true);
    c->setIsRemoveTemplateDetails(false);
    // Only marker removal and the background option act, so each checked pixel has one expected
    // source.
    c->setIsHealAndRemoveTemplateDetails(false);
    c->setStitchedImageSaveNameNPath(rig.work.filePath("out.png"));
    QVERIFY(c->writeStitchedImage());
    const cv::Mat out = cv::imread(rig.work.filePath("out.png").toStdString());
    // (row 20, column 20) lies in the marker square, (50, 95) in the uncovered band and (70, 40)
    // in covered frames below the square, which keep their grey 128.
    QCOMPARE(int(out.at<cv::Vec3b>(20, 20)[0]), square);
    QCOMPARE(int(out.at<cv::Vec3b>(50, 95)[0]), background);
    QCOMPARE(int(out.at<cv::Vec3b>(70, 40)[0]), 128);
    // The cleaning works on a copy: the stored stitched picture keeps its grey where the square
    // was painted in the file.
    QCOMPARE(int(c->getStitchedImage().at<cv::Vec3b>(20, 20)[0]), 128); // the run's picture is untouched
}

void TestMarkerCleanup::templateChangedSinceTheRun()
{
    MarkerModuleRig rig;
    ControllerArucoMarkerIS *c = rig.create();
    c->setStitchedImage(cv::Mat(20, 20, CV_8UC3, cv::Scalar::all(3)));
    // The rig's default list holds two templates, so index 1 is a real template, just not the one
    // the run used.
    c->setSelectedTemplateIndex(1); // the run used 0
    c->setStitchedImageSaveNameNPath(rig.work.filePath("out.png"));
    rig.dialogs.calls.clear();
    QVERIFY(!c->writeStitchedImage());
    QCOMPARE(rig.dialogs.count("information"), 1);
    QCOMPARE(rig.dialogs.calls.last().text,
             QString("Wrong template selected, Please select the correct template and try again"));
    // The refusal comes before any writing: one information message and no file.
    QVERIFY(!QFile::exists(rig.work.filePath("out.png")));
}

void TestMarkerCleanup::generateGCode()
{
    MarkerModuleRig rig;
    rig.templates = {vxtest::boardTemplate("b", "i", 200, 200)};
    ControllerArucoMarkerIS *c = rig.create();
    rig.dialogs.calls.clear();
    // With no stitched picture the command is refused with a message and no dialog for a file
    // name.
    QVERIFY(!c->generateGCode());
    QCOMPARE(rig.dialogs.calls.last().text, QString("Please create a stitched image before generating!"));

    // A dark part on a covered white board, with the marker's corner area.
    cv::Mat board(200, 200, CV_8UC3, cv::Scalar::all(255));
    board(cv::Rect(60, 80, 100, 60)).setTo(cv::Scalar::all(0));
    board(cv::Rect(5, 5, 40, 40)).setTo(cv::Scalar::all(0)); // the marker: removed
    c->setStitchedImage(board);
    // A map of 50 everywhere marks every pixel as covered, so no background is replaced.
    c->setWeightsBNWColorMapImage(cv::Mat(200, 200, CV_8UC3, cv::Scalar::all(50)));
    c->setIsRemoveArucoMarkers(false);
    rig.dialogs.fileNames << rig.work.filePath("board.v2.gcode");
    QVERIFY(c->generateGCode());
    // The whole chosen name counts: nothing is written beside it as "board.*".
    QVERIFY(QFile::exists(rig.work.filePath("board.v2.gcode")));
    // A DXF is written beside the G-code under the same base name board.v2, so only the last
    // suffix is replaced.
    QVERIFY(QFile::exists(rig.work.filePath("board.v2.dxf")));
    QVERIFY(!QFile::exists(rig.work.filePath("board.gcode")));
    QFile gcode(rig.work.filePath("board.v2.gcode"));
    QVERIFY(gcode.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = gcode.readAll().trimmed().split('\n');
    // The program ends with M02, the last non-blank line after trimming.
    QCOMPARE(lines.last().trimmed(), QByteArray("M02"));
}

void TestMarkerCleanup::diskFaultsAreShown_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fault");
    // Each command is crossed with every fault kind writefaults offers.
    for (const char *command : {"Save Image", "Generate GCode"})
        for (const QString &fault : writefaults::kinds())
            QTest::newRow(qPrintable(command + (", " + fault))) << QString(command) << fault;
    // Where the picture used to vanish without a word.
    QTest::newRow("Save Image, /proc/board") << "Save Image" << "/proc/board";
}

// Saving the board and generating its G-code on a full disk, into a folder
// that refuses files, into a folder that is gone: a warning on the window
// names the file and the reason, and earlier files stay as they were.
void TestMarkerCleanup::diskFaultsAreShown()
{
    QFETCH(QString, command);
    QFETCH(QString, fault);
    MarkerModuleRig rig;
    rig.templates = {vxtest::boardTemplate("b", "i", 200, 200)};
    ControllerArucoMarkerIS *c = rig.create();
    cv::Mat board(200, 200, CV_8UC3, cv::Scalar::all(255));
    board(cv::Rect(60, 80, 100, 60)).setTo(cv::Scalar::all(0));
    c->setStitchedImage(board);
    c->setWeightsBNWColorMapImage(cv::Mat(200, 200, CV_8UC3, cv::Scalar::all(50)));

    const bool saving = command == "Save Image";
    QString path;
    QString reason;
    QStringList files;
    // /proc/board has no suffix, so with the jpg filter the written name becomes /proc/board.jpg,
    // as in writtenName's no-suffix rows, and the open fails there with the fixed reason.
    if (fault == "/proc/board") {
        path = fault;
        files << "/proc/board.jpg";
        reason = "No such file or directory";
    } else {
        // For G-code the DXF is listed first, because it is written first and is the file the
        // warning must name when the write fails.
        path = writefaults::target(fault, rig.work.path(), saving ? "velorix-board.jpg" : "velorix-board.gcode");
        if (saving)
            files << path;
        else // the DXF beside it, written first
            files << writefaults::target(fault, rig.work.path(), "velorix-board.dxf") << path;
        reason = writefaults::reason(fault);
    }
    // An empty target means this machine cannot produce that fault.
    if (path.isEmpty() || files.contains(QString()))
        QSKIP("this machine cannot make the fault");
    rig.dialogs.fileNames << path;
    rig.dialogs.selectedFilter = "*.jpg";
    rig.dialogs.calls.clear();
    bool done = true;
    {
        // The limit is held only around the command and released at the closing brace, before any
        // check runs.
        writefaults::FileSizeLimit limit;
        QVERIFY(limit.isActive());
        done = saving ? c->saveStitchedImage() : c->generateGCode();
    }
    QVERIFY(!done);
    QCOMPARE(rig.dialogs.count("warning"), 1);
    const auto warning = rig.dialogs.calls.last();
    QCOMPARE(warning.kind, QString("warning"));
    QCOMPARE(warning.title, saving ? QString("Save Stitched Image") : QString("Save Gcode File"));
    // Only the start is compared, so the warning may add text after the reason.
    QVERIFY2(warning.text.startsWith("The file \"" + files.first() + "\" could not be written: " + reason),
             qPrintable(warning.text));
    for (const QString &file : files) {
        QString problem;
        // A /proc file must simply not exist; for the other faults writefaults checks that each
        // listed file is as it was before the command.
        QVERIFY2(fault == "/proc/board" ? !QFile::exists(file) : writefaults::leftAsItWas(fault, file, &problem),
                 qPrintable(file + ": " + problem));
    }
}

void TestMarkerCleanup::memoryRunningOutInACleanUpStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("whiteBackground");
    QTest::addColumn<QStringList>("steps");
    const QString mask = "Finding the unscanned areas";
    const QString white = "Setting the unscanned areas to white";
    const QString markers = "Removing the position markers";
    const QString details = "Removing the template details";
    const QString heal = "Healing the unscanned and removed areas";
    QTest::newRow("Save Image, white background") << "Save Image" << true
                                                 << QStringList{mask, white, markers, details, heal};
    QTest::newRow("Save Image, black background") << "Save Image" << false
                                                 << QStringList{mask, markers, details, heal};
    const QStringList chain{"The blur step", "The black-and-white step", "The colour inversion step",
                            "The contour step"};
    // The G-code rows list the white step although whiteBackground is false, and the next pass
    // begins with copying the stitched picture and puts the white step before finding the
    // unscanned areas.
    QTest::newRow("Generate GCode") << "Generate GCode" << false << QStringList{mask, white, markers, details} + chain;
    QTest::newRow("next pass of the scan") << "Next Pass" << false
                                           << QStringList{"Copying the stitched picture", white, mask, markers,
                                                          details} + chain;
}

// Memory running out in any step of the clean-up and, for G-code, of the
// chain that turns the cleaned picture into a drawing (each picture-sized
// allocation failing in turn, all of them): either the file is byte for
// byte the one written with enough memory, or a warning names the step and
// the reason, says that nothing was written, and nothing is. No step is
// skipped silently. The warning is also given in German.
void TestMarkerCleanup::memoryRunningOutInACleanUpStep()
{
    QFETCH(QString, command);
    QFETCH(bool, whiteBackground);
    QFETCH(QStringList, steps);
    MarkerModuleRig rig;
    rig.templates = {vxtest::boardTemplate("b", "i", 200, 200)};
    ControllerArucoMarkerIS *c = rig.create();
    cv::Mat board(200, 200, CV_8UC3, cv::Scalar::all(255));
    board(cv::Rect(60, 80, 100, 60)).setTo(cv::Scalar::all(0));
    board(cv::Rect(5, 5, 40, 40)).setTo(cv::Scalar::all(0));
    // The bottom strip is black and zero in the map, so it is an uncovered area for the
    // background, white and heal steps.
    board(cv::Rect(0, 170, 200, 30)).setTo(cv::Scalar::all(0)); // never covered
    cv::Mat map = cv::Mat::zeros(200, 200, CV_8UC3);
    map(cv::Rect(0, 0, 200, 170)).setTo(cv::Scalar::all(90));
    c->setStitchedImage(board);
    c->setWeightsBNWColorMapImage(map);
    c->setChangeSavedImageBGColor(whiteBackground);
    c->setIsRemoveArucoMarkers(true);
    c->setIsRemoveTemplateDetails(true);
    c->setIsHealAndRemoveTemplateDetails(true);
    const bool saving = command == "Save Image";
    const bool nextPass = command == "Next Pass";
    // The scan's live weight map: frames placed everywhere but the bottom strip.
    cv::Mat weights = cv::Mat::zeros(200, 200, CV_8UC1);
    weights(cv::Rect(0, 0, 200, 170)).setTo(90);
    c->setRealTimeWeightedImage(weights);
    const QString file = rig.work.filePath(saving ? "board.png" : "board.gcode");
    c->setStitchedImageSaveNameNPath(file);
    const QString notDone = saving     ? "The stitched image was not saved."
                            : nextPass ? "The G-code of the next pass was not generated."
                                       : "The G-code was not generated.";
    const QString title = saving ? "Save Stitched Image" : nextPass ? "GCode Generator" : "Save Gcode File";
    const QRegularExpression stepFailed("^(.+) failed: there is not enough memory\\.\n" +
                                        QRegularExpression::escape(notDone) + "$");
    // Every matrix of the picture's size or more (one channel) counts.
    const auto large = [](double bytes) { return bytes >= 200 * 200; };
    const auto run = [&](const std::function<bool(double)> &fails) {
        // The file is removed first so a stale file from an earlier run cannot pass for a new one;
        // only Generate GCode asks for a name, since Save Image uses the set name and the next
        // pass takes the file as an argument.
        QFile::remove(file);
        rig.dialogs.calls.clear();
        if (!saving && !nextPass)
            rig.dialogs.fileNames << file;
        // The failing allocation is installed only for the duration of this one command.
        const allocationfaults::FailingAllocation allocation([&fails](double bytes, int) { return fails(bytes); });
        return saving ? c->writeStitchedImage() : nextPass ? c->generateNextStageGCode(file) : c->generateGCode();
    };

    std::atomic<int> allocations{0};
    // The first run fails nothing: it counts the large allocations, N, and produces the reference
    // file every later success must equal byte for byte.
    QVERIFY(run([&](double bytes) {
        allocations += large(bytes);
        return false;
    }));
    const QByteArray reference = iotest::readAll(file);
    QVERIFY(!reference.isEmpty());

    QStringList failedSteps;
    int blackAndWhite = 0; // an allocation whose failure stops the black-and-white step
    {
        const allocationfaults::QuietLog quiet;
        // Run k fails only the k-th large allocation; with k = 3, the lambda returns true on the
        // third large allocation of that run, smaller ones never count, and seen restarts at zero
        // each run.
        for (int failing = 1; failing <= allocations; ++failing) {
            std::atomic<int> seen{0};
            const bool done = run([&](double bytes) { return large(bytes) && ++seen == failing; });
            const QString at = QString("allocation %1 of %2").arg(failing).arg(allocations.load());
            if (done) {
                QVERIFY2(rig.dialogs.count("warning") == 0, qPrintable(at));
                QVERIFY2(iotest::readAll(file) == reference, qPrintable(at));
                continue;
            }
            QVERIFY2(rig.dialogs.count("warning") == 1, qPrintable(at));
            const auto warning = rig.dialogs.calls.last();
            QCOMPARE(warning.title, title);
            // A failed run must leave no file, must give exactly one warning with the command's
            // title, and its text must match the step pattern, whose first group is the step's
            // name.
            QVERIFY2(!QFile::exists(file), qPrintable(at + ": " + warning.text));
            const QRegularExpressionMatch match = stepFailed.match(warning.text);
            QVERIFY2(match.hasMatch(), qPrintable(at + ": " + warning.text));
            if (!failedSteps.contains(match.captured(1)))
                failedSteps << match.captured(1);
            // The first allocation index that stops the black-and-white step is kept so the German
            // run can fail the same one.
            if (match.captured(1) == "The black-and-white step" && blackAndWhite == 0)
                blackAndWhite = failing;
        }
    }
    // Comparing the ordered lists proves that every step failed at least once, in the expected
    // order, and that no unexpected step name appeared.
    QCOMPARE(failedSteps, steps);
    if (command != "Generate GCode")
        return;

    QTranslator german;
    QVERIFY(german.load(vxpaths::binDir() + "/translations/vx_de.qm"));
    // The translator is installed only around the run and removed before the checks, so a failing
    // check leaves the remaining tests in English.
    QCoreApplication::installTranslator(&german);
    std::atomic<int> seen{0};
    const bool done = run([&](double bytes) { return large(bytes) && ++seen == blackAndWhite; });
    QCoreApplication::removeTranslator(&german);
    QVERIFY(!done);
    QCOMPARE(rig.dialogs.calls.last().text,
             QString("Der Schwarz-Weiß-Schritt ist fehlgeschlagen: der Speicher reicht nicht aus.\n"
                     "Der G-Code wurde nicht erzeugt."));
}

void TestMarkerCleanup::memoryRunningOutWhileEncoding_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("PNG") << "png";
    QTest::newRow("BMP") << "bmp";
    QTest::newRow("JPEG") << "jpg";
}

// Save Image when the encoder's buffer cannot be had (std::bad_alloc, which
// used to end the program): the warning says so, nothing is written, the
// stitched board is still there and saves once memory is back.
void TestMarkerCleanup::memoryRunningOutWhileEncoding()
{
    QFETCH(QString, suffix);
    MarkerModuleRig rig;
    // The template is as large as the picture, so the cleaning keeps the picture's size.
    rig.templates = {vxtest::boardTemplate("b", "i", 1000, 800)};
    ControllerArucoMarkerIS *c = rig.create();
    // Noise: no encoder makes it small.
    cv::Mat board(800, 1000, CV_8UC3);
    cv::randu(board, cv::Scalar::all(0), cv::Scalar::all(256));
    c->setStitchedImage(board);
    c->setWeightsBNWColorMapImage(cv::Mat(800, 1000, CV_8UC3, cv::Scalar::all(90)));
    const QString file = rig.work.filePath("board." + suffix);
    // Two names are queued: one for the save that fails and one for the save once memory is back.
    rig.dialogs.fileNames << file << file;
    rig.dialogs.selectedFilter = "*." + suffix;
    rig.dialogs.calls.clear();
    bool saved = true;
    int failures = 0;
    {
        // While noMemory lives, every operator new of 256 KiB or more throws; the 800 × 1000 × 3
        // picture itself, 2,400,000 bytes, comes from OpenCV's own allocator and is not affected.
        const allocationfaults::FailingNew noMemory(256 * 1024);
        saved = c->saveStitchedImage();
        // The count is read inside the scope, while noMemory still exists.
        failures = noMemory.failures();
    }
    // At least one failure proves the encoder really asked for a large block, so the warning below
    // comes from running out of memory.
    QVERIFY(failures > 0);
    QVERIFY(!saved);
    QCOMPARE(rig.dialogs.count("warning"), 1);
    QCOMPARE(rig.dialogs.calls.last().title, QString("Save Stitched Image"));
    QCOMPARE(rig.dialogs.calls.last().text,
             QString("Save Stitched Image failed: there is not enough memory.\nThe stitched image was not saved."));
    QVERIFY(QDir(rig.work.path()).entryList({"board*"}, QDir::Files).isEmpty());
    // The same data pointer shows the stitched picture is still the very buffer it was before the
    // failed save.
    QCOMPARE(c->getStitchedImage().data, board.data);

    // With memory back the second queued name is used, and reading the file back shows the whole
    // board was written.
    QVERIFY(c->saveStitchedImage());
    const cv::Mat written = cv::imread(file.toStdString());
    QCOMPARE(written.size(), board.size());
}

VX_REGISTER_TEST(TestMarkerCleanup)
#include "tst_markercleanup.moc"
