/*
 * Turns the vehicle's motion into samples for the shared return rules and turns their verdicts
 * into training events for the station. start() fixes home and must come before update(), which
 * measures against it. A pass or fail also stores a result that stays until takeOutcome() collects
 * it.
 */
#include "link/ReturnJudge.h"

#include "link/LinkMessages.h"
#include "vehicle/Vehicle.h"

#include <cmath>

namespace sim {

vehiclemodel::ReturnSample ReturnJudge::sample(const Vehicle &v, qint64 nowMs) const
{
    // Home as seen from the drone, turned round: the same bearing and distance the rules always judged.
    const Vec2 fromHome = geo::toLocal(v.position(), m_home) * -1;
    vehiclemodel::ReturnSample s;
    s.timeMs = nowMs;
    // A drone 30 east of home sees home at x = -30; the sign change makes this 30.
    s.east = fromHome.x;
    s.north = fromHome.y;
    s.up = v.relativeAlt();
    s.velEast = v.velocity().x;
    s.velNorth = v.velocity().y;
    s.yawRateDegS = v.yawRateDeg();
    s.attitudeMode = v.customMode() == flightmode::Attitude;
    return s;
}

// The Unix time is unused because the opening events carry no point.
std::vector<QJsonObject> ReturnJudge::start(const Vehicle &v, qint64 nowMs, qint64)
{
    // Home is copied once, so a later change of the vehicle's home does not move the target during
    // the exercise.
    m_home = v.home();
    m_rules.start(sample(v, nowMs));
    return {linkmsg::voicePrompt(QString::fromLatin1(vehiclemodel::kReturnStartPrompt)),
            linkmsg::countdown(limits().timeMs)};
}

QJsonObject ReturnJudge::point(const Vehicle &v, qint64 unixMs) const
{
    const GeoPoint p = v.position();
    return {{QStringLiteral("timestamp"), unixMs},
            {QStringLiteral("lng"), p.lon},
            {QStringLiteral("lat"), p.lat},
            {QStringLiteral("height"), std::round(v.relativeAlt() * 1000)}};
}

std::vector<QJsonObject> ReturnJudge::update(const Vehicle &v, qint64 nowMs, qint64 unixMs)
{
    // No outcome means there is nothing to announce at this step.
    const auto outcome = m_rules.update(sample(v, nowMs));
    if (!outcome)
        return {};
    switch (outcome->kind) {
    case vehiclemodel::ReturnOutcome::Kind::Tick:
        return {linkmsg::countdown(outcome->msLeft)};
    case vehiclemodel::ReturnOutcome::Kind::Pass:
        m_outcome = true;
        return {linkmsg::reappear(point(v, unixMs)), linkmsg::voicePrompt(QString::fromLatin1(vehiclemodel::kReturnPassPrompt)),
                linkmsg::countdown(0)};
    case vehiclemodel::ReturnOutcome::Kind::Fail:
        break;
    }
    // The fail key is used twice: as the audio code of the error point and as a prompt of its own,
    // ahead of the general fail prompt. The closing countdown of 0 matches the pass case.
    m_outcome = false;
    const QString key = QString::fromStdString(outcome->failKey);
    const vehiclemodel::ReturnErrorValues &e = outcome->error;
    const QJsonObject value{{QStringLiteral("angle"), e.angle},
                            {QStringLiteral("angleSpeed"), e.angleSpeed},
                            {QStringLiteral("horizontal"), e.horizontal},
                            {QStringLiteral("speed"), e.speed},
                            {QStringLiteral("vertical"), e.vertical}};
    return {linkmsg::errorPoint(point(v, unixMs), key, value), linkmsg::voicePrompt(key),
            linkmsg::voicePrompt(QString::fromLatin1(vehiclemodel::kReturnFailPrompt)), linkmsg::countdown(0)};
}

} // namespace sim
