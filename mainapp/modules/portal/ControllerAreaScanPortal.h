#pragma once
// The gantry ("Area Scan Portal") controller: owns its model, the Grbl link
// and the link's one lifecycle state (LinkLifecycle), lists the serial ports,
// connects and disconnects, runs the status poll and G-code file runs as Qt
// Concurrent tasks on the global pool, sends the machine commands and opens
// and closes the gantry window. Every command asks the lifecycle at its start
// and again after every wait; only this class changes it, on the GUI thread,
// and only it opens and closes the port, never while a task reads it.
// Motion is sent only after the device on the port answered as Grbl; that
// check runs on the pool while the window stays responsive. Windows read
// the model only through its getters and observables and change it through
// its slots. Reaches the user only through UserDialogs.

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "modules/portal/GrblMachineState.h"
#include "modules/portal/LinkLifecycle.h"
#include "modules/portal/ModelAreaScanPortal.h"
#include "rx/Rx.h"

class GrblLink;
class PortalWindowOwner;
class ViewAreaScanPortal;

class ControllerAreaScanPortal : public QObject {
    Q_OBJECT
public:
    struct PortInfo {
        QString name;        // what to open, e.g. /dev/ttyACM0
        QString description; // what the system calls the device
    };
    // The serial ports the system lists; tests put their emulator's port
    // here. An empty function restores the serial library's listing.
    using PortLister = std::function<QList<PortInfo>()>;
    static void setPortLister(PortLister lister);

    explicit ControllerAreaScanPortal(PortalWindowOwner *owner = nullptr, QObject *parent = nullptr);
    ~ControllerAreaScanPortal() override;

    rx::Observable<QStringList> getObservableSerialPortDescriptionList() const;
    rx::Observable<int> getObservableSelectedSerialPortIndex() const;
    rx::Observable<bool> getObservableIsSerialPortOpen() const;
    rx::Observable<int> getObservableStatusIndex() const;
    rx::Observable<QPointF> getObservableMachinePosXY() const;
    rx::Observable<QPointF> getObservableWorkPosXY() const;
    rx::Observable<int> getObservableFeedRate() const;
    rx::Observable<QString> getObservableFeedBackMessage() const;
    rx::Observable<QString> getObservableSelectedGCodeFileNameNPath() const;
    rx::Observable<int> getObservableManualMovementFeedRate() const;
    rx::Observable<float> getObservableAbsolutePositionX() const;
    rx::Observable<float> getObservableAbsolutePositionY() const;
    rx::Observable<float> getObservableRelativeDistance() const;
    rx::Observable<float> getObservableResetZeroPositionX() const;
    rx::Observable<float> getObservableResetZeroPositionY() const;
    // True from the opening of the port until the device answered as Grbl (or failed to).
    bool getIsConnecting() const;

