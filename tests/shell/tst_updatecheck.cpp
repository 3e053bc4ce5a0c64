// Update check against small maintenance-tool scripts of our own, placed in
// a temporary program folder whose name holds a space: what the user is
// told in either mode, the time limit, the update start, and that a tool in
// the current directory is never run.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cerrno>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "shell/App.h"
#include "shell/CheckForUpdates.h"

namespace {

// The texts the checker shows are compared word for word with what ScriptedUserDialogs records, so
// a change to the checker's wording must be made here as well.
const QString kTitle = "Velorix - Updater";
const QString kQuestion = "Update available!\nWould you like to update now?\nVelorix will be closed!";
const QString kNoUpdates = "No Updates available!";
const QString kError = "Error while searching for updates!";

// Writes an executable shell script (or, without +x, a plain file).
bool writeScript(const QString &path, const QString &body, bool executable = true)
{
    // Creates or truncates the file; returns false if it cannot be opened or its permissions
    // cannot be set.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The "#!/bin/sh" line lets the system run the file as a shell script when the checker starts
    // it directly.
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    // setPermissions replaces every permission bit, so the result is owner-only; without ExeOwner
    // the file exists but cannot be run, which the "not executable" rows rely on.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

QString readFile(const QString &path)
{
    QFile file(path);
    // A missing file gives an empty string, which the pid check turns into 0 and rejects.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each Tool is a fresh program folder, removed with its QTemporaryDir; the space in "Velorix app"
// makes the checker pass the tool's path as one argument.
struct Tool {
    // temp must stay declared before dir: members are built in declaration order, and dir is made
    // from temp.path().
    Tool() : dir(temp.path() + "/Velorix app") { QDir().mkpath(dir); }
    QString path() const { return dir + "/" + CheckForUpdates::kToolName; }
    QString file(const QString &name) const { return dir + "/" + name; }

    QTemporaryDir temp;
    QString dir;
};

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void answers_data();
    void answers();
    void toolPastTheLimitIsStopped();
    void toolReadingInputDoesNotHoldUp();
    void yesStartsTheUpdaterAndEnds();
    void yesWithUpdaterThatCannotStart();
    void noLeavesTheProgramRunning();
    void toolInCurrentDirectoryIsNeverRun();
};

// A row with an empty script writes no tool, so the checker finds nothing at the path it expects.
void TestUpdateCheck::answers_data()
{
    QTest::addColumn<QString>("script"); // empty: no tool at all
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QString>("kind"); // empty: nothing shown
    QTest::addColumn<QString>("text");

    // Any output on standard output counts as an update, even the lone newline of a bare "echo";
    // no output with a normal end means no updates; a missing, unrunnable or killed tool is an
    // error. In silent mode only the question is shown.
    const QString prints = "echo x";
    const QString blank = "echo";
    const QString nothing = "exit 3";
    const QString stderrOnly = "echo oops >&2";
    // $$ is the shell's own pid, so the tool ends by SIGKILL rather than an exit code.
    const QString crashes = "kill -9 $$";

    QTest::newRow("prints, interactive") << prints << true << true << "question" << kQuestion;
    QTest::newRow("prints, silent") << prints << true << false << "question" << kQuestion;
    QTest::newRow("blank line, silent") << blank << true << false << "question" << kQuestion;
    QTest::newRow("nothing and exit 3, interactive") << nothing << true << true << "information" << kNoUpdates;
    QTest::newRow("nothing and exit 3, silent") << nothing << true << false << "" << "";
    QTest::newRow("stderr only, interactive") << stderrOnly << true << true << "information" << kNoUpdates;
    QTest::newRow("stderr only, silent") << stderrOnly << true << false << "" << "";
    QTest::newRow("missing, interactive") << "" << true << true << "information" << kError;
    QTest::newRow("missing, silent") << "" << true << false << "" << "";
    QTest::newRow("not executable, interactive") << prints << false << true << "information" << kError;
    QTest::newRow("not executable, silent") << prints << false << false << "" << "";
    QTest::newRow("crashes, interactive") << crashes << true << true << "information" << kError;
    QTest::newRow("crashes, silent") << crashes << true << false << "" << "";
}

void TestUpdateCheck::answers()
{
    QFETCH(QString, script);
    QFETCH(bool, executable);
    QFETCH(bool, interactive);
    QFETCH(QString, kind);
    QFETCH(QString, text);

    Tool tool;
    if (!script.isEmpty())
        QVERIFY(writeScript(tool.path(), script, executable));
    ScriptedUserDialogs dialogs;
    // The queued answer is No, so a question never leads to the updater and terminations must stay
    // 0.
    dialogs.buttons << QMessageBox::No;
    int terminations = 0;
    CheckForUpdates checker;
    checker.setApplicationDirPath(tool.dir);
    // The stub replaces ending the program, so a wrong call to it is counted instead of ending the
    // test run.
    checker.setTerminate([&](int) { ++terminations; });
    QCOMPARE(checker.toolPath(), tool.path());

    checker.check(interactive);

    if (kind.isEmpty()) {
        QCOMPARE(dialogs.calls.size(), 0);
    } else {
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls[0].kind, kind);
        QCOMPARE(dialogs.calls[0].title, kTitle);
        QCOMPARE(dialogs.calls[0].text, text);
    }
    QCOMPARE(terminations, 0);
}

void TestUpdateCheck::toolPastTheLimitIsStopped()
{
    for (bool interactive : {true, false}) {
        Tool tool;
        // exec replaces the shell with sleep under the same pid, so the pid written is the very
        // process the limit must stop.
        QVERIFY(writeScript(tool.path(), "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 300"));
        ScriptedUserDialogs dialogs;
        CheckForUpdates checker;
        checker.setApplicationDirPath(tool.dir);
        // Long enough for a loaded machine to start the shell and write the
        // pid before the limit; the tool itself would run for 300 s.
        checker.setTimeoutMs(5000);

        QElapsedTimer clock;
        clock.start();
        checker.check(interactive);
        // With a 5000 ms limit the check must return well under 60000 ms; a tool left to run would
        // hold it for 300 s.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));

        if (interactive) {
            QCOMPARE(dialogs.count("information"), 1);
            QCOMPARE(dialogs.calls[0].text, kError);
        } else {
            QCOMPARE(dialogs.calls.size(), 0);
        }
        const qint64 pid = readFile(tool.file("pid")).trimmed().toLongLong();
        QVERIFY2(pid > 0, "the tool did not start within the limit");
        // errno is cleared so a value left by an earlier call cannot satisfy the check; kill with
        // signal 0 only tests whether the process exists, and ESRCH means it does not.
        errno = 0;
        QVERIFY2(::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH, "the tool is still running");
    }
}

void TestUpdateCheck::toolReadingInputDoesNotHoldUp()
{
    Tool tool;
    // Waits for a line on its input; gets end-of-file at once instead.
    QVERIFY(writeScript(tool.path(), "read line\nexit 0"));
    ScriptedUserDialogs dialogs;
    CheckForUpdates checker;
    checker.setApplicationDirPath(tool.dir);
    // Held up, it would wait for the limit: far beyond the bound, which a
    // loaded computer always meets.
    checker.setTimeoutMs(300000);

    QElapsedTimer clock;
    clock.start();
    checker.check(true);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text, kNoUpdates);
}

