#pragma once
// Shared by the main window's tests: the program's settings store, files
// written whole, and an installation tree of their own (themes and
// catalogues) that the program finds as its application folder, with the
// modes of every update check it starts recorded.
#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "BuildPaths.h"
#include "settings/AppSettings.h"
#include "shell/App.h"

namespace vxtest {

inline QSettings store() { return QSettings(vx::kOrganisation, vx::kApplication); }

inline void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Three files of which two are themes; catalogues for de and pt_BR beside a
// text file and a folder named like a catalogue.
inline void installMainWindowTree(const QTemporaryDir &tree, QList<bool> *updateModes)
{
    QVERIFY(tree.isValid());
    QDir root(tree.path());
    QVERIFY(root.mkpath("themes") && root.mkpath("translations/vx_fr.qm"));
    writeFile(root.filePath("themes/b.thm"), "QWidget{color:#010203}");
    writeFile(root.filePath("themes/a.thm"), "QWidget{color:#0a0b0c}");
    writeFile(root.filePath("themes/notes.txt"), "not a theme");
    const QString qm = vxpaths::shellFixtureDir() + "/vx_de.qm";
    QVERIFY(QFile::copy(qm, root.filePath("translations/vx_de.qm")));
    QVERIFY(QFile::copy(qm, root.filePath("translations/vx_pt_BR.qm")));
    writeFile(root.filePath("translations/vx.txt"), "no catalogue");
    const QByteArray flag = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3\" height=\"2\"/>";
    writeFile(root.filePath("translations/de.svg"), flag);
    writeFile(root.filePath("translations/pt_BR.svg"), flag);
    App::setApplicationDirPath(tree.path());
    App::instance()->setUpdateChecker([updateModes](bool interactive) { *updateModes << interactive; });
}

inline void removeMainWindowTree()
{
    App::instance()->setUpdateChecker(nullptr);
    App::setApplicationDirPath(QString());
    qApp->setStyleSheet(QString());
}

} // namespace vxtest
