/*
 * Turns a telemetry snapshot into the JSON text of MAVLink-style messages. Each builder picks its
 * fields, converts them to the units and axes of its message and hands them to relayed(), which
 * adds the common envelope. The functions keep no state, so the same snapshot gives the same text
 * and they can be called in any order. Values the simulation does not model, such as battery and
 * satellites, are constants.
 */
#include "simflight/SimulatedFrames.h"

#include "geo/Angles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace pelmora::simframes {

namespace {
// Apart from Identity, these are the message ids of MAVLink's common set, so they must not be
// renumbered.
enum MsgId {
    Heartbeat = 0,
    SysStatus = 1,
    Attitude = 30,
    GlobalPositionInt = 33,
    VfrHud = 74,
    Gps2Raw = 124,
    HomePosition = 242,
    Identity = 90991123,
};

qint64 e7(double deg) { return qint64(std::llround(deg * 1e7)); }
qint64 rounded(double v) { return qint64(std::llround(v)); }
// fmod keeps the sign of its input, so negatives are lifted by a turn: -90 gives 270, and 725
// gives 5.
double heading360(double deg)
{
    const double h = std::fmod(deg, 360.0);
    return h < 0 ? h + 360 : h;
}
// Horizontal speed only; climbing straight up reads as 0.
double groundSpeed(const SimulatedTelemetry &t) { return std::hypot(t.velEast, t.velNorth); }

// msgType 1 marks telemetry here, which keeps these frames apart from the training events that
// share the link under other msgType values. The inner msgId then tells which message the data
// holds.
QString relayed(int msgId, const QJsonObject &data)
{
    const QJsonObject message{{QStringLiteral("msgType"), 1}, {QStringLiteral("msgId"), msgId}, {QStringLiteral("data"), data}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}
} // namespace

QString identity()
{
    return relayed(Identity, {{QStringLiteral("system_id"), 1}, {QStringLiteral("component_id"), 1}});
}

QString heartbeat(const SimulatedTelemetry &t)
{
    // The flags add up to 25 when disarmed; the armed flag 128 makes it 153. SystemStatus is taken
    // from the same armed field, so the two agree.
    int baseMode = 1 | 8 | 16; // custom mode, guided, stabilised
    if (t.armed)
        baseMode |= 128;
    return relayed(Heartbeat, {{QStringLiteral("Type"), QStringLiteral("MAV_TYPE_QUADROTOR")},
                               {QStringLiteral("Autopilot"), QStringLiteral("MAV_AUTOPILOT_GENERIC")},
                               {QStringLiteral("BaseMode"), baseMode},
                               {QStringLiteral("CustomMode"), t.customMode},
                               {QStringLiteral("SystemStatus"), t.armed ? QStringLiteral("MAV_STATE_ACTIVE")
                                                                        : QStringLiteral("MAV_STATE_STANDBY")},
                               {QStringLiteral("MavlinkVersion"), 3}});
}

// Only the current depends on the drone, higher when armed. Voltage and remaining charge are
// fixed, so the battery does not run down however long the flight lasts.
QString sysStatus(const SimulatedTelemetry &t)
{
    // The lowest 22 bits are set, and the same mask is used for present, enabled and healthy, so
    // no sensor shows as failed.
    const int sensors = 0x3fffff;
    return relayed(SysStatus, {{QStringLiteral("OnboardControlSensorsPresent"), sensors},
                               {QStringLiteral("OnboardControlSensorsEnabled"), sensors},
                               {QStringLiteral("OnboardControlSensorsHealth"), sensors},
                               {QStringLiteral("Load"), 320},
                               {QStringLiteral("VoltageBattery"), 1640}, // centivolts
                               {QStringLiteral("CurrentBattery"), t.armed ? 1200 : 40},
                               {QStringLiteral("BatteryRemaining"), 95},
                               {QStringLiteral("DropRateComm"), 0},
                               {QStringLiteral("ErrorsComm"), 0},
                               {QStringLiteral("ErrorsCount1"), 0},
                               {QStringLiteral("ErrorsCount2"), 0},
                               {QStringLiteral("ErrorsCount3"), 0},
                               {QStringLiteral("ErrorsCount4"), 0}});
}

// Angles and the yaw rate go out in radians while the telemetry holds degrees. Roll and pitch
// rates are sent as 0 even while the drone is tilting, so a reader must not derive motion from
// them.
QString attitude(const SimulatedTelemetry &t)
{
    return relayed(Attitude, {{QStringLiteral("TimeBootMs"), t.bootMs},
                              {QStringLiteral("Roll"), geo::degToRad(t.rollDeg)},
                              {QStringLiteral("Pitch"), geo::degToRad(t.pitchDeg)},
                              {QStringLiteral("Yaw"), geo::degToRad(t.yawDeg)},
                              {QStringLiteral("Rollspeed"), 0.0},
                              {QStringLiteral("Pitchspeed"), 0.0},
                              {QStringLiteral("Yawspeed"), geo::degToRad(t.yawRateDegS)}});
}

// Heights are in millimetres, speeds in centimetres per second and the heading in hundredths of a
// degree. The axes are north, east and down, so the east and north speeds swap places and the
// vertical one changes sign: climbing at 2 m/s gives Vz -200. Alt is above sea level, RelativeAlt
// above the take-off point.
QString globalPositionInt(const SimulatedTelemetry &t)
{
    return relayed(GlobalPositionInt, {{QStringLiteral("TimeBootMs"), t.bootMs},
                                       {QStringLiteral("Lat"), e7(t.position.lat)},
                                       {QStringLiteral("Lon"), e7(t.position.lng)},
                                       {QStringLiteral("Alt"), rounded((t.homeAltitude + t.height) * 1000)},
                                       {QStringLiteral("RelativeAlt"), rounded(t.height * 1000)},
                                       {QStringLiteral("Vx"), rounded(t.velNorth * 100)},
                                       {QStringLiteral("Vy"), rounded(t.velEast * 100)},
                                       {QStringLiteral("Vz"), rounded(-t.velUp * 100)},
                                       {QStringLiteral("Hdg"), rounded(heading360(t.yawDeg) * 100)}});
}

// Unlike globalPositionInt(), this message takes plain metres, metres per second and whole
// degrees. The remainder after rounding matters near north: 359.7 rounds to 360 and is sent as 0.
// Airspeed repeats the ground speed, so wind does not show as a difference between them.
QString vfrHud(const SimulatedTelemetry &t)
{
    const double speed = groundSpeed(t);
    return relayed(VfrHud, {{QStringLiteral("Airspeed"), speed},
                            {QStringLiteral("Groundspeed"), speed},
                            {QStringLiteral("Heading"), rounded(heading360(t.yawDeg)) % 360},
                            {QStringLiteral("Throttle"), t.throttlePercent},
                            {QStringLiteral("Alt"), t.homeAltitude + t.height},
                            {QStringLiteral("Climb"), t.velUp}});
}

QString gps2Raw(const SimulatedTelemetry &t)
{
    // The course is where the drone moves, not where its nose points. With east as the first
    // argument the angle runs clockwise from north: moving due west gives -90, wrapped to 270 and
    // sent as 27000. At rest atan2(0, 0) gives 0.
    const double cog = heading360(geo::radToDeg(std::atan2(t.velEast, t.velNorth)));
    return relayed(Gps2Raw, {{QStringLiteral("TimeUsec"), t.bootMs * 1000},
                             {QStringLiteral("FixType"), QStringLiteral("GPS_FIX_TYPE_RTK_FIXED")},
                             {QStringLiteral("Lat"), e7(t.position.lat)},
                             {QStringLiteral("Lon"), e7(t.position.lng)},
                             {QStringLiteral("Alt"), rounded((t.homeAltitude + t.height) * 1000)},
                             {QStringLiteral("Eph"), 70},
                             {QStringLiteral("Epv"), 110},
                             {QStringLiteral("Vel"), rounded(groundSpeed(t) * 100)},
                             {QStringLiteral("Cog"), rounded(cog * 100)},
                             {QStringLiteral("SatellitesVisible"), 18},
                             {QStringLiteral("DgpsNumch"), 0},
                             {QStringLiteral("DgpsAge"), 0}});
}

// Home is the take-off point, so the local offsets are 0, and Q is the identity rotation. The
// altitude is in millimetres: 12 m is sent as 12000.
QString homePosition(const SimulatedTelemetry &t)
{
    // The service sends the longitude under "Latitude" and the latitude under "Longitude".
    return relayed(HomePosition, {{QStringLiteral("Latitude"), e7(t.home.lng)},
                                  {QStringLiteral("Longitude"), e7(t.home.lat)},
                                  {QStringLiteral("Altitude"), rounded(t.homeAltitude * 1000)},
                                  {QStringLiteral("X"), 0.0},
                                  {QStringLiteral("Y"), 0.0},
                                  {QStringLiteral("Z"), 0.0},
                                  {QStringLiteral("Q"), QJsonArray{1.0, 0.0, 0.0, 0.0}},
                                  {QStringLiteral("ApproachX"), 0.0},
                                  {QStringLiteral("ApproachY"), 0.0},
                                  {QStringLiteral("ApproachZ"), 0.0}});
}

} // namespace pelmora::simframes
