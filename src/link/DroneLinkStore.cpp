/*
 * Holds the link to one drone and offers its telemetry and commands to QML. Text frames from
 * m_session are decoded, merged into m_t by apply, and announced by notify with one signal per
 * changed member. Commands go the other way through m_commands, which gets its target and its way
 * to send from this object; their futures reach QML as Promises. All waiting runs on m_clock, and
 * the handles of the pending timers are kept in members.
 */
#include "link/DroneLinkStore.h"

#include "link/LinkAddress.h"
#include "link/LinkDecoder.h"
#include "link/LinkLog.h"
#include "app/JsPromise.h"
#include "app/ServiceError.h"

#include <QJSEngine>
#include <QJsonDocument>

namespace pelmora {

// m_commands receives functions and not values, so a command can be addressed with the header as
// it is at that moment.
DroneLinkStore::DroneLinkStore(Clock &clock, LinkSocketFactory sockets, QObject *parent)
    : QObject(parent),
      m_clock(clock),
      m_session(clock, std::move(sockets)),
      m_commands(clock, [this] { return commandTarget(); }, [this](const QString &frame) { return m_session.send(frame); })
{
    // webSocket() combines the state and the drone's number, so a change of either raises the same
    // signal. QObject:: is spelled out because this class's own connect(sn) hides the inherited
    // one.
    QObject::connect(&m_session, &LinkSession::stateChanged, this, &DroneLinkStore::webSocketChanged);
    QObject::connect(&m_session, &LinkSession::droneSnChanged, this, &DroneLinkStore::webSocketChanged);
    QObject::connect(&m_session, &LinkSession::frameReceived, this, &DroneLinkStore::handleFrame);
    QObject::connect(&m_session, &LinkSession::frameDropped, this, &DroneLinkStore::countBadFrame);
    QObject::connect(&m_session, &LinkSession::gaveUp, this, [this](const QString &reason) {
        QString text = QStringLiteral("无人机%1连接已断开，重连%2次均未成功").arg(m_session.droneSn()).arg(LinkSession::MaxReconnects);
        if (!reason.isEmpty())
            text += QStringLiteral("：") + reason;
        emit toast(QStringLiteral("warning"), text, 5000, true);
    });
}

// An open link is closed with code 1000 when the application ends.
DroneLinkStore::~DroneLinkStore()
{
    // The connections are cut first, so that no signal raised by close() reaches an object that is
    // already being destroyed.
    m_session.disconnect(this);
    m_session.close();
}

void DroneLinkStore::connect(const QString &sn)
{
    if (sn.isEmpty())
        return;
    // The parameter cache holds one vehicle's values: another drone starts with none of them, so no
    // page shows, or builds a write from, the previous drone's values.
    if (sn != m_paramsSn) {
        m_paramsSn = sn;
        // Linking the same drone again keeps its cached values, and the signal is skipped when
        // there was nothing to clear.
        if (!m_t.params.isEmpty()) {
            m_t.params = {};
            emit paramsChanged();
        }
    }
    // Every linking asks again whether the propellers are off before a motor test.
    if (m_propellersOff) {
        m_propellersOff = false;
        emit motorTestChanged();
    }
    // The token is asked for on each call, so a manual reconnect uses the current one. Without a
    // token source it is empty.
    const QString token = m_token ? m_token() : QString();
    m_session.open(linkAddress(m_baseUrl, sn, token), sn);
}

void DroneLinkStore::disconnect()
{
    // Only the session is closed; the cached parameters stay for a later connect to the same
    // drone.
    m_session.close();
}

void DroneLinkStore::reconnect()
{
    // Does nothing while the session has not given up, so it cannot disturb an open link or a
    // running series of retries. It goes through connect, so the propellers have to be confirmed
    // again.
    if (m_session.isGivenUp())
        connect(m_session.droneSn());
}

LinkInfo DroneLinkStore::webSocket() const
{
    // Indexed by the numeric value of the session state, so the order here must follow that enum.
    static const QString names[] = {QString(), QStringLiteral("CONNECTING"), QStringLiteral("OPEN"), QStringLiteral("CLOSED")};
    return LinkInfo{m_session.droneSn(), names[int(m_session.state())]};
}

std::optional<VehicleHeader> DroneLinkStore::commandTarget() const
{
    // A system id of 0 counts as no vehicle: even on an open link there is no target until a
    // header with another id has arrived.
    if (!isConnected() || m_t.header.systemId == 0)
        return std::nullopt;
    return m_t.header;
}

void DroneLinkStore::handleFrame(const QString &text)
{
    // Sent before decoding, so listeners also get the frames that turn out malformed or ignored.
    emit frameArrived(text);
    const LinkUpdate update = decodeLinkFrame(text);
    switch (update.kind) {
    case LinkUpdate::Kind::Malformed:
        countBadFrame();
        return;
    case LinkUpdate::Kind::Ignored:
        return;
    case LinkUpdate::Kind::Telemetry:
        apply(update);
        // Only telemetry moves this time. Training events do not, so the telemetry can go stale
        // while they still arrive.
        m_lastTelemetryAt = m_clock.now();
        if (!m_staleness.active())
            armStaleness(StalenessMs);
        setStale(false);
        return;
    case LinkUpdate::Kind::TrainingEvent:
        apply(update);
        return;
    }
}

// Equivalent to restarting a 1000 ms timer on every relayed message, without a timer per frame:
// when the timer fires early for the latest message, it waits out the rest.
void DroneLinkStore::armStaleness(qint64 ms)
{
    m_staleness = m_clock.after(ms, [this] {
        // If the last message came 300 ms after the timer was armed, the timer fires at 1000 ms,
        // finds 700 ms of quiet and waits another 300 ms. Staleness is then declared 1000 ms after
        // that message.
        const qint64 quiet = m_clock.now() - m_lastTelemetryAt;
        if (quiet < StalenessMs) {
            armStaleness(StalenessMs - quiet);
            return;
        }
        // Cancelled so that handleFrame finds no active timer and arms a new one with the next
        // telemetry frame.
        m_staleness.cancel();
        // The values are reset before the flag changes, so a listener to telemetryStaleChanged
        // already sees the reset telemetry.
        notify(resetStaleTelemetry(m_t));
        setStale(true);
    });
}

void DroneLinkStore::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    if (stale) {
        // Kept separately because handleFrame overwrites m_lastTelemetryAt before it calls
        // setStale(false). The logged gap counts from the last message, not from its detection:
        // last at 5000, next at 8000, logged as 3000 ms.
        m_silentSince = m_lastTelemetryAt;
        qCInfo(lcLink).noquote() << "link" << logSn() << "telemetry stale, none for" << StalenessMs << "ms";
    } else {
        qCInfo(lcLink).noquote() << "link" << logSn() << "telemetry recovered after" << m_clock.now() - m_silentSince << "ms";
    }
    emit telemetryStaleChanged();
}

