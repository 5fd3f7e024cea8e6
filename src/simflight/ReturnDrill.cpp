/*
 * Runs one attempt at flying the drone back home and reports it as JSON frames. Once start() has
 * connected the drone's stepped signal, judge() passes a fresh sample() to m_rules after each
 * physics advance and turns the outcome into a countdown tick or a closing sequence. The
 * connection in m_stepped lasts no longer than the attempt: stop() and the closing sequence both
 * drop it.
 */
#include "simflight/ReturnDrill.h"

#include "simflight/SimulatedDrone.h"

#include <QDateTime>
#include <QJsonDocument>
#include <cmath>

namespace pelmora {

namespace {
// The service's training-event kinds on the drone link.
constexpr int kVoicePrompt = 2;
constexpr int kCountdown = 4;
constexpr int kErrorPoint = 5;
constexpr int kReappear = 6;

QJsonObject voicePrompt(const QString &key)
{
    return {{QStringLiteral("msgType"), kVoicePrompt}, {QStringLiteral("data"), key}};
}

QJsonObject countdown(qint64 msLeft)
{
    return {{QStringLiteral("msgType"), kCountdown},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("timeTicker"), msLeft}}}};
}
} // namespace

ReturnDrill::ReturnDrill(SimulatedDrone &drone, QObject *parent) : QObject(parent), m_drone(drone) {}

vehiclemodel::ReturnSample ReturnDrill::sample() const
{
    const vehiclemodel::VehicleState &s = m_drone.state();
    vehiclemodel::ReturnSample r;
    r.timeMs = m_drone.flightMs();
    r.east = s.position.east;
    r.north = s.position.north;
    r.up = s.position.up;
    r.velEast = s.velocity.east;
    r.velNorth = s.velocity.north;
    r.yawRateDegS = s.yawRateDegS;
    r.attitudeMode = m_drone.mode() == vehiclemodel::FlightMode::Attitude;
    return r;
}

// Where the drone is, as the service stamps an event: WGS-84 degrees, height above home in millimetres.
QJsonObject ReturnDrill::point() const
{
    const vehiclemodel::VehicleState &s = m_drone.state();
    const geo::LngLat p = m_drone.toWgs84(s.position);
    // Events carry wall-clock time, unlike sample(), which runs on flight time. The height is a
    // whole number of millimetres: 12.3456 m becomes 12346.
    return {{QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()},
            {QStringLiteral("lng"), p.lng},
            {QStringLiteral("lat"), p.lat},
            {QStringLiteral("height"), std::round(s.position.up * 1000)}};
}

void ReturnDrill::send(const QJsonObject &message)
{
    emit frame(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void ReturnDrill::start()
{
    m_rules.start(sample());
    // A restart keeps the existing connection; a second one would run judge() twice for each step.
    if (!m_stepped)
        m_stepped = connect(&m_drone, &SimulatedDrone::stepped, this, &ReturnDrill::judge);
    send(voicePrompt(QString::fromLatin1(vehiclemodel::kReturnStartPrompt)));
    send(countdown(limits().timeMs));
}

// Sends no frame and does not emit finished. With no attempt running the handle is empty and
// disconnect() merely returns false.
void ReturnDrill::stop()
{
    disconnect(m_stepped);
    m_stepped = {};
    m_rules.abandon();
}

void ReturnDrill::judge()
{
    const auto outcome = m_rules.update(sample());
    if (!outcome)
        return;
    using Kind = vehiclemodel::ReturnOutcome::Kind;
    if (outcome->kind == Kind::Tick) {
        send(countdown(outcome->msLeft));
        return;
    }
    // Let go before the results are sent: a slot on finished may call start() at once, and
    // disconnecting afterwards would cut off that new attempt.
    disconnect(m_stepped);
    m_stepped = {};
    const bool passed = outcome->kind == Kind::Pass;
    if (passed) {
        send({{QStringLiteral("msgType"), kReappear}, {QStringLiteral("data"), QJsonObject{{QStringLiteral("point"), point()}}}});
        send(voicePrompt(QString::fromLatin1(vehiclemodel::kReturnPassPrompt)));
    } else {
        // The rule's key goes out twice, as the audioCode of the error point and as a voice prompt
        // of its own ahead of the general failure prompt.
        const QString key = QString::fromStdString(outcome->failKey);
        const vehiclemodel::ReturnErrorValues &e = outcome->error;
        const QJsonObject value{{QStringLiteral("angle"), e.angle},
                                {QStringLiteral("angleSpeed"), e.angleSpeed},
                                {QStringLiteral("horizontal"), e.horizontal},
                                {QStringLiteral("speed"), e.speed},
                                {QStringLiteral("vertical"), e.vertical}};
        send({{QStringLiteral("msgType"), kErrorPoint},
              {QStringLiteral("data"), QJsonObject{{QStringLiteral("point"), point()},
                                                   {QStringLiteral("audioCode"), key},
                                                   {QStringLiteral("value"), value}}}});
        send(voicePrompt(key));
        send(voicePrompt(QString::fromLatin1(vehiclemodel::kReturnFailPrompt)));
    }
    // Both endings close with a zero countdown, and finished follows it so that listeners act
    // after the whole sequence has gone out.
    send(countdown(0));
    emit finished(passed);
}

} // namespace pelmora
