// The input image operator: reading files of every kind the decoder meets,
// what it publishes and in which order, and keeping the last good picture.
#include <QSettings>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "DamagedPictures.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "drawing/PictureHeader.h"
#include "pipeline/OpInpToRasImage.h"

namespace {

// Encodes as PNG in memory and writes through QFile, so names such as the non-ASCII row's reach
// the disk through Qt's file handling.
QString writeImage(const QTemporaryDir &dir, const QString &name, const cv::Mat &mat)
{
    const QString path = dir.filePath(name);
    std::vector<uchar> bytes;
    cv::imencode(".png", mat, bytes);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// Writes the bytes as they are, for files that are not valid pictures.
QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Records every publication of the operator's streams, in order.
struct Recorder {
    QStringList log;
    explicit Recorder(OpInpToRasImage &op)
    {
        // Each stream is logged as name=value; the image entry records only its width.
        op.getObservableImagePath().subscribe([this](const QString &v) { add("path", v); });
        op.getObservableOutputImage().subscribe([this](const cv::Mat &m) { add("image", QString::number(m.cols)); });
        op.getObservableDimensions().subscribe([this](const QString &v) { add("dims", v); });
        op.getObservableImageWidth().subscribe([this](const int &v) { add("width", QString::number(v)); });
        op.getObservableChannels().subscribe([this](const int &v) { add("channels", QString::number(v)); });
        op.getObservableBitDepthTotal().subscribe([this](const int &v) { add("total", QString::number(v)); });
        op.getObservableErrorMessage().subscribe([this](const QString &v) { add("error", v); });
        log.clear(); // drop the current values handed out on subscribe
    }
    // QString::arg with two strings fills %1 and %2 in one pass.
    void add(const char *what, const QString &v) { log << QString("%1=%2").arg(what, v); }
};

} // namespace

class TestOpInpToRasImage : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void loadFiles_data();
    void loadFiles();
    void missingFileKeepsPicture();
    void publishOrder();
    void reloadBeforeAnyLoad();
    void lastDirectoryPersists();
    void bitsPerChannel_data();
    void bitsPerChannel();
    void deepPicturesComeAsEightBit_data();
    void deepPicturesComeAsEightBit();
    void refusedFiles_data();
    void refusedFiles();
    void everyOfferedPatternIsRead();

private:
    // One temporary directory for the test object, shared by all its test functions and rows.
    QTemporaryDir m_dir;
};

void TestOpInpToRasImage::loadFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: use mat
    QTest::addColumn<int>("matType");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bpc");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("dims");

    // A grey file still comes out as BGR: 3 channels, 8 bits each, 24 in all.
    QTest::newRow("grey becomes BGR") << "grey.png" << QByteArray() << int(CV_8UC1) << QSize(640, 480) << true << 3
                                      << 8 << 24 << "640 x 480";
    // A 16-bit file reports 16 bits per channel, while the output below is 8-bit.
    QTest::newRow("16-bit keeps depth") << "deep.png" << QByteArray() << int(CV_16UC3) << QSize(4, 3) << true << 3
                                        << 16 << 48 << "4 x 3";
    QTest::newRow("alpha kept") << "alpha.png" << QByteArray() << int(CV_8UC4) << QSize(5, 2) << true << 4 << 8 << 32
                                << "5 x 2";
    QTest::newRow("non-ASCII name") << "Bild ä €.png" << QByteArray() << int(CV_8UC3) << QSize(3, 7) << true << 3 << 8
                                    << 24 << "3 x 7";
    // Rows with an invalid size write their content instead of an encoded picture.
    QTest::newRow("zero bytes") << "empty.png" << QByteArray("", 0) << 0 << QSize() << false << 0 << 0 << 0 << "";
    // A PNG signature followed by text: the file looks like a PNG but cannot be decoded.
    QTest::newRow("junk bytes") << "junk.png" << QByteArray("\x89PNG\r\n\x1a\nthis is not an image", 27) << 0
                                << QSize() << false << 0 << 0 << 0 << "";
}

