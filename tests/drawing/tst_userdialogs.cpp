// The dialogs seam: the Qt implementation is in force by default, a
// scripted one replaces it for its lifetime and answers from its queues.
#include <QDialog>
#include <QTimer>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/QtUserDialogs.h"

class TestUserDialogs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each test, so every test starts from a cleared settings store.
    void init() { vxtest::clearSettingsStore(); }
    void installAndRestore();
    void scriptedAnswersAndRecords();
    void qtExecRunsModalLoop();
};

void TestUserDialogs::installAndRestore()
{
    UserDialogs *qtDialogs = UserDialogs::instance();
    // With no scripted dialogs alive, the instance is the Qt implementation.
    QVERIFY(dynamic_cast<QtUserDialogs *>(qtDialogs));
    {
        ScriptedUserDialogs outer;
        QCOMPARE(UserDialogs::instance(), &outer);
        {
            // Installation nests like a stack: the newest live scripted dialogs answer, and the
            // outer ones are back once they are destroyed.
            ScriptedUserDialogs inner;
            QCOMPARE(UserDialogs::instance(), &inner);
        }
        QCOMPARE(UserDialogs::instance(), &outer);
    }
    // Once both are gone, the very same Qt instance returns, not a new one.
    QCOMPARE(UserDialogs::instance(), qtDialogs);
}

void TestUserDialogs::scriptedAnswersAndRecords()
{
    ScriptedUserDialogs dialogs;
    dialogs.fileNames << "/tmp/a.dxf";
    dialogs.selectedFilter = "DXF (*.dxf)";
    dialogs.buttons << QMessageBox::Yes;

    QString filter = "SVG (*.svg)";
    UserDialogs *d = UserDialogs::instance();
    QCOMPARE(d->getSaveFileName(nullptr, "Save", "/tmp", "DXF (*.dxf);;SVG (*.svg)", &filter), QString("/tmp/a.dxf"));
    // The scripted answer overwrites the caller's chosen filter with its own selectedFilter.
    QCOMPARE(filter, QString("DXF (*.dxf)"));
    QCOMPARE(d->question(nullptr, "Quit", "Really?"), QMessageBox::Yes);
    QVERIFY(dialogs.unexpected.isEmpty());

    // Run dry: answers like a cancelled dialog and says so.
    QCOMPARE(d->getOpenFileName(nullptr, "Open", "", "*.png"), QString());
    QCOMPARE(d->warning(nullptr, "Oops", "Empty image"), QMessageBox::NoButton);
    QDialog dialog;
    QCOMPARE(d->exec(&dialog), int(QDialog::Rejected));
    // With its queues empty, each of these three calls gets the cancelled answer and is recorded
    // as unexpected.
    QCOMPARE(dialogs.unexpected.size(), 3);
    QCOMPARE(dialogs.count("warning"), 1);
    // Calls are recorded in order (save, question, open, warning), so index 3 is the warning.
    QCOMPARE(dialogs.calls.at(3).text, QString("Empty image"));
}

void TestUserDialogs::qtExecRunsModalLoop()
{
    QDialog dialog;
    // The zero-delay timer can only fire inside exec's modal loop, so the dialog is accepted only
    // if that loop really runs.
    QTimer::singleShot(0, [&] { dialog.accept(); });
    QCOMPARE(UserDialogs::instance()->exec(&dialog), int(QDialog::Accepted));
}

VX_REGISTER_TEST(TestUserDialogs)
#include "tst_userdialogs.moc"
