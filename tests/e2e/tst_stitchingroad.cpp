// The image stitching road as a user walks it, through the real windows
// offscreen: open the module through the application's launcher, add three
// overlapping photos of one scene, put the middle one (the overview) on
// top, start the run, name the output file in its dialog, wait for the
// message, and read the written picture back with OpenCV: it must show the
// whole scene, every part of it where the scene has it.
#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <utility>

#include "RoadProgram.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "modules/stitching/ControllerImageStitching.h"
#include "modules/stitching/ModelImageStitching.h"
#include "modules/stitching/ViewImageStitching.h"
#include "shell/App.h"
#include "shell/ControllerMainWindow.h"
#include "shell/Startup.h"
#include "shell/ViewMainWindow.h"
#include "stitching/StitchingFixtures.h"

namespace {
// The scene and where each photo of it was taken (top-left corners, all
// photos of one size). The middle photo overlaps both others.
const cv::Size kScene(960, 400);
const cv::Size kPhoto(420, 360);
const cv::Point kLeft(0, 0);
const cv::Point kMiddle(270, 20);
const cv::Point kRight(540, 40);
constexpr int kRunTimeoutMs = 120000;

template <typename T> QList<T *> visibleTopLevels()
{
    QList<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w))
            if (t->isVisible())
                found << t;
    return found;
}

} // namespace

