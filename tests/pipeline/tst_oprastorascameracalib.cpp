// The undistortion operator: settings, the calibration file check (every
// required element, unusable values, malformed files, a fisheye
// file), the order of its flags, undistortion and size mismatch, the
// dock's path clearing during a run, and the last calibration folder.
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "AllocationFaults.h"
#include "FilterProbe.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "pipeline/OpRasToRasCameraCalib.h"

using vxtest::FilterProbe;

namespace {

using EntryWriter = std::function<void(cv::FileStorage &, const std::string &)>;

// A calibration file as the calibration module writes it (XML file storage).
// The entry named `change` is written by `write` instead, or left out when
// `write` is empty.
QByteArray calibrationXml(const std::string &change = {}, const EntryWriter &write = {},
                          const cv::Mat &distortion = cv::Mat::zeros(1, 5, CV_64F), int fisheye = 0)
{
    // The ".xml" name picks the XML format and MEMORY keeps the text in memory, so
    // releaseAndGetString below returns the whole file as a string and nothing touches the disk.
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    // Only the five elements written through entry can be changed: for the key equal to `change`
    // the writer runs instead, or nothing is written, so calibrationXml("square_size") yields a
    // file without square_size and every other element intact.
    const auto entry = [&](const std::string &key, const auto &value) {
        if (key == change) {
            if (write)
                write(fs, key);
            return;
        }
        fs << key << value;
    };
    // Focal length 40 and principal point (20, 15), the centre of the 40x30 image declared below,
    // so with all-zero distortion undistorting with this matrix moves no pixel.
    const cv::Mat camera = (cv::Mat_<double>(3, 3) << 40, 0, 20, 0, 40, 15, 0, 0, 1);
    // Written directly rather than through entry, so no test row can remove or replace these
    // elements.
    fs << "calibration_time" << "Mon Jan  1 00:00:00 2024";
    entry("image_width", 40);
    entry("image_height", 30);
    fs << "board_width" << 9 << "board_height" << 6;
    entry("square_size", 1.0);
    // A nonzero fisheye_model marks the fisheye model; the fisheye row pairs it with 4 distortion
    // coefficients.
    fs << "flags" << 0 << "fisheye_model" << fisheye;
    entry("camera_matrix", camera);
    entry("distortion_coefficients", distortion);
    fs << "avg_reprojection_error" << 0.25;
    return QByteArray::fromStdString(fs.releaseAndGetString());
}

// Replaces an entry with a matrix of another shape, type or channel count.
EntryWriter writeValue(const cv::Mat &m)
{
    return [m](cv::FileStorage &fs, const std::string &key) { fs << key << m; };
}

// Replaces an entry with a scalar of any type FileStorage can write, such as a number or a text.
template <typename T> EntryWriter writeScalar(const T &v)
{
    return [v](cv::FileStorage &fs, const std::string &key) { fs << key << v; };
}

cv::Mat randomImage(int rows, int cols, int type)
{
    cv::Mat m(rows, cols, type);
    // The fixed seed makes every picture of a given size and type identical from run to run.
    cv::RNG rng(11);
    rng.fill(m, cv::RNG::UNIFORM, 0, 255);
    return m;
}

// Records the operator's publications in order, after the current values.
struct RunLog {
    // One entry per publication, e.g. "exists=true" or "output=40x30" (columns by rows).
    QStringList log;
    cv::Mat output;
    int outputs = 0;
    explicit RunLog(const OpRasToRasCameraCalib &op)
    {
        op.getObservableCalibrationFileExists().subscribe([this](const bool &v) { add("exists", v); });
        op.getObservableParametersValid().subscribe([this](const bool &v) { add("parameters", v); });
        op.getObservableImageSizeValid().subscribe([this](const bool &v) { add("size", v); });
        op.getObservableOutputImage().subscribe([this](const cv::Mat &m) {
            ++outputs;
            output = m;
            log << (m.empty() ? "output=empty" : QString("output=%1x%2").arg(m.cols).arg(m.rows));
        });
        // Clearing after subscribing drops whatever the subscriptions delivered at once, so the
        // log and the count start with the next publication.
        log.clear();
        outputs = 0;
    }
    void add(const char *what, bool v) { log << QString("%1=%2").arg(what, v ? "true" : "false"); }
};

} // namespace

// Lets cv::Mat travel in a QVariant.
Q_DECLARE_METATYPE(cv::Mat)