void TestUpdateCheck::yesStartsTheUpdaterAndEnds()
{
    for (bool interactive : {true, false}) {
        Tool tool;
        // Started with --updater, the script records its arguments and working folder, writing the
        // marker under another name and renaming it so the marker never appears half written;
        // started otherwise, it records the check's arguments and prints an update.
        QVERIFY(writeScript(tool.path(), "dir=$(dirname \"$0\")\n"
                                         "if [ \"$1\" = --updater ]; then printf '%s' \"$*\" > \"$dir/marker.tmp\"; "
                                         "pwd > \"$dir/cwd\"; mv \"$dir/marker.tmp\" \"$dir/marker\"; exit 0; fi\n"
                                         "printf '%s' \"$*\" > \"$dir/check-args\"\necho update"));
        ScriptedUserDialogs dialogs;
        dialogs.buttons << QMessageBox::Yes;
        QList<int> terminations;
        CheckForUpdates checker;
        checker.setApplicationDirPath(tool.dir);
        checker.setTerminate([&](int status) { terminations.append(status); });

        checker.check(interactive);

        QCOMPARE(dialogs.count("question"), 1);
        // Exactly one termination, with status 0, follows the Yes answer.
        QCOMPARE(terminations, QList<int>{0});
        QCOMPARE(readFile(tool.file("check-args")), QString("--checkupdates"));
        // The updater runs detached, so its marker is awaited for up to 30000 ms rather than read
        // at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(tool.file("marker")), 30000);
        QCOMPARE(readFile(tool.file("marker")), QString("--updater"));
        // The updater runs in the program's folder, not wherever we were started.
        QCOMPARE(QDir(readFile(tool.file("cwd")).trimmed()).canonicalPath(), QDir(tool.dir).canonicalPath());
    }
}

