// The calibration file: every entry of a default run in its order, read with
// OpenCV and with an XML DOM, the counts of a set where some pictures show
// no pattern, the flag comment and the board grids, the undistortion
// operator's key check on the file, and damaged copies of it that the
// operator refuses.
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <mutex>

#include "Business/CameraCalibration.h"
#include "CalibrationFixtures.h"
#include "TestMain.h"
#include "modules/calibration/BusinessCameraCalibration.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "pipeline/OpRasToRasCameraCalib.h"

using namespace calibfixture;

namespace {

// Remembers the largest matrix OpenCV is asked to allocate while it is
// installed; the memory itself comes from the allocator it replaces.
class LargestAllocation : public cv::MatAllocator {
public:
    // The base allocator was already captured in m_standard by its member initialiser, so the
    // destructor puts that earlier one back; instances must not overlap, or the inner one's
    // destructor restores the outer one.
    LargestAllocation() { cv::Mat::setDefaultAllocator(this); }
    ~LargestAllocation() override { cv::Mat::setDefaultAllocator(m_standard); }
    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data, size_t *step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        // The size is counted in double so that a declared 3 x 2147483647 double matrix, about
        // 5.2e10 bytes, is recorded without wrapping round as a size_t or int product could.
        double bytes = CV_ELEM_SIZE(type);
        for (int i = 0; i < dims; ++i)
            bytes *= sizes[i];
        {
            // Only the running maximum is guarded; the real allocation below happens outside the
            // lock.
            const std::lock_guard<std::mutex> lock(m_mutex); // remap allocates on worker threads
            m_largestBytes = std::max(m_largestBytes, bytes);
        }
        return m_standard->allocate(dims, sizes, type, data, step, flags, usage);
    }
    // Device-side allocations for UMat are passed through unrecorded; only host matrix sizes feed
    // largestBytes.
    bool allocate(cv::UMatData *data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return m_standard->allocate(data, flags, usage);
    }
    void deallocate(cv::UMatData *data) const override { m_standard->deallocate(data); }
    double largestBytes() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_largestBytes;
    }

private:
    // Initialised before the constructor body installs this object, so it holds the allocator that
    // was the default before, not this one.
    cv::MatAllocator *m_standard = cv::Mat::getDefaultAllocator();
    mutable std::mutex m_mutex;
    // Mutable because the allocate overrides are const in cv::MatAllocator yet must update the
    // maximum.
    mutable double m_largestBytes = 0.0;
};

// `file` with its element `name` replaced by `element`.
QByteArray withElement(QByteArray file, const QByteArray &name, const QByteArray &element)
{
    // The search looks for the opening tag's prefix, so attributes such as type_id stay inside the
    // replaced span; the closing tag is searched only after it, and the whole span from the '<' to
    // the end of that closing tag is swapped.
    const int begin = file.indexOf("<" + name);
    const QByteArray close = "</" + name + ">";
    const int end = file.indexOf(close, begin) + close.size();
    return file.replace(begin, end - begin, element);
}

// A matrix element as OpenCV writes it.
QByteArray matrixElement(const char *name, const cv::Mat &m)
{
    // The ".xml" name with MEMORY picks XML output written to a string instead of a file.
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << name << m;
    const QByteArray xml = QByteArray::fromStdString(fs.releaseAndGetString());
    const int begin = xml.indexOf(QByteArray("<") + name);
    const QByteArray close = QByteArray("</") + name + ">";
    // Cuts out just the element, dropping the XML declaration and the opencv_storage root, so it
    // can be spliced into the written file by withElement.
    return xml.mid(begin, xml.indexOf(close) + close.size() - begin);
}

} // namespace

// Every test here reads the one file that initTestCase writes, or a damaged copy of it, so
// initTestCase must succeed for the rest to mean anything.
class TestCalibrationFile : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function so that settings stored by one test do not change the
    // defaults that the next one relies on.
    void init() { vxtest::clearSettingsStore(); }
    void initTestCase();
    void defaultSettingsFile();
    void operatorKeyCheck_data();
    void operatorKeyCheck();
    void damagedFiles_data();
    void damagedFiles();
    void flagsComment_data();
    void flagsComment();
    void boardPoints_data();
    void boardPoints();

private:
    // Holds the pictures, the default file and damaged.xml for the whole test case; it is removed
    // with the object.
    QTemporaryDir m_dir;
    QString m_file;
};