class TestOpRasToRasCameraCalib : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function and every data row; clearing the settings store keeps
    // values stored by one operator from being read back by the next, since every operator here is
    // built under the same name "CameraCalibration_1".
    void init() { vxtest::clearSettingsStore(); }
    void settingsKeys();
    void inactiveByDefault();
    void calibrationFiles_data();
    void calibrationFiles();
    void boundedReads_data();
    void boundedReads();
    void fileAtTheCeilingIsRead_data();
    void fileAtTheCeilingIsRead();
    void emptyPathChangesNoFlag();
    void missingFilePassesThrough();
    void identityCalibrationOnEveryKindOfPicture_data();
    void identityCalibrationOnEveryKindOfPicture();
    void undistortsAroundThePrincipalPoint();
    void sizeMismatchKeepsCalibrationSize();
    void invalidThenValidFile();
    void samePathDoesNotRun();
    void ignoresThePreviewFlag();
    void pathClearedDuringTheRunPassesThrough();
    void lastDirectoryFollowsEveryRun();
    void memoryRunningOutIsNoFaultOfTheFile();

private:
    QString write(const QString &name, const QByteArray &content);
    // Every file written by write() lands here; a name used twice is truncated and rewritten.
    QTemporaryDir m_dir;
};

QString TestOpRasToRasCameraCalib::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    // qFatal ends the whole run, as every later check would otherwise read a file that isn't
    // there.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

void TestOpRasToRasCameraCalib::settingsKeys()
{
    using Op = OpRasToRasCameraCalib;
    using K = vxtest::SettingsKey<Op>;
    vxtest::checkSettingsKeys<Op>(
        "CameraCalibration_1",
        {K{"cameraCalibrationActive", false, true, [](const Op &o) { return o.isActive(); }},
         K{"cameraCalibrationCalibFilePathAndName", QString(), "/calib/cam.xml",
           [](const Op &o) { return o.getCalibrationFilePath(); }},
         K{"LastCalibationFileDirectory", QString(), "/calib",
           [](const Op &o) { return o.getLastCalibrationFileDirectory(); }}});
    // Stops after a failed key check so the flag check below adds no second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    Op op("CameraCalibration_1");
    // With no calibration file set, all three flags start true.
    QVERIFY(op.isCalibrationFileExists() && op.isParametersValid() && op.isImageSizeValid());
}

void TestOpRasToRasCameraCalib::inactiveByDefault()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    QVERIFY(!op.isActive());
    op.setCalibrationFilePath(write("calib.xml", calibrationXml()));
    // Built after the path is set, so only the run started by setInput is logged: an inactive
    // operator publishes the input itself (same data pointer) and none of the three flags.
    RunLog run(op);
    const cv::Mat image = randomImage(30, 40, CV_8UC3);
    op.setInput(image);
    QCOMPARE(run.log, QStringList({"output=40x30"}));
    QCOMPARE(run.output.data, image.data);
}

