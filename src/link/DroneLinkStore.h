#pragma once

#include "app/Clock.h"
#include "link/LinkSession.h"
#include "link/LinkSocket.h"
#include "link/Telemetry.h"
#include "link/VehicleCommands.h"
#include "link/VehicleState.h"

#include <QJSValue>
#include <QObject>
#include <functional>
#include <map>

namespace pelmora {

// The link as screens see it: the drone it was opened for and its socket status
// ("CONNECTING", "OPEN", "CLOSED"; "" when there is no socket).
struct LinkInfo {
    Q_GADGET
    Q_PROPERTY(QString droneSn MEMBER droneSn)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(bool hasSocket READ hasSocket)
public:
    QString droneSn;
    QString status;
    bool hasSocket() const { return !status.isEmpty(); }
};

// A fault word of SYS_STATUS to be spoken as a throttled alarm: word 1..3 and its value
// (-1 for a value that cannot have an alarm; it still counts for the throttle).
using AlarmSink = std::function<void(int word, qint64 value)>;

// The drone link store (QML singleton "DroneLink"): the link session, the telemetry state decoded
// from its frames, and the commands to the vehicle. One instance for the application.
class DroneLinkStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::LinkInfo webSocket READ webSocket NOTIFY webSocketChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY webSocketChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY webSocketChanged)
    // Reconnection gave up after five failed attempts; the link stays closed until reconnect().
    Q_PROPERTY(bool isGivenUp READ isGivenUp NOTIFY webSocketChanged)
    Q_PROPERTY(pelmora::VehicleHeader header READ header NOTIFY headerChanged)
    Q_PROPERTY(pelmora::SystemTime time READ time NOTIFY timeChanged)
    Q_PROPERTY(pelmora::Battery battery READ battery NOTIFY batteryChanged)
    Q_PROPERTY(pelmora::GpsInfo gps READ gps NOTIFY gpsChanged)
    Q_PROPERTY(pelmora::Position position READ position NOTIFY positionChanged)
    Q_PROPERTY(pelmora::Attitude attitude READ attitude NOTIFY attitudeChanged)
    Q_PROPERTY(pelmora::HomePosition home READ home NOTIFY homeChanged)
    Q_PROPERTY(double homeAngle READ homeAngle NOTIFY homeAngleChanged)
    Q_PROPERTY(QString modeName READ modeName NOTIFY modeNameChanged)
    Q_PROPERTY(QString sysStatus READ sysStatus NOTIFY sysStatusChanged)
    Q_PROPERTY(pelmora::ExtraInfo extra READ extra NOTIFY extraChanged)
    Q_PROPERTY(QJsonObject params READ params NOTIFY paramsChanged)
    Q_PROPERTY(QJsonObject motors READ motors NOTIFY motorsChanged)
    Q_PROPERTY(QJsonObject rcChannels READ rcChannels NOTIFY rcChannelsChanged)
    Q_PROPERTY(int magCalibStage READ magCalibStage NOTIFY magCalibStageChanged)
    Q_PROPERTY(pelmora::VoicePromptEvent voicePrompt READ voicePrompt NOTIFY voicePromptChanged)
    Q_PROPERTY(pelmora::CountdownEvent countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QJsonObject reappear READ reappear NOTIFY reappearChanged)
    Q_PROPERTY(pelmora::ErrorInfo errorInfo READ errorInfo NOTIFY errorInfoChanged)
    // Inbound frames dropped as malformed or oversized since start.
    Q_PROPERTY(int badFrames READ badFrames NOTIFY badFramesChanged)
    // True from the moment silence emptied the telemetry until the next relayed message.
    Q_PROPERTY(bool telemetryStale READ isTelemetryStale NOTIFY telemetryStaleChanged)
    // The technician confirmed the propellers are off on the drone now linked; linking again asks anew.
    Q_PROPERTY(bool propellersOffConfirmed READ propellersOffConfirmed NOTIFY motorTestChanged)
    // A motor test was sent and its duration has not yet run out; no second one goes out meanwhile.
    Q_PROPERTY(bool motorTestRunning READ motorTestRunning NOTIFY motorTestChanged)
