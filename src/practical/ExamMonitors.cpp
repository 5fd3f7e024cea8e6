/*
 * Turns position and attitude samples into exam events: a watch runs while its sink is set, and a
 * sample is saved first, then given to the running watches that depend on it. The height, centre
 * and direction watches report valid or invalid on each usable sample, while drift, speed and
 * angle faults pass through counted triggers first. Measurements gather in a shared buffer during
 * a sample and go to the progress record at its end. The spin and circle checks also need the
 * bases kept by that record; the spin uses the last known position, the circle the last known
 * attitude.
 */
#include "practical/ExamMonitors.h"

#include "geo/Angles.h"
#include "geo/Sphere.h"
#include "practical/ExamProgress.h"
#include "practical/FieldLayer.h"

#include <cmath>
#include <numbers>

namespace pelmora {

namespace {

geo::Vec2 minus(geo::Vec2 a, geo::Vec2 b) { return {a.x - b.x, a.y - b.y}; }
// Positive when b lies anticlockwise of a; the side-of-line tests below rest on this sign.
double cross(geo::Vec2 a, geo::Vec2 b) { return a.x * b.y - a.y * b.x; }
bool isZero(geo::Vec2 v) { return v.x == 0 && v.y == 0; }
// Unit vector of a yaw counted clockwise from the plane's y axis: 0 gives (0, 1) and 90 gives (1,
// 0).
geo::Vec2 heading(double yawDeg)
{
    const double rad = geo::degToRad(yawDeg); // once, so that sine and cosine come from one call
    return {std::sin(rad), std::cos(rad)};
}
double metres(geo::LngLat a, geo::LngLat b) { return geo::distanceKm(a, b) * 1000; }
double metres(const geo::DistanceOrigin &a, geo::LngLat b) { return geo::distanceKm(a, b) * 1000; }

// The distance origin at p: the last one while p is the same point (its cosine is not recomputed).
const geo::DistanceOrigin &originAt(std::optional<geo::DistanceOrigin> &last, geo::LngLat p)
{
    if (!last || !(last->p == p))
        last.emplace(p);
    return *last;
}
double round2(double v) { return std::round(v * 100) / 100; }

// Difference of two headings brought into -180..180.
double wrap180(double deg)
{
    // A difference of -350 becomes 10; exactly 180 and -180 stay as they are.
    while (deg > 180)
        deg -= 360;
    while (deg < -180)
        deg += 360;
    return deg;
}

constexpr QStringView kMetres = u"m";
constexpr QStringView kDegrees = u"°";
constexpr QStringView kDegreesPerSecond = u"°/s";
constexpr QStringView kMetresPerSecond = u"m/s";

geo::LngLat at(const PositionSample &p) { return {p.lng, p.lat}; }

void raise(const ExamEventSink &sink, const QString &event, const QVariantMap &data = {})
{
    if (!sink)
        return;
    const ExamEventSink copy = sink; // the handler may stop the watch
    copy(event, data);
}

} // namespace

ExamMonitors::ExamMonitors(Clock &clock, const FieldLayer &field, ExamProgress &progress)
    : m_clock(clock), m_field(field), m_progress(progress)
{
}

void ExamMonitors::startRotation(ExamEventSink sink)
{
    m_turn = 0;
    m_lastYaw = 0;
    m_spinMark = 0;
    m_rotation = std::move(sink);
}

void ExamMonitors::startForwardFlight(ExamEventSink sink)
{
    // Chord of a 45-degree arc, from 2r * sin(angle / 2): a radius of 6 m gives about 4.59 m. It
    // is computed once here, so a radius changed during the watch has no effect.
    m_middleZone = 2 * m_field.radius() * std::sin(std::numbers::pi / 8);
    m_forward = std::move(sink);
}

void ExamMonitors::startCircleFlight(ExamEventSink sink)
{
    m_arc = 0;
    m_arcRef.reset();
    m_circle = std::move(sink);
}

void ExamMonitors::stopAll()
{
    stopFlightHeight();
    stopLandingHeight();
    stopEnterCenter();
    stopDroneDir();
    stopRotation();
    stopForwardFlight();
    stopCircleFlight();
}

bool ExamMonitors::anyRunning() const
{
    return m_flightHeight || m_landingHeight || m_enterCenter || m_droneDir || m_rotation || m_forward || m_circle;
}

void ExamMonitors::onPosition(const PositionSample &p)
{
    // Saved even when no watch runs, because the spin judges drift on attitude samples with the
    // position last seen here.
    m_position = p;
    // Only running watches are visited: this runs on every telemetry update.
    if (m_flightHeight)
        testFlightHeight();
    if (m_landingHeight)
        testLandingHeight();
    if (m_enterCenter)
        testEnterCenter();
    if (m_forward)
        testForwardFlight();
    if (m_circle)
        testCircleFlight();
    publishStats();
}

void ExamMonitors::onAttitude(const AttitudeSample &a)
{
    m_attitude = a;
    if (m_droneDir)
        testDroneDir();
    if (m_rotation)
        testRotation();
    publishStats();
}

void ExamMonitors::publishStats()
{
    // With nothing measured the record is left alone, since even an empty update would extend the
    // life of the values shown.
    if (m_statCount == 0)
        return;
    m_progress.updateStats(std::span<const StatUpdate>(m_stats.data(), m_statCount));
    m_statCount = 0;
}

void ExamMonitors::fire(CountedTrigger &trigger, const ExamEventSink &sink, const QString &event,
                        const QVariantMap &data)
{
    if (trigger.call(m_clock.now()))
        raise(sink, event, data);
}

void ExamMonitors::testFlightHeight()
{
    if (!m_flightHeight || !m_position.hasHeight())
        return;
    const double h = m_position.height;
    const bool valid = h >= kMinFlightHeight && h <= kMaxFlightHeight;
    raise(m_flightHeight, valid ? QStringLiteral("HEIGHT_VALID") : QStringLiteral("HEIGHT_INVALID"));
}

void ExamMonitors::testLandingHeight()
{
    const auto c1 = m_field.center1();
    const auto c2 = m_field.center2();
    if (!m_landingHeight || !m_position.hasHeight() || !m_position.hasLngLat() || !c1 || !c2)
        return;
    // Landing counts only clear of both circles, each widened by the allowed horizontal offset; a
    // drone at 0.2 m inside either one is still invalid.
    const double limit = m_field.radius() + m_field.hOffset();
    const bool outside = metres(at(m_position), *c1) > limit && metres(at(m_position), *c2) > limit;
    const bool valid = m_position.height <= kLandedHeight && outside;
    raise(m_landingHeight, valid ? QStringLiteral("HEIGHT_VALID") : QStringLiteral("HEIGHT_INVALID"));
}

void ExamMonitors::testEnterCenter()
{
    const auto mid = m_field.mid();
    if (!m_enterCenter || !m_position.hasLngLat() || !mid)
        return;
    const double v = metres(originAt(m_midOrigin, *mid), at(m_position));
    stat(ExamStat::NearCenter, v, 1, kMetres);
    raise(m_enterCenter, v < kBucketRadius ? QStringLiteral("RANGE_VALID") : QStringLiteral("RANGE_INVALID"));
}

void ExamMonitors::testDroneDir()
{
    // The plane is the only geometry checked here, so it must exist only while both centres do:
    // they are dereferenced below.
    const auto &plane = m_field.examPlane();
    if (!m_droneDir || !m_attitude.hasYaw() || !plane)
        return;
    const double tail = geo::bearing(*m_field.center2(), *m_field.center1()) + 90;
    const double x = std::abs(wrap180(m_attitude.yaw - tail));
    const double z = cross(minus(plane->center2, plane->center1), heading(m_attitude.yaw));
    stat(ExamStat::AlignTailAngle, x, 0, kDegrees);
    // z is positive when the nose points to the left of the line from centre 1 to centre 2. With
    // that line along (1, 0), yaw 0 gives the heading (0, 1) and z = 1.
    const bool valid = z > 0 && x <= kTailTolerance;
    raise(m_droneDir, valid ? QStringLiteral("DIR_VALID") : QStringLiteral("DIR_INVALID"));
}

void ExamMonitors::testRotation()
{
    if (!m_rotation)
        return;
    // The handler of READY may stop the watch and so empty m_rotation; the copy keeps the sink
    // usable for the remaining checks of this sample.
    const ExamEventSink sink = m_rotation;
    // Turn.
    if (m_attitude.hasYaw()) {
        const double yaw = m_attitude.yaw;
        // Both still zero means that no turn has been measured yet, so this yaw only becomes the
        // reference.
        if (m_turn == 0 && m_lastYaw == 0) {
            m_lastYaw = yaw;
        } else {
            // Takes the short way across the seam: from 170 to -170 the difference is -340, which
            // becomes a turn of 20. One correction is enough as long as yaw stays within a single
            // 360-degree range.
            double delta = yaw - m_lastYaw;
            if (delta > 180)
                delta -= 360;
            if (delta < -180)
                delta += 360;
            m_turn += delta;
            m_lastYaw = yaw;
            stat(ExamStat::Rotation, m_turn, 0, kDegrees);
            const double turned = std::abs(m_turn);
            // A recorded base keeps this from running again, so an old base must be cleared before
            // a new spin or that spin gets no READY.
            if (m_progress.rotationBase().isEmpty() && turned >= kSpinStart) {
                m_progress.initRotation(m_turn > 0 ? 1 : -1);
                m_spinMark = m_clock.now();
                raise(sink, QStringLiteral("READY"));
            }
            bool tooSlow = false;
            // The rate is judged only past the 15-degree mark, so that the slow start of the turn
            // is no fault.
            if (turned >= kSpinStart && !std::isnan(m_attitude.yawSpeed)) {
                const double rate = std::abs(m_attitude.yawSpeed);
                stat(ExamStat::AngleSpeed, rate, 0, kDegreesPerSecond);
                if (rate < kMinTurnRate) {
                    fire(m_lowTurnRate, sink, QStringLiteral("ROTATION_SPEED_LOW"));
                    tooSlow = true;
                }
            }
            // A sample that turns too slowly cannot complete the spin. Time runs from the
            // 15-degree mark, so the other 345 degrees must take at least 5000 ms, an average of
            // at most 69 degrees per second.
            if (!tooSlow && turned >= kFullTurn) {
                if (m_clock.now() - m_spinMark < kMinSpinMs)
                    fire(m_shortSpin, sink, QStringLiteral("ROTATION_TIME_SHORT"));
                else
                    raise(sink, QStringLiteral("COMPLETE"));
            }
        }
    }
    // Read after the turn checks, because initRotation() above may have recorded the base during
    // this very sample.
    const RotationBase &base = m_progress.rotationBase();
    // Vertical drift.
    if (base.hasHeight())
        testVerticalDrift(base.height, sink);
    // Horizontal drift.
    if (base.hasLng() && m_position.hasLngLat()) {
        // Rounded before the comparison: 2.004 m becomes 2.00 and passes, 2.006 m becomes 2.01 and
        // counts towards the fault.
        const double dh = round2(metres(originAt(m_baseOrigin, {base.lng, base.lat}), at(m_position)));
        stat(ExamStat::HOffset, dh, 1, kMetres);
        if (dh > kSpinDrift)
            fire(m_horizontalDrift, sink, QStringLiteral("H_OFFSET_INVALID"));
    }
}

void ExamMonitors::testVerticalDrift(double baseHeight, const ExamEventSink &sink)
{
    if (!m_position.hasHeight())
        return;
    const double dv = round2(std::abs(m_position.height - baseHeight));
    stat(ExamStat::VOffset, dv, 1, kMetres);
    if (dv > kHeightDrift)
        fire(m_verticalDrift, sink, QStringLiteral("V_OFFSET_INVALID"));
}

void ExamMonitors::testForwardFlight()
{
    const auto &plane = m_field.examPlane();
    if (!m_forward || !m_position.hasLngLat() || !plane)
        return;
    const geo::Vec2 u = plane->between(*m_field.mid(), at(m_position));
    const geo::Vec2 a = plane->between(*m_field.center1(), *m_field.center2());
    // Nothing is reported while the drone is on or behind the line through the centres, or still
    // within the middle zone.
    if (cross(a, u) <= 0 || metres(originAt(m_midOrigin, *m_field.mid()), at(m_position)) < m_middleZone)
        return;
    // f is a turned 90 degrees to the left, the forward direction. With a = (1, 0), f is (0, 1); a
    // drone at u = (-1, 5) gives cross(f, u) = 1 and so circle 1. Straight ahead the product is 0,
    // which selects circle 2.
    const geo::Vec2 f{-a.y, a.x};
    const int circleSn = cross(f, u) > 0 ? 1 : 2;
    raise(m_forward, QStringLiteral("LEFT"),
          {{QStringLiteral("circleSn"), circleSn}, {QStringLiteral("dir"), QStringLiteral("forward")}});
}

void ExamMonitors::testCircleFlight()
{
    if (!m_circle)
        return;
    const ExamEventSink sink = m_circle;
    const PathFollowingBase &base = m_progress.pathFollowingBase();
    // Vertical drift.
    if (base.hasHeight())
        testVerticalDrift(base.height, sink);
    // Any number other than 1 or 2, as before a base is recorded, leaves no centre and ends the
    // check here.
    const auto centre = base.circleSn == 1 ? m_field.center1() : base.circleSn == 2 ? m_field.center2() : std::nullopt;
    if (!centre || !m_position.hasLngLat())
        return;
    const geo::LngLat drone = at(m_position);
    // Radial deviation.
    const double e = round2(std::abs(m_field.radius() - metres(originAt(m_centreOrigin, *centre), drone)));
    stat(ExamStat::HOffset, e, 1, kMetres);
    if (e > m_field.hOffset())
        fire(m_horizontalDrift, sink, QStringLiteral("H_OFFSET_INVALID"));

    const auto &plane = m_field.examPlane();
    if (!plane)
        return;
    const geo::Vec2 r = plane->between(*centre, drone);
    const double norm = std::hypot(r.x, r.y);
    // Tangential speed: circle 1 is flown anticlockwise, circle 2 clockwise.
    if (m_position.hasSpeed() && norm > 0) {
        // Unit tangent in the flying direction. For r = (5, 0) it is (0, 1) on circle 1 and (0,
        // -1) on circle 2, so a velocity of (0, 2) gives 2 on circle 1 but -2 on circle 2. Flying
        // the wrong way is therefore negative and counts as slow.
        const geo::Vec2 t = base.circleSn == 1 ? geo::Vec2{-r.y / norm, r.x / norm} : geo::Vec2{r.y / norm, -r.x / norm};
        const double w = m_position.sx * t.x + m_position.sy * t.y;
        stat(ExamStat::TangentSpeed, w, 1, kMetresPerSecond);
        if (w < kMinTangentSpeed)
            fire(m_tangentSpeed, sink, QStringLiteral("TANGENT_SPEED_INVALID"),
                 {{QStringLiteral("speed"), QStringLiteral("slow")}});
        else if (w > kMaxTangentSpeed)
            fire(m_tangentSpeed, sink, QStringLiteral("TANGENT_SPEED_INVALID"),
                 {{QStringLiteral("speed"), QStringLiteral("fast")}});
    }
    // Tangent angle: either direction along the tangent passes.
    const std::optional<double> tangentAngle = geo::vectorAngle(r, heading(m_attitude.yaw));
    if (m_attitude.hasYaw() && tangentAngle) {
        // Angle between radius and nose: 90 is along the tangent, and 60 to 120 passes.
        const double alpha = geo::radToDeg(*tangentAngle);
        const double g = std::abs(alpha - 90);
        stat(ExamStat::TangentAngle, g, 1, kDegrees);
        if (g > kTangentTolerance)
            fire(m_tangentAngle, sink, QStringLiteral("TANGENT_ANGLE_INVALID"));
    }
    // Arc: unsigned angle swept around the centre, from the point where the circles touch.
    if (!m_arcRef)
        m_arcRef = plane->between(*centre, *m_field.mid());
    if (isZero(*m_arcRef) || norm == 0)
        return;
    m_arc += geo::vectorAngle(*m_arcRef, r).value_or(0);
    m_arcRef = r;
    if (m_arc >= 2 * std::numbers::pi) [[unlikely]] {
        // Cleared before the event, so that whatever the handler does next finds a fresh arc. The
        // next circle has another centre, and a vector kept from this one would give a wrong first
        // step.
        m_arc = 0;
        m_arcRef.reset();
        // The event names the circle to fly next, not the one just completed.
        raise(sink, QStringLiteral("COMPLETE"),
              {{QStringLiteral("circleSn"), base.circleSn == 2 ? 1 : 2}, {QStringLiteral("dir"), base.dir}});
    }
}

} // namespace pelmora
