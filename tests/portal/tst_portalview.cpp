// The gantry window through its real widgets: the state display and what
// each state enables, the port box, the position labels, messages shown as
// plain text, the close question, and connecting to the emulator.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "EventLoopIdle.h"
#include "PortalTestSupport.h"
#include "ScriptedUserDialogs.h"
#include "StoredLayouts.h"
#include "TestMain.h"
#include "WindowLayoutCheck.h"
#include "modules/portal/GantryControls.h"
#include "modules/portal/PortalWindowOwner.h"
#include "modules/portal/ViewAreaScanPortal.h"
#include "settings/AppSettings.h"
#include "io/ApplicationIdentity.h"

// Registers grbl::MachineState with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry it as a data column in stopOfferedWheneverItMayMove.
Q_DECLARE_METATYPE(grbl::MachineState)

namespace {
// Stands in for the window's owner in closeQuestion: `closing` is what getIsClosingPortalWindow
// answers, and each setOnOffAutomatedPortalWindow call is appended to `switches` in call order, so
// a row can compare the exact sequence of switches, such as {false} for a window that did close.
class FakeOwner : public PortalWindowOwner {
public:
    bool closing = false;
    QList<bool> switches;
    bool getIsClosingPortalWindow() const override { return closing; }
    void setOnOffAutomatedPortalWindow(bool on) override { switches << on; }
};

// Looks a widget up by object name anywhere below `window`; when nothing matches it logs the name
// before returning null, so a failing run names the widget that was not found.
template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qWarning() << "missing widget" << name;
    return found;
}
} // namespace

