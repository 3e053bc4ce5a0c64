// The tests' layout check itself: it must see the controls of a window with
// docks that lie outside every dock, and tabs pushed behind a tab bar's
// scroll arrows.
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

#include "TestMain.h"
#include "WindowLayoutCheck.h"

class TestLayoutCheck : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void controlsOutsideTheDocks_data();
    void controlsOutsideTheDocks();
    void tabsOutOfView();
};

void TestLayoutCheck::controlsOutsideTheDocks_data()
{
    QTest::addColumn<int>("docks");
    QTest::newRow("no dock") << 0;
    QTest::newRow("one dock") << 1;
    QTest::newRow("two docks") << 2;
}

// A label and a combo box 40 px wide, too narrow for their texts, in the
// central widget: two faults, whatever docks the window has.
void TestLayoutCheck::controlsOutsideTheDocks()
{
    QFETCH(int, docks);
    QMainWindow window;
    auto *central = new QWidget(&window);
    auto *label = new QLabel("A label much wider than forty pixels", central);
    label->setGeometry(10, 10, 40, 20);
    auto *combo = new QComboBox(central);
    combo->addItem("An entry much wider than forty pixels");
    combo->setGeometry(10, 40, 40, 24);
    window.setCentralWidget(central);
    for (int i = 0; i < docks; ++i) {
        auto *dock = new QDockWidget(QString("Dock %1").arg(i), &window);
        dock->setObjectName(QString("dock%1").arg(i));
        dock->setWidget(new QLabel("fits"));
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    }
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList faults = vxtest::layoutFaults(&window);
    QCOMPARE(faults.size(), 2);
    QVERIFY2(faults.filter(" too narrow (40 of ").size() == 2, qPrintable(faults.join('\n')));
}

// Twelve tabs in a narrow window: the bar scrolls and the last tabs are out
// of view.
void TestLayoutCheck::tabsOutOfView()
{
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    for (int i = 0; i < 12; ++i)
        tabs->addTab(new QWidget, QString("Page %1").arg(i));
    tabs->setGeometry(0, 0, 200, 150);
    window.resize(200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList faults = vxtest::layoutFaults(&window);
    QVERIFY2(faults.contains("tab bar of \"Page 0\" scrolls"), qPrintable(faults.join('\n')));
    QVERIFY2(faults.contains("tab \"Page 11\" out of view"), qPrintable(faults.join('\n')));
}

VX_REGISTER_TEST(TestLayoutCheck)
#include "tst_layoutcheck.moc"