void TestCalibrationFile::initTestCase()
{
    // Twelve pictures listed, ten of them with the board.
    QStringList paths = writeViews(m_dir.path(), "view", pinholeCamera(), Board(), 10);
    paths << writeBlank(m_dir.path(), "blank-a.jpg") << writeBlank(m_dir.path(), "blank-b.jpg");
    // While this object lives, the run's pauses go to the recording lambda instead of the
    // previously installed pump.
    RecordingPump pump;
    ModelCameraCalibration model;
    // The business object holds a pointer to model, so model must outlive it; both are locals in
    // this scope.
    BusinessCameraCalibration business(&model);
    model.addCalibrationPictures(paths);
    m_file = m_dir.filePath("default.xml");
    model.setCalibrationFilePath(m_file.toStdString());
    // Without a successful run no file exists, and every later test of this class fails on reading
    // it.
    QVERIFY(business.createCalibrationFile().startsWith("Calibration succeeded."));
}

void TestCalibrationFile::defaultSettingsFile()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QString("opencv_storage"));
    QStringList order;
    // Only the root's direct children are walked; comments are kept with a leading "#" so that
    // their text and place in the order are compared along with the element names.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment())
            order << "#" + node.nodeValue().trimmed();
        else if (node.isElement())
            order << node.toElement().tagName();
    }
    const QStringList expected{"#Velorix - Camera Calibration File",
                               "calibration_time",
                               "nr_of_frames",
                               "image_width",
                               "image_height",
                               "board_width",
                               "board_height",
                               "square_size",
                               "fix_aspect_ratio",
                               "#flags: +fix_aspectRatio +fix_principal_point +zero_tangent_dist +fix_k4 +fix_k5",
                               "flags",
                               "fisheye_model",
                               "camera_matrix",
                               "distortion_coefficients",
                               "avg_reprojection_error",
                               "per_view_reprojection_errors",
                               "#a set of 6-tuples (rotation vector + translation vector) for each view",
                               "extrinsic_parameters",
                               "image_points",
                               "grid_points"};
    // A comparison of the whole list catches a missing, extra or moved entry, not just a wrong
    // value.
    QCOMPARE(order, expected);
    // The operator's five keys are direct children of the root.
    QVERIFY(OpRasToRasCameraCalib::hasCalibrationElements(file.seek(0) ? file.readAll() : QByteArray()));

    cv::FileStorage fs(m_file.toStdString(), cv::FileStorage::READ);
    QVERIFY(fs.isOpened());
    // Ten, not twelve: the two blank pictures are listed but contribute no frame.
    QCOMPARE(int(fs["nr_of_frames"]), 10);
    QCOMPARE(int(fs["image_width"]), 640);
    QCOMPARE(int(fs["image_height"]), 480);
    QCOMPARE(int(fs["board_width"]), 9);
    QCOMPARE(int(fs["board_height"]), 6);
    QCOMPARE(float(fs["square_size"]), 25.0f);
    QCOMPARE(float(fs["fix_aspect_ratio"]), 1.0f);
    // 6158 = 2 + 4 + 8 + 2048 + 4096, the five bits that the flag comment above names, matching
    // the "pinhole, every named bit" row of flagsComment_data.
    QCOMPARE(int(fs["flags"]), 6158);
    QCOMPARE(int(fs["fisheye_model"]), 0);
    cv::Mat k, d, perView, extrinsics, imagePoints;
    fs["camera_matrix"] >> k;
    fs["distortion_coefficients"] >> d;
    fs["per_view_reprojection_errors"] >> perView;
    fs["extrinsic_parameters"] >> extrinsics;
    fs["image_points"] >> imagePoints;
    QCOMPARE(k.type(), CV_64FC1);
    QCOMPARE(k.size(), cv::Size(3, 3));
    QCOMPARE(d.type(), CV_64FC1);
    // cv::Size is (width, height), so this is 8 rows by 1 column of coefficients.
    QCOMPARE(d.size(), cv::Size(1, 8));
    QCOMPARE(perView.type(), CV_32FC1);
    QCOMPARE(perView.size(), cv::Size(1, 10));
    QCOMPARE(extrinsics.type(), CV_64FC1);
    QCOMPARE(extrinsics.size(), cv::Size(6, 10));
    QCOMPARE(imagePoints.type(), CV_32FC2);
    // One row per found view (10) and one two-channel point per inner corner, 9 x 6 = 54.
    QCOMPARE(imagePoints.size(), cv::Size(54, 10));
    std::vector<float> grid;
    fs["grid_points"] >> grid;
    std::vector<float> expectedGrid;
    for (const cv::Point3f &p : calibfixture::boardPoints(Board()))
        expectedGrid.insert(expectedGrid.end(), {p.x, p.y, p.z});
    // The grid is stored flat as x, y, z for each board point in the calibration's order, so the
    // fixture's point list is flattened the same way before comparing.
    QCOMPARE(grid, expectedGrid);
    // The mean error in the file is the views' errors combined.
    double sum = 0.0;
    for (int i = 0; i < perView.rows; ++i)
        sum += double(perView.at<float>(i)) * double(perView.at<float>(i)) * 54.0;
    // 540 = 10 views x 54 points; the square root of the total sum over all points is the overall
    // RMS the file should hold.
    QVERIFY(std::abs(double(fs["avg_reprojection_error"]) - std::sqrt(sum / 540.0)) < 1e-6);
}

