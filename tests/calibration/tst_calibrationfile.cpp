// The calibration file: every entry of a default run in its order, read with
// OpenCV and with an XML DOM, the counts of a set where some pictures show
// no pattern, the flag comment and the board grids, and the undistortion
// operator's key check on the file.
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include "Business/CameraCalibration.h"
#include "CalibrationFixtures.h"
#include "TestMain.h"
#include "modules/calibration/BusinessCameraCalibration.h"
#include "modules/calibration/ModelCameraCalibration.h"
#include "pipeline/OpRasToRasCameraCalib.h"

using namespace calibfixture;

class TestCalibrationFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultSettingsFile();
    void operatorKeyCheck_data();
    void operatorKeyCheck();
    void flagsComment_data();
    void flagsComment();
    void boardPoints_data();
    void boardPoints();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestCalibrationFile::initTestCase()
{
    // Twelve pictures listed, ten of them with the board.
    QStringList paths = writeViews(m_dir.path(), "view", pinholeCamera(), Board(), 10);
    paths << writeBlank(m_dir.path(), "blank-a.jpg") << writeBlank(m_dir.path(), "blank-b.jpg");
    RecordingPump pump;
    ModelCameraCalibration model;
    BusinessCameraCalibration business(&model);
    model.addCalibrationPictures(paths);
    m_file = m_dir.filePath("default.xml");
    model.setCalibrationFilePath(m_file.toStdString());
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
    QCOMPARE(order, expected);
    // The operator's five keys are direct children of the root.
    QVERIFY(OpRasToRasCameraCalib::hasCalibrationElements(file.seek(0) ? file.readAll() : QByteArray()));

    cv::FileStorage fs(m_file.toStdString(), cv::FileStorage::READ);
    QVERIFY(fs.isOpened());
    QCOMPARE(int(fs["nr_of_frames"]), 10);
    QCOMPARE(int(fs["image_width"]), 640);
    QCOMPARE(int(fs["image_height"]), 480);
    QCOMPARE(int(fs["board_width"]), 9);
    QCOMPARE(int(fs["board_height"]), 6);
    QCOMPARE(float(fs["square_size"]), 25.0f);
    QCOMPARE(float(fs["fix_aspect_ratio"]), 1.0f);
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
    QCOMPARE(d.size(), cv::Size(1, 8));
    QCOMPARE(perView.type(), CV_32FC1);
    QCOMPARE(perView.size(), cv::Size(1, 10));
    QCOMPARE(extrinsics.type(), CV_64FC1);
    QCOMPARE(extrinsics.size(), cv::Size(6, 10));
    QCOMPARE(imagePoints.type(), CV_32FC2);
    QCOMPARE(imagePoints.size(), cv::Size(54, 10));
    std::vector<float> grid;
    fs["grid_points"] >> grid;
    std::vector<float> expectedGrid;
    for (const cv::Point3f &p : calibfixture::boardPoints(Board()))
        expectedGrid.insert(expectedGrid.end(), {p.x, p.y, p.z});
    QCOMPARE(grid, expectedGrid);
    // The mean error in the file is the views' errors combined.
    double sum = 0.0;
    for (int i = 0; i < perView.rows; ++i)
        sum += double(perView.at<float>(i)) * double(perView.at<float>(i)) * 54.0;
    QVERIFY(std::abs(double(fs["avg_reprojection_error"]) - std::sqrt(sum / 540.0)) < 1e-6);
}

void TestCalibrationFile::operatorKeyCheck_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("complete file") << "" << true;
    QTest::newRow("without square_size") << "square_size" << false;
    QTest::newRow("without camera_matrix") << "camera_matrix" << false;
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
    if (!removed.isEmpty())
        root.removeChild(root.firstChildElement(removed));
    const QByteArray xml = document.toByteArray();
    QCOMPARE(OpRasToRasCameraCalib::hasCalibrationElements(xml), accepted);
    OpRasToRasCameraCalib::Calibration calibration;
    QCOMPARE(OpRasToRasCameraCalib::hasCalibrationElements(xml) && OpRasToRasCameraCalib::readCalibration(xml, calibration),
             accepted);
    if (accepted) {
        QCOMPARE(calibration.imageSize, cv::Size(640, 480));
        QCOMPARE(calibration.squareSize, 25.0);
        QCOMPARE(int(calibration.distortionCoefficients.total()), 8);
    }
}

void TestCalibrationFile::flagsComment_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("fisheye");
    QTest::addColumn<QString>("comment");
    QTest::newRow("pinhole defaults") << 6158 << false
                                      << "flags: +fix_aspectRatio +fix_principal_point +zero_tangent_dist +fix_k4 "
                                         "+fix_k5";
    QTest::newRow("fisheye defaults: 512 has no name") << 650 << true
                                                       << "flags: +fix_skew +fix_k4 +recompute_extrinsic";
    QTest::newRow("pinhole, every named bit") << (1 | 2 | 4 | 8 | 32 | 64 | 128 | 2048 | 4096) << false
                                              << "flags: +use_intrinsic_guess +fix_aspectRatio +fix_principal_point "
                                                 "+zero_tangent_dist +fix_k1 +fix_k2 +fix_k3 +fix_k4 +fix_k5";
    QTest::newRow("fisheye k1 to k3") << (16 | 32 | 64) << true << "flags: +fix_k1 +fix_k2 +fix_k3";
    QTest::newRow("no flags: no comment") << 0 << false << "";
}

void TestCalibrationFile::flagsComment()
{
    QFETCH(int, flags);
    QFETCH(bool, fisheye);
    QFETCH(QString, comment);
    QCOMPARE(QString::fromStdString(calibration::flagsComment(flags, fisheye)), comment);
}

void TestCalibrationFile::boardPoints_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<QPointF>>("points");
    // w = 4, h = 3, s = 10
    QVector<QPointF> square;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            square << QPointF(10 * j, 10 * i);
    QTest::newRow("chessboard") << 1 << square;
    QTest::newRow("symmetric circle grid") << 2 << square;
    QTest::newRow("asymmetric circle grid")
        << 3
        << QVector<QPointF>{{0, 0},   {20, 0},  {40, 0},  {60, 0},  {10, 10}, {30, 10},
                            {50, 10}, {70, 10}, {0, 20},  {20, 20}, {40, 20}, {60, 20}};
    QTest::newRow("unknown kind") << 4 << QVector<QPointF>{};
}

void TestCalibrationFile::boardPoints()
{
    QFETCH(int, kind);
    QFETCH(QVector<QPointF>, points);
    QVector<QPointF> got;
    for (const cv::Point3f &p : calibration::boardCornerPositions(cv::Size(4, 3), 10.0f, kind)) {
        QCOMPARE(p.z, 0.0f);
        got << QPointF(double(p.x), double(p.y));
    }
    QCOMPARE(got, points);
}

VX_REGISTER_TEST(TestCalibrationFile)
#include "tst_calibrationfile.moc"
