// The input image dock: its form, the file size text, a real load through
// the Browse button, a cancelled choice, and a dock made after a load.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "docks/DockWidgetOpInpToRasImage.h"
#include "settings/AppSettings.h"
#include "drawing/MatImage.h"
#include "pipeline/OpInpToRasImage.h"

namespace {
// Returns the label text, or a "<no name>" marker when the label is missing, so a wrong object
// name fails as a readable mismatch instead of a null dereference.
QString labelText(const QWidget &dock, const char *name)
{
    auto *label = dock.findChild<QLabel *>(name);
    return label ? label->text() : QString("<no %1>").arg(name);
}
} // namespace

class TestInputImageDock : public QObject {
    Q_OBJECT
private slots:
    // Settings are cleared so each test starts from an empty store.
    void init() { vxtest::clearSettingsStore(); }
    void form();
    void fileSizeText_data();
    void fileSizeText();
    void loadThroughBrowse_data();
    void loadThroughBrowse();
    void cancelledBrowseChangesNothing();
    void newDockShowsLoadedPicture();
};

void TestInputImageDock::form()
{
    OpInpToRasImage op("InputImage_1");
    DockWidgetOpInpToRasImage dock(&op);
    QCOMPARE(dock.objectName(), QString("DockWidgetOpInpToRasImage"));
    QCOMPARE(dock.windowTitle(), QString("Original"));
    QCOMPARE(dock.toolTip(), QString("Original Tab (Ctrl+1)"));
    QCOMPARE(dock.widget()->objectName(), QString("dockWidgetContents"));
    auto *box = dock.findChild<QGroupBox *>("originalImageGroupBox");
    QVERIFY(box);
    QCOMPARE(box->title(), QString("Input Image"));
    QVERIFY(!box->isCheckable());
    QCOMPARE(box->toolTip(), QString("Handle the import of raster graphics.\nAllows the loading of a standard "
                                     "image. Supported file extensions are .jpg, .jpeg, .bmp and .png."));
    auto *browse = dock.findChild<QPushButton *>("originalImageBrowseButton");
    QVERIFY(browse);
    QCOMPARE(browse->text(), QString(" Browse ..."));
    QCOMPARE(browse->toolTip(), QString("Open Image (Ctrl+O)"));
    QVERIFY(!browse->icon().isNull());

    // Caption labels and their fixed texts, keyed by object name; the caption for the full path is
    // "originalImageFileLabel", while its value sits in "originalImageFileLabelFullPath".
    const QList<QPair<const char *, const char *>> labels = {
        {"label_text_file_name", "Name:"},
        {"label_text_item_type", "File type:"},
        {"label_text_file_location", "Folder path:"},
        {"originalImageFileLabel", "Full path:"},
        {"label_text_image_size", "File size:"},
        {"label_text_image_dimensions", "Dimensions:"},
        {"label_text_image_width", "Width:"},
        {"label_text_image_height", "Height:"},
        {"label_text_image_channels", "Channels:"},
        {"label_text_image_bit_depth_per_channel", "Bit depth/channel:"},
        {"label_text_image_bit_depth", "Bit depth total:"}};
    for (const auto &label : labels)
        QCOMPARE(labelText(dock, label.first), QString(label.second));
    // The two path labels wrap because a folder path can be longer than the dock is wide.
    QVERIFY(dock.findChild<QLabel *>("label_file_location")->wordWrap());
    QVERIFY(dock.findChild<QLabel *>("originalImageFileLabelFullPath")->wordWrap());
}

