// The stitching controller without its window: list edits, drags and drops,
// the shown picture, and the list while a run is going.
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include "StitchingFixtures.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "drawing/EventPump.h"
#include "modules/stitching/ControllerImageStitching.h"
#include "modules/stitching/ModelImageStitching.h"

// Each test builds its own ControllerImageStitching from nullptr and false and checks what it did
// through the controller's model, its graphics scene or the event it was handed, so no window is
// needed.
class TestControllerImageStitching : public QObject {
    Q_OBJECT
private slots:
    void init();
    void listEdits_data();
    void listEdits();
    void everyEditPublishesOnce();
    void dragAcceptsJpegByFirstUrl_data();
    void dragAcceptsJpegByFirstUrl();
    void dropAddsEveryFile();
    void redrawKeepsOnlyThePixmapItem();
    void showImageShowsOneChannelPictures();
    void listIsNotEditedDuringARun();
    void scaleFactorKeysAreStored();
};

void TestControllerImageStitching::init()
{
    // Runs before every test function: the controller writes to the settings store, so clearing it
    // keeps values from one test out of the next and lets scaleFactorKeysAreStored see only keys
    // written by its own controller.
    vxtest::clearSettingsStore();
}

// Every row starts from the list A, B, C; "given" is the selection handed to the operation. The
// rows show that selected names move one at a time in the order given: "push up B C" lifts B to
// get B, A, C, then lifts C to get B, C, A, while "push up C B" gives A, C, B and then A, B, C.
// The top item cannot go up and the bottom one cannot go down. Removal skips names not in the
// list, and adding skips names already listed or repeated in the same call, comparing
// case-sensitively.
void TestControllerImageStitching::listEdits_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");
    const QStringList abc{"A", "B", "C"};
    QTest::newRow("push up B C") << "up" << QStringList{"B", "C"} << QStringList{"B", "C", "A"};
    QTest::newRow("push up C B: the order matters") << "up" << QStringList{"C", "B"} << abc;
    QTest::newRow("push up A stays") << "up" << QStringList{"A"} << abc;
    QTest::newRow("push down B A") << "down" << QStringList{"B", "A"} << QStringList{"C", "A", "B"};
    QTest::newRow("push down C stays") << "down" << QStringList{"C"} << abc;
    QTest::newRow("to top C B") << "top" << QStringList{"C", "B"} << QStringList{"B", "C", "A"};
    QTest::newRow("to bottom A B") << "bottom" << QStringList{"A", "B"} << QStringList{"C", "A", "B"};
    QTest::newRow("remove B and a stranger") << "remove" << QStringList{"B", "X"} << QStringList{"A", "C"};
    QTest::newRow("add listed and new twice") << "add" << QStringList{"B", "D", "D"} << QStringList{"A", "B", "C", "D"};
    QTest::newRow("add is case-sensitive") << "add" << QStringList{"a"} << QStringList{"A", "B", "C", "a"};
    QTest::newRow("remove all") << "clear" << QStringList{} << QStringList{};
}

// Any operation not named in the chain falls through to removeAllImages, which is how the "clear"
// row with its empty selection is run.
void TestControllerImageStitching::listEdits()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    ControllerImageStitching controller(nullptr, false);
    controller.addImages({"A", "B", "C"});
    if (operation == "up")
        controller.pushUp(given);
    else if (operation == "down")
        controller.pushDown(given);
    else if (operation == "top")
        controller.pushToTop(given);
    else if (operation == "bottom")
        controller.pushToBottom(given);
    else if (operation == "remove")
        controller.removeSelectedImages(given);
    else if (operation == "add")
        controller.addImages(given);
    else
        controller.removeAllImages();
    // The list is read from the model, so an edit counts only once it has reached the model.
    QCOMPARE(controller.getModel()->getImageList(), expected);
}

// Subscribing after the first add keeps that add out of the count.
void TestControllerImageStitching::everyEditPublishesOnce()
{
    ControllerImageStitching controller(nullptr, false);
    controller.addImages({"A", "B"});
    int publications = 0;
    const rx::Subscription s = controller.getObservableImageList().subscribe([&](const QStringList &) { ++publications; });
    controller.addImages({"A"}); // nothing changes, still published
    controller.pushUp({"A"});
    controller.pushToBottom({"A", "B"});
    s.unsubscribe();
    // Four is one delivery of the current list on subscribing plus one for each of the three
    // edits, including the add that changes nothing.
    QCOMPARE(publications, 4);
}

// Only the first URL's suffix decides. It is compared without regard to letter case and may be jpg
// or jpeg, so a PNG first refuses the drag even when a JPEG follows, and an event with no URLs is
// refused.
void TestControllerImageStitching::dragAcceptsJpegByFirstUrl_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("JPG in capitals") << QStringList{"/p/a.JPG"} << true;
    QTest::newRow("jpeg") << QStringList{"/p/a.jpeg", "/p/b.png"} << true;
    QTest::newRow("PNG first, JPEG after") << QStringList{"/p/a.png", "/p/b.jpg"} << false;
    QTest::newRow("no URL") << QStringList{} << false;
}