void TestOpRasToRasCameraCalib::calibrationFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("valid");

    QTest::newRow("valid") << "calib.xml" << calibrationXml() << true;
    QTest::newRow("valid, non-ASCII name") << "Kalibrierung ä €.xml" << calibrationXml() << true;
    // The fisheye model is accepted with 4 coefficients.
    QTest::newRow("fisheye model") << "calib.xml" << calibrationXml({}, {}, cv::Mat::zeros(1, 4, CV_64F), 1)
                                           << true;
    QTest::newRow("camera matrix single precision")
        << "calib.xml"
        << calibrationXml("camera_matrix", writeValue((cv::Mat_<float>(3, 3) << 40, 0, 20, 0, 40, 15, 0, 0, 1))) << true;
    // These coefficient counts are accepted; 3 and 6 are refused further down.
    for (int n : {4, 5, 8, 12, 14})
        QTest::newRow(qPrintable(QString("%1 distortion coefficients").arg(n)))
            << "calib.xml" << calibrationXml({}, {}, cv::Mat::zeros(1, n, CV_64F)) << true;
    QTest::newRow("distortion as a column") << "calib.xml" << calibrationXml({}, {}, cv::Mat::zeros(5, 1, CV_64F))
                                            << true;

    // Without a writer, calibrationXml(key) leaves that element out entirely.
    for (const char *key : {"image_width", "image_height", "square_size", "camera_matrix", "distortion_coefficients"})
        QTest::newRow(qPrintable(QString("no %1").arg(key))) << "calib.xml" << calibrationXml(key) << false;

    QTest::newRow("camera matrix 2x3") << "calib.xml"
                                       << calibrationXml("camera_matrix", writeValue(cv::Mat::eye(2, 3, CV_64F)))
                                       << false;
    QTest::newRow("camera matrix two channels")
        << "calib.xml" << calibrationXml("camera_matrix", writeValue(cv::Mat(3, 3, CV_64FC2, cv::Scalar::all(1))))
        << false;
    QTest::newRow("camera matrix a number") << "calib.xml" << calibrationXml("camera_matrix", writeScalar(5))
                                            << false;
    QTest::newRow("3 distortion coefficients") << "calib.xml" << calibrationXml({}, {}, cv::Mat::zeros(1, 3, CV_64F))
                                               << false;
    QTest::newRow("6 distortion coefficients") << "calib.xml" << calibrationXml({}, {}, cv::Mat::zeros(1, 6, CV_64F))
                                               << false;
    QTest::newRow("distortion 2x3") << "calib.xml" << calibrationXml({}, {}, cv::Mat::zeros(2, 3, CV_64F)) << false;
    QTest::newRow("width a text") << "calib.xml" << calibrationXml("image_width", writeScalar(std::string("wide")))
                                  << false;
    QTest::newRow("width 0") << "calib.xml" << calibrationXml("image_width", writeScalar(0)) << false;
    // 20000 x 20000 would take 8 bytes per pixel in undistortion maps.
    QByteArray huge = calibrationXml("image_width", writeScalar(20000));
    huge.replace("<image_height>30<", "<image_height>20000<");
    QTest::newRow("size above the pixel limit") << "calib.xml" << huge << false;
    QTest::newRow("square size a matrix") << "calib.xml"
                                          << calibrationXml("square_size", writeValue(cv::Mat::eye(3, 3, CV_64F)))
                                          << false;

    const QByteArray good = calibrationXml();
    // Cuts the file 40 bytes into the camera_matrix element, leaving it and the root unclosed.
    QTest::newRow("truncated file") << "calib.xml" << good.left(good.indexOf("<camera_matrix") + 40) << false;
    QTest::newRow("empty file") << "calib.xml" << QByteArray() << false;
    QByteArray otherRoot = good;
    // replace changes every occurrence, so both the opening and the closing root tag are renamed
    // and the XML stays well formed.
    otherRoot.replace("opencv_storage", "calibration");
    QTest::newRow("other root element") << "calib.xml" << otherRoot << false;
    // Holds the five elements whose absence the rows above refuse, so this row turns on the file
    // being YAML.
    cv::FileStorage yaml(".yml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    yaml << "image_width" << 40 << "image_height" << 30 << "square_size" << 1.0 << "camera_matrix"
         << cv::Mat::eye(3, 3, CV_64F) << "distortion_coefficients" << cv::Mat::zeros(1, 5, CV_64F);
    QTest::newRow("YAML instead of XML") << "calib.yml" << QByteArray::fromStdString(yaml.releaseAndGetString())
                                         << false;
}

void TestOpRasToRasCameraCalib::calibrationFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, xml);
    QFETCH(bool, valid);
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    const cv::Mat image = randomImage(30, 40, CV_8UC3);
    // The input is set before the log exists, so the log starts with the run that setting the path
    // starts.
    op.setInput(image);
    RunLog run(op);
    op.setCalibrationFilePath(write(name, xml));
    if (valid) {
        // A sound file publishes in this order: file found, parameters, image size, then the
        // picture.
        QCOMPARE(run.log, QStringList({"exists=true", "parameters=true", "size=true", "output=40x30"}));
        // Even an undistortion that moves no pixel yields a new buffer rather than the input.
        QVERIFY(run.output.data != image.data);
        // Zero distortion and the camera matrix as the new one: nothing moves
        // (the fisheye model's projection moves pixels even then).
        if (!xml.contains("<fisheye_model>1<"))
            QCOMPARE(cv::norm(run.output, image, cv::NORM_INF), 0.0);
    } else {
        // An unusable file publishes no size flag and an empty picture rather than the input,
        // unlike a missing file.
        QCOMPARE(run.log, QStringList({"exists=true", "parameters=false", "output=empty"}));
    }
}

// Only regular files below the size limit are read: a device or a huge file
// counts as one without parameters, at once.
void TestOpRasToRasCameraCalib::boundedReads_data()
{
    QTest::addColumn<QString>("path"); // empty: a valid file padded past a 1 MB limit
    // /dev/zero never ends and a folder is no regular file; neither may be read.
    QTest::newRow("endless device") << "/dev/zero";
    QTest::newRow("folder") << QDir::tempPath();
    QTest::newRow("above the size limit") << QString();
}

