// Saving never replaces something that is not a regular file: the program
// writes through a temporary file renamed over the target, which would turn
// a device node or a pipe into a plain file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <sys/stat.h>

#include "TestMain.h"
#include "WriteFaults.h"
#include "drawing/SaveTarget.h"

// Checks which targets the saver refuses and that failed writes leave the earlier file unchanged.
class TestSaveTarget : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each starts from a cleared settings store.
    void init() { vxtest::clearSettingsStore(); }
    void targets_data();
    void targets();
    void failedWritesLeaveTheEarlierFile_data();
    void failedWritesLeaveTheEarlierFile();
};

void TestSaveTarget::targets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("allowed");
    // A missing target and a dangling link are allowed: saving there creates a file.
    QTest::newRow("missing") << "missing" << true;
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link" << true;
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("pipe") << "fifo" << false;
    QTest::newRow("device") << "device" << false;
    QTest::newRow("link to a device") << "devicelink" << false;
}

void TestSaveTarget::targets()
{
    QFETCH(QString, kind);
    QFETCH(bool, allowed);
    // The temporary directory and all made in it are removed when it goes out of scope.
    QTemporaryDir dir;
    const QString regular = dir.filePath("drawing.dxf");
    {
        // The inner scope closes the file, so "old" is on disk before any link to it is made.
        QFile file(regular);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // By default the target names nothing that exists, which is the "missing" row.
    QString target = dir.filePath("target");
    if (kind == "file")
        target = regular;
    else if (kind == "link")
        QVERIFY(QFile::link(regular, target));
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("gone"), target));
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("target"));
    else if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    else if (kind == "device")
        target = "/dev/null";
    else if (kind == "devicelink")
        QVERIFY(QFile::link("/dev/null", target));

    // An empty refusal means the target is allowed.
    const QString refusal = vx::saveTargetRefusal(target);
    QCOMPARE(refusal.isEmpty(), allowed);
    vx::TargetSaveFile file(target);
    QCOMPARE(file.open(QIODevice::WriteOnly), allowed);
    if (!allowed) {
        // A refused open reports the same text saveTargetRefusal gives, through errorString.
        QCOMPARE(file.errorString(), refusal);
        QVERIFY(refusal.contains("is not a regular file"));
        // Still what it was.
        QVERIFY(!QFileInfo(target).isFile());
        return;
    }
    file.write("new");
    QVERIFY(file.commit());
    QFile back(target);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("new"));
    // For the link row, the regular file behind the link must hold the new bytes.
    if (kind == "link") {
        // Written through the link, which stays a link.
        QVERIFY(QFileInfo(target).isSymLink());
        QFile old(regular);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("new"));
    }
}

void TestSaveTarget::failedWritesLeaveTheEarlierFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("what");
    // Every fault kind is tried with both a plain byte write and a picture write.
    for (const QString &fault : writefaults::kinds())
        for (const char *what : {"bytes", "picture"})
            QTest::newRow(qPrintable(fault + ", " + what)) << fault << QString(what);
}

void TestSaveTarget::failedWritesLeaveTheEarlierFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString path = writefaults::target(fault, dir.path(), "velorix-written.png");
    // An empty path means the fault cannot be made here; the row is skipped, not failed.
    if (path.isEmpty())
        QSKIP("this machine cannot make the fault");
    const QByteArray bytes(1000, 'x');
    // A 64 by 64 three-channel picture of one colour.
    const cv::Mat picture(64, 64, CV_8UC3, cv::Scalar(1, 2, 3));
    QString reason;
    bool written = true;
    {
        // The limit lives only in this block, so the write after it runs without it.
        writefaults::FileSizeLimit limit;
        QVERIFY(limit.isActive());
        written = what == "bytes" ? vx::writeFileWhole(path, bytes.constData(), bytes.size(), &reason)
                                  : vx::writePictureWhole(path, picture, &reason);
    }
    QVERIFY(!written);
    // The reason handed back names the fault, as writefaults::reason gives it.
    QVERIFY2(reason.contains(writefaults::reason(fault)), qPrintable(reason));
    QString problem;
    QVERIFY2(writefaults::leftAsItWas(fault, path, &problem), qPrintable(problem));

    // Without the fault the same call writes the whole file.
    if (fault == "no space") {
        QVERIFY(what == "bytes" ? vx::writeFileWhole(path, bytes.constData(), bytes.size(), &reason)
                                : vx::writePictureWhole(path, picture, &reason));
        if (what == "bytes")
            QCOMPARE(writefaults::readAll(path), bytes);
        else
            QCOMPARE(cv::imread(path.toStdString()).size(), picture.size());
    }
}

VX_REGISTER_TEST(TestSaveTarget)
#include "tst_savetarget.moc"
