#pragma once
// A dock as a stored layout has it, read back by Qt itself into a window
// that is never shown.
#include <QDockWidget>
#include <QMainWindow>
#include <QRect>
#include <QSettings>
#include <QString>

#include "FloatingDrag.h"
#include "settings/AppSettings.h"

namespace vxtest {

struct StoredDock {
    bool floating = false;
    bool shown = false;
    QRect place;
};

inline StoredDock storedDock(const QString &application, const QString &dockName)
{
    QMainWindow probe;
    probe.setAttribute(Qt::WA_DontShowOnScreen);
    auto *dock = new QDockWidget(&probe);
    dock->setObjectName(dockName);
    dock->setAttribute(Qt::WA_DontShowOnScreen);
    probe.addDockWidget(Qt::LeftDockWidgetArea, dock);
    const QSettings settings(vx::kOrganisation, application);
    if (!probe.restoreState(settings.value("lastViewLayoutWindowState").toByteArray(), 0))
        return {};
    return {dock->isFloating(), !dock->isHidden(), dock->geometry()};
}

inline QString storedText(const StoredDock &dock)
{
    return QString("%1%2 at %3")
        .arg(dock.floating ? "floating" : "docked", dock.shown ? ", shown" : ", hidden", toText(dock.place));
}

} // namespace vxtest
