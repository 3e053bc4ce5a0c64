// Every export writer on a disk that fails it: no space left, no
// permission, the folder gone. The export says so with the path and the
// reason, and an earlier file of that name is left as it was.
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include "ExportFixture.h"
#include "TestMain.h"
#include "WriteFaults.h"
#include "io/ExportReport.h"

using iotest::Drawing;
using iotest::ExportFixture;

class TestFailedWrites : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void exportsLeaveTheEarlierFile_data();
    void exportsLeaveTheEarlierFile();
};

void TestFailedWrites::exportsLeaveTheEarlierFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("fault");
    // One row per writer and fault kind, named like "dxf, <fault>".
    for (const char *writer : {"dxf", "svg", "gcode"})
        for (const QString &fault : writefaults::kinds())
            QTest::newRow(qPrintable(writer + (", " + fault))) << QString(writer) << fault;
}

void TestFailedWrites::exportsLeaveTheEarlierFile()
{
    QFETCH(QString, writer);
    QFETCH(QString, fault);
    ExportFixture f;
    Drawing d;
    iotest::addEveryKind(d);
    f.op->setInput(d.set);
    QGraphicsScene scene;
    // The scene is used only by the SVG export.
    scene.addRect(0, 0, 200, 100);

    QTemporaryDir dir;
    // An empty path means this machine cannot set up the fault, and the row is skipped.
    const QString path = writefaults::target(fault, dir.path(), "velorix-drawing." + writer);
    if (path.isEmpty())
        QSKIP("this machine cannot make the fault");
    bool written = true;
    {
        // The block limits the limit's lifetime to the single export call.
        writefaults::FileSizeLimit limit;
        QVERIFY(limit.isActive());
        if (writer == "dxf")
            written = f.op->exportDxf(path);
        else if (writer == "svg")
            written = f.op->exportSvg(path, &scene);
        else
            written = f.op->exportGCode(path);
    }
    QVERIFY(!written);
    const ExportReport report = f.op->getLastExportReport();
    // Exactly the one target is listed as failed.
    QCOMPARE(report.getFailedFiles(), QStringList(path));
    const QString message = report.getMessage();
    // The message must name both the path and the fault's reason.
    QVERIFY2(message.contains(path) && message.contains(writefaults::reason(fault)), qPrintable(message));
    QString problem;
    // leftAsItWas checks the earlier file under the path and writes what differs into problem.
    QVERIFY2(writefaults::leftAsItWas(fault, path, &problem), qPrintable(problem));
}

VX_REGISTER_TEST(TestFailedWrites)
#include "tst_failedwrites.moc"