void TestCalibrationFile::operatorKeyCheck_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("accepted");
    // An empty name removes nothing, so this row checks the unchanged file.
    QTest::newRow("complete file") << "" << true;
    QTest::newRow("without square_size") << "square_size" << false;
    QTest::newRow("without camera_matrix") << "camera_matrix" << false;
    // Removing fisheye_model still passes both the key check and readCalibration.
    QTest::newRow("without fisheye_model: not read") << "fisheye_model" << true;
}

void TestCalibrationFile::operatorKeyCheck()
{
    QFETCH(QString, removed);
    QFETCH(bool, accepted);
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    QDomElement root = document.documentElement();
    // firstChildElement finds only direct children of the root, where the operator's keys are.
    if (!removed.isEmpty())
        root.removeChild(root.firstChildElement(removed));
    const QByteArray xml = document.toByteArray();
    QCOMPARE(OpRasToRasCameraCalib::hasCalibrationElements(xml), accepted);
    OpRasToRasCameraCalib::Calibration calibration;
    // The && stops at a failed key check, so in rejected rows readCalibration is not called and
    // the expected false comes from the key check alone.
    QCOMPARE(OpRasToRasCameraCalib::hasCalibrationElements(xml) && OpRasToRasCameraCalib::readCalibration(xml, calibration),
             accepted);
    if (accepted) {
        QCOMPARE(calibration.imageSize, cv::Size(640, 480));
        QCOMPARE(calibration.squareSize, 25.0);
        // Eight coefficients, as the default pinhole run writes them.
        QCOMPARE(int(calibration.distortionCoefficients.total()), 8);
    }
}

void TestCalibrationFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("reason"); // part of the refusal's reason

    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every row starts from these exact bytes, so each one changes a single thing against a file
    // known to be accepted.
    const QByteArray written = file.readAll();
    cv::Mat k;
    cv::Mat d;
    {
        cv::FileStorage fs(m_file.toStdString(), cv::FileStorage::READ);
        fs["camera_matrix"] >> k;
        fs["distortion_coefficients"] >> d;
    }
    // Changes one entry of the written camera matrix and splices a freshly serialised element back
    // in; the rest of the file is left byte for byte.
    const auto camera = [&](int row, int col, double value) {
        cv::Mat changed = k.clone();
        changed.at<double>(row, col) = value;
        return withElement(written, "camera_matrix", matrixElement("camera_matrix", changed));
    };
    const auto distortion = [&](int i, double value) {
        cv::Mat changed = d.clone();
        changed.at<double>(i) = value;
        return withElement(written, "distortion_coefficients", matrixElement("distortion_coefficients", changed));
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString form = "The camera matrix is not of the form";

    QTest::newRow("as the module writes it") << written << true << "";
    QTest::newRow("focal length NaN") << camera(0, 0, nan) << false << form;
    QTest::newRow("principal point Inf") << camera(0, 2, inf) << false << form;
    QTest::newRow("camera matrix of zeros")
        << withElement(written, "camera_matrix", matrixElement("camera_matrix", cv::Mat::zeros(3, 3, CV_64F)))
        << false << form;
    // Negating fy keeps it finite, so only a sign check can catch it.
    QTest::newRow("negative focal length") << camera(1, 1, -k.at<double>(1, 1)) << false << form;
    // cx = 6400 for a picture 640 pixels wide.
    QTest::newRow("principal point far outside") << camera(0, 2, 10 * 640.0) << false << "The principal point";
    // The written matrix ends its last row with 0 0 1, so setting (2, 2) to zero leaves 0 0 0.
    QTest::newRow("last row 0 0 0") << camera(2, 2, 0.0) << false << form;
    QTest::newRow("distortion NaN") << distortion(0, nan) << false << "A distortion coefficient is not";
    QTest::newRow("distortion 1e300") << distortion(4, 1e300) << false << "A distortion coefficient is not";
    QTest::newRow("square size NaN")
        << withElement(written, "square_size", "<square_size>.Nan</square_size>") << false << "The square size";
    // Values inside every bound above that still leave no picture.
    const QString focal = "The focal length";
    // 1e-300 and 1e300 are finite and positive, so they pass the form checks above and must be
    // caught by a focal-length check of their own.
    QTest::newRow("focal length 1e-300") << camera(0, 0, 1e-300) << false << focal;
    QTest::newRow("focal length 1e300") << camera(0, 0, 1e300) << false << focal;
    QTest::newRow("focal lengths 1e300") << camera(1, 1, 1e300) << false << focal;
    QTest::newRow("skew 1e300") << camera(0, 1, 1e300) << false << "The skew (1e+300)";
    // Both 1e5 and 9e5 are finite and far below 1e300, so only a check of what the distortion does
    // to the picture can refuse them, unlike the 1e300 row.
    QTest::newRow("k1 1e5") << distortion(0, 1e5) << false << "moves most of the picture out of its frame";
    QTest::newRow("k1 9e5") << distortion(0, 9e5) << false << "moves most of the picture out of its frame";
    // The same magnitude with a negative sign gives a different refusal from the positive rows
    // above.
    QTest::newRow("k1 -1e5") << distortion(0, -1e5) << false << "folds the picture";
    // 1900 is about three widths of 640 and below the 6400 of the row above, yet still refused,
    // with a text that names the value.
    QTest::newRow("principal point at 1,900 px in 640 px")
        << camera(0, 2, 1900.0) << false << "The principal point (1900, ";
    // A strong but real lens stays accepted.
    QTest::newRow("k2 0.2, a real lens") << distortion(1, 0.2) << true << "";

    // The model the file names decides how it is undistorted.
    QTest::newRow("fisheye_model 2")
        << withElement(written, "fisheye_model", "<fisheye_model>2</fisheye_model>") << false
        << "\"fisheye_model\" is neither 0 nor 1.";
    // The written file is pinhole with 8 coefficients, so claiming the fisheye model alone makes
    // the count wrong.
    QTest::newRow("fisheye_model 1 with 8 coefficients")
        << withElement(written, "fisheye_model", "<fisheye_model>1</fisheye_model>") << false
        << "A fisheye calibration needs exactly 4 distortion coefficients.";

    // Each level is a frame of a recursive parser: deep enough to overflow
    // the stack of one that builds a tree.
    const int levels = 50000;
    QByteArray deep = written;
    // Opening and closing tags are inserted together just before the root's closing tag, so the
    // file stays well-formed XML and only its depth is unusual.
    deep.insert(deep.indexOf("</opencv_storage>"), QByteArray("<a>").repeated(levels) +
                                                       QByteArray("</a>").repeated(levels));
    // 50,000 levels against a limit of 64 means the refusal must come before any deep recursion.
    QTest::newRow("elements nested 50,000 deep") << deep << false << "nested deeper than 64 levels";

    // Headers that would make OpenCV allocate tens of gigabytes.
    QByteArray wide = written;
    // The search starts at the camera matrix so that only its header changes and not another
    // matrix's cols element.
    const int cameraAt = wide.indexOf("<camera_matrix");
    // 14 is the length of "<cols>3</cols>"; the declared 3 x 2147483647 doubles would be about
    // 5.2e10 bytes while the data stays 9 numbers.
    wide.replace(wide.indexOf("<cols>3</cols>", cameraAt), 14, "<cols>2147483647</cols>");
    QTest::newRow("camera matrix declared 3 x 2147483647") << wide << false << "\"camera_matrix\" is not a 3 x 3";
    QByteArray tall = written;
    const int dAt = tall.indexOf("<distortion_coefficients");
    // "<rows>8</rows>" is also 14 characters; 2147483647 doubles would be about 1.7e10 bytes.
    tall.replace(tall.indexOf("<rows>8</rows>", dAt), 14, "<rows>2147483647</rows>");
    QTest::newRow("distortion declared 2147483647 x 1") << tall << false << "\"distortion_coefficients\" does not";
}

