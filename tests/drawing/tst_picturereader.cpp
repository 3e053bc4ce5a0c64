// The program's picture reader: what it refuses and why, and that a good
// picture comes out exactly as OpenCV's own file reader gives it.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "DamagedPictures.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/PictureHeader.h"
#include "drawing/PictureReader.h"

namespace {
// Detail everywhere, so that damage anywhere in the data shows.
cv::Mat photo(cv::Size size = cv::Size(320, 240))
{
    // Random bytes over 0 to 255 (randu's upper bound of 256 is exclusive), softened by a Gaussian
    // whose kernel size follows from sigma 1.5, give a picture that changes everywhere.
    cv::Mat picture(size, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::GaussianBlur(picture, picture, cv::Size(0, 0), 1.5);
    return picture;
}
} // namespace

// Each test reads files it writes into one temporary directory, and init clears the settings store
// first, so a limit stored by one test does not reach the next.
class TestPictureReader : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void refused_data();
    void refused();
    void damageAcceptedWhenAsked();
    void pictureAtTheCeilingOpens();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void goodPicturesReadAsOpenCvReadsThem_data();
    void goodPicturesReadAsOpenCvReadsThem();

private:
    QTemporaryDir m_dir;
};

void TestPictureReader::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("cut in half") << "cut in half";
    QTest::newRow("overwritten in the middle") << "400 bytes overwritten in the middle";
    QTest::newRow("end cut off") << "end cut off";
    QTest::newRow("overwritten near the end") << "400 bytes overwritten near the end";
    QTest::newRow("huge header") << "header of 30000 x 30000 pixels";
    QTest::newRow("named pipe") << "named pipe";
    QTest::newRow("empty file") << "empty file";
}

void TestPictureReader::refused()
{
    QFETCH(QString, kind);
    const QString reason = damaged::reason(kind);
    QVERIFY(!reason.isEmpty());
    // Each row gets its own file, named from its data tag with spaces turned into dashes, so rows
    // do not overwrite one another in the shared directory.
    const QString path = m_dir.filePath(QString(QTest::currentDataTag()).replace(' ', '-') + ".jpg");
    QVERIFY(damaged::write(path, photo(), kind));
    // The refusal must not depend on how the caller asked for the picture to be decoded.
    for (const int decoding : {cv::IMREAD_COLOR, cv::IMREAD_GRAYSCALE, cv::IMREAD_UNCHANGED}) {
        // A preset message shows whether the reader really writes its reason rather than leaving
        // the old text.
        QString why = "stale";
        QVERIFY(vx::readPicture(path, decoding, &why).empty());
        QVERIFY2(why.startsWith(reason), qPrintable(why));
    }
}

void TestPictureReader::damageAcceptedWhenAsked()
{
    // The main chain shows a damaged picture as the decoder leaves it.
    const QString path = m_dir.filePath("accepted.jpg");
    QVERIFY(damaged::write(path, photo(), "cut in half"));
    vx::PictureReadOptions options;
    // With refusal off, the cut file still comes back at the full 320 x 240 of the picture that
    // was encoded, and no reason is given.
    options.refuseDamaged = false;
    QString why;
    const cv::Mat picture = vx::readPicture(path, cv::IMREAD_COLOR, &why, options);
    QCOMPARE(picture.size(), cv::Size(320, 240));
    QVERIFY(why.isEmpty());
}

