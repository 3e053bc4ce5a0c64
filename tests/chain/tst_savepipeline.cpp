// Saving the main chain's result: the writer follows the chosen name's own
// suffix (any case; a bare name takes the chosen filter's suffix), vector
// formats are read back, pictures are the raster layer at full size, and
// every failure is shown instead of ending the program or passing as done.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>
#include <opencv2/imgcodecs.hpp>

#include "ChainFixture.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "WriteFaults.h"
#include "editor/OpVecToVecDrawing.h"
#include "io/IoTestSupport.h"
#include "io/OpVecToOutPullExport.h"
#include "pipeline/OpInpToRasImage.h"
#include "pipeline/OpRasToRasCanny.h"

using chaintest::Chain;

namespace {
// Also notes the folder and filter each save dialog was opened with.
class SaveDialogs : public ScriptedUserDialogs {
public:
    QStringList proposedNames;
    QStringList proposedFilters;

    // Records the folder and preselected filter of each dialog, then hands over to the base class,
    // so the scripted answers in fileNames and selectedFilter still decide what the save receives.
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QString *chosenFilter) override
    {
        proposedNames << dir;
        // A null chosenFilter pointer is recorded as an empty string, so proposedFilters keeps one
        // entry per dialog, matching proposedNames.
        proposedFilters << (chosenFilter ? *chosenFilter : QString());
        return ScriptedUserDialogs::getSaveFileName(parent, caption, dir, filter, chosenFilter);
    }

    // Keeps only the recorded calls of kind "warning" and joins each title and text with ": ".
    // Tests compare the result with an empty list to show that no warning was raised. Failure
    // tests check for the "Warning: " prefix.
    QStringList warnings() const
    {
        QStringList texts;
        for (const Call &call : calls)
            if (call.kind == "warning")
                texts << call.title + ": " + call.text;
        return texts;
    }
};

// The exact text expected when a picture is saved while raster layer 0 is chosen, which is the
// layer the failure rows use for "no raster graphic".
const char *const kNoRasterText = "There is no raster graphic (image) visible in the export operator. Please set a "
                                  "raster graphic from the image layer visible for the export operator.";
} // namespace

class TestSavePipeline : public QObject {
    Q_OBJECT

    QString m_root;

    // A chain with the test picture loaded and the raster layer chosen.
    void loadPicture(Chain &chain, int rasterLayer, const cv::Mat &image = chaintest::picture())
    {
        // The picture is first written to m_root/in/photo.png, because loadImage takes a path. The
        // layer index is set after loading. The tests use 8 as a valid raster layer and 0 for no
        // raster layer.
        const QString path = chaintest::writePicture(m_root + "/in/photo.png", image);
        chain.model->getOpInpToRasImage()->loadImage(path);
        chain.model->setImageInViewIndex(rasterLayer);
    }

private slots:
    // Runs before every test function and every data row. It clears the settings store so that a
    // save path or suffix remembered by an earlier test cannot change the proposals made in this
    // one.
    void init()
    {
        vxtest::clearSettingsStore();
        static int run = 0;
        // The process id plus a counter that rises on each call gives every run its own folder,
        // for example vx_save_1234_1 and then vx_save_1234_2.
        m_root = QDir::tempPath() + QString("/vx_save_%1_%2").arg(QCoreApplication::applicationPid()).arg(++run);
        // Removes anything left behind by an earlier run under the same name before the folders
        // are made.
        QDir(m_root).removeRecursively();
        // Only "out" is created. The failure rows depend on "missing" never existing under m_root.
        QVERIFY(QDir().mkpath(m_root + "/out"));
    }
    void cleanup() { QDir(m_root).removeRecursively(); }

