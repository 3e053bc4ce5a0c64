// The gantry window at the size it first opens with, in English and German:
// every control whole while not connected, while the device is being asked
// (the longest connection text) and once connected.
#include <QAction>
#include <QSettings>
#include <QtTest>

#include "PortalTestSupport.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "settings/AppSettings.h"
#include "modules/portal/ViewAreaScanPortal.h"

namespace {
enum Connection { NotConnected, Connecting, Connected };
}

class TestPortalWindowLayout : public QObject {
    Q_OBJECT
private slots:
    // No stored layout or time limit: the window opens at its first size.
    void init() { vxtest::clearSettingsStore(); }
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
};

void TestPortalWindowLayout::everyControlShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("connection");
    for (const QString &language : QStringList{"en", "de"}) {
        QTest::addRow("%s, not connected", qPrintable(language)) << language << int(NotConnected);
        QTest::addRow("%s, connecting", qPrintable(language)) << language << int(Connecting);
        QTest::addRow("%s, connected", qPrintable(language)) << language << int(Connected);
    }
}

void TestPortalWindowLayout::everyControlShowsWhole()
{
    QFETCH(QString, language);
    QFETCH(int, connection);
    vxtest::WindowLanguage texts(language);
    ScriptedUserDialogs dialogs;
    vxtest::PortalRig rig;
    if (connection == Connecting) {
        // The silent device never greets: the attempt stays in its boot
        // wait until the test disconnects, however slow the computer.
        rig.emulator.setSilent(true);
        QVERIFY(rig.create());
        rig.controller->setBootWaitMs(600000);
    } else if (connection == Connected) {
        QVERIFY(rig.connect());
    } else {
        QVERIFY(rig.create());
    }
    rig.controller->showViewASP();
    ViewAreaScanPortal *window = rig.controller->getView();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (connection == Connecting) {
        window->findChild<QAction *>("actionConnect")->trigger();
        QVERIFY(rig.controller->getIsConnecting());
    }
    const QStringList faults = vxtest::layoutFaults(window);
    if (connection == Connecting)
        window->findChild<QAction *>("actionDisconnect")->trigger();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

VX_REGISTER_TEST(TestPortalWindowLayout)
#include "tst_portalwindowlayout.moc"
