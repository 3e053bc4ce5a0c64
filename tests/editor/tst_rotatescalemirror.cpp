// Rotate, scale and mirror of the selected points about the centre of their
// box: positions by coordinates, radii and arc directions, the scale
// dialog's keep-ratio logic through its widgets, refusals and undo.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include "EditorHarness.h"
#include "ScriptedUserDialogs.h"
#include "SelectionCommandsSupport.h"
#include "TestMain.h"
#include "editor/ViewScaleFactorSettingsDialog.h"

using namespace edtest;

namespace {

// Two lines, (x1, y1)-(x1, y1 + 100) and (x2, y2)-(x2, y2 + 100): only their
// upper ends are selected and moved.
struct TwoPoints {
    // The detection handed to the editor; the tests find the display's copies of a and b through
    // these pointers.
    Drawing input;
    VxGraphicsElementPoint *a;
    VxGraphicsElementPoint *b;
    TwoPoints(QPointF pa, QPointF pb)
    {
        a = input.point(pa.x(), pa.y());
        b = input.point(pb.x(), pb.y());
        // Lower ends lie 50 left of a and 50 right of b, 100 below: with a at (2, 1) that is (-48,
        // 101), the point the mirror test checks stays put.
        input.line(a, input.point(pa.x() - 50, pa.y() + 100));
        input.line(b, input.point(pb.x() + 50, pb.y() + 100));
    }
};

// Answers the scale dialog through its widgets. The checkbox is set first: with keep ratio on,
// setting Y after X would drag X along by the ratio, as keepRatio shows. With ok false the dialog
// is cancelled, and its result code is returned either way.
std::function<int(QDialog *)> scaleAnswer(double x, double y, bool keepRatio, bool ok = true)
{
    return [=](QDialog *dialog) {
        dialog->findChild<QCheckBox *>("checkBox_keep_ratio")->setChecked(keepRatio);
        dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_x_axis")->setValue(x);
        dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_y_axis")->setValue(y);
        dialog->findChild<QPushButton *>(ok ? "pushButton_ok" : "pushButton_cancel")->click();
        return dialog->result();
    };
}

} // namespace

class TestRotateScaleMirror : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from an empty settings store, so scale factors and the keep-ratio flag left
    // by an earlier test cannot change what a dialog opens with.
    void init() { vxtest::clearSettingsStore(); }

    void rotate_data();
    void rotate();
    void mirror_data();
    void mirror();
    void mirrorFlipsSelectedArc();
    void scale_data();
    void scale();
    void scaleByNegativeFactorTurnsArc();
    void scaleCancelledKeepsFactors();
    void keepRatio_data();
    void keepRatio();
    void refusedWithoutPoints();
    void refusedBeyondDrawing_data();
    void refusedBeyondDrawing();
};

// Both points are turned about the centre of their box, (5, 0). At 90 degrees, a's offset (-5, 0)
// becomes (0, 5), giving (5, 5), and b goes to (5, -5). At ±360 both come back where they started.
void TestRotateScaleMirror::rotate_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::newRow("90") << 90.0 << QPointF(5, 5) << QPointF(5, -5);
    QTest::newRow("-90") << -90.0 << QPointF(5, -5) << QPointF(5, 5);
    QTest::newRow("180") << 180.0 << QPointF(10, 0) << QPointF(0, 0);
    QTest::newRow("360") << 360.0 << QPointF(0, 0) << QPointF(10, 0);
    QTest::newRow("-360") << -360.0 << QPointF(0, 0) << QPointF(10, 0);
}