void TestUpdateCheck::yesWithUpdaterThatCannotStart()
{
    Tool tool;
    // Announces an update, then is gone before the updater can be started.
    QVERIFY(writeScript(tool.path(), "rm -f \"$0\"\necho update"));
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::Yes;
    int terminations = 0;
    CheckForUpdates checker;
    checker.setApplicationDirPath(tool.dir);
    checker.setTerminate([&](int) { ++terminations; });

    checker.check(true);

    QCOMPARE(dialogs.count("question"), 1);
    // When the updater cannot start, the program is not ended.
    QCOMPARE(terminations, 0);
    QVERIFY(!QFile::exists(tool.path()));
}

void TestUpdateCheck::noLeavesTheProgramRunning()
{
    Tool tool;
    QVERIFY(writeScript(tool.path(), "echo x"));
    ScriptedUserDialogs dialogs;
    dialogs.buttons << QMessageBox::No;
    int terminations = 0;
    QStringList started;
    CheckForUpdates checker;
    checker.setApplicationDirPath(tool.dir);
    checker.setTerminate([&](int) { ++terminations; });
    // The recorder stands in for starting a detached process and reports success, so any attempt
    // to start the updater would show up in started.
    checker.setDetachedStart([&](const QString &program, const QStringList &arguments, const QString &) {
        started << program + ' ' + arguments.join(' ');
        return true;
    });

    checker.check(false);

    QCOMPARE(dialogs.count("question"), 1);
    QCOMPARE(terminations, 0);
    QCOMPARE(started, QStringList()); // the updater was never started
}

void TestUpdateCheck::toolInCurrentDirectoryIsNeverRun()
{
    Tool planted;
    // The installed folder holds no tool; only the planted one in the current directory could
    // answer, and it leaves a "ran" file if run.
    Tool installed;
    QVERIFY(writeScript(planted.path(), "touch \"$(dirname \"$0\")/ran\"\necho x"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(planted.dir));

    ScriptedUserDialogs dialogs;
    CheckForUpdates checker;
    checker.setApplicationDirPath(installed.dir);
    checker.check(false);
    const bool ran = QFile::exists(planted.file("ran"));
    // The current directory is restored before any check, because a failing QCOMPARE returns at
    // once and would leave it changed for later tests.
    QDir::setCurrent(previous);

    QCOMPARE(dialogs.calls.size(), 0);
    QVERIFY(!ran);
    // Without an override the tool is the one in the program's folder.
    CheckForUpdates defaults;
    // Only the folder is compared, since the tool's file name comes from
    // CheckForUpdates::kToolName.
    QCOMPARE(QFileInfo(defaults.toolPath()).absolutePath(), QDir(App::getApplicationDirPath()).absolutePath());
}

VX_REGISTER_TEST(TestUpdateCheck)
#include "tst_updatecheck.moc"
