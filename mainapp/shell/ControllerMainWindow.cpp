/*
 * Drives the main window: it reads the stored theme, builds the window (which calls back for the
 * Language and Theme menus), then wires language changes, loads the pipeline's settings and
 * subscribes to input-image errors. Menu entries come from the .qm and .thm files found beside the
 * executable, and applying a theme or language goes through the triggered slots. Events from the
 * graphics view go to the pipeline's input and drawing operators, when those exist. The theme is
 * written back to the settings on destruction.
 */
#include "shell/ControllerMainWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QUrl>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "drawing/UserDialogs.h"
#include "editor/OpVecToVecDrawing.h"
#include "pipeline/ControllerPipeline.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpInpToRasImage.h"
#include "shell/App.h"
#include "options/ControllerOptions.h"
#include "shell/ViewAboutVX.h"
#include "shell/ViewMainWindow.h"
#include "shell/ViewWhatsNewDialog.h"

namespace {
const char *const kThemeKey = "currentThemeFile";
const char *const kThemePathProperty = "absolute_file_path";

QString themesDir() { return App::getApplicationDirPath() + "/themes/"; }
QString translationsDir() { return App::getApplicationDirPath() + "/translations/"; }
} // namespace

ControllerMainWindow::ControllerMainWindow(ControllerPipeline *pipeline) : QObject(nullptr), m_pipeline(pipeline)
{
    {
        // Scoped so this settings object is closed before the window is built.
        vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
        m_themePath = settings.value(kThemeKey, QString()).toString();
        settings.sync();
    }
    // The window calls back buildLanguageMenu and buildThemeMenu before this
    // pointer is set; neither uses it.
    m_mainWindow = new ViewMainWindow(nullptr, this);
    // m_languageGroup was set by buildLanguageMenu during the window's construction; it stays null
    // if the window never asked for the language entries.
    m_mainWindow->showMaximized();
    // Only now: building the menu must not switch the language.
    if (m_languageGroup)
        connect(m_languageGroup, &QActionGroup::triggered, this, &ControllerMainWindow::slotLanguageChanged);
    // Runs after the window exists, so settings restored here act on a built window.
    getModelPipeline()->loadSettings();
    if (OpInpToRasImage *input = getModelPipeline()->getOpInpToRasImage())
        m_inputErrors = input->getObservableErrorMessage().subscribe([this](const QString &message) {
            UserDialogs::instance()->warning(m_mainWindow.data(), tr("Open Input Image"), message);
        });
    // May block in a modal dialog before the constructor returns.
    showWhatsNewWhenNew();
}

ControllerMainWindow::~ControllerMainWindow()
{
    // Unsubscribed first, so an error arriving during destruction no longer reaches a window being
    // torn down.
    m_inputErrors.unsubscribe();
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kThemeKey, m_themePath);
    settings.sync();
    // A window whose deferred delete has not run yet goes now, while the
    // pipeline it follows still lives.
    if (m_mainWindow)
        delete m_mainWindow.data();
}

ControllerPipeline *ControllerMainWindow::getControllerPipeline() const { return m_pipeline; }
ModelPipeline *ControllerMainWindow::getModelPipeline() const { return m_pipeline->getModelPipeline(); }
ViewMainWindow *ControllerMainWindow::getMainWindow() const { return m_mainWindow.data(); }
QString ControllerMainWindow::getThemePath() const { return m_themePath; }

void ControllerMainWindow::showWhatsNewWhenNew()
{
    ViewWhatsNewDialog dialog;
    // Compares against the same "Version x" text App reports, so any change in the version string
    // shows the dialog again.
    if (dialog.getLastSavedAppVersion() != App::getVersion())
        UserDialogs::instance()->exec(&dialog);
}