void TestRotateScaleMirror::rotate()
{
    QFETCH(double, angle);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    TwoPoints f({0, 0}, {10, 0});
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // Only the upper ends are selected, so the lines' lower ends must not move.
    h.selectAt({0, 0}, VxGraphicsItemPoint::Type);
    h.selectAt({10, 0}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    // A command that changes the drawing adds exactly one undo step, and undoing it must give back
    // the same description.
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.doubles << angle;
    h.editor->rotateSelection();
    QCOMPARE(dialogs.calls.first().title, QString("Enter rotation angle"));
    QCOMPARE(dialogs.calls.first().text, QString("Rotation angle:"));
    QCOMPARE(dialogs.calls.first().values, (QVariantList{0.0, -360.0, 360.0, 4}));
    // Turning by a whole angle leaves rounding residue in the last bits, so positions are compared
    // within 1e-9 rather than exactly.
    QVERIFY2(near(h.positionOf(f.a), a, 1e-9), qPrintable(QString("%1 %2").arg(h.positionOf(f.a).x()).arg(h.positionOf(f.a).y())));
    QVERIFY(near(h.positionOf(f.b), b, 1e-9));
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

void TestRotateScaleMirror::mirror_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    // The box of (2, 1) and (4, 5) has its centre at (3, 3). Horizontally flips y about y = 3 (1
    // becomes 5), vertically flips x about x = 3 (2 becomes 4).
    QTest::newRow("horizontally") << true << QPointF(2, 5) << QPointF(4, 1);
    QTest::newRow("vertically") << false << QPointF(4, 1) << QPointF(2, 5);
}

void TestRotateScaleMirror::mirror()
{
    QFETCH(bool, horizontal);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    TwoPoints f({2, 1}, {4, 5});
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.selectAt({2, 1}, VxGraphicsItemPoint::Type);
    h.selectAt({4, 5}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    if (horizontal)
        h.editor->mirrorSelecitonHorizontal();
    else
        h.editor->mirrorSelecitonVertical();
    QVERIFY(near(h.positionOf(f.a), a));
    QVERIFY(near(h.positionOf(f.b), b));
    // The lines' other ends stay.
    QVERIFY(pointAt(h.display(), {-48, 101}));
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

void TestRotateScaleMirror::mirrorFlipsSelectedArc()
{
    Drawing input;
    // Arc centre (100, 100), start (150, 100), end (100, 50), radius 50. The picks are its
    // 45-degree point, where the item can be hit.
    VxGraphicsElementArc *arc = input.arc({100, 100}, {150, 100}, {100, 50}, 50);
    EditorHarness h;
    h.editor->setInput(input.set);
    // Where the arc is drawn before and after the first mirror (about y = 75).
    const QList<QPointF> picks = {{100 + 50 * M_SQRT1_2, 100 - 50 * M_SQRT1_2},
                                  {100 + 50 * M_SQRT1_2, 50 + 50 * M_SQRT1_2}};
    // The second round mirrors the mirrored copy again: its direction has to flip back and its
    // centre return from (100, 50) to (100, 100). The box of the arc's points spans y 50 to 100,
    // so the mirror line is y = 75.
    for (int round = 0; round < 2; ++round) {
        h.selectAt(picks.at(round), VxGraphicsItemArc::Type);
        h.editor->selectElement();
        h.editor->mirrorSeleciton(true);
        const auto *copy = static_cast<VxGraphicsElementArc *>(h.copyOf(arc));
        QCOMPARE(copy->isClockwise(), round == 0);
        QVERIFY(near(positionIn(h.display(), copy->getCenterPointId()), {100, round == 0 ? 50.0 : 100.0}));
    }
}

void TestRotateScaleMirror::scale_data()
{
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("radius");
    // The box centre comes from the two selected points only, (0, 0), since the circle's centre
    // item is not selected. With 2 and 0.5, (-4, -4) goes to (-8, -2), and the circle's radius 3
    // becomes 6.
    QTest::newRow("2 and 0.5") << 2.0 << 0.5 << QPointF(-8, -2) << QPointF(8, 2) << 6.0;
    // Factors of zero put both points on the centre and leave a radius of 0.
    QTest::newRow("zero collapses") << 0.0 << 0.0 << QPointF(0, 0) << QPointF(0, 0) << 0.0;
    // X is negated about x = 0 and y is kept, while the radius stays 3 rather than turning
    // negative.
    QTest::newRow("negative X keeps radius positive") << -1.0 << 1.0 << QPointF(4, -4) << QPointF(-4, 4) << 3.0;
}

void TestRotateScaleMirror::scale()
{
    QFETCH(double, sx);
    QFETCH(double, sy);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, radius);
    TwoPoints f({-4, -4}, {4, 4});
    VxGraphicsElementCircle *circle = f.input.circle(300, 300, 3);
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.selectAt({-4, -4}, VxGraphicsItemPoint::Type);
    h.selectAt({4, 4}, VxGraphicsItemPoint::Type);
    h.selectAt({303, 300}, VxGraphicsItemCircle::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << scaleAnswer(sx, sy, false);
    h.editor->scaleSelection();
    QCOMPARE(dialogs.calls.first().title, QString("ViewScaleFactorSettingsDialog"));
    QVERIFY(near(h.positionOf(f.a), a));
    QVERIFY(near(h.positionOf(f.b), b));
    // Only the radius: the centre item was not selected.
    QCOMPARE(static_cast<VxGraphicsElementCircle *>(h.copyOf(circle))->getRadius(), radius);
    QVERIFY(pointAt(h.display(), {300, 300}));
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps + 1);
    h.editor->undo();
    QCOMPARE(describe(h.display()), before);
}

void TestRotateScaleMirror::scaleByNegativeFactorTurnsArc()
{
    Drawing input;
    VxGraphicsElementArc *arc = input.arc({100, 100}, {150, 100}, {100, 50}, 50);
    EditorHarness h;
    h.editor->setInput(input.set);
    // Clicking the arc and then selectElement has to select its points, since scaling acts on
    // selected points.
    h.selectAt({100 + 50 * M_SQRT1_2, 100 - 50 * M_SQRT1_2}, VxGraphicsItemArc::Type);
    h.editor->selectElement();
    ScriptedUserDialogs dialogs;
    dialogs.dialogScripts << scaleAnswer(-2, 1, false);
    h.editor->scaleSelection();
    // A mirror in disguise: the arc turns the other way, its radius stays a length.
    const auto *copy = static_cast<VxGraphicsElementArc *>(h.copyOf(arc));
    QCOMPARE(copy->getRadius(), 100.0);
    QVERIFY(copy->isClockwise());
    // The box of centre, start and end spans x 100 to 150, so its centre is x = 125. Times -2, the
    // start at 150 goes to 75 and the centre at 100 goes to 175; the radius becomes 100.
    QVERIFY(near(positionIn(h.display(), copy->getStartPointId()), {75, 100}));
    QVERIFY(near(positionIn(h.display(), copy->getCenterPointId()), {175, 100}));
}

void TestRotateScaleMirror::scaleCancelledKeepsFactors()
{
    TwoPoints f({-4, -4}, {4, 4});
    EditorHarness h;
    h.editor->setInput(f.input.set);
    h.selectAt({-4, -4}, VxGraphicsItemPoint::Type);
    h.selectAt({4, 4}, VxGraphicsItemPoint::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    // Types 3 into X and cancels without touching the checkbox.
    dialogs.dialogScripts << [](QDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>("doubleSpinBox_x_axis")->setValue(3);
        dialog->findChild<QPushButton *>("pushButton_cancel")->click();
        return dialog->result();
    };
    h.editor->scaleSelection();
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    // The typed value reached the editor's factors before the cancel and stays there. A new dialog
    // opens on X 3 with keep ratio on, and Y shows 3, having followed X.
    ViewScaleFactorSettingsDialog next(h.editor.get());
    QCOMPARE(next.windowTitle(), QString("Enter Scale Factor"));
    QCOMPARE(next.findChild<QDoubleSpinBox *>("doubleSpinBox_x_axis")->value(), 3.0);
    QCOMPARE(next.findChild<QDoubleSpinBox *>("doubleSpinBox_y_axis")->value(), 3.0);
    QVERIFY(next.findChild<QCheckBox *>("checkBox_keep_ratio")->isChecked());
}

void TestRotateScaleMirror::keepRatio_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("typedInto");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("expectedX");
    QTest::addColumn<double>("expectedY");
    // With factors 2 and 1 the ratio is 2: typing 4 into X sets Y to 2, and typing 3 into Y sets X
    // to 6.
    QTest::newRow("X follows ratio 2") << 2.0 << 1.0 << "x" << 4.0 << 4.0 << 2.0;
    QTest::newRow("Y follows ratio 2") << 2.0 << 1.0 << "y" << 3.0 << 6.0 << 3.0;
    // The Y box ends at 100, the property holds the true value.
    QTest::newRow("beyond the Y box") << 2.0 << 1.0 << "x" << 400.0 << 400.0 << 200.0;
    // Without a ratio (a zero factor) the partner stays.
    QTest::newRow("Y zero") << 2.0 << 0.0 << "x" << 5.0 << 5.0 << 0.0;
    QTest::newRow("X zero") << 0.0 << 2.0 << "y" << 5.0 << 0.0 << 5.0;
}

void TestRotateScaleMirror::keepRatio()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, typedInto);
    QFETCH(double, typed);
    QFETCH(double, expectedX);
    QFETCH(double, expectedY);
    EditorHarness h;
    h.editor->setScaleFactorKeepRatio(true);
    h.editor->setScaleFactorXAxis(x);
    h.editor->setScaleFactorYAxis(y);
    ViewScaleFactorSettingsDialog dialog(h.editor.get());
    auto *boxX = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox_x_axis");
    auto *boxY = dialog.findChild<QDoubleSpinBox *>("doubleSpinBox_y_axis");
    QCOMPARE(boxX->value(), x);
    QCOMPARE(boxY->value(), y);
    (typedInto == "x" ? boxX : boxY)->setValue(typed);
    QCOMPARE(h.editor->getScaleFactorXAxis(), expectedX);
    QCOMPARE(h.editor->getScaleFactorYAxis(), expectedY);
    QVERIFY(std::isfinite(h.editor->getScaleFactorXAxis()) && std::isfinite(h.editor->getScaleFactorYAxis()));
    // The boxes show the factors clipped to their maxima, 1000 for X and 100 for Y, so 400 and 200
    // appear as 400 and 100.
    QCOMPARE(boxX->value(), std::min(expectedX, 1000.0));
    QCOMPARE(boxY->value(), std::min(expectedY, 100.0));
}