void TestOpInpToRasImage::loadFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, matType);
    QFETCH(QSize, size);
    QFETCH(bool, ok);
    QFETCH(int, channels);
    QFETCH(int, bpc);
    QFETCH(int, total);
    QFETCH(QString, dims);

    // A valid size selects an encoded uniform picture of value 90; otherwise the content is
    // written as it is.
    const QString path = size.isValid()
                             ? writeImage(m_dir, name, cv::Mat(size.height(), size.width(), matType, cv::Scalar::all(90)))
                             : writeBytes(m_dir, name, content);
    OpInpToRasImage op("InputImage_1");
    Recorder rec(op);
    QCOMPARE(op.loadImage(path), ok);
    if (!ok) {
        // A failed load publishes only the error text, no path and no facts.
        QCOMPARE(rec.log.size(), 1); // only the error text
        QVERIFY(rec.log.first().startsWith("error="));
        QVERIFY(op.getOutputImage().empty());
        return;
    }
    const cv::Mat out = op.getOutputImage();
    QCOMPARE(out.channels(), channels);
    // The output is 8-bit whatever the file's depth, while getBitDepthPerChannel reports the
    // file's own depth.
    QCOMPARE(out.depth(), CV_8U);
    QCOMPARE(op.getChannels(), channels);
    QCOMPARE(op.getBitDepthPerChannel(), bpc);
    QCOMPARE(op.getBitDepthTotal(), total);
    QCOMPARE(op.getDimensions(), dims);
    QCOMPARE(op.getImageWidth(), size.width());
    QCOMPARE(op.getImageHeight(), size.height());
    QCOMPARE(op.getImagePath(), path);
    QCOMPARE(op.getFileSize(), double(QFileInfo(path).size()));
    // The last input path is the directory of the file, made absolute.
    QCOMPARE(op.getLastInputFilePath(), QFileInfo(path).absolutePath());
}

void TestOpInpToRasImage::missingFileKeepsPicture()
{
    const QString good = writeImage(m_dir, "good.png", cv::Mat(6, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
    OpInpToRasImage op("InputImage_1");
    QVERIFY(op.loadImage(good));
    // The buffer address shows below that the failed load left the same picture in place.
    const uchar *data = op.getOutputImage().data;

    Recorder rec(op);
    const QString missing = m_dir.filePath("nothing-here.png");
    QVERIFY(!op.loadImage(missing));
    // Why first, then what to do about it.
    QCOMPARE(rec.log, QStringList("error=The file does not exist.\nMake sure the image file exists and it is "
                                  "accessible!\nImage Path: " +
                                  missing));
    // Same buffer: the picture was neither copied nor replaced.
    QCOMPARE(op.getOutputImage().data, data);
    QCOMPARE(op.getImagePath(), good);
    QCOMPARE(op.getDimensions(), QString("8 x 6"));

    // A second good picture replaces every property.
    const QString other = writeImage(m_dir, "other.png", cv::Mat(2, 3, CV_8UC4, cv::Scalar::all(7)));
    QVERIFY(op.loadImage(other));
    QCOMPARE(op.getImagePath(), other);
    QCOMPARE(op.getDimensions(), QString("3 x 2"));
    QCOMPARE(op.getChannels(), 4);
    QCOMPARE(op.getBitDepthTotal(), 32);
}

void TestOpInpToRasImage::publishOrder()
{
    const QString first = writeImage(m_dir, "first.png", cv::Mat(6, 8, CV_8UC3, cv::Scalar::all(1)));
    const QString second = writeImage(m_dir, "second.png", cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(1)));
    OpInpToRasImage op("InputImage_1");
    QVERIFY(op.loadImage(first));

    // The chain runs when the image is published: it already sees the new
    // path, while the facts still describe the previous picture.
    QString pathSeen, dimsSeen;
    // Subscribed before the Recorder, so it runs at the moment the new image is published.
    op.getObservableOutputImage().subscribe([&](const cv::Mat &) {
        pathSeen = op.getImagePath();
        dimsSeen = op.getDimensions();
    });
    Recorder rec(op);
    QVERIFY(op.loadImage(second));
    QCOMPARE(pathSeen, second);
    QCOMPARE(dimsSeen, QString("8 x 6"));
    // Path first, then the image, then the facts; an error entry does not appear on success.
    QCOMPARE(rec.log, QStringList({"path=" + second, "image=3", "dims=3 x 2", "width=3", "channels=3", "total=24"}));
}

void TestOpInpToRasImage::reloadBeforeAnyLoad()
{
    OpInpToRasImage op("InputImage_1");
    Recorder rec(op);
    // Nothing was loaded yet, so there is nothing to reload.
    QVERIFY(!op.reloadImage());
    QVERIFY(!op.loadImage(QString()));
    QVERIFY(op.loadImage("   ")); // blank path: nothing to report
    // None of these three calls publishes anything.
    QVERIFY(rec.log.isEmpty());

    const QString good = writeImage(m_dir, "reload.png", cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(1)));
    QVERIFY(op.loadImage(good));
    rec.log.clear();
    QVERIFY(op.reloadImage());
    // A reload publishes the path first, as a load does.
    QCOMPARE(rec.log.first(), "path=" + good);
}

