// The pipeline model: operators in chain order, the layer tool bar's combo
// boxes in step with the layer indexes (without echo), the stored layer
// choice, and tool-bar widgets that die before the model.
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QtTest>
#include <memory>

#include "ChainFixture.h"
#include "TestMain.h"
#include "settings/AppSettings.h"
#include "pipeline/ModelPipeline.h"
#include "pipeline/OpRasToRas.h"
#include "pipeline/Operator.h"

namespace {
// Fetches the tool-bar widget at a position and casts it to a combo box. QList::value returns a
// null pointer for a position out of range, and qobject_cast returns null for a widget that is not
// a combo box. Position 1 holds the raster layer combo and position 3 the vector layer combo.
QComboBox *combo(const ModelPipeline &model, int position)
{
    return qobject_cast<QComboBox *>(model.getToolBarWidgets().value(position));
}
} // namespace

// Each test builds its own ModelPipeline or Chain, so no model state carries over between tests.
// Stored settings do carry over, which is why init clears them.
class TestModelPipeline : public QObject {
    Q_OBJECT

private slots:
    // storedLayerChoice writes both layer indexes to the settings store, and the fresh-model tests
    // expect index 0. Without this clearing, those values would leak into the next test.
    void init() { vxtest::clearSettingsStore(); }