    void writes_data()
    {
        // The chosen name and the written file are both relative to m_root. The kind column picks
        // the checks that run after the save.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("kind");
        QTest::newRow("dxf") << "out/a.dxf" << "*.dxf" << "out/a.dxf" << "dxf";
        QTest::newRow("dxf in capitals") << "out/a.DXF" << "*.dxf" << "out/a.DXF" << "dxf";
        // The dialog answers with a name that has no suffix, so the selected filter supplies
        // ".dxf".
        QTest::newRow("bare name, dxf filter") << "out/a" << "*.dxf" << "out/a.dxf" << "dxf";
        QTest::newRow("svg") << "out/a.svg" << "*.svg" << "out/a.svg" << "svg";
        // The name's suffix beats the selected filter: "a.gcode" chosen under "*.dxf" is still
        // written as gcode.
        QTest::newRow("gcode") << "out/a.gcode" << "*.dxf" << "out/a.gcode" << "gcode";
        QTest::newRow("png") << "out/a.png" << "*.png" << "out/a.png" << "png";
        QTest::newRow("bare name, png filter") << "out/a" << "*.png" << "out/a.png" << "png";
        QTest::newRow("png in capitals") << "out/a.PNG" << "*.png" << "out/a.PNG" << "png";
        // Only the file's own suffix counts: a ".dxf" inside a folder name must not select the DXF
        // writer.
        QTest::newRow("folder named like a dxf") << "out/x.dxf.d/a.png" << "*.png" << "out/x.dxf.d/a.png" << "png";
        // Rows of kind "picture" only check the image size, not the pixels.
        QTest::newRow("jpeg") << "out/a.jpeg" << "*.jpeg" << "out/a.jpeg" << "picture";
        QTest::newRow("bmp") << "out/a.bmp" << "*.bmp" << "out/a.bmp" << "picture";
    }
    void writes()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QString, kind);
        // Creates nested parent folders such as out/x.dxf.d, because init only makes out.
        QDir().mkpath(QFileInfo(m_root + "/" + chosen).absolutePath());
        Chain chain;
        loadPicture(chain, 8);
        SaveDialogs dialogs;
        // The scripted dialog returns this name, and selectedFilter is the filter reported as the
        // user's choice.
        dialogs.fileNames << m_root + "/" + chosen;
        dialogs.selectedFilter = filter;

        chain.controller->saveImageAndGetPath();
        QCOMPARE(dialogs.warnings(), QStringList());
        // Exactly one dialog is opened per save, even when a suffix has to be added to the name.
        QCOMPARE(dialogs.count("getSaveFileName"), 1);
        const QString path = m_root + "/" + written;
        QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).size() > 0, qPrintable(path));

        // Remembered for the next save.
        OpVecToOutPullExport *exporter = chain.model->getOpVecToOutPullExport();
        // The suffix is stored exactly as written, so "out/a.DXF" leaves "*.DXF". The path stored
        // is the folder, m_root/out, not the file.
        QCOMPARE(exporter->getLastOutputFileSavedSuffixType(), "*." + QFileInfo(path).suffix());
        QCOMPARE(exporter->getLastOutputFileSavePath(), QFileInfo(path).path());

        if (kind == "dxf") {
            // The test picture becomes exactly one closed LWPOLYLINE with four points.
            IOTEST_READ_DXF(dxf, path);
            const QJsonArray entities = dxf.value("entities").toArray();
            QCOMPARE(entities.size(), 1);
            const QJsonObject polyline = entities.at(0).toObject();
            QCOMPARE(polyline.value("type").toString(), QString("LWPOLYLINE"));
            QCOMPARE(polyline.value("points").toArray().size(), 4);
            QVERIFY(polyline.value("closed").toBool());
        } else if (kind == "svg") {
            // The view is left on the export layer alone.
            QCOMPARE(chain.model->getImageInViewIndex(), 0);
            QCOMPARE(chain.model->getVectorInViewIndex(), 3);
            QVERIFY(iotest::readAll(path).contains("<svg"));
        } else if (kind == "gcode") {
            QVERIFY(iotest::readAll(path).contains("G"));
        } else {
            // The Canny output itself at full resolution, not a picture of the view.
            const cv::Mat canny = chain.model->getOpRasToRasCanny()->getOutputImage();
            const cv::Mat read = cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED);
            // 40 by 30 is the size of the Canny output. The check shows the full image was
            // written, not a scaled copy of the view.
            QCOMPARE(read.cols, 40);
            QCOMPARE(read.rows, 30);
            // Only PNG rows compare pixels with the Canny output. JPEG and BMP rows stop at the
            // size check.
            if (kind == "png")
                QVERIFY(chaintest::sameImage(read, canny));
        }
    }

    void dxfPerContour()
    {
        Chain chain;
        // The flag is set before the picture is loaded, so the save runs with per-contour output.
        chain.model->getOpVecToOutPullExport()->setSaveContoursIndividuallyForDxfExport(true);
        // Two separate rectangles give two contours, so two DXF files are expected.
        loadPicture(chain, 8, chaintest::picture({cv::Rect(2, 2, 8, 8), cv::Rect(20, 12, 10, 10)}));
        SaveDialogs dialogs;
        dialogs.fileNames << m_root + "/out/a.dxf";
        chain.controller->saveImageAndGetPath();
        QCOMPARE(dialogs.warnings(), QStringList());

        // Only *.dxf files in out are counted. The chosen name a.dxf itself must not be among
        // them, and each file holds one entity.
        const QStringList files = QDir(m_root + "/out").entryList({"*.dxf"}, QDir::Files);
        QCOMPARE(files.size(), 2);
        QVERIFY(!files.contains("a.dxf"));
        for (const QString &file : files) {
            IOTEST_READ_DXF(dxf, m_root + "/out/" + file);
            QCOMPARE(dxf.value("entities").toArray().size(), 1);
        }
    }

    void failuresAreShown_data()
    {
        // The message column is a substring the single warning must contain. For an unknown
        // suffix, that is the suffix itself.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("rasterLayer");
        QTest::addColumn<QString>("message");
        QTest::newRow("picture without a raster layer") << "out/a.png" << 0 << kNoRasterText;
        QTest::newRow("unknown suffix") << "out/a.txt" << 8 << ".txt";
        QTest::newRow("picture into a missing folder") << "missing/a.png" << 8 << "could not be saved";
        QTest::newRow("dxf into a missing folder") << "missing/a.dxf" << 8 << "could not be saved";
        QTest::newRow("gcode into a missing folder") << "missing/a.gcode" << 8 << "could not be saved";
        QTest::newRow("svg into a missing folder") << "missing/a.svg" << 8 << "could not be saved";
    }
    void failuresAreShown()
    {
        QFETCH(QString, chosen);
        QFETCH(int, rasterLayer);
        QFETCH(QString, message);
        Chain chain;
        loadPicture(chain, rasterLayer);
        SaveDialogs dialogs;
        dialogs.fileNames << m_root + "/" + chosen;
        // The filter is fixed to "*.png" in every row, so only the suffix in the chosen name
        // selects the writer.
        dialogs.selectedFilter = "*.png";
        chain.controller->saveImageAndGetPath();

        const QStringList warnings = dialogs.warnings();
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith("Warning: ") && warnings.first().contains(message),
                 qPrintable(warnings.first()));
        // A failed save must leave no file at the chosen path.
        QVERIFY(!QFileInfo::exists(m_root + "/" + chosen));
    }

    // A save that cannot complete leaves what was there before.
    void failedSaveKeepsWhatWasThere()
    {
        Chain chain;
        loadPicture(chain, 8);
        const QString text = m_root + "/out/a.txt";
        {
            // The inner block closes the file before the save runs, so "earlier" is on disk when
            // the save starts.
            QFile old(text);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier");
        }
        const QString folder = m_root + "/out/taken.png";
        QVERIFY(QDir().mkpath(folder));
        SaveDialogs dialogs;
        // Two names are queued, and each saveImageAndGetPath call takes the next one. The first is
        // an unknown suffix; the second is an existing folder with a picture suffix.
        dialogs.fileNames << text << folder;
        chain.controller->saveImageAndGetPath();
        chain.controller->saveImageAndGetPath();
        // Both saves must warn, and neither may replace the text file's contents or the folder.
        QCOMPARE(dialogs.warnings().size(), 2);
        QCOMPARE(iotest::readAll(text), QByteArray("earlier"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Each writer on a full disk, a folder that refuses files and a folder
    // that is gone: shown with the path and the reason, earlier file kept.
    void diskFaultsAreShown_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("fault");
        // Every suffix is paired with every fault kind, giving five rows per fault.
        for (const char *suffix : {"png", "jpg", "dxf", "svg", "gcode"})
            for (const QString &fault : writefaults::kinds())
                QTest::newRow(qPrintable(suffix + (", " + fault))) << QString(suffix) << fault;
    }
    void diskFaultsAreShown()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, fault);
        Chain chain;
        loadPicture(chain, 8);
        // An empty path means the fault cannot be produced on this machine, and the row is skipped
        // rather than failed.
        const QString path = writefaults::target(fault, m_root + "/out", "velorix-result." + suffix);
        if (path.isEmpty())
            QSKIP("this machine cannot make the fault");
        SaveDialogs dialogs;
        dialogs.fileNames << path;
        dialogs.selectedFilter = "*." + suffix;
        {
            // The inner block bounds the lifetime of limit, so only the save call runs while it
            // exists. The checks that follow run after it is gone.
            writefaults::FileSizeLimit limit;
            QVERIFY(limit.isActive());
            chain.controller->saveImageAndGetPath();
        }
        const QStringList warnings = dialogs.warnings();
        QCOMPARE(warnings.size(), 1);
        // The single warning must name the full target path and the reason text for this fault.
        QVERIFY2(warnings.first().contains(path) && warnings.first().contains(writefaults::reason(fault)),
                 qPrintable(warnings.first()));
        QString problem;
        // On failure, leftAsItWas fills problem with the reason, which then becomes the failure
        // message.
        QVERIFY2(writefaults::leftAsItWas(fault, path, &problem), qPrintable(problem));
    }

    void nothingToSave()
    {
        // The chain has no input at all. Saving must warn and return without opening a save
        // dialog.
        Chain chain;
        SaveDialogs dialogs;
        chain.controller->saveImageAndGetPath();
        QCOMPARE(dialogs.warnings(), QStringList{"Warning: There is nothing to be saved!"});
        QCOMPARE(dialogs.count("getSaveFileName"), 0);
    }

    void proposedName()
    {
        Chain chain;
        // The file name has two dots. The proposal drops everything from the first dot on, giving
        // "photo".
        const QString image = chaintest::writePicture(m_root + "/t/photo.v2.jpg");
        chain.model->getOpInpToRasImage()->loadImage(image);
        OpVecToOutPullExport *exporter = chain.model->getOpVecToOutPullExport();
        SaveDialogs dialogs;

        // Cancelled: nothing is remembered.
        chain.controller->saveImageAndGetPath();
        QCOMPARE(dialogs.proposedNames.value(0), m_root + "/t/photo");
        QCOMPARE(dialogs.proposedFilters.value(0), QString("*.dxf"));
        QCOMPARE(exporter->getLastOutputFileSavePath(), QString());

        // With a remembered folder and suffix, the next proposal is that folder plus the image's
        // base name, "/o/photo", under "*.png". Cancelling again leaves "/o" as it was.
        exporter->setLastOutputFileSavePath("/o");
        exporter->setLastOutputFileSavedSuffixType("*.png");
        chain.controller->saveImageAndGetPath();
        QCOMPARE(dialogs.proposedNames.value(1), QString("/o/photo"));
        QCOMPARE(dialogs.proposedFilters.value(1), QString("*.png"));
        QCOMPARE(exporter->getLastOutputFileSavePath(), QString("/o"));
        QCOMPARE(dialogs.warnings(), QStringList());
    }

    void proposedNameWithoutImage()
    {
        iotest::Drawing own; // outlives the chain that borrows it
        Chain chain;
        // A three-point polygon drawn by hand gives the export some vector output without any
        // image.
        own.polygon({{1, 1}, {5, 1}, {5, 5}});
        chain.model->getOpVecToVecDrawing()->setInput(own.set);
        // There must be output here; otherwise the save stops at "nothing to be saved" and no
        // dialog opens.
        QVERIFY(!chain.model->getOpVecToOutPullExport()->getOutput().isEmpty());
        chain.model->getOpVecToOutPullExport()->setLastOutputFileSavePath("/o");
        SaveDialogs dialogs;
        chain.controller->saveImageAndGetPath();
        // With no image, the proposed name is just the remembered folder with a trailing slash.
        QCOMPARE(dialogs.proposedNames, QStringList{"/o/"});
    }

    // The export dock's save button reaches the same command.
    void exportDockSaveButton()
    {
        Chain chain;
        // The export dock is entry 10 of the controller's dock widgets. It must declare a
        // saveButtonClicked() signal.
        QDockWidget *exportDock = chain.controller->getDockWidgets().value(10);
        QVERIFY(exportDock);
        QVERIFY(exportDock->metaObject()->indexOfSignal("saveButtonClicked()") >= 0);
        loadPicture(chain, 8);
        SaveDialogs dialogs;
        dialogs.fileNames << m_root + "/out/a.png";
        // Invoking the signal by name emits it. The test passes only if the emitted signal leads
        // to the same dialog and write as saveImageAndGetPath.
        QVERIFY(QMetaObject::invokeMethod(exportDock, "saveButtonClicked"));
        QCOMPARE(dialogs.count("getSaveFileName"), 1);
        QVERIFY(QFileInfo(m_root + "/out/a.png").isFile());
    }
};

VX_REGISTER_TEST(TestSavePipeline)
#include "tst_savepipeline.moc"
