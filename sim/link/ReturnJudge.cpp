#include "link/ReturnJudge.h"

#include "link/LinkMessages.h"
#include "vehicle/Vehicle.h"

#include <cmath>

namespace sim {

namespace {
constexpr qint64 kCourseGraceMs = 2000; // a course error must last this long
constexpr double kMovingMps = 1.0;
} // namespace

std::vector<QJsonObject> ReturnJudge::start(const Vehicle &v, qint64 nowMs, qint64)
{
    m_active = true;
    m_home = v.home();
    m_lostHeight = v.relativeAlt();
    m_startMs = nowMs;
    m_nextTickMs = nowMs + 1000;
    m_courseBadSinceMs = -1;
    return {linkmsg::voicePrompt(QStringLiteral("return_start_hints")), linkmsg::countdown(m_limits.timeMs)};
}

QJsonObject ReturnJudge::point(const Vehicle &v, qint64 unixMs) const
{
    const GeoPoint p = v.position();
    return {{QStringLiteral("timestamp"), unixMs},
            {QStringLiteral("lng"), p.lon},
            {QStringLiteral("lat"), p.lat},
            {QStringLiteral("height"), std::round(v.relativeAlt() * 1000)}};
}

double ReturnJudge::courseError(const Vehicle &v) const
{
    const Vec2 toHome = geo::toLocal(v.position(), m_home);
    return std::abs(geo::wrap180(geo::headingOf(v.velocity()) - geo::headingOf(toHome)));
}

std::vector<QJsonObject> ReturnJudge::fail(const Vehicle &v, const QString &key, qint64 unixMs)
{
    m_active = false;
    m_outcome = false;
    const QJsonObject value{{QStringLiteral("angle"), v.velocity().length() > 0.1 ? courseError(v) : 0.0},
                            {QStringLiteral("angleSpeed"), v.yawRateDeg()},
                            {QStringLiteral("horizontal"), geo::distanceM(v.position(), m_home)},
                            {QStringLiteral("speed"), v.velocity().length()},
                            {QStringLiteral("vertical"), v.relativeAlt() - m_lostHeight}};
    return {linkmsg::errorPoint(point(v, unixMs), key, value), linkmsg::voicePrompt(key),
            linkmsg::voicePrompt(QStringLiteral("exam_fail_hints")), linkmsg::countdown(0)};
}

std::vector<QJsonObject> ReturnJudge::update(const Vehicle &v, qint64 nowMs, qint64 unixMs)
{
    if (!m_active)
        return {};
    const qint64 elapsed = nowMs - m_startMs;
    const double distance = geo::distanceM(v.position(), m_home);

    if (distance <= m_limits.arrivalM) {
        m_active = false;
        m_outcome = true;
        return {linkmsg::reappear(point(v, unixMs)), linkmsg::voicePrompt(QStringLiteral("exam_pass_hints")),
                linkmsg::countdown(0)};
    }
    if (elapsed >= m_limits.timeMs)
        return fail(v, QStringLiteral("fail_return_time_out"), unixMs);

    if (elapsed >= m_limits.reactionMs) {
        if (v.customMode() != flightmode::Attitude)
            return fail(v, QStringLiteral("fly_mode_error"), unixMs);
        if (v.relativeAlt() < m_limits.levelFlightMinM)
            return fail(v, QStringLiteral("fail_not_straight"), unixMs);
        if (std::abs(v.relativeAlt() - m_lostHeight) > m_limits.verticalM)
            return fail(v, QStringLiteral("fail_return_vertical_large"), unixMs);
        const bool courseBad = v.velocity().length() >= kMovingMps && courseError(v) > m_limits.courseDeg;
        if (!courseBad)
            m_courseBadSinceMs = -1;
        else if (m_courseBadSinceMs < 0)
            m_courseBadSinceMs = nowMs;
        else if (nowMs - m_courseBadSinceMs >= kCourseGraceMs)
            return fail(v, QStringLiteral("fail_return_yaw_large"), unixMs);
    }

    std::vector<QJsonObject> out;
    if (nowMs >= m_nextTickMs) {
        m_nextTickMs += 1000;
        out.push_back(linkmsg::countdown(std::max<qint64>(0, m_limits.timeMs - elapsed)));
    }
    return out;
}

} // namespace sim