public:
    static constexpr qint64 StalenessMs = 1000;
    static constexpr qint64 ReappearMs = 1000;

    DroneLinkStore(Clock &clock, LinkSocketFactory sockets, QObject *parent = nullptr);
    ~DroneLinkStore() override;

    // The training service's base URL (ends in "/api"); the link goes to "<base>/data/ws".
    void setServiceBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    // The teacher token, read at the moment of connecting ("" when no teacher signed in).
    void setTokenProvider(std::function<QString()> provider) { m_token = std::move(provider); }
    void setAlarmSink(AlarmSink sink) { m_alarms = std::move(sink); }

    // Links to the drone with serial sn (an empty serial does nothing).
    Q_INVOKABLE void connect(const QString &sn);
    // Ends the link in every state; no reconnection follows.
    Q_INVOKABLE void disconnect();
    // The operator's "重新连接" after the link was given up: a fresh run of attempts for the same
    // drone. Does nothing in any other state.
    Q_INVOKABLE void reconnect();

    // Commands for QML: each returns a Promise that rejects with an Error whose message is the
    // operator-facing text (empty for a read nobody answered).
    Q_INVOKABLE QJSValue requestParamList();
    Q_INVOKABLE QJSValue readParam(const QString &name);
    Q_INVOKABLE QJSValue updateParam(const QString &name, double value, int typeCode);
    Q_INVOKABLE QJSValue motorTest(int motor, double throttle, double durationSec = 3);
    Q_INVOKABLE QJSValue rcCalibration(bool start);
    Q_INVOKABLE QJSValue levelCalibration();
    Q_INVOKABLE QJSValue compassCalibration();

    Q_INVOKABLE void confirmPropellersOff();
    // A motor test that holds off any other for its duration: refused ("电机检测进行中") while one
    // runs; running from its sending until durationSec later.
    QFuture<void> startMotorTest(int motor, double throttle, double durationSec = 3);

    // The same commands for C++ callers, as futures.
    VehicleCommands &commands() { return m_commands; }
    const LinkSession &session() const { return m_session; }
    const Telemetry &telemetry() const { return m_t; }

    LinkInfo webSocket() const;
    bool isConnecting() const { return m_session.state() == LinkSession::State::Connecting; }
    bool isConnected() const { return m_session.state() == LinkSession::State::Open; }
    bool isGivenUp() const { return m_session.isGivenUp(); }
    VehicleHeader header() const { return m_t.header; }
    SystemTime time() const { return m_t.time; }
    Battery battery() const { return m_t.battery; }
    GpsInfo gps() const { return m_t.gps; }
    Position position() const { return m_t.position; }
    Attitude attitude() const { return m_t.attitude; }
    HomePosition home() const { return m_t.home; }
    double homeAngle() const { return m_t.homeAngle; }
    QString modeName() const { return m_t.modeName; }
    QString sysStatus() const { return m_t.sysStatus; }
    ExtraInfo extra() const { return m_t.extra; }
    QJsonObject params() const { return m_t.params; }
    QJsonObject motors() const { return m_t.motors; }
    QJsonObject rcChannels() const { return m_t.rcChannels; }
    int magCalibStage() const { return m_t.magCalibStage; }
    VoicePromptEvent voicePrompt() const { return m_t.voicePrompt; }
    CountdownEvent countdown() const { return m_t.countdown; }
    QJsonObject reappear() const { return m_t.reappear; }
    ErrorInfo errorInfo() const { return m_t.errorInfo; }
    int badFrames() const { return m_badFrames; }
    bool isTelemetryStale() const { return m_stale; }
    bool propellersOffConfirmed() const { return m_propellersOff; }
    bool motorTestRunning() const { return m_motorTestEnd.active(); }

    // Decodes one link frame as if it had arrived on the link (used by the session).
    void handleFrame(const QString &text);

signals:
    void webSocketChanged();
    void headerChanged();
    void timeChanged();
    void batteryChanged();
    void gpsChanged();
    void positionChanged();
    void attitudeChanged();
    void homeChanged();
    void homeAngleChanged();
    void modeNameChanged();
    void sysStatusChanged();
    void extraChanged();
    void paramsChanged();
    void motorsChanged();
    void rcChannelsChanged();
    void magCalibStageChanged();
    void voicePromptChanged();
    void countdownChanged();
    void reappearChanged();
    void errorInfoChanged();
    void badFramesChanged();
    void telemetryStaleChanged();
    void motorTestChanged();
    // Every frame handed to handleFrame, before it is decoded (the exam recorder keeps them).
    void frameArrived(const QString &text);
    // When reconnection gives up, a warning naming the drone, with the service's last close reason
    // where it gave one.
    void toast(const QString &kind, const QString &text, int durationMs, bool closable);

private:
    void apply(const LinkUpdate &update);
    void armStaleness(qint64 ms);
    void notify(TelemetryMembers changed);
    void countBadFrame();
    void setStale(bool stale);
    QString logSn() const;
    std::optional<VehicleHeader> commandTarget() const;
    template <typename T>
    QJSValue toPromise(QFuture<T> future);

    Clock &m_clock;
    LinkSession m_session;
    Telemetry m_t;
    VehicleCommands m_commands;
    QString m_baseUrl;
    std::function<QString()> m_token;
    AlarmSink m_alarms;
    TimerHandle m_staleness;
    qint64 m_lastTelemetryAt = 0;
    qint64 m_silentSince = 0; // the last telemetry before the current staleness
    std::map<quint64, TimerHandle> m_reappearResets;
    quint64 m_reappearSeq = 0;
    int m_badFrames = 0;
    bool m_stale = false;
    QString m_paramsSn; // the drone whose values the parameter cache holds
    bool m_propellersOff = false;
    TimerHandle m_motorTestEnd; // pending while a motor test runs
};

} // namespace pelmora