QString DroneLinkStore::logSn() const
{
    return m_session.droneSn().isEmpty() ? QStringLiteral("-") : m_session.droneSn();
}

void DroneLinkStore::apply(const LinkUpdate &u)
{
    // m_t is merged and announced first, so waiting commands and the alarm callback run against
    // the new telemetry.
    notify(applyUpdate(m_t, u));
    if (u.param) {
        const auto &[name, entry] = *u.param;
        qCInfo(lcLink).noquote() << "飞控参数" << name << entry.value << entry.type;
        m_commands.paramArrived(name, entry);
    }
    if (m_alarms) {
        // Fault words are passed on as they come, with no filter here for value or repetition.
        for (const FaultWord &f : u.faults)
            m_alarms(f.word, f.value);
    }
    if (u.reappear) {
        // Each event empties `reappear` 1000 ms after itself; a later event does not cancel it.
        const quint64 id = m_reappearSeq++;
        // With events at 0 and 600 ms, the first timer empties the value at 1000 ms, and the
        // second fires at 1600 ms. Each handle has its own key, so a new event does not overwrite
        // a pending one.
        m_reappearResets[id] = m_clock.after(ReappearMs, [this, id] {
            m_reappearResets.erase(id);
            m_t.reappear = {};
            emit reappearChanged();
        });
    }
}