void TestRotateScaleMirror::refusedWithoutPoints()
{
    Drawing input;
    input.square(0, 0, 100);
    EditorHarness h;
    h.editor->setInput(input.set);
    // Only the square's top edge is selected, and no point. Each of the four commands must then
    // refuse before asking anything.
    h.selectAt({50, 0}, VxGraphicsItemPolygonLine::Type);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    h.editor->rotateSelection();
    h.editor->scaleSelection();
    h.editor->mirrorSelecitonHorizontal();
    h.editor->mirrorSelecitonVertical();
    QCOMPARE(dialogs.calls.size(), 0);
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
    // The status left is that of the last refusal, the vertical mirror.
    QVERIFY(h.editor->getStatusMessage().startsWith("Mirror selection:"));
}

// A result a drawing cannot hold (not finite, or beyond the range every
// export writes) is refused with the reason; nothing moves, no undo step.
void TestRotateScaleMirror::refusedBeyondDrawing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("factor"); // angle or scale factor
    QTest::addColumn<QString>("status");
    // The status is the command's name followed by this reason, exactly.
    const QString beyond = ": the result would lie beyond ±1e9, more than a drawing can hold; nothing changed.";
    // The centre of the box, (min + max) / 2, overflowed here.
    QTest::newRow("rotate, centre of 1e308") << "rotate" << QPointF(1e308, 1e308) << QPointF(1.5e308, 1.5e308) << 90.0
                                             << "Rotate selection" + beyond;
    // Even with the lower ends selected too, the box centre is about (4.5e8, 4.5e8). The corners
    // lie about 6.4e8 from it on a diagonal, and 45 degrees turns them onto an axis, reaching
    // about 1.09e9.
    QTest::newRow("rotate past the range") << "rotate" << QPointF(0, 0) << QPointF(9e8, 9e8) << 45.0
                                           << "Rotate selection" + beyond;
    // The centre is near (0, 0), so a factor of 1000 puts the corners near ±4e9.
    QTest::newRow("scale past the range") << "scale" << QPointF(-4e6, -4e6) << QPointF(4e6, 4e6) << 1000.0
                                          << "Scale selection" + beyond;
    QTest::newRow("mirror, centre of 1e308") << "mirror" << QPointF(1e308, 0) << QPointF(1.5e308, 10) << 0.0
                                             << "Mirror selection" + beyond;
}

