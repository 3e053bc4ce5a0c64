// Stored window layouts reach Qt only when they have the shape Qt writes:
// states and geometries of a window of our own round-trip; a damaged one
// (the dock area number that made QMainWindow::restoreState read past its
// array, among others) is dropped with one warning and the window keeps
// its layout, in every module window's store and in the form layout of a
// module window; and no single changed field of a real state ends the
// program.
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <random>

#include "StoredLayouts.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "io/ApplicationIdentity.h"
#include "io/ModuleWindowLayout.h"
#include "io/StoredWindowLayout.h"
#include "io/ViewModuleWindow.h"

namespace {
using vxtest::kGeometryFrameOffset;
using vxtest::kGeometryNormalOffset;
using vxtest::kGeometryOwnOffset;
using vxtest::kGeometryScreenOffset;

// Qt writes a state's tool bars last, those of the bottom area at the end:
// the last two words are the packed place of the bottom bar when it floats.
QByteArray withLastBarWords(const QByteArray &state, quint32 first, quint32 second)
{
    return vxtest::withField(vxtest::withField(state, state.size() - 8, first), state.size() - 4, second);
}

// A state of LayoutWindow with its bottom bar floating at `bar` or its
// right dock floating at `dock`, as the user leaves them.
QByteArray floatingState(const QRect &bar, const QRect &dock = QRect())
{
    vxtest::LayoutWindow window(dock.isValid());
    window.show();
    if (bar.isValid()) {
        auto *floating = window.findChild<QToolBar *>("barBottom");
        // What Qt does when the user drags a bar out of its area.
        floating->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        floating->setGeometry(bar);
        floating->show();
    }
    if (dock.isValid())
        window.findChild<QDockWidget *>("dockRight")->setGeometry(dock);
    QCoreApplication::processEvents();
    return window.saveState(0);
}

// A module window as the modules make theirs, filled like LayoutWindow.
class FormWindow : public ViewModuleWindow {
public:
    explicit FormWindow(const char *application) : ViewModuleWindow(application, nullptr)
    {
        vxtest::fillLayoutWindow(this);
    }
    using ViewModuleWindow::rememberFormLayout;
    using ViewModuleWindow::restoreFormLayout;
};

QStringList dockAreas(const QMainWindow &window)
{
    QStringList areas;
    for (const QDockWidget *dock : window.findChildren<QDockWidget *>())
        areas << QString("%1:%2:%3:%4")
                     .arg(dock->objectName())
                     .arg(int(window.dockWidgetArea(const_cast<QDockWidget *>(dock))))
                     .arg(dock->isFloating())
                     .arg(window.tabifiedDockWidgets(const_cast<QDockWidget *>(dock)).size());
    for (QToolBar *bar : window.findChildren<QToolBar *>())
        areas << QString("%1:%2:%3:%4")
                     .arg(bar->objectName())
                     .arg(int(window.toolBarArea(bar)))
                     .arg(window.toolBarBreak(bar))
                     .arg(bar->isHidden());
    areas << QString::number(int(window.corner(Qt::TopLeftCorner)));
    return areas;
}
} // namespace

class TestStoredWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        vxtest::clearSettingsStore();
        QVERIFY(m_dir.isValid());
        m_store = m_dir.filePath("layout.conf");
        QFile::remove(m_store);
    }

    void soundLayoutsRoundTrip_data()
    {
        QTest::addColumn<bool>("floatingDock");
        QTest::addColumn<bool>("hiddenBar");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("docks tabbed and split, two rows of bars") << false << false << false;
        QTest::newRow("a floating dock") << true << false << false;
        QTest::newRow("a hidden bar, maximised") << false << true << true;
    }
    void soundLayoutsRoundTrip()
    {
        QFETCH(bool, floatingDock);
        QFETCH(bool, hiddenBar);
        QFETCH(bool, maximised);
        vxtest::LayoutWindow source(floatingDock);
        if (hiddenBar)
            source.findChild<QToolBar *>("barTwo")->hide();
        if (maximised)
            source.setWindowState(Qt::WindowMaximized);
        source.show();
        QVERIFY(QTest::qWaitForWindowExposed(&source));
        const QByteArray state = source.saveState(3);
        const QByteArray geometry = source.saveGeometry();
        QVERIFY(vx::isSoundWindowState(state, 3));
        QVERIFY(!vx::isSoundWindowState(state, 0));
        QVERIFY(vx::isSoundWindowGeometry(geometry));

        const QVector<vx::StoredToolBarRow> rows = vx::storedToolBarRows(state, 3);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).area, 2);
        QCOMPARE(rows.at(0).names, QStringList({"barOne", "barTwo"}));
        QCOMPARE(rows.at(1).names, QStringList({"barThree"}));
        QCOMPARE(rows.at(2).area, 3);

        QSettings settings(m_store, QSettings::IniFormat);
        settings.setValue("state", state);
        settings.setValue("geometry", geometry);
        QMainWindow target;
        vxtest::fillLayoutWindow(&target);
        QVERIFY(vx::restoreStoredGeometry(&target, settings, "geometry"));
        QVERIFY(vx::restoreStoredState(&target, settings, "state", 3));
        QCOMPARE(dockAreas(target), dockAreas(source));
        QCOMPARE(target.isMaximized(), maximised);
        QVERIFY(settings.contains("state"));
    }

    void damagedValueIsDropped_data()
    {
        QTest::addColumn<bool>("isState");
        QTest::addColumn<QByteArray>("value");

        vxtest::LayoutWindow window;
        const QByteArray state = window.saveState(0);
        const QByteArray geometry = window.saveGeometry();
        QTest::newRow("dock area number beyond the areas")
            << true << vxtest::withDockAreaBeyondTheAreas(state);
        QTest::newRow("dock area number below zero")
            << true << vxtest::withField(state, vxtest::kFirstDockAreaOffset, 0xfffffffe);
        QTest::newRow("more dock areas than there are") << true << vxtest::withField(state, 9, 5);
        QTest::newRow("dock area's width beyond any screen")
            << true << vxtest::withField(state, vxtest::kFirstDockAreaOffset + 4, 0x7fffffff);
        QTest::newRow("another version") << true << vxtest::withField(state, 4, 1);
        QTest::newRow("cut short") << true << state.left(state.size() - 3);
        QTest::newRow("a byte after its end") << true << state + QByteArray(1, '\0');
        QTest::newRow("not a state") << true << QByteArray("layout");
        QTest::newRow("geometry with another mark") << false << vxtest::withField(geometry, 0, 0x1D9D0CC);
        QTest::newRow("geometry beyond any screen")
            << false << vxtest::withField(geometry, kGeometryFrameOffset + 8, 0x7fffffff);
        QTest::newRow("geometry on screen number below zero")
            << false << vxtest::withField(geometry, kGeometryScreenOffset, 0xffffffff);
        QTest::newRow("geometry cut short") << false << geometry.left(geometry.size() - 1);
    }
    void damagedValueIsDropped()
    {
        QFETCH(bool, isState);
        QFETCH(QByteArray, value);
        QSettings settings(m_store, QSettings::IniFormat);
        settings.setValue("stored", value);
        vxtest::LayoutWindow window;
        const QStringList built = dockAreas(window);
        const QSize size = window.size();

        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning("stored"));
        if (isState)
            QVERIFY(!vx::restoreStoredState(&window, settings, "stored", 0));
        else
            QVERIFY(!vx::restoreStoredGeometry(&window, settings, "stored"));
        QCOMPARE(dockAreas(window), built);
        QCOMPARE(window.size(), size);
        // Dropped, so that later starts are quiet.
        QVERIFY(!settings.contains("stored"));
        // Nothing stored is no damage: restored silently as nothing.
        QVERIFY(!vx::restoreStoredState(&window, settings, "stored", 0));
    }

    // A geometry or state whose windows are far larger than the screen
    // has the shape Qt writes but would open at that size (Qt 5.15 does not
    // fit it), and a bar's floating word with a bit changed opens the bar
    // as a window at the screen's corner: each is dropped with its warning
    // and the window opens as built. In a module window's store as in any
    // other; the screen here is 800 x 600 px.
    void windowsBeyondTheScreensAreDropped_data()
    {
        QTest::addColumn<QString>("application"); // a module window's store, or none
        QTest::addColumn<bool>("isState");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QRect>("barWindow"); // where the bottom bar floats when kept

        vxtest::LayoutWindow window;
        window.resize(700, 500);
        const QByteArray geometry = window.saveGeometry();
        const QByteArray state = window.saveState(0);
        const auto normalEdge = [&geometry](int edge, quint32 value) {
            return vxtest::withField(geometry, kGeometryNormalOffset + 4 * edge, value);
        };
        QTest::newRow("normal rectangle's bottom at 65535") << "" << false << normalEdge(3, 65535) << false << QRect();
        QTest::newRow("normal rectangle's bottom at 30000") << "" << false << normalEdge(3, 30000) << false << QRect();
        QTest::newRow("frame 30001 px wide")
            << "" << false << vxtest::withField(geometry, kGeometryFrameOffset + 8, 30000) << false << QRect();
        QTest::newRow("own rectangle 30001 px tall")
            << "" << false << vxtest::withField(geometry, kGeometryOwnOffset + 12, 30000) << false << QRect();
        QTest::newRow("a geometry that fits") << "" << false << geometry << true << QRect();
        QTest::newRow("camera calibration window 30001 px wide")
            << "Velorix-CameraCalibration" << false << normalEdge(2, 30000) << false << QRect();
        QTest::newRow("marker stitching window 65536 px tall")
            << "Velorix-AMIS" << false << normalEdge(3, 65535) << false << QRect();
        QTest::newRow("vectorizer window that fits") << "Velorix-ImageVectorizer" << false << geometry << true << QRect();
        // Geometries no window opens visibly on, in the store the main
        // window's and the gantry window's helper reads and in every module
        // window's: dropped like a damaged value.
        const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
        for (const char *store : {"", "Velorix-AMIS", "Velorix-ImageVectorizer", "Velorix-CameraCalibration",
                                  "Velorix-ImageStitching", "Velorix-ImagePreviewer"})
            for (const QString &kind : vxtest::unshowableGeometryKinds())
                QTest::addRow("%s geometry %s", *store ? store : "stored", qPrintable(kind))
                    << QString(store) << false << vxtest::unshowableGeometry(kind, geometry, screens) << false
                    << QRect();

        // One bit of a docked bar's floating word: the bar opened as a
        // window of no size at the screen's corner.
        QTest::newRow("docked bar's floating bit set") << "" << true << withLastBarWords(state, 1, 0) << false << QRect();
        QTest::newRow("docked bar's place word changed")
            << "" << true << withLastBarWords(state, 0, 0x001e802c) << false << QRect();
        const QByteArray floatingBar = floatingState(QRect(123, 45, 67, 30));
        QTest::newRow("a floating bar on the screen") << "" << true << floatingBar << true << QRect(123, 45, 67, 30);
        QTest::newRow("a floating bar of no height")
            << "" << true << vxtest::withField(floatingBar, floatingBar.size() - 4, 0x0000802c) << false << QRect();
        QTest::newRow("a floating bar off every screen")
            << "Velorix-ImageStitching" << true << floatingState(QRect(-20000, 20000, 67, 30)) << false << QRect();
        QTest::newRow("a floating dock 30000 px wide")
            << "" << true << floatingState(QRect(), QRect(10, 10, 30000, 200)) << false << QRect();
        QTest::newRow("a floating dock that fits")
            << "Velorix-ImagePreviewer" << true << floatingState(QRect(), QRect(10, 10, 300, 200)) << true << QRect();
    }
    void windowsBeyondTheScreensAreDropped()
    {
        QFETCH(QString, application);
        QFETCH(bool, isState);
        QFETCH(QByteArray, value);
        QFETCH(bool, kept);
        QFETCH(QRect, barWindow);
        const QString key = isState ? "lastViewLayoutWindowState" : "lastViewLayoutGeometry";
        const QByteArray name = application.toLatin1();
        if (!application.isEmpty()) {
            vxtest::LayoutWindow closed;
            vx::saveModuleWindowLayout(&closed, name.constData());
            QSettings(vx::kOrganisation, application).setValue(key, value);
        }
        QSettings file(m_store, QSettings::IniFormat);
        file.setValue(key, value);

        vxtest::LayoutWindow window;
        const QStringList built = dockAreas(window);
        const QRect builtGeometry = window.geometry();
        if (!kept)
            QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning(key));
        if (!application.isEmpty())
            vx::restoreModuleWindowLayout(&window, name.constData());
        else if (isState)
            QCOMPARE(vx::restoreStoredState(&window, file, key, 0), kept);
        else
            QCOMPARE(vx::restoreStoredGeometry(&window, file, key), kept);
        if (!kept && !isState)
            QCOMPARE(window.geometry(), builtGeometry);
        window.show();
        QCoreApplication::processEvents();

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (QWidget *shown : QApplication::topLevelWidgets())
            if (shown->isVisible())
                QVERIFY2(shown->width() <= screen.width() && shown->height() <= screen.height(),
                         qPrintable(QString("%1 is %2 x %3 px").arg(shown->objectName()).arg(shown->width()).arg(shown->height())));
        auto *bar = window.findChild<QToolBar *>("barBottom");
        if (!kept) {
            QCOMPARE(dockAreas(window), built);
            QVERIFY(!bar->isWindow());
            QVERIFY(!(application.isEmpty() ? QSettings(m_store, QSettings::IniFormat)
                                            : QSettings(vx::kOrganisation, application))
                         .contains(key));
        } else {
            QCOMPARE(bar->isWindow(), barWindow.isValid());
            // Where the user left it; its size follows its buttons.
            if (barWindow.isValid())
                QCOMPARE(bar->geometry().topLeft(), barWindow.topLeft());
        }
    }

    // Each module window's store: a layout of this version with its state
    // damaged opens the window as built; the sound geometry beside it is kept.
    void moduleWindowLayoutDropsDamagedState_data()
    {
        QTest::addColumn<QString>("application");
        for (const char *application : {"Velorix-AMIS", "Velorix-ImageVectorizer", "Velorix-CameraCalibration",
                                        "Velorix-ImageStitching", "Velorix-ImagePreviewer"})
            QTest::newRow(application) << QString(application);
    }
    void moduleWindowLayoutDropsDamagedState()
    {
        QFETCH(QString, application);
        const QByteArray name = application.toLatin1();
        {
            vxtest::LayoutWindow closed;
            closed.findChild<QToolBar *>("barOne")->hide();
            closed.resize(700, 500);
            vx::saveModuleWindowLayout(&closed, name.constData());
        }
        {
            QSettings store(vx::kOrganisation, application);
            const QByteArray state = store.value("lastViewLayoutWindowState").toByteArray();
            store.setValue("lastViewLayoutWindowState",
                           vxtest::withDockAreaBeyondTheAreas(state));
        }
        vxtest::LayoutWindow window;
        const QStringList built = dockAreas(window);
        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning("lastViewLayoutWindowState"));
        vx::restoreModuleWindowLayout(&window, name.constData());
        QCOMPARE(dockAreas(window), built);
        QCOMPARE(window.size(), QSize(700, 500));
        QVERIFY(!QSettings(vx::kOrganisation, application).contains("lastViewLayoutWindowState"));
    }

    // "Restore View Layout" of a module window restores the form's own
    // arrangement, kept in the store while the window is open.
    void formLayoutDropsDamagedState()
    {
        FormWindow window("Velorix-AMIS");
        window.rememberFormLayout();
        window.findChild<QToolBar *>("barOne")->hide();
        const QStringList before = dockAreas(window);
        {
            QSettings store(vx::kOrganisation, "Velorix-AMIS");
            const QByteArray state = store.value("restoreViewLayoutWindowState").toByteArray();
            QVERIFY(vx::isSoundWindowState(state, 0));
            store.setValue("restoreViewLayoutWindowState",
                           vxtest::withDockAreaBeyondTheAreas(state));
        }
        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning("restoreViewLayoutWindowState"));
        window.restoreFormLayout();
        QCOMPARE(dockAreas(window), before);
    }

    // One 4-byte field of a real state set to a value at the edges of its
    // range or at random, at a random place, many times per seed: whatever
    // is handed to Qt is read and laid out, and the window's layout stays sound.
    void singleFieldChangesNeverEndTheProgram_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {11u, 23u, 37u, 41u, 59u, 67u, 73u, 89u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void singleFieldChangesNeverEndTheProgram()
    {
        QFETCH(unsigned, seed);
        std::mt19937 generator(seed);
        vxtest::LayoutWindow source(seed % 2 == 1);
        const QByteArray state = source.saveState(0);
        const quint32 edges[] = {0u, 1u, 2u, 3u, 4u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xfffffffeu, 1u << 20};
        // The drops warn; hundreds of them say nothing here.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                                                    const QString &) {});
        int handedOver = 0;
        for (int i = 0; i < 64; ++i) {
            std::uniform_int_distribution<int> place(0, state.size() - 4);
            const quint32 value = generator() % 2 == 0 ? edges[generator() % std::size(edges)] : quint32(generator());
            const QByteArray changed = vxtest::withField(state, place(generator), value);
            QSettings settings(m_store, QSettings::IniFormat);
            settings.setValue("state", changed);
            vxtest::LayoutWindow target;
            if (vx::restoreStoredState(&target, settings, "state", 0)) {
                ++handedOver;
                target.show();
                target.layout()->activate();
                QVERIFY(vx::isSoundWindowState(target.saveState(0), 0));
            }
        }
        qInstallMessageHandler(previous);
        // Fields that Qt reads as they come (sizes, names) still restore.
        QVERIFY(handedOver > 0);
    }

private:
    QTemporaryDir m_dir;
    QString m_store;
};

VX_REGISTER_TEST(TestStoredWindowLayout)
#include "tst_storedwindowlayout.moc"
