/*
 * Judges a flight home one sample at a time. start() records the height and time that later
 * samples are measured against. Each update() returns at most one outcome: arrival is tested
 * first, then the time limit, then the flight rules, and a tick comes out only if none of these
 * ended the run. Pass and Fail clear m_active, so further updates return nothing until start() is
 * called again.
 */
#include "vehiclemodel/ReturnRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vehiclemodel {

namespace {
ReturnOutcome outcome(ReturnOutcome::Kind kind, std::int64_t msLeft = 0)
{
    ReturnOutcome o;
    o.kind = kind;
    o.msLeft = msLeft;
    return o;
}

double speedOf(const ReturnSample &s) { return std::hypot(s.velEast, s.velNorth); }

// Heading of an east/north vector in degrees clockwise from north, -180..180.
double headingOf(double east, double north) { return std::atan2(east, north) * 180.0 / std::numbers::pi; }

double wrap180(double deg)
{
    deg = std::fmod(deg + 180.0, 360.0);
    // fmod keeps the dividend's sign: -270 becomes -90 after the shift, 270 here, and 90 on
    // return.
    if (deg < 0)
        deg += 360.0;
    return deg - 180.0;
}

// How far the course is off the bearing to home, 0..180 degrees.
double courseError(const ReturnSample &s)
{
    return std::abs(wrap180(headingOf(s.velEast, s.velNorth) - headingOf(-s.east, -s.north)));
}
} // namespace

void ReturnRules::start(const ReturnSample &s)
{
    m_active = true;
    m_lostHeight = s.up;
    m_startMs = s.timeMs;
    m_nextTickMs = s.timeMs + 1000;
    m_courseBadSinceMs = -1;
}

ReturnOutcome ReturnRules::fail(const ReturnSample &s, const char *key)
{
    m_active = false;
    ReturnOutcome o = outcome(ReturnOutcome::Kind::Fail);
    o.failKey = key;
    o.error = {speedOf(s) > 0.1 ? courseError(s) : 0.0, s.yawRateDegS, std::hypot(s.east, s.north), speedOf(s),
               s.up - m_lostHeight};
    return o;
}

std::optional<ReturnOutcome> ReturnRules::update(const ReturnSample &s)
{
    if (!m_active)
        return std::nullopt;
    const std::int64_t elapsed = s.timeMs - m_startMs;

    // Tested before the time limit, so a sample inside the range passes even at or after the
    // deadline.
    if (std::hypot(s.east, s.north) <= m_limits.arrivalM) {
        m_active = false;
        return outcome(ReturnOutcome::Kind::Pass);
    }
    if (elapsed >= m_limits.timeMs)
        return fail(s, "fail_return_time_out");

    if (elapsed >= m_limits.reactionMs) {
        if (!s.attitudeMode)
            return fail(s, "fly_mode_error");
        if (s.up < m_limits.levelFlightMinM)
            return fail(s, "fail_not_straight");
        if (std::abs(s.up - m_lostHeight) > m_limits.verticalM)
            return fail(s, "fail_return_vertical_large");
        // One good or slow sample clears the timer. A course first seen bad at 7000 ms fails at
        // the first sample from 9000 ms on, if no sample between was good.
        const bool courseBad = speedOf(s) >= kMovingMps && courseError(s) > m_limits.courseDeg;
        if (!courseBad)
            m_courseBadSinceMs = -1;
        else if (m_courseBadSinceMs < 0)
            m_courseBadSinceMs = s.timeMs;
        else if (s.timeMs - m_courseBadSinceMs >= kCourseGraceMs)
            return fail(s, "fail_return_yaw_large");
    }

    if (s.timeMs >= m_nextTickMs) {
        // Steps from the previous due time, not from s.timeMs, so late samples don't shift the
        // schedule; after a gap, overdue ticks come out one per update.
        m_nextTickMs += 1000;
        return outcome(ReturnOutcome::Kind::Tick, std::max<std::int64_t>(0, m_limits.timeMs - elapsed));
    }
    return std::nullopt;
}

} // namespace vehiclemodel