void TestInputImageDock::fileSizeText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    // Six significant digits (976.5625 -> 976.563); the bytes whole, grouped.
    QTest::newRow("a decimal million") << "en" << 1000000.0 << "976.563 KB (1,000,000 bytes)";
    // One byte over a decimal million switches to MB with a divisor of 1024 × 1024: 1000001 /
    // 1048576 = 0.953675.
    QTest::newRow("just above") << "en" << 1000001.0 << "0.953675 MB (1,000,001 bytes)";
    QTest::newRow("2 KiB") << "en" << 2048.0 << "2 KB (2,048 bytes)";
    // 12345678 / 1048576 = 11.77376..., shown as 11.7738 with six significant digits.
    QTest::newRow("large") << "en" << 12345678.0 << "11.7738 MB (12,345,678 bytes)";
    QTest::newRow("a photo") << "en" << 6491440.0 << "6.19072 MB (6,491,440 bytes)";
    QTest::newRow("empty") << "en" << 0.0 << "0 KB (0 bytes)";
    QTest::newRow("under a KiB") << "en" << 1023.0 << "0.999023 KB (1,023 bytes)";
    // German uses a decimal comma, dots for grouping and "Bytes": 219630 / 1024 = 214.482...,
    // shown as 214,482.
    QTest::newRow("German KB") << "de" << 219630.0 << "214,482 KB (219.630 Bytes)";
    QTest::newRow("German MB") << "de" << 6491440.0 << "6,19072 MB (6.491.440 Bytes)";
}

void TestInputImageDock::fileSizeText()
{
    QFETCH(QString, language);
    QFETCH(double, bytes);
    QFETCH(QString, text);
    vxtest::WindowLanguage texts(language);
    // The old default locale is saved and put back before the compare, because a failing QCOMPARE
    // returns at once and would otherwise leave the changed locale for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    const QString shown = DockWidgetOpInpToRasImage::fileSizeText(bytes);
    QLocale::setDefault(before);
    QCOMPARE(shown, text);
}

void TestInputImageDock::loadThroughBrowse_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("dimensions");
    QTest::addColumn<QString>("bitsPerChannel");
    QTest::addColumn<QString>("bitsTotal");
    // Each row gives the file written, its OpenCV type and the texts the labels must show.
    QTest::newRow("colour jpeg") << "probe.jpeg" << CV_8UC3 << "JPEG" << "20 pixels" << "10 pixels" << "20 x 10"
                                 << "8" << "24";
    // Grey pictures come in as three channels.
    QTest::newRow("16-bit grey png") << "grey16.png" << CV_16UC1 << "PNG" << "4 pixels" << "3 pixels" << "4 x 3"
                                     << "16" << "48";
    // A name that would read as markup shows as written.
    QTest::newRow("markup name") << "a<b>x.png" << CV_8UC3 << "PNG" << "4 pixels" << "3 pixels" << "4 x 3"
                                 << "8" << "24";
}