void TestPictureReader::pictureAtTheCeilingOpens()
{
    // A limit stored far above the ceiling is the ceiling: a grey picture
    // of exactly that many pixels is read, one row more is not.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("maxPictureMegapixels", "2147483647");
    const int width = 20000;
    // Integer division keeps rows x width at or below the ceiling. For a ceiling of 500 megapixels
    // that is 500000000 / 20000 = 25000 rows; one row more gives 500.02, shown as 500.0.
    const int rows = int(qint64(vx::kPictureLimitCeilingMegapixels) * 1000000 / width);
    QByteArray png;
    {
        // The scope frees the large black matrix before the reader makes its own.
        const cv::Mat black = cv::Mat::zeros(rows, width, CV_8UC1);
        png = damaged::encoded(black, ".png");
    }
    const QString path = m_dir.filePath("ceiling.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    QString why;
    const cv::Mat read = vx::readPicture(path, cv::IMREAD_GRAYSCALE, &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(read.size(), cv::Size(width, rows));

    for (int k = 0; k < 4; ++k) // the header's height, big-endian
        png[20 + k] = char(quint32(rows + 1) >> (24 - 8 * k));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    QVERIFY(vx::readPicture(path, cv::IMREAD_GRAYSCALE, &why).empty());
    QCOMPARE(why, QString("The picture is %1 x %2 pixels (%3 megapixels); pictures above %4 megapixels are not "
                          "opened.")
                      .arg(width)
                      .arg(rows + 1)
                      .arg(QString::number(width * (rows + 1.0) / 1e6, 'f', 1))
                      .arg(vx::kPictureLimitCeilingMegapixels));
}

void TestPictureReader::fileSizeLimit_data()
{
    QTest::addColumn<int>("limitMegapixels");
    QTest::addColumn<qint64>("size"); // the file's, padded after a 16 x 16 PNG
    QTest::addColumn<QString>("reason");
    // 1 megapixel: 6 bytes a pixel and 64 MiB for metadata.
    const qint64 bound = 6000000 + (qint64(64) << 20);
    QTest::newRow("at the bound") << 1 << bound << QString();
    QTest::newRow("a byte above") << 1 << bound + 1
                                  << "The file is 73.1 MB; with the picture limit of 1 megapixels, picture files above "
                                     "73.1 MB are not opened.";
    // A limit of 0 leaves the store empty, so the default of 250 applies: 1500000000 + 67108864
    // bytes gives the 1567.1 MB bound.
    QTest::newRow("1.9 GB at the default limit")
        << 0 << damaged::kPaddedSize
        << "The file is 1900.0 MB; with the picture limit of 250 megapixels, picture files above 1567.1 MB are not "
           "opened.";
    // Beyond what one buffer holds, whatever the limit: the file used to be
    // read as empty.
    QTest::newRow("2.5 GB at the ceiling")
        << vx::kPictureLimitCeilingMegapixels << qint64(2500000000)
        << "The file is 2500.0 MB; with the picture limit of 500 megapixels, picture files above 2000.0 MB are not "
           "opened.";
}

void TestPictureReader::fileSizeLimit()
{
    QFETCH(int, limitMegapixels);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    if (limitMegapixels > 0)
        QSettings(vx::kOrganisation, vx::kApplication).setValue("maxPictureMegapixels", limitMegapixels);
    const QString path = m_dir.filePath(QString(QTest::currentDataTag()).replace(' ', '-') + ".png");
    QVERIFY(damaged::write(path, cv::Mat(), damaged::kPaddedPicture));
    QFile file(path);
    // Resizing only makes the file longer; the decodable PNG stays at the front.
    QVERIFY(file.resize(size)); // sparse: nothing of it is on the disk
    QString why = "stale";
    const cv::Mat read = vx::readPicture(path, cv::IMREAD_COLOR, &why);
    QCOMPARE(why, reason);
    QCOMPARE(read.empty(), !reason.isEmpty());
    // The file is removed at once so that the gigabyte-sized files do not pile up across rows.
    QVERIFY(QFile::remove(path));
}

void TestPictureReader::goodPicturesReadAsOpenCvReadsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const cv::Mat picture = photo(cv::Size(97, 61));
    std::vector<uchar> progressive;
    // The progressive flag makes OpenCV write a progressive JPEG, a second decoder path to check.
    cv::imencode(".jpg", picture, progressive, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    // An Exif block that turns the picture by a quarter (orientation 6).
    QByteArray turned = damaged::encoded(picture, ".jpg");
    const char exif[] = "\xFF\xE1\x00\x22" "Exif\0\0" "II\x2A\x00\x08\x00\x00\x00"
                        "\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00";
    // Offset 2 puts the block just after the JPEG start marker; dropping the last byte leaves out
    // the null the literal adds, while the explicit length keeps the nulls inside it.
    turned.insert(2, QByteArray(exif, int(sizeof exif) - 1));
    QTest::newRow("baseline") << "baseline.jpg" << damaged::encoded(picture, ".jpg");
    QTest::newRow("progressive") << "progressive.jpg"
                                 << QByteArray(reinterpret_cast<const char *>(progressive.data()),
                                               int(progressive.size()));
    QTest::newRow("grey") << "grey.jpg" << damaged::encoded(grey, ".jpg");
    QTest::newRow("turned by its Exif block") << "turned.jpg" << turned;
    QTest::newRow("png") << "picture.png" << damaged::encoded(picture, ".png");
}

void TestPictureReader::goodPicturesReadAsOpenCvReadsThem()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Good pictures must pass the damage check on their bytes, or the comparison below would test
    // a refusal.
    QVERIFY(vx::pictureDamage(bytes).isEmpty());
    QString why = "stale";
    // One file read gives one result for each requested decoding, in the order asked.
    const std::vector<cv::Mat> read =
        vx::readPictureAs(path, {cv::IMREAD_COLOR, cv::IMREAD_GRAYSCALE, cv::IMREAD_UNCHANGED}, &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(read.size(), size_t(3));
    const int decodings[] = {cv::IMREAD_COLOR, cv::IMREAD_GRAYSCALE, cv::IMREAD_UNCHANGED};
    for (size_t k = 0; k < 3; ++k) {
        const cv::Mat expected = cv::imread(path.toStdString(), decodings[k]);
        QCOMPARE(read[k].size(), expected.size());
        QCOMPARE(read[k].type(), expected.type());
        // A largest difference of zero means every element matches OpenCV's own reading, so Exif
        // turning and grey conversion must match as well.
        QCOMPARE(cv::norm(read[k], expected, cv::NORM_INF), 0.0);
    }
}

VX_REGISTER_TEST(TestPictureReader)
#include "tst_picturereader.moc"
