// Deleting many of a scene's items leaves the rest stacked as they were and
// Qt's list of top-level items in the state where it takes an item from its
// end without a search: deletions among kept items, after a paint sorted the
// list by stacking order, or of all items at once.
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include "TestMain.h"
#include "drawing/SceneItemDeletion.h"

namespace {

struct Fixture {
    QGraphicsScene scene;
    QVector<QGraphicsItem *> items;
    // Items in a row, alternately on two stacking levels.
    explicit Fixture(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *item = new QGraphicsRectItem(i * 2.0, 0, 3, 3);
            item->setZValue(i % 2);
            item->setData(0, i);
            scene.addItem(item);
            items << item;
        }
    }
    // What a view's paint does to the list: sorts it by stacking order.
    void paint()
    {
        QImage image(64, 16, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        scene.render(&painter);
    }
    QList<int> stacked() const
    {
        QList<int> order;
        for (const QGraphicsItem *item : scene.items(Qt::AscendingOrder))
            order << item->data(0).toInt();
        return order;
    }
};

} // namespace

class TestSceneItemDeletion : public QObject {
    Q_OBJECT
private slots:
    void deletesAndKeepsTheRestInOrder_data();
    void deletesAndKeepsTheRestInOrder();
};

void TestSceneItemDeletion::deletesAndKeepsTheRestInOrder_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("painted");
    QTest::addColumn<bool>("searchFree"); // Qt's list is left ready for removals from its end
    QTest::newRow("every other item") << "even" << false << true;
    QTest::newRow("every other item, after a paint") << "even" << true << true;
    QTest::newRow("all but one in the middle") << "middle" << false << true;
    QTest::newRow("all but one in the middle, after a paint") << "middle" << true << true;
    QTest::newRow("all of them, after a paint") << "none" << true << true;
    // Too few to put the list in order for: taken one by one.
    QTest::newRow("a few among many") << "all but a few" << false << false;
}

void TestSceneItemDeletion::deletesAndKeepsTheRestInOrder()
{
    QFETCH(QString, kept);
    QFETCH(bool, painted);
    QFETCH(bool, searchFree);
    constexpr int kCount = 1000;
    Fixture f(kCount);
    if (painted)
        f.paint();
    auto keeps = [&kept](int i) {
        if (kept == "even")
            return i % 2 == 0;
        if (kept == "middle")
            return i == kCount / 2;
        if (kept == "all but a few")
            return i % 100 != 7;
        return false;
    };
    QVector<QGraphicsItem *> doomed;
    QList<int> expected;
    for (int i : f.stacked()) {
        if (keeps(i))
            expected << i;
        else
            doomed << f.items.at(i);
    }
    vx::deleteSceneItems(&f.scene, doomed);
    QCOMPARE(f.stacked(), expected);
    if (searchFree)
        QVERIFY(!vx::sceneSearchesItsList(&f.scene));
    // A later item goes on top of its level, as it would have before.
    auto *later = new QGraphicsRectItem(0, 0, 3, 3);
    later->setZValue(1);
    later->setData(0, kCount);
    f.scene.addItem(later);
    QCOMPARE(f.stacked().last(), kCount);
    f.paint(); // the scene still paints from its list
}

VX_REGISTER_TEST(TestSceneItemDeletion)
#include "tst_sceneitemdeletion.moc"