void TestInputImageDock::loadThroughBrowse()
{
    QFETCH(QString, fileName);
    QFETCH(int, type);
    QFETCH(QString, fileType);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, dimensions);
    QFETCH(QString, bitsPerChannel);
    QFETCH(QString, bitsTotal);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    // The JPEG row is written as 20 × 10 and the others as 4 × 3; cv::Size takes width first,
    // matching the width and height columns.
    const cv::Size size = type == CV_8UC3 && fileType == "JPEG" ? cv::Size(20, 10) : cv::Size(4, 3);
    QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(size, type, cv::Scalar::all(100))));

    OpInpToRasImage op("InputImage_1");
    DockWidgetOpInpToRasImage dock(&op);
    // The queued name is the answer the Browse click receives as the chosen file.
    ScriptedUserDialogs dialogs;
    dialogs.fileNames << path;
    QTest::mouseClick(dock.findChild<QPushButton *>("originalImageBrowseButton"), Qt::LeftButton);
    QCOMPARE(dialogs.count("getOpenFileName"), 1);
    QCOMPARE(dialogs.calls.first().title, QString("Open Input Image"));
    // The filter text is built from the readable picture patterns, so it follows that list.
    QCOMPARE(dialogs.calls.first().text, "Images (" + vx::readablePicturePatterns() + ")");

    QCOMPARE(labelText(dock, "label_file_name"), fileName);
    QCOMPARE(labelText(dock, "label_item_type"), fileType);
    QCOMPARE(labelText(dock, "label_file_location"), QDir(dir.path()).absolutePath());
    QCOMPARE(labelText(dock, "originalImageFileLabelFullPath"), path);
    QCOMPARE(labelText(dock, "label_image_width"), width);
    QCOMPARE(labelText(dock, "label_image_height"), height);
    QCOMPARE(labelText(dock, "label_image_dimensions"), dimensions);
    // Three channels in every row, so the total bit depth is three times the channel depth: 16 × 3
    // = 48, 8 × 3 = 24.
    QCOMPARE(labelText(dock, "label_image_channels"), QString("3"));
    QCOMPARE(labelText(dock, "label_image_bit_depth_per_channel"), bitsPerChannel);
    QCOMPARE(labelText(dock, "label_image_bit_depth"), bitsTotal);
    // The size label is compared with fileSizeText applied to the real file size, since the
    // encoded size is not fixed by the test data.
    QCOMPARE(labelText(dock, "label_image_size"),
             DockWidgetOpInpToRasImage::fileSizeText(double(QFileInfo(path).size())));
    // Plain text format makes "a<b>x.png" show as written instead of as markup.
    QCOMPARE(dock.findChild<QLabel *>("label_file_name")->textFormat(), Qt::PlainText);
}

void TestInputImageDock::cancelledBrowseChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("first.png");
    QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(3, 4, CV_8UC3, cv::Scalar::all(7))));
    OpInpToRasImage op("InputImage_1");
    // A picture is loaded first, so a cancel has a state that it must leave alone.
    QVERIFY(op.loadImage(path));
    DockWidgetOpInpToRasImage dock(&op);
    int pathPublications = 0;
    auto counter = op.getObservableImagePath().subscribe([&](const QString &) { ++pathPublications; });
    // Reset after subscribing so that a path delivered while subscribing is not counted.
    pathPublications = 0;

    ScriptedUserDialogs dialogs;
    // An empty name is the answer a cancelled dialog gives.
    dialogs.fileNames << QString();
    QTest::mouseClick(dock.findChild<QPushButton *>("originalImageBrowseButton"), Qt::LeftButton);
    QCOMPARE(dialogs.count("getOpenFileName"), 1);
    // A cancel publishes no path, and the labels still describe the first picture.
    QCOMPARE(pathPublications, 0);
    QCOMPARE(labelText(dock, "originalImageFileLabelFullPath"), path);
    QCOMPARE(labelText(dock, "label_image_width"), QString("4 pixels"));
    // Ends the subscription before the local counter it captures goes out of scope.
    counter.unsubscribe();
}

void TestInputImageDock::newDockShowsLoadedPicture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("early.bmp");
    QVERIFY(cv::imwrite(path.toStdString(), cv::Mat(5, 6, CV_8UC3, cv::Scalar::all(7))));
    OpInpToRasImage op("InputImage_1");
    QVERIFY(op.loadImage(path));
    // The dock is built after the load and fills its labels from the picture that is already
    // loaded.
    DockWidgetOpInpToRasImage dock(&op);
    QCOMPARE(labelText(dock, "label_file_name"), QString("early.bmp"));
    QCOMPARE(labelText(dock, "label_item_type"), QString("BMP"));
    // cv::Mat(5, 6) is 5 rows by 6 columns, so the width is 6 and the height 5: "6 x 5".
    QCOMPARE(labelText(dock, "label_image_dimensions"), QString("6 x 5"));
    QCOMPARE(labelText(dock, "label_image_height"), QString("5 pixels"));
    QCOMPARE(labelText(dock, "label_image_bit_depth"), QString("24"));
}

VX_REGISTER_TEST(TestInputImageDock)
#include "tst_inputimagedock.moc"