void TestControllerImageStitching::dragAcceptsJpegByFirstUrl()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    ControllerImageStitching controller(nullptr, false);
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from not accepted means a true result can only come from the controller's handler.
    event.setAccepted(false);
    controller.dragEnterEvent(&event);
    QCOMPARE(event.isAccepted(), accepted);
}

// Unlike entering a drag, a drop takes files of any suffix; the repeated a.jpg is added once and
// the first order is kept.
void TestControllerImageStitching::dropAddsEveryFile()
{
    ControllerImageStitching controller(nullptr, false);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/p/a.jpg"), QUrl::fromLocalFile("/p/b.png"), QUrl::fromLocalFile("/p/a.jpg")});
    QDropEvent event(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    controller.dropEvent(&event);
    QCOMPARE(controller.getModel()->getImageList(), QStringList({"/p/a.jpg", "/p/b.png"}));
}

void TestControllerImageStitching::redrawKeepsOnlyThePixmapItem()
{
    ControllerImageStitching controller(nullptr, false);
    QGraphicsScene *scene = controller.getGraphicsScene();
    QVERIFY(scene);
    // The stray rectangle shows that the redraw clears whatever else the scene holds.
    auto *stray = scene->addRect(0, 0, 5, 5);
    controller.redrawGraphicsScene();
    // With nothing to show, the one item left is a pixmap item holding a null pixmap.
    QCOMPARE(scene->items().size(), 1);
    auto *item = qgraphicsitem_cast<QGraphicsPixmapItem *>(scene->items().first());
    QVERIFY(item);
    QVERIFY(item->pixmap().isNull()); // the empty picture
    // The scene no longer owns the rectangle, so the test deletes it itself.
    delete stray; // taken out, not deleted, by the redraw
}

void TestControllerImageStitching::showImageShowsOneChannelPictures()
{
    ControllerImageStitching controller(nullptr, false);
    // Single channel, 40 columns by 30 rows, every pixel 77.
    const cv::Mat grey(30, 40, CV_8UC1, cv::Scalar(77));
    controller.showImage(grey);
    auto *item = qgraphicsitem_cast<QGraphicsPixmapItem *>(controller.getGraphicsScene()->items().first());
    QVERIFY(item && !item->pixmap().isNull());
    // The pixmap size is columns by rows, and the one grey value must come back in all three
    // colour channels.
    QCOMPARE(item->pixmap().size(), QSize(40, 30));
    QCOMPARE(item->pixmap().toImage().pixelColor(5, 5), QColor(77, 77, 77));
}

void TestControllerImageStitching::listIsNotEditedDuringARun()
{
    QTemporaryDir dir;
    const cv::Mat scene = stitchfix::texture(cv::Size(700, 500), 7);
    // A view through a plain shift puts scene point (x, y) at picture point (x + dx, y + dy).
    // Picture a therefore starts at scene (0, 0) and b at scene (150, 120), and the two 400 x 300
    // pictures share a 250 x 180 area to match on.
    const QString a = stitchfix::write(dir.path(), "a.jpg", stitchfix::view(scene, stitchfix::shift(0, 0), {400, 300}));
    const QString b = stitchfix::write(dir.path(), "b.jpg", stitchfix::view(scene, stitchfix::shift(-150, -120), {400, 300}));
    ControllerImageStitching controller(nullptr, false);
    controller.addImages({a, b});
    controller.setResultPathAndName(dir.filePath("out.jpg"));
    bool tried = false;
    // The run pumps events at its progress steps, so the hook runs while stitching is under way;
    // the tried flag makes the edits happen on the first step only.
    const vx::EventPumpFunction previous = vx::setEventPump([&](int) {
        if (tried)
            return;
        tried = true;
        QVERIFY(controller.isRunning());
        controller.removeAllImages();
        controller.pushToTop({b});
        controller.addImages({"/elsewhere/c.jpg"});
    });
    const QString result = controller.startImageStitching();
    // The earlier pump is put back before the checks, so that any later pumping in this process
    // does not call a hook holding references to this function's locals.
    vx::setEventPump(previous);
    QVERIFY(tried);
    QCOMPARE(result, QString("Successful"));
    // The list still holds a and b in their first order, untouched by the three edits.
    QCOMPARE(controller.getModel()->getImageList(), QStringList({a, b}));
    controller.removeAllImages(); // allowed again after the run
    QVERIFY(controller.getModel()->getImageList().isEmpty());
}

void TestControllerImageStitching::scaleFactorKeysAreStored()
{
    { ControllerImageStitching controller(nullptr, false); }
    const QStringList keys = QSettings(vx::kOrganisation, vx::kApplication).allKeys();
    QVERIFY(keys.contains("ImageStitchingModule_setScaleFactor"));
    QVERIFY(keys.contains("ImageStitchingModule_setExportUnit"));
}

VX_REGISTER_TEST(TestControllerImageStitching)
#include "tst_controllerimagestitching.moc"