    // How a port's description is listed: the gantry's board under the gantry's name.
    static QString portDescription(QString description)
    {
        return description.replace("Arduino Uno", "Area Scan Portal");
    }
    // True once the device on the open port answered as Grbl.
    bool getIsDeviceIdentified() const;
    // Milliseconds the connection waits for the board's welcome line after opening.
    void setBootWaitMs(int ms) { m_bootWaitMs = ms; }
    void setExchangeTimeoutMs(int ms);
    int getExchangeTimeoutMs() const;
    // A G-code run ends when the machine rests this long without answering its line.
    void setAnswerWatchdogMs(int ms) { m_answerWatchdogMs = ms; }
    // True once the machine came to Idle from homing; an alarm, a connection
    // or an unlock without homing leaves its position unreferenced.
    bool getIsMachineReferenced() const;
    // Whether a G-code run is under way on the pool.
    bool isSenderRunning() const;
    // The link's lifecycle state (GUI thread); the windows follow its observable.
    LinkLifecycle::State getLinkState() const { return m_life.state(); }
    rx::Observable<int> getObservableLinkState() const;
    // From the start of a G-code run until the GUI thread learnt of its end,
    // held or not; meanwhile only hold, resume and stop reach the machine.
    bool getIsRunActive() const { return m_life.isRunActive(); }
    // What Grbl last reported, as the stop table reads it (grbl::machineStateRow):
    // Home while homing has not answered, Silent when nothing was heard within
    // the exchange limit, Unknown while not connected.
    grbl::MachineState getMachineState() const;
    // The state whose commands a window showing statusIndex offers: the one
    // Grbl reported when it has that index (several share 0), else the index's own.
    grbl::MachineState getMachineStateShown(int statusIndex) const;
    // How the last G-code run ended; None while one runs (or none ran).
    enum class RunEnding { None, Finished, Stopped, Error, Alarm, Watchdog, PortLost, Disconnected };
    RunEnding getLastRunEnding() const { return m_lastRunEnding.load(); }
    // What a run ending is, for the user ("the gantry was stopped").
    static QString runEndingText(RunEnding ending);
    // Stops asked for since the controller was made: whoever waits on the
    // machine sees a Stop that came and went.
    int getStopCount() const { return m_stopCount; }
    // The bounds of ending the machine's work: a Stop ends within stopLimitMs
    // (its reset waits for rest; silence ends it after the exchange limit),
    // a Disconnect, a window's close and the program's end within disconnectLimitMs.
    int stopLimitMs() const;
    int disconnectLimitMs() const;
    // Waits (at most timeoutMs) for a G-code run to end; true when none runs.
    bool waitForSender(int timeoutMs);
    // Called on a task's thread at named steps ("stop: before reset",
    // "disconnect: before sleep", "run: ended" before the GUI thread learns of
    // the run's end), so that a test can hold the task there.
    // Empty in the program.
    using StepObserver = std::function<void(const char *step)>;
    void setStepObserver(StepObserver observer) { m_stepObserver = std::move(observer); }

public slots:
    void setSerial(const SerialPortPtr &serial);
    void setBaudRate(std::uint32_t baudRate);
    void setSerialPortNameList(const QStringList &names);
    void setSerialPortDescriptionList(const QStringList &descriptions);
    void setSelectedSerialPortIndex(int index);
    void setIsSerialPortOpen(bool open);
    void setStatusIndex(int index);
    void setMachinePosXY(QPointF position);
    void setWorkPosXY(QPointF position);
    void setFeedRate(int feedRate);
    void setFeedBackMessage(QString message);
    void setSelectedGCodeFileNameNPath(const QString &path);
    void setLastGcodeFileLoadPath(const QString &path);
    void setStartSerialPortConnection(bool start);
    void setIsStopping(bool stopping);
    void setIsFileRunning(bool running);
    void setIsProcessEnded(bool ended);
    void setManualMovementFeedRate(int feedRate);
    void setAbsolutePositionX(float x);
    void setAbsolutePositionY(float y);
    void setRelativeDistance(float distance);
    void setResetZeroPositionX(float x);
    void setResetZeroPositionY(float y);

    SerialPortPtr getSerial() const;
    std::uint32_t getBaudRate() const;
    QStringList getSerialPortNameList() const;
    int getSelectedSerialPortIndex() const;
    bool getIsSerialPortOpen() const;
    int getStatusIndex() const;
    QString getSelectedGCodeFileNameNPath() const;
    QString getLastGcodeFileLoadPath() const;
    bool getStartSerialPortConnection() const;
    bool getIsStopping() const;
    bool getIsFileRunning() const;
    bool getIsProcessEnded() const;
    int getManualMovementFeedRate() const;
    float getAbsolutePositionX() const;
    float getAbsolutePositionY() const;
    float getRelativeDistance() const;
    float getResetZeroPositionX() const;
    float getResetZeroPositionY() const;

    bool startConnection();
    void stopConnection();
    void resetDetails();
    bool startSerialConnection();
    bool stopSerialConnection();
    bool startThread();
    bool stopThread();
    void runGCodeSender();
    void runInSeperateThread();
    void home();
    void hold();
    void runOrResume();
    void stop();
    void softReset();
    void resetZeroToCurrentPosition();
    void resetZeroToGivenPosition();
    void unlock();
    void flush();
    void flushAndSetToAlarm();
    void goToAbsolutePosition();
    void moveToRelativeCordinates(int direction);
    bool selectGCodeFile();
    PortalWindowOwner *getControllerArucoMarkerIS() const;
    void showViewASP();
    void closeViewASP();
    bool closeViewRequest();
    void handleViewClosed();

public:
    void resume();
    // Sends one command and waits for its answer (on the GUI thread while the
    // windows go on, bounded by the gantry's silence); true when answered. A
    // command holding a byte Grbl acts on at once is not sent, and said so.
    bool sendCommand(const QByteArray &command, bool appendNewline);
    ViewAreaScanPortal *getView() const { return m_window; }

private:
    using State = LinkLifecycle::State;
    using Command = LinkLifecycle::Command;
    using Ticket = LinkLifecycle::Ticket;
    // What a manual command's task reports back to the GUI thread.
    struct ManualOutcome;

    void listSerialPorts();
    void pollMachineStatus();
    // The run of one file, the one its request checked.
    void runGCodeSender(const QString &path);
    void sendGCodeFile(const QString &path);
    void connectModelSignals();
    void disconnectModelSignals();