void TestOpRasToRasCameraCalib::boundedReads()
{
    QFETCH(QString, path);
    if (path.isEmpty()) {
        // Lowers the limit to 1 MB for this row only; init clears the store before the next row.
        QSettings(vx::kOrganisation, vx::kApplication).setValue("maxCalibrationFileMB", 1);
        QByteArray padded = calibrationXml();
        // 1,100,000 spaces inside an XML comment ahead of the root: above the 1,048,576 bytes of 1
        // MB, while the calibration itself stays valid.
        padded.insert(padded.indexOf("<opencv_storage>"), "<!--" + QByteArray(1100000, ' ') + "-->\n");
        path = write("padded.xml", padded);
    }
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    op.setInput(randomImage(30, 40, CV_8UC3));
    RunLog run(op);
    QElapsedTimer timer;
    timer.start();
    op.setCalibrationFilePath(path);
    // A bound that only a runaway read misses, however loaded the computer.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(run.log, QStringList({"exists=true", "parameters=false", "output=empty"}));
}

// The largest file the setting may allow is 64 MB, however high it is set:
// a file of exactly that size is read and used, one byte more is refused.
void TestOpRasToRasCameraCalib::fileAtTheCeilingIsRead_data()
{
    QTest::addColumn<qint64>("extra"); // bytes beyond 64 MB
    QTest::addColumn<bool>("valid");
    QTest::newRow("64 MB") << qint64(0) << true;
    QTest::newRow("one byte more") << qint64(1) << false;
}

void TestOpRasToRasCameraCalib::fileAtTheCeilingIsRead()
{
    QFETCH(qint64, extra);
    QFETCH(bool, valid);
    // Far above the ceiling, so the 64 MB cap, not this setting, decides.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("maxCalibrationFileMB", 100000);
    // 64 * 1024 * 1024 = 67,108,864 bytes, plus 0 or 1.
    const qint64 size = qint64(64) * 1024 * 1024 + extra;
    QByteArray padded = calibrationXml();
    const QByteArray open = "<!--";
    const QByteArray close = "-->\n";
    // The padding is whatever is left once the calibration, "<!--" and "-->\n" are counted, so the
    // file comes to exactly `size` bytes, as checked next.
    padded.insert(padded.indexOf("<opencv_storage>"),
                  open + QByteArray(int(size - padded.size() - open.size() - close.size()), ' ') + close);
    QCOMPARE(qint64(padded.size()), size);
    const QString path = write("ceiling.xml", padded);
    // Frees the 64 MB buffer before the operator reads the file.
    padded.clear();

    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    op.setInput(randomImage(30, 40, CV_8UC3));
    RunLog run(op);
    op.setCalibrationFilePath(path);
    if (valid)
        QCOMPARE(run.log, QStringList({"exists=true", "parameters=true", "size=true", "output=40x30"}));
    else
        QCOMPARE(run.log, QStringList({"exists=true", "parameters=false", "output=empty"}));
    // Removes the 64 MB file at once rather than with the temporary folder.
    QFile::remove(path);
}

void TestOpRasToRasCameraCalib::emptyPathChangesNoFlag()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    // The log starts before the input here: with no path, an active operator passes the input
    // itself through and publishes no flag.
    RunLog run(op);
    const cv::Mat image = randomImage(3, 4, CV_8UC3);
    op.setInput(image);
    QCOMPARE(run.log, QStringList({"output=4x3"}));
    QCOMPARE(run.output.data, image.data);
}

void TestOpRasToRasCameraCalib::missingFilePassesThrough()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    const cv::Mat image = randomImage(3, 4, CV_8UC3);
    op.setInput(image);
    RunLog run(op);
    // A path to a file that doesn't exist publishes only exists=false and passes the input itself
    // through; the parameters flag keeps its earlier value.
    op.setCalibrationFilePath(m_dir.filePath("gone.xml"));
    QCOMPARE(run.log, QStringList({"exists=false", "output=4x3"}));
    QCOMPARE(run.output.data, image.data);
    QVERIFY(op.isParametersValid()); // untouched
}

void TestOpRasToRasCameraCalib::identityCalibrationOnEveryKindOfPicture_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("BGR") << int(CV_8UC3);
    QTest::newRow("BGRA") << int(CV_8UC4);
    QTest::newRow("one channel") << int(CV_8UC1);
    QTest::newRow("16-bit BGR") << int(CV_16UC3);
}

