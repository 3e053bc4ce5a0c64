// About and What's New dialogs: their exact texts, every control whole at
// their first size, OK on press, Qt's About box, and what What's New keeps
// in its own settings store.
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <memory>
#include <utility>

#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "settings/AppSettings.h"
#include "shell/App.h"
#include "shell/ViewAboutVX.h"
#include "shell/ViewWhatsNewDialog.h"

namespace {

// The key under which the What's New dialog keeps a version string. The tests look for it in the
// dialog's own store and in the main store, to show the two stay apart.
const char *const kKey = "lastSavedAppVersion";

// Same organisation as the main store but its own application name. A new QSettings on each call,
// so checks made after a dialog is destroyed read the store as it stands then.
QSettings whatsNewStore() { return QSettings(vx::kOrganisation, "Velorix-WhatsNew"); }

// Finds a named descendant of type T through findChild. On a miss it logs the name and returns
// null, so a renamed widget is named in the test output.
template <typename T> T *child(QWidget &parent, const char *name)
{
    T *widget = parent.findChild<T *>(name);
    if (!widget)
        qWarning("no widget %s", name);
    return widget;
}

// Every link of a rich text, for the scheme check.
QStringList links(const QString &richText)
{
    QStringList result;
    QRegularExpressionMatchIterator it = QRegularExpression("href=\"([^\"]*)\"").globalMatch(richText);
    while (it.hasNext())
        result.append(it.next().captured(1));
    return result;
}

} // namespace

class TestAboutDialogs : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every test function, so each starts with an empty store.
        // whatsNewStoresVersion relies on this when it expects getLastSavedAppVersion() to be
        // empty.
        vxtest::clearSettingsStore();
    }

    void aboutShowsProductAndVersion();
    void aboutClosesOnPress();
    void aboutQtButtonShowsQtsBox();
    void aboutClosesOnEnter_data();
    void aboutClosesOnEnter();
    void dialogsShowTheirTextsWhole_data();
    void dialogsShowTheirTextsWhole();
    void whatsNewTexts();
    void whatsNewStoresVersion_data();
    void whatsNewStoresVersion();
    void whatsNewReadsWhatAnEarlierRunStored();
};

void TestAboutDialogs::aboutShowsProductAndVersion()
{
    ViewAboutVX about;
    QCOMPARE(about.windowTitle(), QString("About Velorix 2025"));
    QCOMPARE(child<QLabel>(about, "label_AppNameAndVersion")->text(),
             QString("Velorix 2025\nVersion 2.10.3\nRelease date: 2025-03-11"));
    // 610 by 333 is the size the dialog has before it is ever shown.
    QCOMPARE(about.size(), QSize(610, 333));
    QVERIFY(!(about.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(about.windowFlags() & Qt::Dialog);

    auto *aboutQt = child<QPushButton>(about, "aboutQtPushButton");
    // The leading space is part of the expected button text.
    QCOMPARE(aboutQt->text(), QString(" About Qt"));
    // The icon comes from the library's own resources.
    QVERIFY(!aboutQt->icon().isNull());
    // Rendering a 16 by 16 pixmap shows the icon has a usable image, not just a non-null handle.
    QVERIFY(!aboutQt->icon().pixmap(16, 16).isNull());
    QCOMPARE(child<QPushButton>(about, "pushButton")->text(), QString("OK"));

    // Both labels must open links externally. Each must have at least one link, so the scheme
    // check below is never vacuous, and every link must be https or mailto.
    for (const char *name : {"label_3", "label"}) {
        auto *label = child<QLabel>(about, name);
        QVERIFY(label->openExternalLinks());
        const QStringList targets = links(label->text());
        QVERIFY(!targets.isEmpty());
        for (const QString &target : targets)
            QVERIFY2(target.startsWith("https://") || target.startsWith("mailto:"), qPrintable(target));
    }
    QVERIFY(child<QLabel>(about, "label")->wordWrap());
}

void TestAboutDialogs::aboutClosesOnPress()
{
    ViewAboutVX about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Only the press: the release never comes.
    QTest::mousePress(child<QPushButton>(about, "pushButton"), Qt::LeftButton);
    // Checked straight after the press with no events processed, so the dialog must hide within
    // the press handling itself.
    QVERIFY(!about.isVisible());
}

void TestAboutDialogs::aboutQtButtonShowsQtsBox()
{
    ViewAboutVX about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Stays empty unless a modal box other than nothing became active while the click ran.
    QString shownTitle;
    // Qt's box is modal: note it and close it from inside its loop.
    QTimer::singleShot(0, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            shownTitle = box->windowTitle();
            box->close();
        }
    });
    // mouseClick returns only after Qt's modal box has closed, and the single-shot closes it from
    // inside that box's event loop.
    QTest::mouseClick(child<QPushButton>(about, "aboutQtPushButton"), Qt::LeftButton);
    QCOMPARE(shownTitle, QString("About Qt"));
    // Closing Qt's box leaves the About dialog open.
    QVERIFY(about.isVisible());
}

