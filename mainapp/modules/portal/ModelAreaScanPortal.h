#pragma once
// State of the gantry connection: the port and the port lists, the wanted
// and the actual connection state, what Grbl last reported, the flags of a
// G-code run and of a stop, and the values the user enters for manual
// motion and zeroing, each a reactive property with its own lock (getters
// and setters may be called from any thread; setters publish on the caller's
// thread). Declares the signals through which background tasks hand parsed
// values to the GUI thread. Keeps ten values in
// QSettings("BRELTAQ", "ModelAreaScanPortal"), group "AreaScanPortalSettings",
// loaded at construction and saved at destruction. Knows no port I/O.

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "rx/Rx.h"

class QSettings;
namespace serial {
class Serial;
}

using SerialPortPtr = std::shared_ptr<serial::Serial>;

#define VX_PORTAL_PROPERTY(Type, Name)                                                                                 \
public:                                                                                                                \
    Type get##Name() const { return m_##Name.getValue(); }                                                            \
    void set##Name(const Type &value) { m_##Name.onNext(value); }                                                     \
    rx::Observable<Type> getObservable##Name() const { return m_##Name.observable(); }                                \
                                                                                                                       \
private:                                                                                                               \
    rx::BehaviorSubject<Type> m_##Name

class ModelAreaScanPortal : public QObject {
    Q_OBJECT
public:
    // Exchanges started on the GUI thread end after this long without an answer.
    static constexpr int kDefaultExchangeTimeoutMs = 5000;

    explicit ModelAreaScanPortal(QObject *parent = nullptr);
    ~ModelAreaScanPortal() override;

    // The Grbl state names; a name's position is its status index (0 "Unknown" ... 10 "Jog").
    QStringList getStatusNameList() const { return m_statusNames; }

    // Emits the text of an alarm line through on_setFeedBackMessage.
    void setAlarmFeedBackMessage(const QByteArray &line);
    // "Alarm Message : " and the text of alarms 1 to 10 (translated), else the line itself.
    static QString alarmText(const QByteArray &line);

    // What Grbl 1.1 means by "error:code" (translated); for codes it does not define, a text saying Grbl gives none.
    static QString errorText(int code);

    // settings: opened and inside the group "AreaScanPortalSettings".
    void loadSettings(QSettings &settings);
    void saveSettings(QSettings &settings) const;

signals:
    void on_setStatusIndex(int status_index);
    void on_setMachinePosXY(QPointF machine_position_xy);
    void on_setWorkPosXY(QPointF work_position_xy);
    void on_setFeedRate(int feed_rate);
    void on_setFeedBackMessage(QString feed_back_message);
    void on_setStartSerialPortConnection(bool start_serial_port_connection);
    void on_setIsProcessEnded(bool is_process_ended);

private:
    QStringList m_statusNames;

    VX_PORTAL_PROPERTY(std::uint32_t, BaudRate){115200};
    VX_PORTAL_PROPERTY(SerialPortPtr, Serial){nullptr};
    VX_PORTAL_PROPERTY(QStringList, SerialPortNameList);
    VX_PORTAL_PROPERTY(QStringList, SerialPortDescriptionList);
    VX_PORTAL_PROPERTY(int, SelectedSerialPortIndex){0};
    VX_PORTAL_PROPERTY(bool, IsSerialPortOpen){false};
    VX_PORTAL_PROPERTY(int, StatusIndex){0};
    VX_PORTAL_PROPERTY(QPointF, MachinePosXY);
    VX_PORTAL_PROPERTY(QPointF, WorkPosXY);
    VX_PORTAL_PROPERTY(int, FeedRate){0};
    VX_PORTAL_PROPERTY(QString, FeedBackMessage);
    VX_PORTAL_PROPERTY(QString, SelectedGCodeFileNameNPath);
    VX_PORTAL_PROPERTY(QString, LastGcodeFileLoadPath);
    VX_PORTAL_PROPERTY(bool, StartSerialPortConnection){false};
    VX_PORTAL_PROPERTY(bool, IsStopping){false};
    VX_PORTAL_PROPERTY(bool, IsFileRunning){false};
    VX_PORTAL_PROPERTY(bool, IsProcessEnded){false};
    VX_PORTAL_PROPERTY(float, AbsolutePositionX){0.0f};
    VX_PORTAL_PROPERTY(float, AbsolutePositionY){0.0f};
    VX_PORTAL_PROPERTY(int, ManualMovementFeedRate){3000};
    VX_PORTAL_PROPERTY(float, RelativeDistance){0.0f};
    VX_PORTAL_PROPERTY(float, ResetZeroPositionX){0.0f};
    VX_PORTAL_PROPERTY(float, ResetZeroPositionY){0.0f};
    // The port is remembered by its name: indexes change when devices come and go.
    VX_PORTAL_PROPERTY(QString, SelectedSerialPortName);
    // Bound on exchanges started on the GUI thread, in milliseconds.
    VX_PORTAL_PROPERTY(int, ExchangeTimeoutMs){kDefaultExchangeTimeoutMs};
    // The link's lifecycle state (LinkLifecycle::State), published by the
    // controller, its only writer, on the GUI thread for the windows.
    // IsConnecting and IsStopping show parts of it.
    VX_PORTAL_PROPERTY(int, LinkState){0};
    // A port is open and the device on it is being asked whether it is Grbl.
    VX_PORTAL_PROPERTY(bool, IsConnecting){false};
};

#undef VX_PORTAL_PROPERTY
