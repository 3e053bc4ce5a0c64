// Fuzz target of the SVG loading, both ways of reading: the bytes go through
// the same parse and walk as a file, and, written to a file, through the
// whole import with normalisation by Qt's renderer. Whatever either made is
// freed again; messages go nowhere.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"

namespace {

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

struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

QTemporaryDir *g_dir = nullptr;

void resetStore()
{
    SvgPendingStore &store = SvgPendingStore::instance();
    store.deleteAndClear();
    store.lastSegmentWasCurve = false;
    store.closingPointPending = false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's platform objects stay reachable, not reported as leaks at exit.
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
    g_dir = new QTemporaryDir;
    // The importer's settings go to the temporary folder, never the user's.
    qputenv("XDG_CONFIG_HOME", g_dir->filePath("config").toLocal8Bit());
    static SilentDialogs dialogs;
    UserDialogs::install(&dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As it is: the parse and walk alone.
    std::vector<char> buffer(data, data + size);
    buffer.push_back('\0');
    try {
        svgload::traverseDocument(buffer.data(), size, SvgPendingStore::instance(), 1000);
    } catch (const std::exception &) {
        // Reported to the user by the import; nothing to check here.
    }
    resetStore();

    // Normalised: the whole import through a file.
    const QString path = g_dir->filePath("input.svg");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    NoOwner owner;
    OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
    importer.loadSvg(path, true);
    resetStore();
    return 0;
}
