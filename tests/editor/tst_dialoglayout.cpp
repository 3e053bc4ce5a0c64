// The editor's dialogs (offset, scale factor, measured distance) at the
// size they first show with, in English and German: every control whole.
// The offset dialog names the export unit beside its value, so each unit
// gets a row.
#include <QDialog>
#include <QtTest>
#include <memory>

#include "EditorHarness.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "drawing/ViewScaleFactorDialog.h"
#include "editor/ViewOffsetSettingsDialog.h"
#include "editor/ViewScaleFactorSettingsDialog.h"

namespace {
// The dialog a data row asks for, stored in the int column "kind".
enum DialogKind { Offset, ScaleFactor, Distance };
}

class TestDialogLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void everyControlShowsWhole_data();
    void everyControlShowsWhole();
};

void TestDialogLayout::everyControlShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("unit");
    for (const QString &language : QStringList{"en", "de"}) {
        // Each export unit from 0 to 4 gets an offset row. The other two dialogs use unit 1 only,
        // so their rows differ by language alone.
        for (int unit = 0; unit < 5; ++unit)
            QTest::addRow("%s, offset, unit %d", qPrintable(language), unit) << language << int(Offset) << unit;
        QTest::addRow("%s, scale factor", qPrintable(language)) << language << int(ScaleFactor) << 1;
        QTest::addRow("%s, distance", qPrintable(language)) << language << int(Distance) << 1;
    }
}

void TestDialogLayout::everyControlShowsWhole()
{
    QFETCH(QString, language);
    QFETCH(int, kind);
    QFETCH(int, unit);
    vxtest::WindowLanguage texts(language);
    edtest::EditorHarness h;
    // The export unit is set before the dialog is built, so the offset dialog's unit text follows
    // it.
    h.scaleFactor.setExportUnit(unit);
    std::unique_ptr<QDialog> dialog;
    switch (kind) {
    case Offset: dialog = std::make_unique<ViewOffsetSettingsDialog>(h.editor.get(), &h.scaleFactor); break;
    case ScaleFactor: dialog = std::make_unique<ViewScaleFactorSettingsDialog>(h.editor.get()); break;
    // The measured-distance dialog, built with the value 120.0 and the harness's scale factor.
    default: dialog = std::make_unique<ViewScaleFactorDialog>(120.0, &h.scaleFactor); break;
    }
    dialog->show();
    // The layout is checked only once the window is exposed, at the size it first shows with.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList faults = vxtest::layoutFaults(dialog.get());
    // Any faults are joined one per line into the failure message.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

VX_REGISTER_TEST(TestDialogLayout)
#include "tst_dialoglayout.moc"