// Every damaged copy gives the "invalid parameters" flag, which the dock
// shows as its warning, and an empty picture; nothing large is allocated.
void TestCalibrationFile::damagedFiles()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);
    // Truncate on each row so a shorter document does not keep the tail of the previous one.
    const QString path = m_dir.filePath("damaged.xml");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
    }
    OpRasToRasCameraCalib op("CameraCalibration_1");
    op.setActive(true);
    // A plain 640 x 480 picture; its content is irrelevant, only whether an output of its size
    // comes back.
    const cv::Mat picture(480, 640, CV_8UC3, cv::Scalar(40, 120, 200));
    op.setInput(picture);
    // Installed after the input picture is made, so only allocations during reading the file and
    // building any maps are measured.
    LargestAllocation allocation;
    op.setCalibrationFilePath(path);
    // 16e6 bytes is far below the gigabytes the declared headers ask for, so it fails if a header
    // size reaches an allocation, while leaving room for ordinary maps of a 640 x 480 picture.
    QVERIFY2(allocation.largestBytes() < 16e6, qPrintable(QString::number(allocation.largestBytes())));
    QCOMPARE(op.isParametersValid(), accepted);
    // A refused file must give no picture at all rather than the input passed through.
    QCOMPARE(op.getOutputImage().size(), accepted ? picture.size() : cv::Size());
    // Each refusal names its own reason.
    QVERIFY2(accepted ? op.getParametersProblem().isEmpty() : op.getParametersProblem().contains(reason),
             qPrintable(op.getParametersProblem()));
}

void TestCalibrationFile::flagsComment_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("fisheye");
    QTest::addColumn<QString>("comment");
    QTest::newRow("pinhole defaults") << 6158 << false
                                      << "flags: +fix_aspectRatio +fix_principal_point +zero_tangent_dist +fix_k4 "
                                         "+fix_k5";
    // 650 = 2 + 8 + 128 + 512, yet only three names are expected, so the bit 512 adds no name for
    // fisheye.
    QTest::newRow("fisheye defaults: 512 has no name") << 650 << true
                                                       << "flags: +fix_skew +fix_k4 +recompute_extrinsic";
    // The bit 16 is left out of this pinhole row while the fisheye row below uses it for fix_k1.
    QTest::newRow("pinhole, every named bit") << (1 | 2 | 4 | 8 | 32 | 64 | 128 | 2048 | 4096) << false
                                              << "flags: +use_intrinsic_guess +fix_aspectRatio +fix_principal_point "
                                                 "+zero_tangent_dist +fix_k1 +fix_k2 +fix_k3 +fix_k4 +fix_k5";
    QTest::newRow("fisheye k1 to k3") << (16 | 32 | 64) << true << "flags: +fix_k1 +fix_k2 +fix_k3";
    // A zero flag value gives an empty string, not a bare "flags:".
    QTest::newRow("no flags: no comment") << 0 << false << "";
}

void TestCalibrationFile::flagsComment()
{
    QFETCH(int, flags);
    QFETCH(bool, fisheye);
    QFETCH(QString, comment);
    // Checked directly on the text function, without a run or a file.
    QCOMPARE(QString::fromStdString(calibration::flagsComment(flags, fisheye)), comment);
}

void TestCalibrationFile::boardPoints_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<QPointF>>("points");
    // w = 4, h = 3, s = 10
    QVector<QPointF> square;
    // Rows are i and columns j, so points go row by row: (0,0), (10,0), (20,0), (30,0), then
    // (0,10) and so on.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            square << QPointF(10 * j, 10 * i);
    QTest::newRow("chessboard") << 1 << square;
    // The symmetric circle grid is numbered like the chessboard corners.
    QTest::newRow("symmetric circle grid") << 2 << square;
    // x = (2j + i mod 2) x 10, so odd rows are shifted by 10: row 1 starts at (10,10) and the
    // widest point is x = 70.
    QTest::newRow("asymmetric circle grid")
        << 3
        << QVector<QPointF>{{0, 0},   {20, 0},  {40, 0},  {60, 0},  {10, 10}, {30, 10},
                            {50, 10}, {70, 10}, {0, 20},  {20, 20}, {40, 20}, {60, 20}};
    // A kind outside 1 to 3 yields an empty list rather than a guessed layout.
    QTest::newRow("unknown kind") << 4 << QVector<QPointF>{};
}

void TestCalibrationFile::boardPoints()
{
    QFETCH(int, kind);
    QFETCH(QVector<QPointF>, points);
    QVector<QPointF> got;
    // Board size 4 x 3 and square 10 are the values the rows above were computed from.
    for (const cv::Point3f &p : calibration::boardCornerPositions(cv::Size(4, 3), 10.0f, kind)) {
        // Every board point lies on the board plane.
        QCOMPARE(p.z, 0.0f);
        got << QPointF(double(p.x), double(p.y));
    }
    QCOMPARE(got, points);
}

// Adds the class to the tests that the shared main runs.
VX_REGISTER_TEST(TestCalibrationFile)
#include "tst_calibrationfile.moc"
