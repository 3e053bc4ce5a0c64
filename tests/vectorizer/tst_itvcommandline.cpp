// The tracer program itv on command lines it must refuse and pictures it
// cannot read: each failure says why and writes nothing, and the ends of
// every option's range are accepted.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

#include "ColorLayers.h"

#include "ItvFixture.h"
#include "TestMain.h"
#include "VectorizerTestSupport.h"

using itvtest::kSuccess;
using itvtest::squarePicture;
using vxtest::itvArguments;

// Each test function runs the itv program as its own process and judges it only by exit code,
// standard output, standard error and the files left in the test folder.
class TestItvCommandLine : public ItvTest {
    Q_OBJECT
private slots:
    // Every row starts with an empty settings store, so no row sees settings left by another.
    void init() { vxtest::clearSettingsStore(); }
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program must exist and be executable before any row runs; the message shows the path
        // that was tried.
        QVERIFY2(QFileInfo(vxtest::itvProgram()).isExecutable(), qPrintable(vxtest::itvProgram()));
    }

    void rangeEndsAreAccepted_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        // For each option, the lowest and highest accepted value, a middle value for
        // --segment_length, and every word accepted by the named choices.
        const QList<QPair<const char *, QStringList>> ends{
            {"--filter_speckle", {"1", "16"}},   {"--color_precision", {"0", "8"}},
            {"--gradient_step", {"0", "128"}},   {"--corner_threshold", {"0", "180"}},
            {"--segment_length", {"3.5", "4.2", "10"}}, {"--splice_threshold", {"0", "180"}},
            {"--mode", {"pixel", "polygon", "spline"}}, {"--colormode", {"bw", "color"}},
            {"--hierarchical", {"cutout", "stacked"}}};
        // One row per option and value, named for example "--mode pixel".
        for (const auto &option : ends)
            for (const QString &value : option.second)
                QTest::addRow("%s %s", option.first, qPrintable(value)) << option.first << value;
    }
    void rangeEndsAreAccepted()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        cv::Mat1b expected;
        // A fresh square picture is written for every row.
        QVERIFY(vxtest::writePicture(path("ends.png"), squarePicture(&expected)));
        const QString svg = path("ends.svg");
        // Removing the old result makes sure the SVG read below comes from this row's run.
        QFile::remove(svg);
        const auto result = vxtest::runProgram(vxtest::itvProgram(), itvArguments(path("ends.png"), svg, {{option, value}}));
        QCOMPARE(result.exitCode, 0);
        // Standard output must equal the success text exactly, not merely contain it.
        QCOMPARE(result.out, kSuccess);
        QVERIFY(vxtest::readSvg(svg).valid);
    }

    // Every failure: non-zero exit, a reason on standard error, nothing on
    // standard output and no result file.
    void failuresSayWhyAndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString in = m_dir.filePath("input.png");
        const QString out = m_dir.filePath("never.svg");
        // Builds a full argument list that reads input.png and writes never.svg, with the given
        // options replaced; input.png is written by the test function, and never.svg must never
        // appear.
        const auto with = [&](const QList<QPair<QString, QString>> &replaced) { return itvArguments(in, out, replaced); };
        QTest::newRow("unknown option") << with({{"--colour", "red"}});
        // --mode is appended at the very end with no value after it.
        QTest::newRow("missing value") << (with({}) << "--mode");
        // A bare word placed ahead of all options.
        QTest::newRow("stray word") << (QStringList{"spline"} + with({}));
        // --mode pixel is appended after a complete argument list.
        QTest::newRow("option twice") << (with({}) << "--mode" << "pixel");
        // Only the first 20 arguments, which cuts the list short before its end.
        QTest::newRow("no output") << QStringList(with({}).mid(0, 20));
        QTest::newRow("speckle 0") << with({{"--filter_speckle", "0"}});
        QTest::newRow("speckle 17") << with({{"--filter_speckle", "17"}});
        QTest::newRow("precision 9") << with({{"--color_precision", "9"}});
        QTest::newRow("precision -1") << with({{"--color_precision", "-1"}});
        QTest::newRow("gradient 129") << with({{"--gradient_step", "129"}});
        QTest::newRow("corner 181") << with({{"--corner_threshold", "181"}});
        QTest::newRow("splice x") << with({{"--splice_threshold", "x"}});
        // Just below 3.5 and just above 10, the ends accepted in rangeEndsAreAccepted; nan must be
        // refused as well.
        QTest::newRow("segment 3.49") << with({{"--segment_length", "3.49"}});
        QTest::newRow("segment 10.01") << with({{"--segment_length", "10.01"}});
        QTest::newRow("segment nan") << with({{"--segment_length", "nan"}});
        // A number followed by a unit must be refused as a whole, not read as 4.
        QTest::newRow("speckle 4px") << with({{"--filter_speckle", "4px"}});
        QTest::newRow("mode curve") << with({{"--mode", "curve"}});
        QTest::newRow("colormode grey") << with({{"--colormode", "grey"}});
        // The last three rows pass the option list unchanged and fail on the files instead.
        QTest::newRow("missing picture") << itvArguments(m_dir.filePath("nothing.png"), out);
        QTest::newRow("corrupt picture") << itvArguments(m_dir.filePath("corrupt.png"), out);
        QTest::newRow("unwritable output") << itvArguments(in, m_dir.filePath("no/such/folder/out.svg"));
    }
    void failuresSayWhyAndWriteNothing()
    {
        QFETCH(QStringList, arguments);
        // input.png and corrupt.png are written anew for every row, since the data rows only name
        // them.
        QVERIFY(vxtest::writePicture(path("input.png"), squarePicture()));
        QFile corrupt(path("corrupt.png"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        // The PNG signature followed by text, so the file looks like a PNG but cannot be decoded.
        corrupt.write("\x89PNG\r\n\x1a\nthis is no picture");
        corrupt.close();

        const auto result = vxtest::runProgram(vxtest::itvProgram(), arguments);
        // The run must have ended by itself; an unfinished run cannot count as a refusal, whatever
        // exit code it reports.
        QVERIFY(result.finished);
        QVERIFY(result.exitCode != 0);
        QVERIFY(result.out.isEmpty());
        // Trimmed, so standard error holding only blanks or line feeds does not count as a reason.
        QVERIFY(!result.err.trimmed().isEmpty());
        QVERIFY(!QFile::exists(path("never.svg")));
        // Neither the output nor a .part file beside it may be left behind.
        QVERIFY(!QFile::exists(path("never.svg.part")));
    }

    // Inputs and targets that are refused before any work: pictures larger
    // than the limit (read from the header, so a small file cannot make the
    // tracer allocate gigabytes), pipes and devices.
    void refusedInputsAndTargets_data()
    {
        QTest::addColumn<QString>("input");  // in the test folder
        QTest::addColumn<QString>("output"); // in the test folder unless absolute
        QTest::addColumn<QStringList>("extra");
        // Text that standard error must contain, not equal.
        QTest::addColumn<QString>("reason");
        // 20000 x 20000 is 400 megapixels and 30000 x 10000 is 300, both above the default limit
        // of 250.
        QTest::newRow("png declaring 20000 x 20000")
            << "huge.png" << "out.svg" << QStringList() << "20000 x 20000 pixels, above the limit of 250 megapixels";
        QTest::newRow("netpbm declaring 30000 x 10000")
            << "huge.pgm" << "out.svg" << QStringList() << "30000 x 10000 pixels, above the limit of 250 megapixels";
        // 2000 x 1000 is 2 megapixels, above the limit of 1 set by the option.
        QTest::newRow("jpeg above the option's limit")
            << "large.jpg" << "out.svg" << QStringList{"--max_megapixels", "1"}
            << "2000 x 1000 pixels, above the limit of 1 megapixels";
        // A limit of 0 is refused as an invalid option value rather than as a picture size.
        QTest::newRow("limit 0") << "input.png" << "out.svg" << QStringList{"--max_megapixels", "0"}
                                 << "invalid value '0' for --max_megapixels";
        QTest::newRow("input is a pipe") << "pipe.png" << "out.svg" << QStringList() << "not a regular file";
        QTest::newRow("output is a pipe") << "input.png" << "pipe.svg" << QStringList() << "is not a regular file";
        // A named pipe and a device as output give the same reason.
        QTest::newRow("output is a device") << "input.png" << "/dev/null" << QStringList() << "is not a regular file";
    }
    void refusedInputsAndTargets()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QStringList, extra);
        QFETCH(QString, reason);
        QVERIFY(vxtest::writePicture(path("input.png"), squarePicture()));
        std::vector<uchar> png;
        // An 8 x 6 PNG encoded in memory; the PNG format puts the header chunk first, so bytes 16
        // to 19 hold the width and 20 to 23 the height.
        cv::imencode(".png", cv::Mat(6, 8, CV_8UC3, cv::Scalar::all(9)), png);
        for (int k = 0; k < 4; ++k) {
            // Both are stored big-endian: 20000 is 0x4E20, so k = 0 and 1 give 0, and k = 2 and 3
            // give 0x4E and 0x20.
            png[16 + k] = uchar(20000u >> (24 - 8 * k));
            png[20 + k] = uchar(20000u >> (24 - 8 * k));
        }
        // A valid chunk checksum, so only the size is wrong.
        quint32 crc = 0xFFFFFFFFu;
        // The chunk checksum is the standard CRC-32 over the chunk type at bytes 12 to 15 and the
        // 13 header bytes up to byte 28.
        for (int i = 12; i < 29; ++i) {
            crc ^= png[std::size_t(i)];
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in only then, one bit at a time.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        // The checksum replaces bytes 29 to 32, again big-endian.
        for (int k = 0; k < 4; ++k)
            png[29 + std::size_t(k)] = uchar(crc >> (24 - 8 * k));
        QFile huge(path("huge.png"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write(reinterpret_cast<const char *>(png.data()), qint64(png.size()));
        huge.close();
        QFile pgm(path("huge.pgm"));
        QVERIFY(pgm.open(QIODevice::WriteOnly));
        // A header declaring 30000 x 10000 followed by only three pixel bytes, so the size can
        // come only from the header.
        pgm.write("P5\n30000 10000\n255\n\x01\x02\x03");
        pgm.close();
        // 2000 x 1000 with real content, so only the --max_megapixels option makes it too large.
        QVERIFY(cv::imwrite(path("large.jpg").toStdString(), cv::Mat(1000, 2000, CV_8UC3, cv::Scalar::all(80))));
        // The pipes stay in the test folder across rows, and mkfifo fails on an existing path, so
        // they are made only when missing.
        for (const QString &fifo : {path("pipe.png"), path("pipe.svg")})
            if (!QFileInfo::exists(fifo))
                QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        // Absolute outputs such as /dev/null are used as they are; other names go into the test
        // folder.
        const QString target = output.startsWith('/') ? output : path(output);
        QFile::remove(path("out.svg"));
        const auto result =
            vxtest::runProgram(vxtest::itvProgram(), itvArguments(path(input), target) + extra, 20000);
        QVERIFY(result.finished);
        QVERIFY(result.exitCode != 0);
        QVERIFY(result.out.isEmpty());
        // Standard error serves as the failure message, so a different reason shows what the
        // program actually said.
        QVERIFY2(QString::fromLocal8Bit(result.err).contains(reason), result.err.constData());
        QVERIFY(!QFile::exists(path("out.svg")));
        // For the pipe and device rows the target keeps its kind; for the others no file exists at
        // all.
        QVERIFY(!QFileInfo(target).isFile()); // a pipe or device stays what it was
    }
};

VX_REGISTER_TEST(TestItvCommandLine)
#include "tst_itvcommandline.moc"