void TestAboutDialogs::aboutClosesOnEnter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus"); // the button with the focus, empty: as the dialog opens

    // Each of Return and Enter with three focus cases gives six rows, named for example "Enter, on
    // About Qt".
    for (const auto &key : {std::make_pair("Return", Qt::Key_Return), std::make_pair("Enter", Qt::Key_Enter)}) {
        QTest::addRow("%s, as opened", key.first) << int(key.second) << QString();
        QTest::addRow("%s, on About Qt", key.first) << int(key.second) << "aboutQtPushButton";
        QTest::addRow("%s, on OK", key.first) << int(key.second) << "pushButton";
    }
}

void TestAboutDialogs::aboutClosesOnEnter()
{
    QFETCH(int, key);
    QFETCH(QString, focus);

    ViewAboutVX about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // With an empty focus column, the focus stays wherever the dialog puts it on show.
    if (!focus.isEmpty())
        child<QPushButton>(about, qPrintable(focus))->setFocus();
    // Notes and closes Qt's box if the key opens it (it is modal); dies with the test.
    QString shownTitle;
    QTimer watcher;
    watcher.setSingleShot(true);
    connect(&watcher, &QTimer::timeout, [&] {
        // Ignores the About dialog itself, so only a second modal window is noted.
        if (QWidget *box = QApplication::activeModalWidget(); box && box != &about) {
            shownTitle = box->windowTitle();
            box->close();
        }
    });
    watcher.start(0);
    // The key goes to the focused widget if there is one, otherwise to the dialog.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &about, Qt::Key(key));
    // Even with About Qt focused, Enter must never open Qt's box; it closes the dialog instead.
    QCOMPARE(shownTitle, QString());
    QVERIFY(!about.isVisible());
}

void TestAboutDialogs::dialogsShowTheirTextsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("whatsNew");
    // Two languages by two dialogs gives four rows.
    QTest::newRow("English, About") << "en" << false;
    QTest::newRow("German, About") << "de" << false;
    QTest::newRow("English, What's New") << "en" << true;
    QTest::newRow("German, What's New") << "de" << true;
}

