#pragma once
// The gantry ("Area Scan Portal") controller: owns its model and the Grbl
// link, lists the serial ports, connects and disconnects, runs the status
// poll and G-code file runs as Qt Concurrent tasks on the global pool,
// sends the machine commands and opens and closes the gantry window. Motion
// is sent only after the device on the port answered as Grbl; that check
// runs on the pool while the window stays responsive. Windows read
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
    rx::Observable<bool> getObservableIsConnecting() const;
    bool getIsConnecting() const;

    // How a port's description is listed: the gantry's board under the gantry's name.
    static QString portDescription(QString description)
    {
        return description.replace("Arduino Uno", "Area Scan Portal");
    }
    // True once the device on the open port answered as Grbl.
    bool getIsDeviceIdentified() const { return m_identified.load(); }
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
    // From the start of a G-code run until the GUI thread learnt of its end;
    // meanwhile only hold, resume and stop reach the machine.
    rx::Observable<bool> getObservableIsRunActive() const;
    bool getIsRunActive() const;
    // Waits (at most timeoutMs) for a G-code run to end; true when none runs.
    bool waitForSender(int timeoutMs);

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
    // The windows' view of a run; the run itself keeps it (see getIsRunActive).
    void setIsRunActive(bool active);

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
    void listSerialPorts();
    void pollMachineStatus();
    // The run of one file, the one its request checked.
    void runGCodeSender(const QString &path);
    void sendGCodeFile(const QString &path);
    void connectModelSignals();
    void disconnectModelSignals();
    // Motion and zeroing only go to a device that answered as Grbl.
    bool canMove(const char *what) const;
    void handleExchangeTimeout(const QByteArray &command);
    // What a command that waits before it acts saw at its entry. After
    // every wait it acts only when nothing came meanwhile that would have
    // refused it: a stop, a disconnect or another connection, a run.
    struct Entry {
        int connection = 0;
        int stops = 0;
        int runs = 0;
    };
    Entry enter() const;
    // Whether a command that entered at `entry` may act now; logs why not.
    // Manual commands (not `run`) also give way to a run requested or under way.
    bool mayStillAct(const Entry &entry, const char *what, bool run = false) const;
    // Sends manual command lines one exchange after the other (see
    // sendCommand), once the lines still under way are answered and while
    // mayStillAct(entry); false when one was not answered in time, was not
    // sent, or the port or a stop ended it. A `closing` line is written
    // (unanswered) when the lines were not all answered, before anything
    // waiting for them goes on.
    bool sendManualLines(const QList<QByteArray> &lines, bool appendNewline, const Entry &entry,
                         const QByteArray &closing = QByteArray());
    // Waits until manual lines still under way have been answered, so that
    // nothing else reaches the machine between them.
    void awaitManualLines();
    // Why the selected file cannot be run (translated), or empty when it can
    // (or *cancel was set). Safe on any thread.
    static QString whyFileCannotRun(const QString &path, const std::atomic<bool> *cancel);
    // Ends a run under way as stop does and waits until it has ended.
    void endRunForReconnect();
    void handlePortLost();
    // The end of an identification started by startSerialConnection (GUI thread).
    void finishSerialConnection(int attempt, bool grbl, const QString &portName);
    // Ends an identification under way and waits for its task.
    void cancelConnecting();
    // A Grbl locked by a limit alarm is reset first, so that the next line is
    // read. Returns the alarm the reset raised (0: none); with quiet set its
    // text is left to the caller.
    int resetWhenLocked(bool quiet);
    // Manual commands never reach a running program, nor one requested.
    bool refusedDuringRun(const char *what) const;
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
    std::unique_ptr<GrblLink> m_link;
    int m_pollIntervalMs = 25;
    std::atomic<bool> m_runFlag{false};
    QFuture<void> m_pollTask;
    int m_missedReplies = 0;
    QFuture<void> m_senderTask;
    QFuture<void> m_manualTask;
    std::atomic<bool> m_manualCancel{false};
    std::atomic<bool> m_identified{false};
    QFuture<void> m_identifyTask;
    std::atomic<bool> m_identifyCancel{false};
    int m_connectAttempt = 0;
    int m_answerWatchdogMs = 3000;
    int m_runNumber = 0;

    // Set by stop, cleared when a run starts: ends the run even when the
    // stop itself is completed or cancelled by a status report meanwhile.
    std::atomic<bool> m_runCancelled{false};
    // Counts the stops asked for (also by a run ending itself on the pool).
    std::atomic<int> m_stopRequests{0};
    // Changes at every connect and disconnect.
    int m_connection = 0;
    bool m_disconnecting = false;
    // One file, one sender: from a run's request (while it waits for manual
    // lines and its file's check) until its sender started or it was refused.
    bool m_runRequested = false;
    int m_runsStarted = 0;
    std::atomic<bool> m_checkCancel{false};
    bool m_signalsConnected = false;
    int m_bootWaitMs = 2000;
    std::vector<rx::Subscription> m_subscriptions;
};