    // The lifecycle's changes, each published to the model for the windows;
    // a change and a write to the port never interleave.
    Ticket enterState(State state);
    void publishState();
    // Asks the lifecycle whether `command` may act now, waiting while it
    // says Wait (and asking again after each change). A refusal is logged,
    // and said to the user where the lifecycle says so.
    bool admit(Command command);
    // Tells every task under way to end (Stop, Disconnect).
    void cancelUnderWay();
    // Runs work() on the pool as the manual command `command` (state
    // ManualLine) and waits for it while the window goes on; false when it
    // was refused or did not complete. The task ends the state itself.
    bool runManual(Command command, const std::function<void(ManualOutcome &)> &work);
    // Manual command lines, one exchange after the other, on the task's
    // thread; a `closing` line is written (unanswered) when they were not
    // all answered, before anything waiting for them goes on.
    void exchangeLines(const QList<QByteArray> &lines, bool appendNewline, const QByteArray &closing,
                       ManualOutcome &outcome);
    void reportManualOutcome(const ManualOutcome &outcome);
    void handleExchangeTimeout(const QByteArray &command);
    // Why the selected file cannot be run (translated), or empty when it can
    // (or *cancel was set). Safe on any thread.
    static QString whyFileCannotRun(const QString &path, const std::atomic<bool> *cancel);
    // The Stop asked for by a task (a run that must end): on the GUI thread.
    void requestStopFromTask();
    // The Stop of `ticket` has ended (ending: a GrblLink::StopEnding).
    void finishStop(Ticket ticket, int ending);
    // The command of `ticket` has ended (its task, or its request was refused).
    void finishCommand(Ticket ticket);
    // Disconnecting: every task ends, the machine is held, put to sleep and
    // reset, then (on the GUI thread) the port closes.
    // farewell false: the machine is not touched (a silent Grbl, or one
    // that did not come to rest): only the port closes.
    void beginDisconnect(bool farewell = true);
    // The Stop's or the Disconnect's bound was reached without Grbl reset:
    // the text the user reads.
    QString unknownStateText(int stopEnding, bool disconnecting) const;
    // The run's end, as the sender saw it (on its thread).
    void noteRunEnding(RunEnding ending);
    void finishDisconnect(Ticket ticket);
    // Closes the port; only once no task reads it.
    bool closePort();
    // The device on the port opened for `ticket` answered as Grbl, as a
    // suspended Grbl (in suspendedIn), or not (identity: a GrblLink::Identity).
    void finishSerialConnection(Ticket ticket, int identity, grbl::MachineState suspendedIn,
                                const QString &portName);
    // What a Grbl found suspended at connecting needs (translated).
    static QString suspendedStateText(grbl::MachineState state);
    void handlePortLost();
    // A Grbl locked by a limit alarm is reset first, so that the next line is
    // read (on a task's thread). Returns the alarm the reset raised (0: none);
    // with quiet set its text is left to the caller.
    int resetWhenLocked(bool quiet);
    // Tells the step observer (tests) that a task reached `step`.
    void note(const char *step) const
    {
        if (m_stepObserver)
            m_stepObserver(step);
    }
    // Waits on the GUI thread until done() or timeoutMs (-1: no limit) while
    // the windows keep painting and timers run. Of the user's input only
    // what is marked to be taken at once (Stop, Hold, Run or Resume,
    // Disconnect) is taken;
    // the rest is refused with a word in the window's status bar
    // (UserInputGate). True when done() held.
    bool waitResponsively(const std::function<bool()> &done, int timeoutMs);

    ModelAreaScanPortal *m_model;
    ViewAreaScanPortal *m_window = nullptr;
    PortalWindowOwner *m_owner;
    LinkLifecycle m_life;
    std::unique_ptr<GrblLink> m_link;
    int m_pollIntervalMs = 25;
    std::atomic<bool> m_runFlag{false};
    QFuture<void> m_pollTask;
    int m_missedReplies = 0;
    // The tasks, each holding the port while it reads; the port closes once all have ended.
    QFuture<void> m_senderTask;
    QFuture<void> m_manualTask;
    QFuture<void> m_identifyTask;
    QFuture<void> m_stopTask;
    QFuture<void> m_farewellTask;
    QFuture<QString> m_checkTask;
    // Set when the lifecycle leaves what a task works for (a Stop, a Disconnect): it ends.
    std::atomic<bool> m_runCancel{false};
    std::atomic<bool> m_manualCancel{false};
    std::atomic<bool> m_checkCancel{false};
    std::atomic<bool> m_identifyCancel{false};
    int m_answerWatchdogMs = 3000;
    std::atomic<RunEnding> m_lastRunEnding{RunEnding::None};
    int m_stopCount = 0;
    bool m_signalsConnected = false;
    int m_bootWaitMs = 2000;
    StepObserver m_stepObserver;
    std::vector<rx::Subscription> m_subscriptions;
};