// The mask may carry several members at once, and all of them are already updated in m_t when the
// first signal goes out. A new TelemetryMember needs its own test here, or its changes reach no
// listener.
void DroneLinkStore::notify(TelemetryMembers changed)
{
    if (changed & TelemetryMember::Header)
        emit headerChanged();
    if (changed & TelemetryMember::Time)
        emit timeChanged();
    if (changed & TelemetryMember::Battery)
        emit batteryChanged();
    if (changed & TelemetryMember::Gps)
        emit gpsChanged();
    if (changed & TelemetryMember::Home)
        emit homeChanged();
    if (changed & TelemetryMember::Position)
        emit positionChanged();
    if (changed & TelemetryMember::Attitude)
        emit attitudeChanged();
    if (changed & TelemetryMember::HomeAngle)
        emit homeAngleChanged();
    if (changed & TelemetryMember::ModeName)
        emit modeNameChanged();
    if (changed & TelemetryMember::SysStatus)
        emit sysStatusChanged();
    if (changed & TelemetryMember::Extra)
        emit extraChanged();
    if (changed & TelemetryMember::Params)
        emit paramsChanged();
    if (changed & TelemetryMember::Motors)
        emit motorsChanged();
    if (changed & TelemetryMember::RcChannels)
        emit rcChannelsChanged();
    if (changed & TelemetryMember::MagCalibStage)
        emit magCalibStageChanged();
    if (changed & TelemetryMember::VoicePrompt)
        emit voicePromptChanged();
    if (changed & TelemetryMember::Countdown)
        emit countdownChanged();
    if (changed & TelemetryMember::Reappear)
        emit reappearChanged();
    if (changed & TelemetryMember::ErrorInfo)
        emit errorInfoChanged();
}

void DroneLinkStore::countBadFrame()
{
    // Counts both the frames the session drops and those that arrive but cannot be decoded.
    ++m_badFrames;
    emit badFramesChanged();
}

namespace {

// The generic lambda in toPromise calls toJs by overload, so a future with another kind of value
// needs a toJs that accepts it.
QJSValue toJs(QJSEngine *engine, const ParamEntry &entry)
{
    return engine->toScriptValue(entry.toJson());
}

} // namespace

template <typename T>
QJSValue DroneLinkStore::toPromise(QFuture<T> future)
{
    return jsPromise(qjsEngine(this), future, [](QJSEngine *engine, const auto &value) { return toJs(engine, value); });
}

QJSValue DroneLinkStore::requestParamList()
{
    return toPromise(m_commands.requestParamList());
}

QJSValue DroneLinkStore::readParam(const QString &name)
{
    return toPromise(m_commands.readParam(name));
}

QJSValue DroneLinkStore::updateParam(const QString &name, double value, int typeCode)
{
    return toPromise(m_commands.updateParam(name, value, typeCode));
}

QJSValue DroneLinkStore::motorTest(int motor, double throttle, double durationSec)
{
    return toPromise(startMotorTest(motor, throttle, durationSec));
}

void DroneLinkStore::confirmPropellersOff()
{
    // The confirmation lasts until the next connect, which clears it; confirming twice emits
    // nothing.
    if (m_propellersOff)
        return;
    m_propellersOff = true;
    emit motorTestChanged();
}

QFuture<void> DroneLinkStore::startMotorTest(int motor, double throttle, double durationSec)
{
    // A second test during a running one is refused with a failed future, and no command is sent.
    if (motorTestRunning())
        return QtFuture::makeExceptionalFuture<void>(ServiceError::withMsg(0, QStringLiteral("电机检测进行中")));
    QFuture<void> sent = m_commands.motorTest(motor, throttle, durationSec);
    try {
        // Waiting rethrows a stored failure. That path returns before the timer is armed, so a
        // command that was not sent does not start the run time.
        sent.waitForFinished(); // a command completes at once: sent, or not (the failure stays in sent)
    } catch (const ServiceError &) {
        return sent;
    }
    // The end is timed from the requested duration, not from a report by the vehicle: 2.5 s
    // becomes 2500 ms. motorTestChanged goes out once at the start and once when this timer fires.
    m_motorTestEnd = m_clock.after(qint64(durationSec * 1000), [this] {
        m_motorTestEnd.cancel();
        emit motorTestChanged();
    });
    emit motorTestChanged();
    return sent;
}

// Takes two calls, true to start and false to finish, while the level and compass calibrations
// take one call each.
QJSValue DroneLinkStore::rcCalibration(bool start)
{
    return toPromise(m_commands.rcCalibration(start));
}

QJSValue DroneLinkStore::levelCalibration()
{
    return toPromise(m_commands.levelCalibration());
}

QJSValue DroneLinkStore::compassCalibration()
{
    return toPromise(m_commands.compassCalibration());
}

} // namespace pelmora
