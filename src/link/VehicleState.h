#pragma once

#include "link/LinkDecoder.h"
#include "link/Telemetry.h"

#include <QFlags>

namespace pelmora {

// The telemetry members an update replaced, so the store can notify exactly those observers.
enum class TelemetryMember : quint32 {
    Header = 1u << 0,
    Time = 1u << 1,
    Battery = 1u << 2,
    Gps = 1u << 3,
    Position = 1u << 4,
    Attitude = 1u << 5,
    Home = 1u << 6,
    HomeAngle = 1u << 7,
    ModeName = 1u << 8,
    SysStatus = 1u << 9,
    Extra = 1u << 10,
    Params = 1u << 11,
    Motors = 1u << 12,
    RcChannels = 1u << 13,
    MagCalibStage = 1u << 14,
    VoicePrompt = 1u << 15,
    Countdown = 1u << 16,
    Reappear = 1u << 17,
    ErrorInfo = 1u << 18,
};
Q_DECLARE_FLAGS(TelemetryMembers, TelemetryMember)
Q_DECLARE_OPERATORS_FOR_FLAGS(TelemetryMembers)

// Writes the records of one decoded message into the state, applying the rules that depend on
// the current state: distance to home, the home angle, and GPS_INPUT only filling an empty fix.
TelemetryMembers applyUpdate(Telemetry &t, const LinkUpdate &u);

// Staleness: empties what a silent vehicle can no longer vouch for. Identity, parameters,
// RC channels, compass stage and the training-event members are kept.
TelemetryMembers resetStaleTelemetry(Telemetry &t);

// Bearing of home relative to the nose in degrees (not folded), or nullopt when it stays unchanged.
std::optional<double> homeAngleOf(const Telemetry &t);

} // namespace pelmora
