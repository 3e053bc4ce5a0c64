// The colour index palette: spot rows of the table, and the nearest-index
// lookup with its tie rule (lowest index) and alpha ignored.
#include "TestMain.h"
#include "io/AciColorTable.h"

// Qt Test calls init before every test function, so each one starts from an empty settings store.
class TestAciColorTable : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void tableRows_data();
    void tableRows();
    void nearestIndex_data();
    void nearestIndex();
    void emptyTableGives255();
};

void TestAciColorTable::tableRows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");
    // Indexes 0 to 7 hold these eight colours in this order, each built from Qt's global colours
    // and so fully opaque.
    const QList<QColor> primaries{Qt::black, Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::white};
    for (int i = 0; i < primaries.size(); ++i)
        QTest::addRow("%d", i) << i << primaries[i];
    QTest::newRow("8") << 8 << QColor(65, 65, 65);
    QTest::newRow("9") << 9 << QColor(128, 128, 128);
    // Indexes 10 to 19 alternate a full and a paler red, each pair darker than the pair before it.
    const QList<QColor> row10{{255, 0, 0}, {255, 170, 170}, {189, 0, 0},   {189, 126, 126}, {129, 0, 0},
                              {129, 86, 86}, {104, 0, 0},   {104, 69, 69}, {79, 0, 0},      {79, 53, 53}};
    for (int i = 0; i < row10.size(); ++i)
        QTest::addRow("%d", 10 + i) << 10 + i << row10[i];
    QTest::newRow("20") << 20 << QColor(255, 63, 0);
    QTest::newRow("61") << 61 << QColor(234, 255, 170);
    QTest::newRow("137") << 137 << QColor(69, 104, 104);
    QTest::newRow("149") << 149 << QColor(53, 73, 79);
    QTest::newRow("183") << 183 << QColor(141, 126, 189);
    QTest::newRow("249") << 249 << QColor(79, 53, 59);
    // Indexes 250 to 255 are a grey ramp with equal red, green and blue channels.
    const int greys[] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        QTest::addRow("%d", 250 + i) << 250 + i << QColor(greys[i], greys[i], greys[i]);
}

void TestAciColorTable::tableRows()
{
    QFETCH(int, index);
    QFETCH(QColor, color);
    const QHash<int, QColor> table = AciColorTable::build();
    // Every row also checks that the table has 256 entries and that the colour at its index is
    // opaque.
    QCOMPARE(table.size(), 256);
    QVERIFY(table.contains(index));
    QCOMPARE(table.value(index), color);
    QCOMPARE(table.value(index).alpha(), 255);
}

void TestAciColorTable::nearestIndex_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("index");
    QTest::newRow("black") << QColor(0, 0, 0) << 0;
    // Index 7 and index 255 are both (255, 255, 255), so white is equally near both and the lower
    // index, 7, is returned.
    QTest::newRow("white, not 255") << QColor(255, 255, 255) << 7;
    QTest::newRow("exact pale red") << QColor(255, 170, 170) << 11;
    // Indexes 1 and 10 are both (255, 0, 0), so (254, 1, 1) is equally near both and the lower
    // index wins.
    QTest::newRow("(254,1,1) tie of 1 and 10") << QColor(254, 1, 1) << 1;
    // Alpha plays no part: translucent and fully transparent colours find the same index as their
    // opaque twins.
    QTest::newRow("translucent red") << QColor(255, 0, 0, 40) << 1;
    QTest::newRow("transparent pale red") << QColor(255, 170, 170, 0) << 11;
    QTest::newRow("dark grey") << QColor(51, 51, 51) << 250;
    QTest::newRow("blue, not 170") << QColor(0, 0, 255) << 5;
    QTest::newRow("green, not 90") << QColor(0, 255, 0) << 3;
    QTest::newRow("near dark red") << QColor(130, 2, 1) << 14;
    QTest::newRow("point default colour") << QColor(0, 75, 73, 200) << 138;
}

void TestAciColorTable::nearestIndex()
{
    QFETCH(QColor, color);
    QFETCH(int, index);
    QCOMPARE(AciColorTable::nearestIndex(AciColorTable::build(), color), index);
}

void TestAciColorTable::emptyTableGives255()
{
    // An empty table offers no candidate, so the lookup returns 255.
    QCOMPARE(AciColorTable::nearestIndex({}, Qt::red), 255);
}

VX_REGISTER_TEST(TestAciColorTable)
#include "tst_acicolortable.moc"