void TestOpRasToRasCameraCalib::identityCalibrationOnEveryKindOfPicture()
{
    QFETCH(int, type);
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    op.setCalibrationFilePath(write("calib.xml", calibrationXml()));
    FilterProbe probe(op);
    const cv::Mat image = randomImage(30, 40, type);
    op.setInput(image);
    QCOMPARE(probe.outputs, 1);
    // Type and depth are kept, and the identity calibration changes no value for any channel count
    // or for 16 bits.
    QCOMPARE(probe.output.type(), type);
    QCOMPARE(cv::norm(probe.output, image, cv::NORM_INF), 0.0);
}

void TestOpRasToRasCameraCalib::undistortsAroundThePrincipalPoint()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    // A negative k1 with a small k2: barrel distortion, so undistortion moves pixels.
    const cv::Mat barrel = (cv::Mat_<double>(1, 5) << -0.3, 0.05, 0, 0, 0);
    op.setCalibrationFilePath(write("calib.xml", calibrationXml({}, {}, barrel)));
    const cv::Mat image = randomImage(30, 40, CV_8UC3);
    op.setInput(image);
    const cv::Mat out = op.getOutputImage();
    QCOMPARE(out.size(), image.size());
    // At the principal point, row 15 column 20, the distortion radius is zero, so the pixel maps
    // onto itself.
    QCOMPARE(out.at<cv::Vec3b>(15, 20), image.at<cv::Vec3b>(15, 20)); // the principal point stays
    QVERIFY(cv::norm(out, image, cv::NORM_INF) > 0.0);
}

void TestOpRasToRasCameraCalib::sizeMismatchKeepsCalibrationSize()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    op.setCalibrationFilePath(write("calib.xml", calibrationXml()));
    RunLog run(op);
    op.setInput(randomImage(72, 128, CV_8UC3));
    // A 128x72 picture against a 40x30 calibration: size=false, yet the picture still comes out at
    // the calibration's 40x30.
    QCOMPARE(run.log, QStringList({"exists=true", "parameters=true", "size=false", "output=40x30"}));
    // Same pixel count with width and height swapped is still refused, so both dimensions are
    // compared, not the area.
    op.setInput(randomImage(40, 30, CV_8UC3)); // turned by 90 degrees
    QVERIFY(!op.isImageSizeValid());
}

void TestOpRasToRasCameraCalib::invalidThenValidFile()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    const cv::Mat image = randomImage(30, 40, CV_8UC3);
    op.setInput(image);
    // A file without square_size: parameters invalid and an empty picture, until a sound file is
    // set.
    op.setCalibrationFilePath(write("bad.xml", calibrationXml("square_size")));
    QVERIFY(!op.isParametersValid());
    QVERIFY(op.getOutputImage().empty());
    op.setCalibrationFilePath(write("good.xml", calibrationXml()));
    QVERIFY(op.isParametersValid());
    QCOMPARE(cv::norm(op.getOutputImage(), image, cv::NORM_INF), 0.0);
}

void TestOpRasToRasCameraCalib::samePathDoesNotRun()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    op.setInput(randomImage(30, 40, CV_8UC3));
    const QString path = write("calib.xml", calibrationXml());
    op.setCalibrationFilePath(path);
    RunLog run(op);
    int paths = 0;
    // The one counted call is the current path handed over on subscribing; setting the same path
    // and the same active flag again publishes nothing, neither the path nor any flag or picture.
    op.getObservableCalibrationFilePath().subscribe([&](const QString &) { ++paths; });
    op.setCalibrationFilePath(path);
    op.setActive(true);
    QCOMPARE(paths, 1);
    QVERIFY(run.log.isEmpty());
}

void TestOpRasToRasCameraCalib::ignoresThePreviewFlag()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    op.setCalibrationFilePath(write("calib.xml", calibrationXml()));
    FilterProbe probe(op);
    // The preview flag changes nothing here: no previews are published and the picture still goes
    // out at the calibration size.
    op.setPreview(true);
    op.setInput(randomImage(30, 40, CV_8UC3));
    QCOMPARE(probe.previews, 0);
    QCOMPARE(probe.outputs, 2);
    QCOMPARE(probe.output.size(), cv::Size(40, 30));
}