QList<QAction *> ControllerMainWindow::buildLanguageMenu()
{
    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    const QString folder = translationsDir();
    const QFileInfoList files =
        QDir(folder).entryInfoList({"vx*.qm"}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QList<QAction *> entries;
    for (const QFileInfo &file : files) {
        QString code = file.fileName();
        // For "vx_de.qm": cutting at the last "." gives "vx_de", then removing through the first
        // "_" gives "de". Without a "_" nothing is removed, so "vx.qm" gives "vx".
        code.truncate(code.lastIndexOf('.'));
        code.remove(0, code.indexOf('_') + 1);
        m_languageCode = code;
        const QLocale locale(code);
        const QString text = locale.nativeLanguageName() + " (" + locale.nativeCountryName() + ")";
        auto *action = new QAction(QIcon(QString("%1/%2.svg").arg(QDir(folder).absolutePath(), code)), text, this);
        action->setCheckable(true);
        action->setData(code);
        entries.append(action);
        m_languageGroup->addAction(action);
        if (code == App::instance()->getCurrentLanguageLocale()) {
            action->setChecked(true);
            // The group is not yet connected to slotLanguageChanged here, so this only checks the
            // entry matching the current language and switches nothing.
            action->activate(QAction::Trigger);
        }
    }
    return entries;
}

QMenu *ControllerMainWindow::buildThemeMenu()
{
    auto *menu = new QMenu();
    QAction *defaultTheme = menu->addAction(tr("Default"));
    // An empty path marks the default theme; onThemeActionTriggered then clears the style sheet.
    defaultTheme->setProperty(kThemePathProperty, QString());
    connect(defaultTheme, &QAction::triggered, this, &ControllerMainWindow::onThemeActionTriggered);
    // Only a theme listed in the folder is ever applied, whatever the store says.
    const QFileInfoList files =
        QDir(themesDir()).entryInfoList({"*.thm"}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files) {
        QAction *action = menu->addAction(file.baseName());
        action->setProperty(kThemePathProperty, file.absoluteFilePath());
        connect(action, &QAction::triggered, this, &ControllerMainWindow::onThemeActionTriggered);
        // The stored path must equal a listed file's absolute path; a stored path not found in the
        // folder applies no theme and leaves the default style in effect.
        if (m_themePath == file.absoluteFilePath())
            action->trigger();
    }
    return menu;
}

void ControllerMainWindow::onThemeActionTriggered(bool)
{
    const QObject *action = sender();
    // sender() is null when the slot is called directly rather than through a signal.
    if (!action)
        return;
    m_themePath = action->property(kThemePathProperty).toString();
    if (m_themePath.isEmpty()) {
        qApp->setStyleSheet(QString());
        return;
    }
    QFile file(m_themePath);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    file.close();
}

void ControllerMainWindow::slotLanguageChanged(QAction *action)
{
    const QString previous = App::instance()->getCurrentLanguageLocale();
    if (action)
        App::instance()->setLanguage(action->data().toString());
    // Compared before and after, so picking the language already in force shows no restart notice.
    if (App::instance()->getCurrentLanguageLocale() != previous)
        UserDialogs::instance()->information(nullptr, tr("Information"),
                                             tr("Please restart the application for full translation!"),
                                             QMessageBox::Ok);
}

bool ControllerMainWindow::isAcceptedImageDrag(const QList<QUrl> &urls)
{
    if (urls.size() != 1)
        return false;
    // A non-local URL yields an empty local path and so an empty suffix, which is rejected; the
    // suffix match ignores case, so "PNG" passes.
    const QString suffix = QFileInfo(urls.first().toLocalFile()).suffix().toLower();
    return suffix == "jpg" || suffix == "jpeg" || suffix == "bmp" || suffix == "png";
}

void ControllerMainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls() && isAcceptedImageDrag(data->urls()))
        event->acceptProposedAction();
}

void ControllerMainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data || data->urls().isEmpty())
        return;
    // Uses only the first URL; the drag was already checked against isAcceptedImageDrag on entry.
    const QString path = QFileInfo(data->urls().first().toLocalFile()).absoluteFilePath();
    if (OpInpToRasImage *input = getModelPipeline()->getOpInpToRasImage())
        input->loadImage(path);
}

void ControllerMainWindow::rightMouseClickReleaseEvent(QMouseEvent *event, QPointF scenePos)
{
    // Nothing happens when the pipeline has no drawing operator.
    if (OpVecToVecDrawing *drawing = getModelPipeline()->getOpVecToVecDrawing())
        drawing->showContextMenu(event->screenPos().toPoint(), scenePos);
}

void ControllerMainWindow::redrawGraphicsScene() { m_pipeline->updateView(); }

QGraphicsScene *ControllerMainWindow::getGraphicsScene() { return getModelPipeline()->getScene(); }

void ControllerMainWindow::reloadInputImage()
{
    if (OpInpToRasImage *input = getModelPipeline()->getOpInpToRasImage())
        input->reloadImage();
}

void ControllerMainWindow::openAbout()
{
    ViewAboutVX about;
    about.setModal(true);
    UserDialogs::instance()->exec(&about);
}

void ControllerMainWindow::openArucoMarkerImageStitching() { App::instance()->openArucoMarkerImageStitching(); }
void ControllerMainWindow::openCameraCalibration() { App::instance()->openCameraCalibration(); }
void ControllerMainWindow::openImageStitching() { App::instance()->openImageStitching(); }
void ControllerMainWindow::openImageVectorizer() { App::instance()->openImageVectorizer(); }
// Unlike About, the options window is a shared instance that is shown rather than run as a modal
// dialog here.
void ControllerMainWindow::openOptions() { ControllerOptions::instance()->showView(); }
