// Application object: product strings, the language setting with its
// catalogues, and the module launchers.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "BuildPaths.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "io/ApplicationIdentity.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "shell/App.h"

namespace {
// Counts the language changes a widget receives.
class LanguageProbe : public QWidget {
public:
    // Public so the test can reset it after start-up events and read it after each change.
    int changes = 0;

protected:
    // Counts only LanguageChange events and passes every event on, so the widget's own handling is
    // unchanged.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

// A fresh QSettings on each call, so it sees what an App wrote on destruction. It is empty when
// the key is absent.
QString languageInStore()
{
    return QSettings(vx::kOrganisation, vx::kApplication).value("currentLanguageLocale").toString();
}
} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void productStringsAndIdentity();
    void languageOfLocaleName_data();
    void languageOfLocaleName();
    void storedLanguage_data();
    void storedLanguage();
    void setLanguageReloadsAndStoresAtExit();
    void launchersOpenAFurtherModuleEachCall();
    void moduleOpensItsWindow_data();
    void moduleOpensItsWindow();
    void markerStitchingOpensItsWindow();

private:
    // A temporary installation tree that lasts the whole test case. QTemporaryDir removes it when
    // the test object is destroyed.
    QTemporaryDir m_tree;
};

void TestApp::initTestCase()
{
    // An installation tree with the German fixture catalogue only.
    QVERIFY(m_tree.isValid());
    // Only the German catalogue is copied, so any other language code finds no files in this tree.
    QVERIFY(QDir(m_tree.path()).mkpath("translations"));
    QVERIFY(QFile::copy(vxpaths::shellFixtureDir() + "/vx_de.qm", m_tree.path() + "/translations/vx_de.qm"));
    // From here App looks for its translations under the temporary tree rather than the build's
    // own.
    App::setApplicationDirPath(m_tree.path());
}

void TestApp::init() { vxtest::clearSettingsStore(); }

void TestApp::cleanupTestCase()
{
    // An empty path and the C locale undo initTestCase, so classes that run later do not inherit
    // this tree or a locale set here.
    App::setApplicationDirPath(QString());
    QLocale::setDefault(QLocale::c());
}

void TestApp::productStringsAndIdentity()
{
    QCOMPARE(App::getApplicationName(), QString("Velorix"));
    QCOMPARE(App::getVersion(), QString("Version 2.10.3"));
    QCOMPARE(App::getReleaseDate(), QString("2025-03-11"));
    QCOMPARE(App::getApplicationNameAndYear(), QString("Velorix 2025"));
    // The static product strings hold before any App exists. The identity and QCoreApplication
    // names are checked only once the object is made.
    App app;
    // What the exported files name as their origin follows the application object.
    QCOMPARE(ApplicationIdentity::getApplicationNameAndYear(), QString("Velorix 2025"));
    QCOMPARE(ApplicationIdentity::getVersion(), QString("Version 2.10.3"));
    QCOMPARE(QCoreApplication::applicationName(), QString("Velorix"));
    QCOMPARE(QCoreApplication::organizationName(), QString("BRELTAQ"));
}

void TestApp::languageOfLocaleName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    // The language part is kept and the region dropped: "de_DE" gives "de". A script is kept:
    // "sr_Latn_RS" gives "sr_Latn". Names with no region part give an empty code.
    QTest::newRow("German") << "de_DE" << "de";
    QTest::newRow("Brazilian") << "pt_BR" << "pt";
    QTest::newRow("script") << "sr_Latn_RS" << "sr_Latn";
    QTest::newRow("C locale") << "C" << "";
    QTest::newRow("bare language") << "en" << "";
    QTest::newRow("empty") << "" << "";
}

void TestApp::languageOfLocaleName()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(App::languageOfLocaleName(name), code);
}

void TestApp::storedLanguage_data()
{
    // Worked out once from the system locale. The fallback rows expect this code, with German text
    // only when the system language is German.
    const QString system = App::languageOfLocaleName(QLocale::system().name());
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("options");
    QTest::newRow("German catalogue") << "de" << "de" << "Optionen";
    // A code with no catalogue is still taken as stored, both for "xx" and for the whole "pt_BR",
    // but the texts stay English.
    QTest::newRow("no catalogue files") << "xx" << "xx" << "Options";
    QTest::newRow("region code") << "pt_BR" << "pt_BR" << "Options";
    QTest::newRow("nothing stored: system") << "" << system << (system == "de" ? "Optionen" : "Options");
    // A stored value that is no locale name never reaches a file path.
    QTest::newRow("path in the store") << "../../x" << system << (system == "de" ? "Optionen" : "Options");
    QTest::newRow("blank in the store") << "de DE" << system << (system == "de" ? "Optionen" : "Options");
}

void TestApp::storedLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, code);
    QFETCH(QString, options);
    // Written before App is built, because the object reads the language as it is constructed.
    QSettings(vx::kOrganisation, vx::kApplication).setValue("currentLanguageLocale", stored);
    {
        App app;
        QCOMPARE(app.getCurrentLanguageLocale(), code);
        QCOMPARE(QCoreApplication::translate("ViewOptions", "Options"), options);
        // Both sides go through QLocale, so "de" compares as its full default name, such as
        // "de_DE".
        QCOMPARE(QLocale().name(), QLocale(code).name());
    }
    // Stored back at exit; the catalogue goes with the object.
    QCOMPARE(languageInStore(), code);
    // After the object is gone, the same lookup gives English again.
    QCOMPARE(QCoreApplication::translate("ViewOptions", "Options"), QString("Options"));
}

