#pragma once
// What every fuzz target shares: a Qt application on the offscreen platform,
// settings in a temporary folder, dialogs that answer without showing, and
// the checks of results (FuzzCheck.h).
#include <QApplication>
#include <QTemporaryDir>

#include "FuzzCheck.h"
#include "drawing/UserDialogs.h"

namespace vxfuzz {

struct SilentDialogs : UserDialogs {
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &, QString *) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &, QString *) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &, QString *) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QMessageBox::StandardButton information(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton) override { return QMessageBox::Ok; }
    QMessageBox::StandardButton warning(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton) override { return QMessageBox::Ok; }
    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override { return QMessageBox::No; }
    QMessageBox::StandardButton critical(QWidget *, const QString &, const QString &, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override { return QMessageBox::Ok; }
    double getDouble(QWidget *, const QString &, const QString &, double value, double, double, int, bool *ok) override
    {
        if (ok)
            *ok = false;
        return value;
    }
    QColor getColor(const QColor &, QWidget *, const QString &, QColorDialog::ColorDialogOptions) override { return {}; }
    int exec(QDialog *) override { return 0; }
};

// The temporary folder of this run; settings live below it. Made on the
// first call (after the application, which names it) and removed when the
// process exits.
inline QTemporaryDir *folder()
{
    static QTemporaryDir dir;
    return &dir;
}

inline void initialise(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's platform objects stay reachable, not reported as leaks at exit.
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    qputenv("XDG_CONFIG_HOME", folder()->filePath("config").toLocal8Bit());
    static SilentDialogs dialogs;
    UserDialogs::install(&dialogs);
}

} // namespace vxfuzz
