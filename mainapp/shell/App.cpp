/*
 * Holds the process-wide application object: it names the organisation and program for Qt before
 * any settings file opens, picks and stores the language, installs the program's and Qt's
 * translators from the translations folder, and hands update checks and module launches to
 * replaceable callbacks. The constructor runs in a fixed order: identity strings, settings
 * clean-up, default launchers, the stored language, then locale and translators. The destructor
 * writes the language back, so a language chosen during the run is kept for the next one.
 */
#include "shell/App.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsFileCheck.h"
#include "io/ApplicationIdentity.h"
#include "modules/calibration/ControllerCameraCalibration.h"
#include "modules/markers/ControllerArucoMarkerIS.h"
#include "modules/stitching/ControllerImageStitching.h"
#include "modules/vectorizer/ControllerImageVectorizer.h"
#include "shell/CheckForUpdates.h"

namespace {
const char *const kApplicationName = "Velorix";
const char *const kVersionNumber = "2.10.3";
const char *const kReleaseDate = "2025-03-11";
const char *const kYear = "2025";
const char *const kLanguageKey = "currentLanguageLocale";

// Function-local static shared by both path accessors; empty means no override is set.
QString &applicationDirOverride()
{
    static QString path;
    return path;
}
} // namespace

App *App::instance()
{
    // Thread-safe one-time creation; destroyed at process exit, after main.
    static App app;
    return &app;
}

App::App() : QObject(nullptr)
{
    // Set first: QSettings locates the program's files through the organisation and application
    // names.
    QCoreApplication::setOrganizationName(vx::kOrganisation);
    QCoreApplication::setApplicationName(kApplicationName);
    QCoreApplication::setApplicationVersion(kVersionNumber);
    ApplicationIdentity::setApplicationNameAndYear(getApplicationNameAndYear());
    ApplicationIdentity::setVersion(getVersion());
    // Before the first QSettings opens any of the program's files.
    vx::dropUnsafeSerialisedSettingsOfOrganisation();

    // Each default launcher builds its controller only when called, so nothing opens until a
    // module is asked for.
    m_launchers[Module::ImageVectorizer] = [] { new ControllerImageVectorizer(nullptr); };
    // The controller shows its window, which deletes it when closed.
    m_launchers[Module::ImageStitching] = [] { new ControllerImageStitching(nullptr); };
    m_launchers[Module::CameraCalibration] = [] { (new ControllerCameraCalibration())->showView(); };
    // getApplicationDirPath is read when the launcher runs, not when it is registered, so an
    // override set later still applies.
    m_launchers[Module::ArucoMarkerImageStitching] = [] { new ControllerArucoMarkerIS(nullptr, getApplicationDirPath()); };

    // Must precede the locale and translators, which all read m_currentLanguage.
    loadSettings();
    QLocale::setDefault(QLocale(m_currentLanguage));
    loadTranslator(m_translator, QString("vx_%1.qm").arg(m_currentLanguage));
    loadTranslator(m_qtTranslator, QString("qt_%1.qm").arg(m_currentLanguage));
}

App::~App()
{
    // Written at destruction, so the language in force at exit is the one the next run reads.
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kLanguageKey, m_currentLanguage);
    settings.sync();
}

QString App::getApplicationName() { return kApplicationName; }
QString App::getApplicationNameAndYear() { return QString("%1 %2").arg(kApplicationName, kYear); }
QString App::getVersion() { return QString("Version %1").arg(kVersionNumber); }
QString App::getReleaseDate() { return kReleaseDate; }

QString App::getApplicationDirPath()
{
    const QString &path = applicationDirOverride();
    return path.isEmpty() ? QCoreApplication::applicationDirPath() : path;
}

void App::setApplicationDirPath(const QString &path) { applicationDirOverride() = path; }

QString App::languageOfLocaleName(const QString &localeName)
{
    // Cuts at the last "_": "de_DE" gives "de", "zh_Hant_TW" gives "zh_Hant", "en" gives empty.
    const int cut = localeName.lastIndexOf('_');
    return cut < 0 ? QString() : localeName.left(cut);
}

bool App::isLanguageCode(const QString &code)
{
    // Compiled once; "+" requires at least one character, so an empty code does not match.
    static const QRegularExpression pattern("^[A-Za-z0-9_-]+$");
    return pattern.match(code).hasMatch();
}

QString App::getCurrentLanguageLocale() const { return m_currentLanguage; }

void App::setLanguage(const QString &code)
{
    // The locale still takes the code as given; only the translation file names use the checked
    // code.
    QLocale::setDefault(QLocale(code));
    // A code that is no locale name never becomes part of a file path.
    const QString fileCode = isLanguageCode(code) ? code : QString();
    loadTranslator(m_translator, QString("vx_%1.qm").arg(fileCode));
    loadTranslator(m_qtTranslator, QString("qt_%1.qm").arg(fileCode));
    if (code != m_currentLanguage)
        m_currentLanguage = code;
}

void App::checkForUpdates(bool interactive)
{
    // A registered replacement takes over completely; the built-in check is skipped.
    if (m_updateChecker) {
        m_updateChecker(interactive);
        return;
    }
    // Runs in place and blocks until the tool answers or times out; an empty override lets the
    // checker use the program's own folder.
    CheckForUpdates checker;
    checker.setApplicationDirPath(applicationDirOverride());
    checker.check(interactive);
}

void App::openArucoMarkerImageStitching() { launch(Module::ArucoMarkerImageStitching, "ArucoMarkerImageStitching"); }
void App::openCameraCalibration() { launch(Module::CameraCalibration, "CameraCalibration"); }
void App::openImageStitching() { launch(Module::ImageStitching, "ImageStitching"); }
void App::openImageVectorizer() { launch(Module::ImageVectorizer, "ImageVectorizer"); }

void App::setModuleLauncher(Module module, Launcher launcher) { m_launchers[module] = std::move(launcher); }

void App::setUpdateChecker(std::function<void(bool)> checker) { m_updateChecker = std::move(checker); }

void App::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    QString code = settings.value(kLanguageKey, QString()).toString();
    // A stored code with characters outside the allowed set is dropped here, so it never reaches a
    // translation file name.
    if (!code.isEmpty() && !isLanguageCode(code)) {
        qWarning() << "Ignoring the stored language code, it is no locale name";
        code.clear();
    }
    if (code.isEmpty())
        code = languageOfLocaleName(QLocale::system().name());
    m_currentLanguage = code;
}

void App::loadTranslator(QTranslator &translator, const QString &fileName)
{
    // Removed before each load, so switching languages never leaves the old translation installed
    // beside the new one; if loading fails it stays removed.
    QCoreApplication::removeTranslator(&translator);
    if (translator.load(getApplicationDirPath() + m_translationsSubPath + fileName))
        QCoreApplication::installTranslator(&translator);
}

void App::launch(Module module, const char *name)
{
    const auto found = m_launchers.find(module);
    // An empty function counts as unregistered, so passing one to setModuleLauncher disables that
    // module.
    if (found == m_launchers.end() || !found->second) {
        qInfo() << "The module" << name << "is not part of this build";
        return;
    }
    found->second();
}