void TestOpInpToRasImage::lastDirectoryPersists()
{
    const QString good = writeImage(m_dir, "persist.png", cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(1)));
    {
        // The block ends the operator's life before the settings are read.
        OpInpToRasImage op("InputImage_1");
        QVERIFY(op.getLastInputFilePath().isEmpty());
        QVERIFY(op.loadImage(good));
    }
    QSettings settings(vx::kOrganisation, vx::kApplication);
    // The key is the operator's name followed by _lastInputFileSavePath.
    QCOMPARE(settings.value("InputImage_1_lastInputFileSavePath").toString(), QFileInfo(good).absolutePath());
    OpInpToRasImage again("InputImage_1");
    QCOMPARE(again.getLastInputFilePath(), QFileInfo(good).absolutePath());
    // Another name reads its own key, which is empty.
    OpInpToRasImage other("InputImage_2");
    QVERIFY(other.getLastInputFilePath().isEmpty());
}

void TestOpInpToRasImage::bitsPerChannel_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("bits");
    QTest::newRow("8U") << int(CV_8U) << 8;
    QTest::newRow("8S") << int(CV_8S) << 8;
    QTest::newRow("16U") << int(CV_16U) << 16;
    QTest::newRow("16S") << int(CV_16S) << 16;
    QTest::newRow("32S") << int(CV_32S) << 32;
    QTest::newRow("32F") << int(CV_32F) << 32;
    QTest::newRow("64F") << int(CV_64F) << 64;
    // CV_16F reports 0 bits.
    QTest::newRow("16F") << int(CV_16F) << 0;
}

void TestOpInpToRasImage::bitsPerChannel()
{
    QFETCH(int, depth);
    QFETCH(int, bits);
    QCOMPARE(OpInpToRasImage::bitsPerChannel(depth), bits);
}

void TestOpInpToRasImage::deepPicturesComeAsEightBit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("channels"); // of the file
    QTest::addColumn<int>("bpc");

    QTest::newRow("16-bit grey png") << "g16.png" << int(CV_16U) << 1 << 16;
    QTest::newRow("16-bit colour png") << "c16.png" << int(CV_16U) << 3 << 16;
    QTest::newRow("16-bit colour png with alpha") << "a16.png" << int(CV_16U) << 4 << 16;
    QTest::newRow("16-bit grey tiff") << "g16.tiff" << int(CV_16U) << 1 << 16;
    QTest::newRow("16-bit colour tiff") << "c16.tif" << int(CV_16U) << 3 << 16;
    QTest::newRow("float grey tiff") << "g32.tiff" << int(CV_32F) << 1 << 32;
    QTest::newRow("float colour tiff") << "c32.tiff" << int(CV_32F) << 3 << 32;
}

