#include "io/ModuleWindowLayout.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QStyle>

#include "drawing/AppSettings.h"
#include "io/ApplicationIdentity.h"

namespace vx {

void saveModuleWindowLayout(QMainWindow *window, const char *application)
{
    QSettings settings(vx::kOrganisation, application);
    settings.setValue("lastSavedAppVersion", ApplicationIdentity::getVersion());
    settings.setValue("lastSavedScreenCount", QGuiApplication::screens().size());
    settings.setValue("lastViewLayoutGeometry", window->saveGeometry());
    settings.setValue("lastViewLayoutWindowState", window->saveState(0));
    settings.sync();
}

void restoreModuleWindowLayout(QMainWindow *window, const char *application)
{
    QSettings settings(vx::kOrganisation, application);
    const QString version = settings.value("lastSavedAppVersion", QString()).toString();
    const int screenCount = settings.value("lastSavedScreenCount", 0).toInt();
    if (version == ApplicationIdentity::getVersion()) {
        window->restoreGeometry(settings.value("lastViewLayoutGeometry").toByteArray());
        window->restoreState(settings.value("lastViewLayoutWindowState").toByteArray(), 0);
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary && QGuiApplication::screens().size() < screenCount)
        window->setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), primary->geometry()));
}

} // namespace vx