// Each at the size it first shows with.
void TestAboutDialogs::dialogsShowTheirTextsWhole()
{
    QFETCH(QString, language);
    QFETCH(bool, whatsNew);
    // Kept alive to the end of the function, past the show and the layout check.
    vxtest::WindowLanguage texts(language);
    // The QDialog base lets one code path build, show and check either dialog.
    std::unique_ptr<QDialog> dialog;
    if (whatsNew)
        dialog = std::make_unique<ViewWhatsNewDialog>();
    else
        dialog = std::make_unique<ViewAboutVX>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Each entry describes one control that is not shown whole. On failure they are joined one per
    // line into the message.
    const QStringList faults = vxtest::layoutFaults(dialog.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

void TestAboutDialogs::whatsNewTexts()
{
    ViewWhatsNewDialog dialog;
    // The title is compared exactly, with no apostrophe in "Whats".
    QCOMPARE(dialog.windowTitle(), QString("Velorix - Whats New"));
    QCOMPARE(dialog.size(), QSize(491, 200));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(child<QLabel>(dialog, "label_app_name")->text(), QString("Velorix 2025"));
    auto *version = child<QLabel>(dialog, "label_version");
    QCOMPARE(version->text(), QString("Version 2.10.3"));
    // Masking drops the vertical alignment bits, so only the horizontal alignment is compared:
    // centred for the version, right for the date.
    QCOMPARE(version->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    auto *date = child<QLabel>(dialog, "label_release_date");
    QCOMPARE(date->text(), QString("Release date: 2025-03-11"));
    QCOMPARE(date->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(child<QCheckBox>(dialog, "checkBox_do_not_show_msg_again")->text(),
             QString("Do not show this message till the next update."));
    auto *label = child<QLabel>(dialog, "label");
    QVERIFY(label->text().contains("We have new features and improvements for you, check our latest updates!"));
    QVERIFY(label->text().contains("Whats New:"));
    QVERIFY(label->text().contains("Changelog:"));
    const QStringList targets = links(label->text());
    // Exactly two links, and unlike the About dialog, mailto is not accepted here.
    QCOMPARE(targets.size(), 2);
    for (const QString &target : targets)
        QVERIFY2(target.startsWith("https://"), qPrintable(target));
}

void TestAboutDialogs::whatsNewStoresVersion_data()
{
    QTest::addColumn<QList<bool>>("clicks"); // check box states, in order
    QTest::addColumn<bool>("closeWithOk");
    QTest::addColumn<QString>("stored"); // empty: absent

    // The stored value follows only the final state of the box. The last row closes through
    // reject() and still stores, so the Ok button is not what decides.
    QTest::newRow("tick") << QList<bool>{true} << true << "Version 2.10.3";
    QTest::newRow("no tick") << QList<bool>{} << true << "";
    QTest::newRow("tick then untick") << QList<bool>{true, false} << true << "";
    QTest::newRow("tick, untick, tick") << QList<bool>{true, false, true} << true << "Version 2.10.3";
    QTest::newRow("tick, closed by the window") << QList<bool>{true} << false << "Version 2.10.3";
}

void TestAboutDialogs::whatsNewStoresVersion()
{
    QFETCH(QList<bool>, clicks);
    QFETCH(bool, closeWithOk);
    QFETCH(QString, stored);

    {
        ViewWhatsNewDialog dialog;
        // After init the store is empty, so a fresh dialog has no saved version.
        QCOMPARE(dialog.getLastSavedAppVersion(), QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *box = child<QCheckBox>(dialog, "checkBox_do_not_show_msg_again");
        for (bool state : clicks) {
            // Before each click the box must be in the opposite state, so every row's click list
            // alternates starting from true.
            QCOMPARE(box->isChecked(), !state);
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->isChecked(), state);
        }
        if (closeWithOk)
            QTest::mouseClick(child<QPushButton>(dialog, "pushButton_ok"), Qt::LeftButton);
        else
            dialog.reject();
        QVERIFY(!dialog.isVisible());
        // Nothing is stored before the dialog is destroyed.
        QVERIFY(!whatsNewStore().contains(kKey));
    }
    // "Stored" and "absent" are told apart by contains(), not only by an empty value.
    QCOMPARE(whatsNewStore().contains(kKey), !stored.isEmpty());
    QCOMPARE(whatsNewStore().value(kKey).toString(), stored);
    // The main window's store of the same key is left alone.
    QVERIFY(!QSettings(vx::kOrganisation, vx::kApplication).contains(kKey));

    // The next start decides on what this run stored.
    ViewWhatsNewDialog next;
    // A fresh dialog reads what the destroyed one wrote.
    QCOMPARE(next.getLastSavedAppVersion(), stored);
    // With "Version 2.10.3" stored, the two are equal and stored.isEmpty() is false. With nothing
    // stored, the empty string differs from the version. So What's New shows again only when
    // nothing was stored.
    QCOMPARE(next.getLastSavedAppVersion() != App::getVersion(), stored.isEmpty());
}

void TestAboutDialogs::whatsNewReadsWhatAnEarlierRunStored()
{
    {
        QSettings store(vx::kOrganisation, "Velorix-WhatsNew");
        store.setValue(kKey, "Version 2.10.2");
        // A layout version in the main store must not be taken for it.
        QSettings main(vx::kOrganisation, vx::kApplication);
        main.setValue(kKey, "Version 2.10.3");
    }
    {
        ViewWhatsNewDialog dialog;
        // It reads the older version from its own store, not the newer one from the main store.
        QCOMPARE(dialog.getLastSavedAppVersion(), QString("Version 2.10.2"));
    }
    // Closed without the tick: the older version stays, so it shows again.
    QCOMPARE(whatsNewStore().value(kKey).toString(), QString("Version 2.10.2"));
}

VX_REGISTER_TEST(TestAboutDialogs)
#include "tst_aboutdialogs.moc"