void TestRotateScaleMirror::refusedBeyondDrawing()
{
    QFETCH(QString, command);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, factor);
    QFETCH(QString, status);
    TwoPoints f(a, b);
    EditorHarness h;
    h.editor->setInput(f.input.set);
    // Every point is selected, the lower ends included, so the box spans all four.
    for (QGraphicsItem *item : h.itemsOfType(VxGraphicsItemPoint::Type))
        item->setSelected(true);
    const QStringList before = describe(h.display());
    const int undoSteps = h.editor->getUndoMementoCount();
    ScriptedUserDialogs dialogs;
    if (command == "rotate") {
        dialogs.doubles << factor;
        h.editor->rotateSelection();
    } else if (command == "scale") {
        dialogs.dialogScripts << scaleAnswer(factor, factor, false);
        h.editor->scaleSelection();
    } else {
        h.editor->mirrorSelecitonVertical();
    }
    QCOMPARE(h.editor->getStatusMessage(), status);
    // Compared exactly, not within a tolerance: a refusal must leave every coordinate untouched.
    QCOMPARE(h.positionOf(f.a), a);
    QCOMPARE(h.positionOf(f.b), b);
    QCOMPARE(describe(h.display()), before);
    QCOMPARE(h.editor->getUndoMementoCount(), undoSteps);
}

VX_REGISTER_TEST(TestRotateScaleMirror)
#include "tst_rotatescalemirror.moc"