void TestApp::setLanguageReloadsAndStoresAtExit()
{
    QSettings(vx::kOrganisation, vx::kApplication).setValue("currentLanguageLocale", "de");
    {
        App app;
        LanguageProbe probe;
        // Delivers any LanguageChange left from construction, so after the reset only
        // setLanguage's own events are counted.
        QCoreApplication::processEvents();
        probe.changes = 0;

        // The same code reloads the catalogues (the widgets hear of it) and changes nothing else.
        app.setLanguage("de");
        QCoreApplication::processEvents();
        // At least one event, since a reload may post more than one.
        QVERIFY(probe.changes >= 1);
        QCOMPARE(app.getCurrentLanguageLocale(), QString("de"));
        QCOMPARE(QCoreApplication::translate("ViewOptions", "Options"), QString("Optionen"));

        // Another code without files: English, and only remembered for now.
        QSettings(vx::kOrganisation, vx::kApplication).setValue("currentLanguageLocale", "de");
        app.setLanguage("fr");
        QCOMPARE(app.getCurrentLanguageLocale(), QString("fr"));
        QCOMPARE(QCoreApplication::translate("ViewOptions", "Options"), QString("Options"));
        // The default locale moves to French even though no French catalogue exists.
        QCOMPARE(QLocale().language(), QLocale::French);
        QCOMPARE(languageInStore(), QString("de"));

        // A code that is no locale name loads nothing.
        app.setLanguage("../translations/vx_de");
        QCOMPARE(QCoreApplication::translate("ViewOptions", "Options"), QString("Options"));
        // Back to a valid code, so what is stored at exit is "fr".
        app.setLanguage("fr");
    }
    // The App's destruction stored the last code set.
    QCOMPARE(languageInStore(), QString("fr"));
}

void TestApp::launchersOpenAFurtherModuleEachCall()
{
    App app;
    QStringList opened;
    // Each launcher only appends a tag. Every open call runs its launcher again, so two vectorizer
    // calls give two entries.
    app.setModuleLauncher(App::Module::ImageVectorizer, [&] { opened << "vectorizer"; });
    app.setModuleLauncher(App::Module::CameraCalibration, [&] { opened << "calibration"; });
    app.setModuleLauncher(App::Module::ImageStitching, [&] { opened << "stitching"; });
    app.setModuleLauncher(App::Module::ArucoMarkerImageStitching, [&] { opened << "markers"; });
    app.openImageVectorizer();
    app.openImageVectorizer();
    app.openCameraCalibration();
    app.openImageStitching();
    app.openArucoMarkerImageStitching();
    QCOMPARE(opened, QStringList({"vectorizer", "vectorizer", "calibration", "stitching", "markers"}));

    // A module this build does not have opens nothing.
    app.setModuleLauncher(App::Module::CameraCalibration, App::Launcher());
    app.openCameraCalibration();
    QCOMPARE(opened.size(), 5);
}

void TestApp::moduleOpensItsWindow_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::newRow("image stitching") << "ViewImageStitching";
    QTest::newRow("camera calibration") << "ViewCameraCalibration";
}

void TestApp::moduleOpensItsWindow()
{
    // The program's own launcher: a window of its own each time, which
    // takes its module with it when closed.
    QFETCH(QString, windowClass);
    App app;
    // Collects visible top-level widgets of the row's class through QObject::inherits. QPointer
    // lets the test see them destroyed later.
    const auto moduleWindows = [&windowClass] {
        QList<QPointer<QWidget>> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits(windowClass.toLatin1().constData()) && w->isVisible())
                found << w;
        return found;
    };
    // Two calls must give two separate windows.
    for (int i = 0; i < 2; ++i) {
        if (windowClass == "ViewImageStitching")
            app.openImageStitching();
        else
            app.openCameraCalibration();
    }
    QList<QPointer<QWidget>> windows = moduleWindows();
    QCOMPARE(windows.size(), 2);
    for (const QPointer<QWidget> &w : windows)
        w->close();
    // Runs the deleteLater requests the close queued. Without it, the closed windows would still
    // exist when checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(moduleWindows().isEmpty());
    // A null QPointer shows the window was destroyed, not just hidden.
    for (const QPointer<QWidget> &w : windows)
        QVERIFY(!w);
}

void TestApp::markerStitchingOpensItsWindow()
{
    // No cameras, no ports, no backend: the module still opens its window,
    // and a confirmed close takes the module with it.
    ScriptedUserDialogs dialogs;
    // The loader returns no templates, so the module opens without reading any. The empty loader
    // set at the end keeps later tests from inheriting this one.
    ControllerArucoMarkerIS::setTemplateLoader([] { return QVector<ModelArucoMarkerTemplate>(); });
    App app;
    const auto markerWindows = [] {
        QList<QPointer<QWidget>> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("ViewArucoMarkerIS") && w->isVisible())
                found << w;
        return found;
    };
    app.openArucoMarkerImageStitching();
    const QList<QPointer<QWidget>> windows = markerWindows();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->windowTitle().endsWith(" - Image Stitching with Position Markers"));
    // Queued before the close, so the confirmation the close asks for is answered Yes.
    dialogs.buttons << QMessageBox::Yes;
    windows.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(markerWindows().isEmpty());
    QVERIFY(!windows.first());
    ControllerArucoMarkerIS::setTemplateLoader({});
}

VX_REGISTER_TEST(TestApp)
#include "tst_app.moc"