// Every slot builds its own controller and window, most on the stack, so no widget or model state
// carries from one test function to the next; init runs before each function and each data row.
class TestPortalView : public QObject {
    Q_OBJECT
private slots:
    // The model stores its time limit and positions when it goes: each
    // function starts from an empty settings store.
    void init() { vxtest::clearSettingsStore(); }
    // Each row pairs a status index with the progress bar text, the background colour in its style
    // sheet, and the actions expected enabled; the indexes 0 to 10 match the eleven status names
    // checked in statusTableColours, and rows 5 and 6 both show Hold.
    void statusDisplay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QStringList>("enabled");
        // All six actions are listed for Idle, but statusDisplay never checks actionSoft_Reset, so
        // its place in this list and in the Alarm row is never compared.
        const QStringList all{"actionHold", "actionResume", "actionStop", "actionHome", "actionSoft_Reset",
                              "actionReset_Zero"};
        QTest::newRow("unknown") << 0 << "      Status: Unknown"
                                 << "red" << QStringList();
        QTest::newRow("idle") << 1 << "      Status: Idle"
                              << "palette(button)" << all;
        QTest::newRow("alarm") << 2 << "      Status: Alarm"
                               << "red" << QStringList{"actionSoft_Reset", "actionHome"};
        QTest::newRow("run") << 3 << "      Status: Run"
                             << "lime" << QStringList{"actionHold", "actionStop"};
        QTest::newRow("hold:0") << 5 << "      Status: Hold"
                                << "yellow" << QStringList{"actionResume", "actionStop"};
        // Stop is offered whenever the machine can move: also slowing down, homing, at the door, jogging.
        QTest::newRow("hold:1") << 6 << "      Status: Hold"
                                << "yellow" << QStringList{"actionResume", "actionStop"};
        QTest::newRow("home") << 4 << "      Status: Home"
                              << "lime" << QStringList{"actionStop"};
        QTest::newRow("queue") << 7 << "      Status: Queue"
                               << "yellow" << QStringList{"actionStop"};
        QTest::newRow("check") << 8 << "      Status: Check"
                               << "palette(button)" << QStringList();
        QTest::newRow("door") << 9 << "      Status: Door"
                              << "red" << QStringList{"actionStop"};
        QTest::newRow("jog") << 10 << "      Status: Jog"
                             << "lime" << QStringList{"actionStop"};
    }
    // Checks one status index at a time against the bar's text, fill, colour and the enabled state
    // of five actions and six manual-movement buttons.
    void statusDisplay()
    {
        QFETCH(int, status);
        QFETCH(QString, format);
        QFETCH(QString, colour);
        QFETCH(QStringList, enabled);
        ControllerAreaScanPortal controller;
        ViewAreaScanPortal window(&controller);
        // Set after the window exists, so this checks how the window follows a change in the
        // model, not how it reads the model when built.
        controller.setStatusIndex(status);
        QCOMPARE(window.getProgressBar()->format(), format);
        // The bar is always full; only its text and colour tell the state.
        QCOMPARE(window.getProgressBar()->value(), 100);
        // For the run row this looks for the substring "background: lime;" in the bar's style
        // sheet.
        QVERIFY(window.getProgressBar()->styleSheet().contains("background: " + colour + ";"));
        // Soft Reset is hidden, and a hidden action is never enabled.
        for (const char *name : {"actionHold", "actionResume", "actionStop", "actionHome", "actionReset_Zero"})
            QCOMPARE(child<QAction>(&window, name)->isEnabled(), enabled.contains(name));
        // Only index 1 (Idle) enables the six manual-movement buttons; every other row, check mode
        // included, expects all six disabled.
        const bool idle = status == 1;
        for (const char *name : {"pushButton_move_to_position", "pushButton_move_left", "pushButton_move_top",
                                 "pushButton_move_right", "pushButton_move_bottom", "pushButton_reset_zero_to_given_pos"})
            QCOMPARE(child<QPushButton>(&window, name)->isEnabled(), idle);
    }

    // Connected, Stop is offered in every state in which the machine may move,
    // also one the window cannot name (the door's, shown as Unknown), and in
    // none where nothing can move (check mode, sleep, alarm).
    void stopOfferedWheneverItMayMove_data()
    {
        QTest::addColumn<grbl::MachineState>("state");
        QTest::addColumn<LinkLifecycle::State>("link");
        QTest::addColumn<bool>("stop");
        using State = LinkLifecycle::State;
        using M = grbl::MachineState;
        // The same Unknown state gives no Stop without a link but Stop once connected, so the link
        // state and the machine state decide together.
        QTest::newRow("unknown, no port") << M::Unknown << State::Disconnected << false;
        QTest::newRow("unknown, connected") << M::Unknown << State::Idle << true;
        QTest::newRow("door open, connected") << M::Door1 << State::Idle << true;
        QTest::newRow("door restoring, connected") << M::Door3 << State::Idle << true;
        QTest::newRow("unknown, manual command") << M::Unknown << State::ManualLine << true;
        QTest::newRow("silent, connected") << M::Silent << State::Idle << true;
        QTest::newRow("home, connected") << M::Home << State::Idle << true;
        QTest::newRow("door (0.9), connected") << M::Door << State::Idle << true;
        QTest::newRow("check, connected") << M::Check << State::Idle << false;
        QTest::newRow("sleep, connected") << M::Sleep << State::Idle << false;
        QTest::newRow("alarm, connected") << M::Alarm << State::Idle << false;
        // While a stop is already under way no second Stop is offered, even in a state where the
        // machine might move.
        QTest::newRow("unknown, stopping") << M::Unknown << State::Stopping << false;
    }
    void stopOfferedWheneverItMayMove()
    {
        QFETCH(grbl::MachineState, state);
        QFETCH(LinkLifecycle::State, link);
        QFETCH(bool, stop);
        // gantryControls is a free function of machine state and link state, so these rows check
        // the rule without building a window; only its stop field is compared.
        QCOMPARE(vx::gantryControls(state, link).stop, stop);
    }

    void statusTableColours()
    {
        ControllerAreaScanPortal controller;
        ViewAreaScanPortal window(&controller);
        // Eleven names, one for each status index 0 to 10 used in statusDisplay.
        QCOMPARE(window.getStatusNames().size(), 11);
        QCOMPARE(window.getStatusTextColors().at(0), QString("white"));
        QCOMPARE(window.getStatusTextColors().at(1), QString("palette(text)"));
        QCOMPARE(window.getStatusTextColors().at(3), QString("black"));
        // Index 8 is check mode, whose statusDisplay row expects the same palette(button)
        // background.
        QCOMPARE(window.getStatusBackgroundColors().at(8), QString("palette(button)"));
    }

    // Checks a freshly built window that has no connection: title, modality, action visibility and
    // texts, spin-box limits, and which controls are enabled.
    void formAndTitle()
    {
        ControllerAreaScanPortal controller;
        ViewAreaScanPortal window(&controller);
        QCOMPARE(window.windowTitle(), QString("Velorix - Controller - DUV-UZ"));
        QCOMPARE(window.windowModality(), Qt::WindowModal);
        // QAction::isVisible reports the action's visible property, not whether a widget shows it,
        // so this holds although the window is never shown.
        QVERIFY(!child<QAction>(&window, "actionSoft_Reset")->isVisible());
        QVERIFY(!child<QAction>(&window, "actionFlush")->isVisible());
        QCOMPARE(child<QAction>(&window, "actionResume")->text(), QString("Run or Resume"));
        QCOMPARE(child<QAction>(&window, "actionResume")->toolTip(), QString("Run or Resume"));
        QVERIFY(!child<QAction>(&window, "actionConnect")->icon().isNull());
        QCOMPARE(child<QSpinBox>(&window, "spinBox_manual_movement_feedrate")->maximum(), 3000);
        QCOMPARE(child<QDoubleSpinBox>(&window, "doubleSpinBox_relative_distance_value")->decimals(), 2);
        // Not connected: only Connect and the port box.
        QVERIFY(child<QAction>(&window, "actionConnect")->isEnabled());
        QVERIFY(!child<QAction>(&window, "actionDisconnect")->isEnabled());
        QVERIFY(!child<QAction>(&window, "actionUnlock")->isEnabled());
        // The connection label reads "No" until a port is open; connectFromTheWindow expects "Yes"
        // once connected.
        QCOMPARE(child<QLabel>(&window, "label_serial_port_connection")->text(), QString("No"));
    }

    // With three ports, index 5 lies outside 0 to 2: the window built afterwards shows index 0 and
    // writes 0 back to the model.
    void portIndexOutOfRangeWrittenBack()
    {
        ControllerAreaScanPortal controller;
        controller.setSerialPortNameList({"/dev/ttyA", "/dev/ttyB", "/dev/ttyC"});
        controller.setSerialPortDescriptionList({"A", "B", "C"});
        // Set before the window exists, so the window meets the out-of-range value while it is
        // being built.
        controller.setSelectedSerialPortIndex(5);
        ViewAreaScanPortal window(&controller);
        QCOMPARE(controller.getSelectedSerialPortIndex(), 0);
        auto *box = child<QComboBox>(&window, "comboBox_serial_port_names");
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentIndex(), 0);
        // After construction the box follows the model's index as well.
        controller.setSelectedSerialPortIndex(2);
        QCOMPARE(box->currentIndex(), 2);
    }

    // Model floats are shown in integer spin boxes as the truncated values the test expects: 12.7
    // shows as 12 and -3.9 as -3, not -4.
    void valuesShownAndWrittenBack()
    {
        ControllerAreaScanPortal controller;
        controller.setAbsolutePositionX(12.7f);
        controller.setResetZeroPositionY(-3.9f);
        ViewAreaScanPortal window(&controller);
        QCOMPARE(child<QSpinBox>(&window, "spinBox_absolute_position_x")->value(), 12);
        QCOMPARE(child<QSpinBox>(&window, "spinBox_reset_zero_position_y")->value(), -3);
        // A value from the model does not write itself back.
        QCOMPARE(controller.getAbsolutePositionX(), 12.7f);
        // The other direction: a value set in the box reaches the model, here as 40.0f.
        child<QSpinBox>(&window, "spinBox_absolute_position_y")->setValue(40);
        QCOMPARE(controller.getAbsolutePositionY(), 40.0f);
        child<QDoubleSpinBox>(&window, "doubleSpinBox_relative_distance_value")->setValue(2.5);
        QCOMPARE(controller.getRelativeDistance(), 2.5f);
    }

    // Typed as a user types: each keystroke reaches the model, whose value
    // comes back to the box, and the number must still arrive whole.
    void typedNumbersArriveWhole_data()
    {
        // The box's object name, the keystrokes typed into it, and the value the model must hold
        // afterwards; a double serves integer and fractional boxes alike.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::newRow("distance with a fraction") << "doubleSpinBox_relative_distance_value" << "12.5" << 12.5;
        // On the way the model receives the partial texts "0", "0." and "0.1"; the echo of each
        // must not cut the final 0.15 short.
        QTest::newRow("distance below one") << "doubleSpinBox_relative_distance_value" << "0.15" << 0.15;
        QTest::newRow("whole distance") << "doubleSpinBox_relative_distance_value" << "250" << 250.0;
        QTest::newRow("feed rate") << "spinBox_manual_movement_feedrate" << "1500" << 1500.0;
        // A leading "-" is a partial text that is not a number yet, and it must not be lost on the
        // way to -35.
        QTest::newRow("negative origin") << "spinBox_reset_zero_position_x" << "-35" << -35.0;
    }

    void typedNumbersArriveWhole()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(double, expected);
        ControllerAreaScanPortal controller;
        ViewAreaScanPortal window(&controller);
        // Found through the common base class, so one lookup serves QSpinBox and QDoubleSpinBox
        // rows; the QVERIFY ends the row if the name matches nothing.
        auto *edit = window.findChild<QAbstractSpinBox *>(box);
        QVERIFY(edit);
        // Selecting all first makes the typed text replace the box's start value instead of being
        // inserted into it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // The getter is chosen from the box name: a "double" prefix reads the relative distance,
        // "feedrate" reads the feed rate, anything else reads the origin's X, which matches the
        // five rows.
        const double got = box.startsWith("double") ? double(controller.getRelativeDistance())
                           : box.contains("feedrate")  ? double(controller.getManualMovementFeedRate())
                                                       : double(controller.getResetZeroPositionX());
        // A tolerance of 1e-4 absorbs float rounding in the model; on failure the message shows
        // the value that arrived and the box's text.
        QVERIFY2(std::abs(got - expected) < 1e-4, qPrintable(QString::number(got) + " from " + edit->text()));
    }

    // With no port open the position labels keep showing 0 although the model receives positions,
    // while the feed-rate label shows the model's 250.
    void positionsShowZeroWhileClosed()
    {
        ControllerAreaScanPortal controller;
        ViewAreaScanPortal window(&controller);
        controller.setMachinePosXY(QPointF(12, -3));
        controller.setWorkPosXY(QPointF(11.4, -4.2));
        QCOMPARE(child<QLabel>(&window, "label_machine_pos_x")->text(), QString("0"));
        QCOMPARE(child<QLabel>(&window, "label_work_pos_y")->text(), QString("0"));
        controller.setFeedRate(250);
        QCOMPARE(child<QLabel>(&window, "label_feed_rate")->text(), QString("250"));
    }

    void messagesArePlainText()
    {
        ScriptedUserDialogs dialogs;
        ControllerAreaScanPortal controller;
        ViewAreaScanPortal window(&controller);
        QCOMPARE(dialogs.calls.size(), 0); // the empty start value shows nothing
        Qt::TextFormat format = Qt::RichText;
        QString text;
        // The script takes the user's place: it records the message box's format and text and
        // answers Ok; format starts as RichText, so a dialog that never appeared would fail the
        // check below.
        dialogs.dialogScripts << [&](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            format = box->textFormat();
            text = box->text();
            return int(QMessageBox::Ok);
        };
        // The text holds HTML markup, which must appear literally and not as an image tag.
        controller.setFeedBackMessage("Alarm Message : ALARM:<img src=x>");
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(text, QString("Alarm Message : ALARM:<img src=x>"));
        // An empty message opens no dialog: the count stays at the one dialog shown above.
        controller.setFeedBackMessage(QString());
        QCOMPARE(dialogs.calls.size(), 1);
    }

    void closeQuestion_data()
    {
        QTest::addColumn<bool>("ownerClosing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QList<bool>>("switches");
        // When the owner itself is closing, no question is asked, so this row's NoButton answer is
        // never queued.
        QTest::newRow("owner closes: no question") << true << int(QMessageBox::NoButton) << true << QList<bool>{false};
        QTest::newRow("user says yes") << false << int(QMessageBox::Yes) << true << QList<bool>{false};
        // A refused close leaves the window open and switches automation back on, recorded as
        // {true}.
        QTest::newRow("user says no") << false << int(QMessageBox::No) << false << QList<bool>{true};
    }
    void closeQuestion()
    {
        QFETCH(bool, ownerClosing);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QList<bool>, switches);
        ScriptedUserDialogs dialogs;
        FakeOwner owner;
        owner.closing = ownerClosing;
        // The controller is given the fake owner; showViewASP creates the window and getView hands
        // it out.
        ControllerAreaScanPortal controller(&owner);
        controller.showViewASP();
        ViewAreaScanPortal *window = controller.getView();
        QVERIFY(window);
        QSignalSpy closedSpy(window, &ViewAreaScanPortal::viewClosed);
        // An answer is queued only where a question is expected; in the owner row the dialog count
        // must stay at zero.
        if (!ownerClosing)
            dialogs.buttons << QMessageBox::StandardButton(answer);
        controller.closeViewASP();
        QCOMPARE(closedSpy.count(), closed ? 1 : 0);
        // A closed window also clears the controller's pointer to it.
        QCOMPARE(controller.getView() == nullptr, closed);
        // One switch call per close attempt, in order, compared as a whole list.
        QCOMPARE(owner.switches, switches);
        QCOMPARE(dialogs.calls.size(), ownerClosing ? 0 : 1);
        if (!ownerClosing)
            QCOMPARE(dialogs.calls.first().title, QString("Close Module"));
    }

    // Drives a full connection to the emulator through the window: Connect, state display, a move
    // to X 25 through the spin box and button, then Disconnect.
    void connectFromTheWindow()
    {
        ScriptedUserDialogs dialogs;
        vxtest::PortalRig rig;
        QVERIFY(rig.create());
        rig.controller->showViewASP();
        ViewAreaScanPortal *window = rig.controller->getView();
        child<QAction>(window, "actionConnect")->trigger();
        // 30 s leaves room for the boot wait and the version question before the label turns to
        // "Yes".
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(window, "label_serial_port_connection")->text(), QString("Yes"), 30000);
        QTRY_COMPARE(window->getProgressBar()->format(), QString("      Status: Idle"));
        // While connected the port box is disabled, so the port cannot be changed under an open
        // link.
        QVERIFY(!child<QComboBox>(window, "comboBox_serial_port_names")->isEnabled());
        QVERIFY(child<QAction>(window, "actionUnlock")->isEnabled());
        child<QSpinBox>(window, "spinBox_absolute_position_x")->setValue(25);
        QTest::mouseClick(child<QPushButton>(window, "pushButton_move_to_position"), Qt::LeftButton);
        // Waits on the emulator's own position, compared exactly with 25.0, before checking that
        // the label follows.
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.machineX() == 25.0; }, 30000));
        QTRY_COMPARE(child<QLabel>(window, "label_machine_pos_x")->text(), QString("25"));
        child<QAction>(window, "actionDisconnect")->trigger();
        // Plain compares straight after the trigger: Disconnect resets the connection and position
        // labels at once, without a trip through the event loop.
        QCOMPARE(child<QLabel>(window, "label_serial_port_connection")->text(), QString("No"));
        QCOMPARE(child<QLabel>(window, "label_machine_pos_x")->text(), QString("0"));
    }

    // Homing can be stopped from the window: Grbl ignores the hold while it
    // homes, and the Stop's reset, Grbl's own way to abort homing (ALARM:6;
    // nothing was referenced yet), follows at once.
    void stopEndsHomingFromTheWindow()
    {
        // Scripted dialogs are in place, so no message shown during the run can wait for a user.
        ScriptedUserDialogs dialogs;
        vxtest::PortalRig rig;
        QVERIFY(rig.connectUnhomed(3600000));
        rig.controller->showViewASP();
        ViewAreaScanPortal *window = rig.controller->getView();
        rig.controller->home();
        // Stop is pressed only once the emulator itself reports Home, so it reaches a homing under
        // way.
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.state() == "Home"; }, 30000));
        QAction *stop = child<QAction>(window, "actionStop");
        // QTRY because the window learns the Home state from Grbl's status reports, which come in
        // later.
        QTRY_VERIFY(stop->isEnabled());
        stop->trigger();
        // 0x18 is Grbl's soft-reset character; exactly one must reach the emulator.
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.countOf('\x18') == 1; }, 30000));
        // Exactly one alarm is raised, and it is number 6.
        QCOMPARE(rig.emulator.alarmsRaised(), QList<int>{6});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->getIsStopping(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(window->getProgressBar()->format(), QString("      Status: Alarm"), 30000);
        // Stop ends homing but keeps the link: the port is still open.
        QVERIFY(rig.controller->getIsSerialPortOpen());
    }

    // While a file runs Grbl reports Idle in a dwell: the window then offers
    // only Hold and Stop; everything else comes back when the run has ended.
    void runOffersOnlyHoldAndStop()
    {
        // Holds the G-code file for the length of the test and removes it at the end.
        QTemporaryDir dir;
        ScriptedUserDialogs dialogs;
        vxtest::PortalRig rig;
        // The dwell lasts until the test steps it, however slow the computer.
        rig.emulator.setSteppedMotion(true);
        QVERIFY(rig.connect());
        rig.controller->showViewASP();
        ViewAreaScanPortal *window = rig.controller->getView();
        // These must be disabled during the run and enabled again after it, except Soft Reset,
        // which is hidden and so stays disabled.
        const QList<QAction *> manualActions = {child<QAction>(window, "actionHome"),
                                                child<QAction>(window, "actionReset_Zero"),
                                                child<QAction>(window, "actionUnlock"),
                                                child<QAction>(window, "actionSoft_Reset"),
                                                child<QAction>(window, "actionDisconnect")};
        const QList<QPushButton *> manualButtons = {
            child<QPushButton>(window, "pushButton_move_to_position"),
            child<QPushButton>(window, "pushButton_move_left"), child<QPushButton>(window, "pushButton_move_top"),
            child<QPushButton>(window, "pushButton_move_right"), child<QPushButton>(window, "pushButton_move_bottom"),
            child<QPushButton>(window, "pushButton_reset_zero_to_given_pos")};
        // The dwell G4 P0.6 between two moves is where Grbl reports Idle although the file has not
        // ended.
        rig.controller->setSelectedGCodeFileNameNPath(
            vxtest::writeFile(dir, "dwell.gcode", "G1X1\nG4P0.6\nG1X2\n"));
        // The action named Run or Resume starts the selected file.
        child<QAction>(window, "actionResume")->trigger();
        // Waits until the dwell line has reached the emulator, so the Idle shown next is the one
        // inside the run.
        QVERIFY(rig.emulator.waitFor([&] { return rig.emulator.lines().contains("G4P0.6"); }, 30000));
        // The display reads Idle, yet the sender still runs, so the window must not take Grbl's
        // Idle as the end of the run.
        QTRY_COMPARE(window->getProgressBar()->format(), QString("      Status: Idle"));
        QVERIFY(rig.controller->isSenderRunning());
        for (QAction *action : manualActions)
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        for (QPushButton *button : manualButtons)
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(child<QAction>(window, "actionHold")->isEnabled());
        QVERIFY(child<QAction>(window, "actionStop")->isEnabled());
        // Run or Resume is disabled as well while the file runs.
        QVERIFY(!child<QAction>(window, "actionResume")->isEnabled());
        // Moves the stepped emulator on so the dwell and the last move can finish; waitForSender
        // then waits for the sender to end.
        rig.emulator.stepMotion(600);
        QVERIFY(rig.controller->waitForSender(30000));
        // QTRY because controls are enabled again only once the window has learned that the run
        // ended.
        QTRY_VERIFY(child<QAction>(window, "actionHome")->isEnabled());
        for (QAction *action : manualActions)
            QVERIFY2(action->isEnabled() || action->objectName() == "actionSoft_Reset",
                     qPrintable(action->objectName()));
        for (QPushButton *button : manualButtons)
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        // The whole run, with its refusals of nothing, opened no dialog.
        QCOMPARE(dialogs.calls.size(), 0);
    }

    // A port where nothing answers: the boot wait and the version question
    // take their time off the window's thread, which keeps working and shows
    // the attempt; Disconnect ends it at once. For Disconnect the test holds
    // the attempt (the silent device never greets, and the boot wait outlasts
    // the test); running out takes the program's own limit (5 s) after the
    // boot wait, far longer than the window's thread needs for its next timer.
    void connectingKeepsTheWindowResponsive_data()
    {
        // Whether the test presses Disconnect, and the boot wait set on the controller before
        // connecting.
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("bootWaitMs");
        // A short boot wait, after which the silent device lets the attempt run into the program's
        // own limit.
        QTest::newRow("attempt runs out") << false << 400;
        // A boot wait far longer than the test, so the attempt is surely still under way when
        // Disconnect is pressed.
        QTest::newRow("disconnect ends it") << true << 600000;
    }
    void connectingKeepsTheWindowResponsive()
    {
        QFETCH(bool, cancel);
        QFETCH(int, bootWaitMs);
        ScriptedUserDialogs dialogs;
        vxtest::PortalRig rig;
        // The silent emulator never greets and never answers the version question.
        rig.emulator.setSilent(true);
        QVERIFY(rig.create());
        // Set before Connect is triggered, so this attempt uses it.
        rig.controller->setBootWaitMs(bootWaitMs);
        rig.controller->showViewASP();
        ViewAreaScanPortal *window = rig.controller->getView();
        auto *connected = child<QLabel>(window, "label_serial_port_connection");
        child<QAction>(window, "actionConnect")->trigger();
        // Back from the click while the device is still being asked.
        QVERIFY(rig.controller->getIsConnecting());
        // While connecting, the label and the bar both say "Connecting...", Connect and the port
        // box are disabled, and Disconnect stays enabled to end the attempt.
        QCOMPARE(connected->text(), QString("Connecting..."));
        QCOMPARE(window->getProgressBar()->format(), QString("      Status: Connecting..."));
        QVERIFY(!child<QAction>(window, "actionConnect")->isEnabled());
        QVERIFY(!child<QComboBox>(window, "comboBox_serial_port_names")->isEnabled());
        QVERIFY(child<QAction>(window, "actionDisconnect")->isEnabled());
        // The window's thread goes on meanwhile: a timer set now fires while
        // the attempt is still under way (its end comes to this thread later).
        bool ticked = false;
        bool connectingAtTick = false;
        QString shownAtTick;
        // A zero-delay single shot with the window as context runs on the window's thread at the
        // next pass of its event loop and records what the window shows at that moment.
        QTimer::singleShot(0, window, [&] {
            ticked = true;
            connectingAtTick = rig.controller->getIsConnecting();
            shownAtTick = connected->text();
        });
        // QTRY spins the event loop, which lets the timer fire; the 30 s limit only bounds a hung
        // loop.
        QTRY_VERIFY_WITH_TIMEOUT(ticked, 30000);
        QVERIFY(connectingAtTick);
        QCOMPARE(shownAtTick, QString("Connecting..."));
        if (cancel) {
            QVERIFY(rig.controller->getIsConnecting());
            child<QAction>(window, "actionDisconnect")->trigger();
            // Disconnect ends the attempt at once: the controller no longer reports connecting
            // when the trigger returns.
            QVERIFY(!rig.controller->getIsConnecting());
        }
        // Both rows end in the same place: label "No", status Unknown, Connect enabled again, and
        // no serial object left.
        QTRY_COMPARE_WITH_TIMEOUT(connected->text(), QString("No"), 30000);
        QCOMPARE(window->getProgressBar()->format(), QString("      Status: Unknown"));
        QVERIFY(child<QAction>(window, "actionConnect")->isEnabled());
        QVERIFY(!rig.controller->getSerial());
        if (!cancel)
            QTRY_COMPARE(dialogs.calls.size(), 1); // "did not answer as Grbl"
        // The attempt has ended (a cancel waits for it): its answer, stale
        // after a cancel, is delivered by now.
        QVERIFY(vxtest::runUntilIdle());
        // After the event loop has gone idle the cancelled row still shows no dialog, so the stale
        // answer was dropped.
        QCOMPARE(dialogs.calls.size(), cancel ? 0 : 1);
        QVERIFY(!rig.controller->getIsSerialPortOpen());
    }

    // A stored state of this version that Qt cannot read (a dock area
    // numbered beyond the four there are), or a geometry no window opens
    // visibly on, is dropped with one warning; the window opens as built.
    void damagedStoredLayoutIsDropped_data()
    {
        QTest::addColumn<QString>("unshowable"); // the geometry's damage; none: the state's
        QTest::newRow("state: dock area beyond the areas") << QString();
        // One row for each kind of unshowable geometry the helper offers, named after that kind.
        for (const QString &kind : vxtest::unshowableGeometryKinds())
            QTest::addRow("geometry %s", qPrintable(kind)) << kind;
    }
    void damagedStoredLayoutIsDropped()
    {
        QFETCH(QString, unshowable);
        // An empty kind means the row damages the stored window state; any kind damages the stored
        // geometry.
        const QString key = unshowable.isEmpty() ? "lastViewLayoutWindowState" : "lastViewLayoutGeometry";
        // Clears this application's settings, so the window built next starts from no stored
        // layout at all.
        QSettings(vx::kOrganisation, "Velorix-AIS").clear();
        QByteArray state;
        QByteArray geometry;
        QRect built;
        {
            ControllerAreaScanPortal controller;
            ViewAreaScanPortal window(&controller);
            state = window.saveState();
            geometry = window.saveGeometry();
            built = window.geometry();
        }
        {
            QSettings settings(vx::kOrganisation, "Velorix-AIS");
            // The current version is stored with the layout, so the window treats the layout as
            // its own version's and reads it.
            settings.setValue("lastSavedAppVersion", ApplicationIdentity::getVersion());
            settings.setValue(key, unshowable.isEmpty()
                                       ? vxtest::withDockAreaBeyondTheAreas(state)
                                       : vxtest::unshowableGeometry(
                                             unshowable, geometry, QGuiApplication::primaryScreen()->virtualGeometry()));
        }
        // The test fails unless exactly this warning is emitted, and the warning does not show in
        // the log.
        QTest::ignoreMessage(QtWarningMsg, vxtest::droppedLayoutWarning(key));
        ControllerAreaScanPortal controller;
        ViewAreaScanPortal window(&controller);
        // The dropped value is also removed from the settings, so it is not read again on the next
        // start.
        QVERIFY(!QSettings(vx::kOrganisation, "Velorix-AIS").contains(key));
        QVERIFY(window.findChild<QToolBar *>("toolBarActions"));
        // Geometry rows also check that the window opens at its built geometry.
        if (!unshowable.isEmpty())
            QCOMPARE(window.geometry(), built);
    }
    // Run with a file that Grbl would read as commands: the window says
    // which line and which character, in the user's language.
    void refusedFileIsNamedInTheWindow_data()
    {
        QTest::addColumn<QString>("language");
        // Each expected text has %1 for the file's path, filled in by the test.
        QTest::addColumn<QString>("text"); // %1: the path
        QTest::newRow("English") << "en"
                                 << "Line 12 of the G-code file \"%1\" holds \"Ä\", which Grbl would take as a "
                                    "command.\nNo run was started.";
        QTest::newRow("German") << "de"
                                << "Zeile 12 der G-Code-Datei \"%1\" enthält das Zeichen \"Ä\", das Grbl als Befehl "
                                   "ausführen würde.\nEs wurde kein Lauf gestartet.";
    }
    void refusedFileIsNamedInTheWindow()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // Sets the window's language for the rest of this test function.
        vxtest::WindowLanguage texts(language);
        QTemporaryDir dir;
        QByteArray content;
        for (int i = 1; i <= 11; ++i)
            content += "G1 X" + QByteArray::number(i) + " (Schritt " + QByteArray::number(i) + ")\n";
        content += "G1 X12 (Ä) Ä\n";
        // The file name itself holds non-ASCII letters, and it must come through %1 unchanged.
        const QString path = vxtest::writeFile(dir, "Außenkontur.gcode", content);
        ScriptedUserDialogs dialogs;
        vxtest::PortalRig rig;
        QVERIFY(rig.connect());
        rig.controller->showViewASP();
        ViewAreaScanPortal *window = rig.controller->getView();
        rig.controller->setSelectedGCodeFileNameNPath(path);
        QString shown;
        // Records the text of the one message box and answers Ok in the user's place.
        dialogs.dialogScripts << [&](QDialog *dialog) {
            shown = qobject_cast<QMessageBox *>(dialog)->text();
            return int(QMessageBox::Ok);
        };
        child<QAction>(window, "actionResume")->trigger();
        // One dialog, with the expected text for the path, and no run active afterwards.
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(shown, text.arg(path));
        QVERIFY(!rig.controller->getIsRunActive());
    }
};

VX_REGISTER_TEST(TestPortalView)
#include "tst_portalview.moc"