// A scanner's 16-bit or floating-point file reaches the chain as the 8-bit
// picture it was made from, while the facts keep the file's own depth.
void TestOpInpToRasImage::deepPicturesComeAsEightBit()
{
    QFETCH(QString, name);
    QFETCH(int, depth);
    QFETCH(int, channels);
    QFETCH(int, bpc);

    // Every grey level once, in every channel, plus distinct colours.
    cv::Mat eight(16, 64, CV_8UC(channels));
    // Value (y * 64 + x * (c + 1)) mod 256; for example y = 1, x = 2, c = 1 gives 68.
    for (int y = 0; y < eight.rows; ++y)
        for (int x = 0; x < eight.cols; ++x)
            for (int c = 0; c < channels; ++c)
                eight.ptr<uchar>(y)[x * channels + c] = static_cast<uchar>((y * eight.cols + x * (c + 1)) % 256);
    cv::Mat deep;
    // 16-bit values are scaled by 257, so 255 becomes 65535 and each 8-bit value maps to one
    // 16-bit value; floats are scaled into 0..1.
    eight.convertTo(deep, CV_MAKETYPE(depth, channels), depth == CV_16U ? 257.0 : 1.0 / 255.0);
    const QString path = m_dir.filePath(name);
    // Uncompressed: OpenCV stores floating-point colour TIFFs as lossy LogLuv otherwise.
    QVERIFY(cv::imwrite(path.toStdString(), deep, {cv::IMWRITE_TIFF_COMPRESSION, 1}));
    QCOMPARE(cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED).depth(), depth); // the file really is deep

    OpInpToRasImage op("InputImage_1");
    QVERIFY(op.loadImage(path));
    cv::Mat expected = eight;
    // A grey file arrives as BGR, so the expectation is converted the same way.
    if (channels == 1)
        cv::cvtColor(eight, expected, cv::COLOR_GRAY2BGR);
    const cv::Mat out = op.getOutputImage();
    QCOMPARE(out.type(), expected.type());
    // Exact equality: each value is brought back to the 8-bit one it was made from.
    QCOMPARE(cv::norm(out, expected, cv::NORM_INF), 0.0);
    QCOMPARE(op.getBitDepthPerChannel(), bpc);
    // The total uses the output's channel count, 3 for a grey file: 16 times 3 is 48.
    QCOMPARE(op.getBitDepthTotal(), bpc * expected.channels());
}

// The open dialogs offer what the operator reads: scanners' TIFFs among
// them, and no pattern whose file it cannot read. Each pattern is written
// by OpenCV under its own name (.jfif as the JPEG it is).
namespace {
// A valid 8 x 6 PNG whose header then claims another size.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    std::vector<uchar> bytes;
    cv::imencode(".png", cv::Mat(6, 8, CV_8UC3, cv::Scalar::all(9)), bytes);
    QByteArray png(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    for (int k = 0; k < 4; ++k) {
        // PNG stores width and height as big-endian 32-bit values at bytes 16 to 19 and 20 to 23,
        // so the most significant byte goes first.
        png[16 + k] = char(width >> (24 - 8 * k));
        png[20 + k] = char(height >> (24 - 8 * k));
    }
    return png;
}
} // namespace

// Files that are not opened: each says why, and the picture already open
// stays. Sizes are refused from the header, before anything is decoded.
void TestOpInpToRasImage::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // empty with path set: that path as it is
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("limitMegapixels"); // 0: the default
    QTest::addColumn<QString>("reason");
    std::vector<uchar> png;
    cv::imencode(".png", cv::Mat(1000, 2000, CV_8UC3, cv::Scalar::all(50)), png);
    // A real 2000 by 1000 PNG, 2.0 megapixels.
    const QByteArray twoMegapixels(reinterpret_cast<const char *>(png.data()), int(png.size()));
    const QString damaged = "It is not a picture the program can read, or it is damaged.";
    QTest::newRow("empty") << QByteArray() << QString() << 0 << "The file is empty.";
    QTest::newRow("text") << QByteArray("just some words\n") << QString() << 0 << damaged;
    // The first 200 bytes keep the header but lose the picture data.
    QTest::newRow("cut short") << twoMegapixels.left(200) << QString() << 0 << damaged;
    // A device file, not a regular file.
    QTest::newRow("device") << QByteArray() << "/dev/zero" << 0 << "It is not a regular file.";
    // 20000 times 20000 is 400 million pixels, above the default limit of 250 megapixels.
    QTest::newRow("huge png")
        << pngClaiming(20000, 20000) << QString() << 0
        << "The picture is 20000 x 20000 pixels (400.0 megapixels); pictures above 250 megapixels are not opened.";
    // A Netpbm P5 header with a comment line: 30000 times 10000 is 300 megapixels.
    QTest::newRow("huge netpbm")
        << QByteArray("P5\n# scanner\n30000 10000\n255\n\x01\x02") << QString() << 0
        << "The picture is 30000 x 10000 pixels (300.0 megapixels); pictures above 250 megapixels are not opened.";
    // Refused by its size before it is read: it used to take 2 GB and 40 s.
    QTest::newRow("padded to 1.9 GB")
        << QByteArray() << QString(damaged::kPaddedPicture) << 0
        << "The file is 1900.0 MB; with the picture limit of 250 megapixels, picture files above 1567.1 MB are not "
           "opened.";
    // With the limit set to 1, the 2.0-megapixel picture is refused.
    QTest::newRow("limit from the setting")
        << twoMegapixels << QString() << 1
        << "The picture is 2000 x 1000 pixels (2.0 megapixels); pictures above 1 megapixels are not opened.";
}

