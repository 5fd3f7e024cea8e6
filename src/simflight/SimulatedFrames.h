#pragma once

#include "geo/LngLat.h"

#include <QString>
#include <QtGlobal>

namespace pelmora {

// What the simulated drone reports, in the units of its frames' sources.
struct SimulatedTelemetry {
    qint64 bootMs = 0;
    geo::LngLat position; // WGS-84
    geo::LngLat home;     // WGS-84
    double homeAltitude = 0; // metres above sea level
    double height = 0;       // metres above home
    double velEast = 0, velNorth = 0, velUp = 0; // m/s
    double rollDeg = 0, pitchDeg = 0, yawDeg = 0, yawRateDegS = 0;
    bool armed = false;
    int customMode = 0;
    int throttlePercent = 0;
};

// The simulated drone's frames exactly as the training service relays a flight controller's
// messages over the drone link: {"msgType":1,"msgId":…,"data":{…}} as compact JSON text.
namespace simframes {

// The flight controller's custom modes the simulated drone flies in.
constexpr int kAttitudeMode = 3;
constexpr int kPositionMode = 4;

QString identity();
QString heartbeat(const SimulatedTelemetry &t);
QString sysStatus(const SimulatedTelemetry &t);
QString attitude(const SimulatedTelemetry &t);
QString globalPositionInt(const SimulatedTelemetry &t);
QString vfrHud(const SimulatedTelemetry &t);
QString gps2Raw(const SimulatedTelemetry &t);
QString homePosition(const SimulatedTelemetry &t);

} // namespace simframes
} // namespace pelmora