void TestOpRasToRasCameraCalib::pathClearedDuringTheRunPassesThrough()
{
    // The dock warns about invalid parameters and clears the path from
    // inside the run; the run it interrupted must not publish afterwards.
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    const cv::Mat image = randomImage(30, 40, CV_8UC3);
    op.setInput(image);
    RunLog run(op);
    // Plays the dock: while the run that found the file unusable publishes parameters=false, this
    // handler clears the path, which starts a nested run.
    op.getObservableParametersValid().subscribe([&op](const bool &valid) {
        if (!valid)
            op.setCalibrationFilePath(QString());
    });
    op.setCalibrationFilePath(write("calib.xml", calibrationXml("square_size")));
    // Only the nested pass-through run publishes a picture, the input itself; the interrupted run
    // publishes none afterwards, so one output in all.
    QCOMPARE(run.log, QStringList({"exists=true", "parameters=false", "output=40x30"}));
    QCOMPARE(run.outputs, 1);
    QCOMPARE(op.getOutputImage().data, image.data);
    QCOMPARE(op.getCalibrationFilePath(), QString());
    // Clearing the path clears the last calibration folder as well.
    QCOMPARE(op.getLastCalibrationFileDirectory(), QString());
}

void TestOpRasToRasCameraCalib::lastDirectoryFollowsEveryRun()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    QVERIFY(!op.isActive());
    const QString path = m_dir.filePath("sub/calib.xml"); // need not exist
    op.setCalibrationFilePath(path);
    // The folder follows the path on every call, even with the operator inactive and the folder
    // missing.
    QCOMPARE(op.getLastCalibrationFileDirectory(), QFileInfo(path).absolutePath());
    op.setCalibrationFilePath(QString());
    QCOMPARE(op.getLastCalibrationFileDirectory(), QString());
    op.setCalibrationFilePath("relative/calib.xml");
    // A relative path is resolved against the current working directory.
    QCOMPARE(op.getLastCalibrationFileDirectory(), QDir::current().absoluteFilePath("relative"));
}

// Every allocation of an undistortion failing in turn: the picture is
// undistorted as with enough memory, or the step fails for lack of memory
// and publishes no picture, while the file keeps counting as sound (the
// dock would otherwise warn about it and clear the path).
void TestOpRasToRasCameraCalib::memoryRunningOutIsNoFaultOfTheFile()
{
    // Barrel coefficients, so the undistortion does real work and allocates its maps.
    const QString path = write("calib.xml", calibrationXml({}, {}, (cv::Mat_<double>(1, 5) << -0.3, 0.05, 0, 0, 0)));
    const cv::Mat image = randomImage(30, 40, CV_8UC3);
    // The operator is built, activated and given the file before the failing allocation starts, so
    // only allocations made while setInput runs are counted or failed.
    const auto undistort = [&](const allocationfaults::FailingAllocation::Picker &fails) {
        auto op = std::make_unique<OpRasToRasCameraCalib>("CameraCalibration_1");
        op->setActive(true);
        op->setCalibrationFilePath(path);
        const allocationfaults::FailingAllocation allocation(fails);
        op->setInput(image);
        return op;
    };
    std::atomic<int> allocations{0};
    // A first pass fails nothing: it counts the allocations and gives the reference picture.
    const cv::Mat expected = undistort([&](double, int) {
                                 ++allocations;
                                 return false;
                             })->getOutputImage();
    QCOMPARE(expected.size(), image.size());
    const allocationfaults::QuietLog quiet;
    int failed = 0;
    // Each pass fails exactly one allocation, number `failing` of the count found above.
    for (int failing = 1; failing <= allocations; ++failing) {
        std::atomic<int> seen{0};
        const auto op = undistort([&](double, int) { return ++seen == failing; });
        const QString at = QString("allocation %1 of %2").arg(failing).arg(allocations.load());
        // A lack of memory must never mark the file's parameters invalid.
        QVERIFY2(op->isParametersValid(), qPrintable(at + ": " + op->getParametersProblem()));
        // With no failure recorded the step got past the failed allocation and must give exactly
        // the reference picture.
        if (op->getFailure().isEmpty()) {
            QVERIFY2(cv::norm(op->getOutputImage(), expected, cv::NORM_INF) == 0, qPrintable(at));
            continue;
        }
        ++failed;
        QVERIFY2(op->getOutputImage().empty(), qPrintable(at));
        QCOMPARE(op->getFailureText(), QString("The camera undistortion step failed: there is not enough memory."));
    }
    // At least one failed allocation must reach the failure path, or the loop proved nothing about
    // it.
    QVERIFY(failed > 0);
}

VX_REGISTER_TEST(TestOpRasToRasCameraCalib)
#include "tst_oprastorascameracalib.moc"