    // One row per operator, positions 1 to 11 in chain order. rasterFilter is true only for
    // positions 2 to 8: i = 0 gives position 1 (InputImage_1, false), and i = 7 gives position 8
    // (CannyEdge_1, true).
    void operatorsInChainOrder_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rasterFilter");
        const char *names[] = {"InputImage_1",   "CameraCalibration_1", "Mask_1",
                               "Blur_1",         "Color_1",             "BinaryBW_1",
                               "InvertColors_1", "CannyEdge_1",         "FindAndApproxContours_1",
                               "Drawing_1",      "PullExport_1"};
        // The bound 11 must match both the names array and the operator count checked below.
        for (int i = 0; i < 11; ++i)
            QTest::newRow(names[i]) << i + 1 << QString(names[i]) << (i + 1 >= 2 && i + 1 <= 8);
    }
    void operatorsInChainOrder()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(bool, rasterFilter);
        ModelPipeline model;
        const QList<Operator *> operators = model.getOperators();
        QCOMPARE(operators.size(), 11);
        QCOMPARE(operators.at(position - 1)->getName(), name);
        // getRasterFilter must give null for positions 1 and 9 to 11. For 2 to 8 it must give the
        // very object the operator list holds.
        OpRasToRas *filter = model.getRasterFilter(position);
        QCOMPARE(filter != nullptr, rasterFilter);
        // The list holds base pointers, so the filter is compared as an Operator pointer. The
        // comparison is skipped when the filter is null.
        if (filter)
            QCOMPARE(static_cast<Operator *>(filter), operators.at(position - 1));
    }

    void toolBarWidgets()
    {
        ModelPipeline model;
        const QList<QWidget *> widgets = model.getToolBarWidgets();
        QCOMPARE(widgets.size(), 4);
        // A new model owns its widgets without giving them a parent; toolBarDiesFirst shows what
        // happens once a tool bar adopts them.
        for (QWidget *w : widgets)
            QVERIFY(!w->parent());
        QCOMPARE(qobject_cast<QLabel *>(widgets.at(0))->text(), QString("Image:"));
        QCOMPARE(qobject_cast<QLabel *>(widgets.at(2))->text(), QString("Vector:"));
        // Entry 0 is the white background, and entries 1 to 8 follow the raster stages, so a combo
        // index equals the stage position. That makes the valid range 0..8, and 0..3 for the
        // vector combo.
        const QStringList raster{"White Background", "Original",    "Calibration",   "Mask", "Blur",
                                 "Color Exchange",   "Black-White", "Invert Colors", "Edge"};
        const QStringList vector{"Nothing", "Detect", "Drawing", "Export"};
        QCOMPARE(combo(model, 1)->count(), raster.size());
        for (int i = 0; i < raster.size(); ++i)
            QCOMPARE(combo(model, 1)->itemText(i), raster.at(i));
        QCOMPARE(combo(model, 3)->count(), vector.size());
        for (int i = 0; i < vector.size(); ++i)
            QCOMPARE(combo(model, 3)->itemText(i), vector.at(i));
        // With the settings cleared, both combos start at their first entry.
        QCOMPARE(combo(model, 1)->currentIndex(), 0);
        QCOMPARE(combo(model, 3)->currentIndex(), 0);
    }

    // Property -> combo without echo, combo -> property exactly once.
    void comboFollowsIndex_data()
    {
        QTest::addColumn<bool>("raster");
        QTest::addColumn<int>("index");
        // Every index is non-zero, so picking entry 0 later is a real change for the combo.
        QTest::newRow("raster Edge") << true << 8;
        QTest::newRow("raster Mask") << true << 3;
        QTest::newRow("vector Export") << false << 3;
        QTest::newRow("vector Detect") << false << 1;
    }
    void comboFollowsIndex()
    {
        QFETCH(bool, raster);
        QFETCH(int, index);
        ModelPipeline model;
        QComboBox *box = combo(model, raster ? 1 : 3);
        QList<int> published;
        const rx::Subscription counter =
            (raster ? model.getObservableImageInViewIndex() : model.getObservableVectorInViewIndex())
                .subscribe([&published](const int &n) { published << n; });
        // Drops anything delivered when the subscription is made, so only the publications that
        // follow are counted.
        published.clear();

        // The setter moves the combo and publishes once. If the combo's change signal fed back
        // into the setter, the index would appear twice.
        raster ? model.setImageInViewIndex(index) : model.setVectorInViewIndex(index);
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(published, QList<int>{index});

        // The user picks the first entry: one publication, and an equal index publishes again.
        box->setCurrentIndex(0);
        QCOMPARE(published, (QList<int>{index, 0}));
        // Setting the same index 0 again still publishes, so equal values are not filtered out.
        raster ? model.setImageInViewIndex(0) : model.setVectorInViewIndex(0);
        QCOMPARE(published, (QList<int>{index, 0, 0}));
        // Ends the subscription while the list that its lambda refers to still exists.
        counter.unsubscribe();
    }

    void storedLayerChoice()
    {
        {
            // The first model lives in its own scope, so the settings are read back only after it
            // is gone. Each setter stores its index under a key named after the setter.
            ModelPipeline model;
            model.setImageInViewIndex(8);
            model.setVectorInViewIndex(3);
        }
        QSettings settings(vx::kOrganisation, vx::kApplication);
        QCOMPARE(settings.value("setImageInViewIndex").toInt(), 8);
        QCOMPARE(settings.value("setVectorInViewIndex").toInt(), 3);

        ModelPipeline model;
        // Read only when asked, once the main window exists.
        QCOMPARE(model.getImageInViewIndex(), 0);
        QCOMPARE(model.getVectorInViewIndex(), 0);
        // A new model reads nothing on construction. loadSettings takes the stored indexes and
        // also moves both combos.
        model.loadSettings();
        QCOMPARE(model.getImageInViewIndex(), 8);
        QCOMPARE(model.getVectorInViewIndex(), 3);
        QCOMPARE(combo(model, 1)->currentIndex(), 8);
        QCOMPARE(combo(model, 3)->currentIndex(), 3);
    }

    void storedIndexOutOfRange()
    {
        chaintest::Chain chain;
        {
            QSettings settings(vx::kOrganisation, vx::kApplication);
            // 11 lies above the raster maximum 8, and -1 lies below the vector minimum 0.
            // ignoreMessage requires these exact warnings.
            settings.setValue("setImageInViewIndex", 11);
            settings.setValue("setVectorInViewIndex", -1);
        }
        QTest::ignoreMessage(QtWarningMsg,
                             "Stored setting setImageInViewIndex=11 is not a whole number within 0..8; using 0");
        QTest::ignoreMessage(QtWarningMsg,
                             "Stored setting setVectorInViewIndex=-1 is not a whole number within 0..3; using 0");
        chain.model->loadSettings();
        // Cleaned to the first entries, which the combo boxes show.
        QCOMPARE(chain.model->getImageInViewIndex(), 0);
        QCOMPARE(chain.model->getVectorInViewIndex(), 0);
        QCOMPARE(combo(*chain.model, 1)->currentIndex(), 0);
        QCOMPARE(combo(*chain.model, 3)->currentIndex(), 0);
        // No picture was loaded, so the scene stays empty and the controller holds no raster
        // image.
        QVERIFY(chain.scene()->items().isEmpty());
        QVERIFY(chain.controller->getRasterImage().empty());
    }

    // The main window's tool bar adopts the widgets and dies before the model.
    void toolBarDiesFirst()
    {
        // A unique_ptr lets the model be destroyed explicitly, after the widgets it created.
        auto model = std::make_unique<ModelPipeline>();
        {
            // The stack tool bar deletes its child widgets when it leaves this scope.
            QWidget toolBar;
            for (QWidget *w : model->getToolBarWidgets())
                w->setParent(&toolBar);
        }
        // The model drops deleted widgets from its list rather than handing out pointers to them.
        QVERIFY(model->getToolBarWidgets().isEmpty());
        // The setters must still work with no combo left to update.
        model->setImageInViewIndex(5);
        model->setVectorInViewIndex(2);
        QCOMPARE(model->getImageInViewIndex(), 5);
        // The model is destroyed last and must not touch the widgets that are already gone.
        model.reset();
    }
};

VX_REGISTER_TEST(TestModelPipeline)
#include "tst_modelpipeline.moc"
