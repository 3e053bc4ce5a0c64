#pragma once
// The process-wide application object: product strings, the language with
// the program's and Qt's translators, the update-check entry and the module
// launchers. Created on first use (right after the QApplication), destroyed
// at process exit, when it stores the language.

#include <QObject>
#include <QString>
#include <QTranslator>
#include <functional>
#include <map>

class App : public QObject {
    Q_OBJECT
public:
    enum class Module { ArucoMarkerImageStitching, CameraCalibration, ImageStitching, ImageVectorizer };
    using Launcher = std::function<void()>;

    static App *instance();

    // Public so that a test can build and destroy its own object and see what
    // it stores at exit; the program uses instance() only.
    App();
    ~App() override;

    static QString getApplicationName();
    static QString getApplicationNameAndYear();
    static QString getVersion();
    static QString getReleaseDate();

    // The folder beside the executable that holds translations/, themes/ and
    // helpers/. Tests point it at a tree of their own (empty: the real one).
    static QString getApplicationDirPath();
    static void setApplicationDirPath(const QString &path);

    // The language part of a locale name such as de_DE: the text before its
    // last "_"; empty when there is none (C, en).
    static QString languageOfLocaleName(const QString &localeName);
    // Letters, digits, "_" and "-" only: the code goes into a file name.
    static bool isLanguageCode(const QString &code);

    QString getCurrentLanguageLocale() const;
    void setLanguage(const QString &code);

    void checkForUpdates(bool interactive);

    // Each call opens a further, independent module window.
    void openArucoMarkerImageStitching();
    void openCameraCalibration();
    void openImageStitching();
    void openImageVectorizer();
    // Module libraries (and tests) register how their module is opened; an
    // unregistered module opens nothing.
    void setModuleLauncher(Module module, Launcher launcher);
    // Replaces the update check (tests, and start-up without a tool).
    void setUpdateChecker(std::function<void(bool interactive)> checker);

private:
    void loadSettings();
    void loadTranslator(QTranslator &translator, const QString &fileName);
    void launch(Module module, const char *name);

    QString m_translationsSubPath = "/translations/";
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    QString m_currentLanguage;
    std::map<Module, Launcher> m_launchers;
    std::function<void(bool)> m_updateChecker;
};