void TestOpInpToRasImage::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, path);
    QFETCH(int, limitMegapixels);
    QFETCH(QString, reason);
    // Written before the operator is built, so it reads this value; init clears it for the next
    // row.
    if (limitMegapixels > 0)
        QSettings(vx::kOrganisation, vx::kApplication).setValue("maxPictureMegapixels", limitMegapixels);
    // The padded row passes the name as its path; the real file is written by damaged::write.
    if (path == damaged::kPaddedPicture) {
        path = m_dir.filePath("padded.png");
        QVERIFY(damaged::write(path, cv::Mat(), damaged::kPaddedPicture));
    } else if (path.isEmpty())
        path = writeBytes(m_dir, QString("refused-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'), content);

    const QString good = writeImage(m_dir, "kept.png", cv::Mat(6, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
    OpInpToRasImage op("InputImage_1");
    QVERIFY(op.loadImage(good));
    Recorder rec(op);
    QVERIFY(!op.loadImage(path));
    // The file is there: only why it is not opened, and which file.
    QCOMPARE(rec.log, QStringList("error=" + reason + "\nImage Path: " + path));
    QCOMPARE(op.getImagePath(), good);
    QCOMPARE(op.getDimensions(), QString("8 x 6"));
}

void TestOpInpToRasImage::everyOfferedPatternIsRead()
{
    // The patterns come as one string separated by spaces.
    QStringList patterns = vx::readablePicturePatterns().split(' ');
    for (const char *needed : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.tif", "*.tiff"})
        QVERIFY2(patterns.contains(needed), needed);
    // removeDuplicates returns the number it removed, so 0 means no pattern repeats.
    QCOMPARE(patterns.removeDuplicates(), 0);

    // Large enough for JPEG 2000's default number of resolutions.
    cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(40, 90, 200));
    cv::rectangle(picture, cv::Rect(8, 6, 30, 20), cv::Scalar(250, 250, 250), cv::FILLED);
    QTemporaryDir dir;
    OpInpToRasImage op("InputImage_1");
    for (const QString &pattern : patterns) {
        QVERIFY2(pattern.startsWith("*."), qPrintable(pattern));
        const QString suffix = pattern.mid(1);
        // The .jfif suffix is written by the JPEG encoder.
        const std::string encoder = suffix == ".jfif" ? ".jpg" : suffix.toStdString();
        QVERIFY2(cv::haveImageWriter(encoder), qPrintable(pattern));
        // Some writers take only grey (bitmaps) or floating point.
        cv::Mat grey, floating;
        cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
        picture.convertTo(floating, CV_32FC3, 1.0 / 255.0);
        std::vector<uchar> bytes;
        // Tries the colour, grey, then float picture and keeps the first one that encodes; a false
        // result or a throw clears the bytes and moves on.
        for (const cv::Mat &kind : {picture, grey, floating}) {
            try {
                if (cv::imencode(encoder, kind, bytes))
                    break;
            } catch (const cv::Exception &) {
            }
            bytes.clear();
        }
        QVERIFY2(!bytes.empty(), qPrintable(pattern));
        const QString path = writeBytes(dir, "picture" + suffix,
                                        QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
        const cv::Mat read = op.readImage(path);
        QVERIFY2(!read.empty(), qPrintable(pattern));
        // The size is known from the header alone, before decoding.
        const QByteArray encoded(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
        const std::optional<cv::Size> declared = vx::pictureSizeFromHeader(encoded);
        // The size read from the header alone must be the 64 by 48 of the picture.
        QVERIFY2(declared && *declared == picture.size(), qPrintable(pattern));
        QCOMPARE(read.cols, picture.cols);
        QCOMPARE(read.rows, picture.rows);
        // Whichever kind was written, the read picture arrives as 8-bit, three channels.
        QCOMPARE(read.type(), CV_8UC3);
    }
}

VX_REGISTER_TEST(TestOpInpToRasImage)
#include "tst_opinptorasimage.moc"
