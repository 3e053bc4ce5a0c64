// The camera view window of the marker module at the size it first opens
// with, in English and German: every control whole, its tool bar included.
#include <QtTest>

#include "MarkerModuleRig.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "modules/markers/ControllerImagePreviewer.h"
#include "modules/markers/ViewImagePreviewer.h"

class TestCameraViewLayout : public QObject {
    Q_OBJECT
private slots:
    // No stored layout: the window opens at its first size.
    void init() { vxtest::clearSettingsStore(); }
    void cleanupTestCase() { vxtest::clearModuleStores(); }
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
};

void TestCameraViewLayout::everyControlShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("de") << "de";
}

void TestCameraViewLayout::everyControlShowsWhole()
{
    QFETCH(QString, language);
    vxtest::WindowLanguage texts(language);
    auto *previewer = new ControllerImagePreviewer;
    ViewImagePreviewer *window = previewer->getView();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    previewer->setImage(cv::Mat(48, 64, CV_8UC3, cv::Scalar(90, 120, 150)));
    const QStringList faults = vxtest::layoutFaults(window);
    previewer->closeView(); // deletes the window and, with it, the previewer
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

VX_REGISTER_TEST(TestCameraViewLayout)
#include "tst_cameraviewlayout.moc"