class TestStitchingRoad : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    cv::Mat m_scene;
    QString m_left, m_middle, m_right;
    std::unique_ptr<ScriptedUserDialogs> m_dialogs;
    std::unique_ptr<Startup> m_startup;
    QPointer<ViewImageStitching> m_window;
    QByteArray m_lastResultHash;

    ViewMainWindow *mainWindow() const { return m_startup->getControllerMainWindow()->getMainWindow(); }
    template <typename T = QWidget> T *child(const char *name) const
    {
        return m_window ? m_window->findChild<T *>(name) : nullptr;
    }
    QListWidget *list() const { return child<QListWidget>("listWidget_imageList"); }
    QStringList listedNames() const
    {
        QStringList names;
        for (int i = 0; list() && i < list()->count(); ++i)
            names << list()->item(i)->text();
        return names;
    }
    QString photo(const QString &name, cv::Point at) const
    {
        return stitchfix::write(m_dir.path(), name, m_scene(cv::Rect(at, kPhoto)).clone());
    }
    static void clearModuleSettings()
    {
        QSettings(vx::kOrganisation, ModelImageStitching::kSettingsApplication).clear();
        QSettings(vx::kOrganisation, "Velorix-ImageStitching").clear();
        QSettings(vx::kOrganisation, vx::kApplication).remove("ImageStitchingModule_setScaleFactor");
        QSettings(vx::kOrganisation, vx::kApplication).remove("ImageStitchingModule_setExportUnit");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath("stitched photos")));
        m_scene = stitchfix::texture(kScene, 2026);
        m_left = photo("left.jpg", kLeft);
        m_middle = photo("middle.jpg", kMiddle);
        m_right = photo("right.jpg", kRight);

        QSettings(vx::kOrganisation, vx::kApplication).clear();
        clearModuleSettings();
        roadtest::startProgram(m_dialogs, m_startup);
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    }

    void cleanup()
    {
        roadtest::verifyNoUnexpectedDialogs(*m_dialogs);
    }

    void cleanupTestCase()
    {
        if (m_window)
            m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        roadtest::stopProgram(m_dialogs, m_startup);
        QSettings(vx::kOrganisation, vx::kApplication).clear();
        clearModuleSettings();
    }

    void openFromMainWindow()
    {
        // The main window hides its entry of this module; the launcher it
        // would call opens it.
        QVERIFY(visibleTopLevels<ViewImageStitching>().isEmpty());
        auto *action = mainWindow()->findChild<QAction *>("actionImage_Stitching");
        QVERIFY(action && !action->isVisible());
        App::instance()->openImageStitching();
        const QList<ViewImageStitching *> windows = visibleTopLevels<ViewImageStitching>();
        QCOMPARE(windows.size(), 1);
        m_window = windows.first();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(m_window->windowTitle(), QString("Velorix - Image Stitching with an Overview Image"));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(list()->count(), 0);
    }

    void addPhotos()
    {
        m_dialogs->fileNameLists << QStringList{m_left, m_middle, m_right};
        QTest::mouseClick(child("pushButton_add_images"), Qt::LeftButton);
        QCOMPARE(m_dialogs->calls.last().title, QString("Choose Images for Image Stitching"));
        QCOMPARE(m_dialogs->calls.last().text, QString("Images (*.jpg *.jpeg)"));
        QCOMPARE(listedNames(), QStringList({"left.jpg", "middle.jpg", "right.jpg"}));
    }

    void overviewOnTop()
    {
        // A click on the middle photo shows it; "to top" makes it the overview.
        QListWidgetItem *middle = list()->item(1);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list()->visualItemRect(middle).center());
        QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{middle});
        const auto *scene = m_window->findChild<QGraphicsView *>()->scene();
        QGraphicsPixmapItem *shown = nullptr;
        for (QGraphicsItem *item : scene->items())
            if (auto *pixmap = dynamic_cast<QGraphicsPixmapItem *>(item))
                shown = pixmap;
        QVERIFY(shown);
        QCOMPARE(shown->pixmap().size(), QSize(kPhoto.width, kPhoto.height));

        QTest::mouseClick(child("pushButton_to_top"), Qt::LeftButton);
        QCOMPARE(listedNames(), QStringList({"middle.jpg", "left.jpg", "right.jpg"}));
        // The shown picture goes with every change of the list.
        QVERIFY(shown->pixmap().isNull());
    }

    void keepTheLog()
    {
        auto *log = child<QCheckBox>("checkBox_save_logs");
        QVERIFY(log && log->isEnabled() && !log->isChecked());
        QTest::mouseClick(log, Qt::LeftButton, Qt::NoModifier, QPoint(8, log->height() / 2));
        QVERIFY(log->isChecked());
    }

    // Stitched twice into the same file: with the two bands (the default),
    // then again with one band; the second picture replaces the first.
    void stitchAndSave_data()
    {
        QTest::addColumn<bool>("twoBands");
        QTest::newRow("two bands") << true;
        QTest::newRow("one band, same file") << false;
    }

    void stitchAndSave()
    {
        QFETCH(bool, twoBands);
        auto *blending = child<QRadioButton>(twoBands ? "radioButton_multi_band_blending_one"
                                                      : "radioButton_multi_band_blending_two");
        QVERIFY(blending);
        if (!blending->isChecked())
            QTest::mouseClick(blending, Qt::LeftButton, Qt::NoModifier, QPoint(8, blending->height() / 2));
        QVERIFY(blending->isChecked());
        QCOMPARE(child("checkBox_save_hp_result")->isEnabled(), twoBands);
        m_dialogs->calls.clear();

        const QString output = m_dir.filePath("stitched photos/panorama.jpg");
        m_dialogs->fileNames << output;
        m_dialogs->buttons << QMessageBox::Ok;

        // What the user sees while the run goes on, sampled by a timer that
        // fires inside the run's event processing.
        bool barSeen = false, controlsDisabled = false, listUsable = false;
        int highestProgress = 0;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *bar = child<QProgressBar>("progressBarImageStitching");
            if (!bar || !bar->isVisible())
                return;
            barSeen = true;
            highestProgress = std::max(highestProgress, bar->value());
            controlsDisabled = !child("pushButton_stitch_images")->isEnabled() &&
                               !child("pushButton_add_images")->isEnabled() && !child("menubar")->isEnabled();
            listUsable = list()->isEnabled();
        });
        watch.start();
        auto *start = child<QPushButton>("pushButton_stitch_images");
        QTimer::singleShot(0, start, [start] { QTest::mouseClick(start, Qt::LeftButton); });
        QTRY_VERIFY_WITH_TIMEOUT(m_dialogs->count("information") + m_dialogs->count("warning") > 0, kRunTimeoutMs);
        watch.stop();

        const ScriptedUserDialogs::Call told = m_dialogs->calls.last();
        QVERIFY2(told.kind == "information", qPrintable(told.title + ": " + told.text));
        QCOMPARE(told.title, QString("Successful"));
        QCOMPARE(told.text, QString("Image Stitching Successful"));
        QCOMPARE(m_dialogs->count("getSaveFileName"), 1);
        for (const ScriptedUserDialogs::Call &call : m_dialogs->calls)
            if (call.kind == "getSaveFileName") {
                QCOMPARE(call.title, QString("Save Stitched Image"));
                QCOMPARE(call.text, QString("Images (*.jpg)"));
            }
        QVERIFY(barSeen);
        QVERIFY(controlsDisabled);
        QVERIFY(listUsable);
        QVERIFY2(highestProgress >= 40, qPrintable(QString::number(highestProgress)));
        // Idle again.
        QTRY_VERIFY_WITH_TIMEOUT(!child<QProgressBar>("progressBarImageStitching")->isVisible(), kRunTimeoutMs);
        QVERIFY(start->isEnabled() && child("menubar")->isEnabled());

        // The picture, read by an independent reader.
        const cv::Mat result = cv::imread(output.toStdString(), cv::IMREAD_COLOR);
        QVERIFY2(!result.empty(), qPrintable(output));
        QVERIFY2(std::abs(result.cols - kScene.width) <= 2 && std::abs(result.rows - kScene.height) <= 2,
                 qPrintable(QString("%1 x %2").arg(result.cols).arg(result.rows)));
        // Patches from every photo and from the seams: each lies where the
        // scene has it. The canvas starts at the scene's top-left corner,
        // which the left photo covers; corners no photo covers stay black.
        // One band also leaves a photo's rim black where it alone covers the
        // canvas and its weight falls below a thousandth, near its corners.
        const int rim = twoBands ? 3 : 40;
        const auto covered = [rim](const cv::Rect &patch) {
            for (const cv::Point &at : {kLeft, kMiddle, kRight})
                if ((patch & cv::Rect(at + cv::Point(rim, rim), kPhoto - cv::Size(2 * rim, 2 * rim))) == patch)
                    return true;
            return false;
        };
        int checked = 0;
        for (int y = 10; y + 24 < kScene.height - 10; y += 40)
            for (int x = 10; x + 24 < kScene.width - 10; x += 45) {
                if (!covered(cv::Rect(x, y, 24, 24)))
                    continue;
                const double off = stitchfix::patchDisplacement(result, cv::Point(x, y), m_scene, cv::Point2d(x, y));
                if (off < 0)
                    continue;
                ++checked;
                QVERIFY2(off <= 2, qPrintable(QString("patch at (%1, %2) is %3 px off").arg(x).arg(y).arg(off)));
            }
        QVERIFY2(checked >= (twoBands ? 100 : 60), qPrintable(QString::number(checked)));

        // A new picture, not the one of the run before.
        QFile written(output);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray hash = QCryptographicHash::hash(written.readAll(), QCryptographicHash::Sha1);
        QVERIFY(hash != m_lastResultHash);
        m_lastResultHash = hash;

        // The log asked for lies beside it and tells of this run alone.
        QFile log(m_dir.filePath("stitched photos/panorama_Log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(log.readAll().count("Image stitching completed in: "), 1);
    }

    void closeEndsTheModule()
    {
        QVERIFY(m_window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
        QVERIFY(visibleTopLevels<ViewImageStitching>().isEmpty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

VX_REGISTER_TEST(TestStitchingRoad)
#include "tst_stitchingroad.moc"
