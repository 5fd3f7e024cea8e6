/*
 * Folds decoded link messages into a Telemetry owned by the caller and reports the members written
 * as flags. The parts of an update are applied in a fixed order, because the distance to home and
 * the home angle are computed from records stored earlier in the same pass. Whole records are
 * flagged whenever they are written, even with equal content, while mode name, system status,
 * compass stage and home angle are flagged only when their value differs.
 */
#include "link/VehicleState.h"

#include "geo/Angles.h"
#include "geo/Sphere.h"

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

// Recomputes the home angle after position or attitude changed.
TelemetryMembers refreshHomeAngle(Telemetry &t)
{
    const std::optional<double> angle = homeAngleOf(t);
    if (!angle || *angle == t.homeAngle)
        return {};
    t.homeAngle = *angle;
    return TelemetryMember::HomeAngle;
}

// Despite its name it also serves the integer compass stage; an equal value raises no flag, so
// observers are not woken for nothing.
template <typename T>
TelemetryMembers replaceText(T &member, const T &value, TelemetryMember which)
{
    if (member == value)
        return {};
    member = value;
    return which;
}

} // namespace

std::optional<double> homeAngleOf(const Telemetry &t)
{
    // Without a home the angle is a definite 0, not "unchanged", so a stale angle is cleared once
    // home is gone.
    if (!t.home.hasLng())
        return 0.0;
    if (!t.position.hasLng() || !t.attitude.hasYaw())
        return std::nullopt;
    const double dx = t.home.lng - t.position.lng;
    const double dy = t.home.lat - t.position.lat;
    // Directly at home there is no direction, and the division by n below would be 0 / 0.
    if (dx == 0 && dy == 0)
        return 0.0;
    const double n = std::hypot(dx, dy);
    // acos gives only 0..180 from north, so the sign of dx supplies the side. With home due west
    // (dx = -1, dy = 0) the bearing is -90, and a yaw of 100 gives -190.
    double bearing = geo::radToDeg(std::acos(std::clamp(dy / n, -1.0, 1.0)));
    if (dx < 0)
        bearing = -bearing;
    const double angle = std::round((bearing - t.attitude.yaw) * 100) / 100;
    // A latitude that is still NaN passes the checks above and ends up here, where it becomes 0.
    return std::isnan(angle) ? 0.0 : angle;
}

TelemetryMembers applyUpdate(Telemetry &t, const LinkUpdate &u)
{
    TelemetryMembers changed;
    if (u.header) {
        t.header = *u.header;
        changed |= TelemetryMember::Header;
    }
    if (u.time) {
        t.time = *u.time;
        changed |= TelemetryMember::Time;
    }
    if (u.battery) {
        t.battery = *u.battery;
        changed |= TelemetryMember::Battery;
    }
    // A GPS_INPUT record is dropped once the stored one has a fix type; records from the other
    // source always replace it.
    if (u.gps && !(u.gpsFromInput && t.gps.hasFixType())) {
        t.gps = *u.gps;
        changed |= TelemetryMember::Gps;
    }
    // Home is stored before position so that a message carrying both measures the distance to the
    // new home.
    if (u.home) {
        t.home = *u.home;
        changed |= TelemetryMember::Home;
    }
    if (u.position) {
        t.position = *u.position;
        // geo::distanceKm gives kilometres, homeDist is in metres. Without a home, the value that
        // came with the update stays.
        if (t.home.hasLng())
            t.position.homeDist = geo::distanceKm({t.position.lng, t.position.lat}, {t.home.lng, t.home.lat}) * 1000;
        changed |= TelemetryMember::Position;
    }
    if (u.attitude) {
        t.attitude = *u.attitude;
        changed |= TelemetryMember::Attitude;
    }
    // Runs after home, position and attitude are all stored, so the angle never mixes old and new
    // parts of one message.
    if (u.position || u.attitude)
        changed |= refreshHomeAngle(t);
    if (u.modeName)
        changed |= replaceText(t.modeName, *u.modeName, TelemetryMember::ModeName);
    if (u.sysStatus)
        changed |= replaceText(t.sysStatus, *u.sysStatus, TelemetryMember::SysStatus);
    if (u.extra) {
        t.extra = *u.extra;
        changed |= TelemetryMember::Extra;
    }
    if (u.param) {
        // Only this parameter's entry is replaced; the others in the cache stay.
        t.params.insert(u.param->first, u.param->second.toJson());
        changed |= TelemetryMember::Params;
    }
    if (u.motors) {
        t.motors = *u.motors;
        changed |= TelemetryMember::Motors;
    }
    if (u.rcChannels) {
        t.rcChannels = *u.rcChannels;
        changed |= TelemetryMember::RcChannels;
    }
    if (u.magCalibStage)
        changed |= replaceText(t.magCalibStage, *u.magCalibStage, TelemetryMember::MagCalibStage);
    if (u.voicePrompt) {
        t.voicePrompt = *u.voicePrompt;
        changed |= TelemetryMember::VoicePrompt;
    }
    if (u.countdown) {
        t.countdown = *u.countdown;
        changed |= TelemetryMember::Countdown;
    }
    if (u.errorInfo) {
        t.errorInfo = *u.errorInfo;
        changed |= TelemetryMember::ErrorInfo;
    }
    if (u.reappear) {
        t.reappear = *u.reappear;
        changed |= TelemetryMember::Reappear;
    }
    return changed;
}

TelemetryMembers resetStaleTelemetry(Telemetry &t)
{
    t.time = {};
    t.battery = {};
    t.gps = {};
    t.position = {};
    t.attitude = {};
    t.home = {};
    t.extra = {};
    t.motors = {};
    TelemetryMembers changed = TelemetryMember::Time | TelemetryMember::Battery | TelemetryMember::Gps
        | TelemetryMember::Position | TelemetryMember::Attitude | TelemetryMember::Home | TelemetryMember::Extra
        | TelemetryMember::Motors;
    changed |= replaceText(t.modeName, QString::fromLatin1(kNoName), TelemetryMember::ModeName);
    changed |= replaceText(t.sysStatus, QString::fromLatin1(kNoName), TelemetryMember::SysStatus);
    // Must follow the emptying of home: the angle then falls back to 0, and is flagged only if it
    // was something else.
    changed |= refreshHomeAngle(t);
    return changed;
}

} // namespace pelmora
