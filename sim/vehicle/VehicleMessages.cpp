/*
 * Turns the current state of a Vehicle into the JSON messages a ground client receives. Each
 * builder reads the vehicle through const getters, scales the values to the units of its message
 * and passes the fields to relayed(), which adds the envelope; toFrame() then makes the bytes to
 * send. Nothing is kept between calls, so messages built without a Vehicle::step() in between
 * describe the same instant. Units differ from message to message, so a scale factor cannot be
 * carried over from one builder to another.
 */
#include "vehicle/VehicleMessages.h"

#include "vehicle/Vehicle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace sim::linkmsg {

namespace {
// Rounds rather than truncates, so a coordinate is off by at most half a unit: 47.12345678 degrees
// becomes 471234568.
qint64 e7(double deg) { return qint64(std::llround(deg * 1e7)); }
// Hides the global round() inside this namespace and returns an integer, which the % in vfrHud()
// needs. Halves go away from zero, so -2.5 gives -3.
qint64 round(double v) { return qint64(std::llround(v)); }
double rad(double deg) { return geo::degToRad(deg); }
} // namespace

QJsonObject relayed(int msgId, const QJsonObject &data)
{
    return {{QStringLiteral("msgType"), 1}, {QStringLiteral("msgId"), msgId}, {QStringLiteral("data"), data}};
}

// The compact form puts no line breaks or padding between the fields, so a message is a single
// line of JSON.
QByteArray toFrame(const QJsonObject &message) { return QJsonDocument(message).toJson(QJsonDocument::Compact); }

QJsonObject identity(const Vehicle &v)
{
    return relayed(Identity, {{QStringLiteral("system_id"), v.systemId()}, {QStringLiteral("component_id"), v.componentId()}});
}

QJsonObject heartbeat(const Vehicle &v)
{
    // The bits add up to 25 when disarmed; arming adds 128 and gives 153, while the flight mode
    // itself travels separately in CustomMode.
    int baseMode = 1 | 8 | 16; // custom mode, guided, stabilised
    if (v.armed())
        baseMode |= 128;
    return relayed(Heartbeat, {{QStringLiteral("Type"), QStringLiteral("MAV_TYPE_QUADROTOR")},
                               {QStringLiteral("Autopilot"), QStringLiteral("MAV_AUTOPILOT_GENERIC")},
                               {QStringLiteral("BaseMode"), baseMode},
                               {QStringLiteral("CustomMode"), v.customMode()},
                               {QStringLiteral("SystemStatus"), mavStateName(v.state())},
                               {QStringLiteral("MavlinkVersion"), 3}});
}

QJsonObject sysStatus(const Vehicle &v)
{
    // The low 22 bits, sent alike as present, enabled and healthy. A raised fault therefore shows
    // only in the ErrorsCount fields, never in the health bits.
    const int sensors = 0x3fffff;
    // The error words are unsigned 32-bit, a type QJsonValue has no constructor for; widening to
    // qint64 picks one and keeps a set top bit from turning the number negative.
    return relayed(SysStatus, {{QStringLiteral("OnboardControlSensorsPresent"), sensors},
                               {QStringLiteral("OnboardControlSensorsEnabled"), sensors},
                               {QStringLiteral("OnboardControlSensorsHealth"), sensors},
                               {QStringLiteral("Load"), 320},
                               {QStringLiteral("VoltageBattery"), round(v.voltage() * 100)}, // centivolts
                               {QStringLiteral("CurrentBattery"), round(v.current() * 100)}, // centiamperes
                               {QStringLiteral("BatteryRemaining"), v.batteryRemaining()},
                               {QStringLiteral("DropRateComm"), 0},
                               {QStringLiteral("ErrorsComm"), 0},
                               {QStringLiteral("ErrorsCount1"), qint64(v.faults().errors1)},
                               {QStringLiteral("ErrorsCount2"), qint64(v.faults().errors2)},
                               {QStringLiteral("ErrorsCount3"), qint64(v.faults().errors3)},
                               {QStringLiteral("ErrorsCount4"), 0}});
}

QJsonObject systemTime(const Vehicle &v, qint64 unixMs)
{
    // The caller supplies the wall-clock time because the vehicle counts only its time since boot.
    // Only the first field is scaled to microseconds; the boot time stays in milliseconds.
    return relayed(SystemTime, {{QStringLiteral("TimeUnixUsec"), unixMs * 1000}, {QStringLiteral("TimeBootMs"), v.bootMs()}});
}

QJsonObject attitude(const Vehicle &v)
{
    // Angles go out in radians and yaw keeps its sign, unlike the headings below. The vehicle
    // exposes no roll or pitch rate, so those two are constant zeros.
    return relayed(Attitude, {{QStringLiteral("TimeBootMs"), v.bootMs()},
                              {QStringLiteral("Roll"), rad(v.rollDeg())},
                              {QStringLiteral("Pitch"), rad(v.pitchDeg())},
                              {QStringLiteral("Yaw"), rad(v.yawDeg())},
                              {QStringLiteral("Rollspeed"), 0.0},
                              {QStringLiteral("Pitchspeed"), 0.0},
                              {QStringLiteral("Yawspeed"), rad(v.yawRateDeg())}});
}

QJsonObject globalPositionInt(const Vehicle &v)
{
    const GeoPoint p = v.position();
    // A yaw below zero is moved up one turn: -90 becomes 270 and is sent as 27000 hundredths of a
    // degree.
    double hdg = v.yawDeg();
    if (hdg < 0)
        hdg += 360;
    // Altitudes are in millimetres and speeds in centimetres per second. The vehicle's vector is
    // east, north while the message wants north, east, down, hence the swapped x and y and the
    // negated climb: rising at 2 m/s gives Vz -200.
    return relayed(GlobalPositionInt, {{QStringLiteral("TimeBootMs"), v.bootMs()},
                                       {QStringLiteral("Lat"), e7(p.lat)},
                                       {QStringLiteral("Lon"), e7(p.lon)},
                                       {QStringLiteral("Alt"), round(v.altitudeAmsl() * 1000)},
                                       {QStringLiteral("RelativeAlt"), round(v.relativeAlt() * 1000)},
                                       {QStringLiteral("Vx"), round(v.velocity().y * 100)}, // north
                                       {QStringLiteral("Vy"), round(v.velocity().x * 100)}, // east
                                       {QStringLiteral("Vz"), round(-v.climbRate() * 100)}, // down
                                       {QStringLiteral("Hdg"), round(hdg * 100)}});
}

QJsonObject servoOutputRaw(const Vehicle &v)
{
    QJsonObject d{{QStringLiteral("TimeUsec"), v.bootMs() * 1000}, {QStringLiteral("Port"), 0}};
    // servoRaw() takes outputs 1 to 8 only, so the condition must stay ahead of the call; fields 9
    // to 16 are filled with 0.
    for (int i = 1; i <= 16; ++i)
        d.insert(QStringLiteral("Servo%1Raw").arg(i), i <= 8 ? v.servoRaw(i) : 0);
    return relayed(ServoOutputRaw, d);
}

QJsonObject rcChannels(const Vehicle &v)
{
    QJsonObject d{{QStringLiteral("TimeBootMs"), v.bootMs()}, {QStringLiteral("Chancount"), 16}, {QStringLiteral("Rssi"), 220}};
    // The message has 18 channel fields but rcRaw() covers 1 to 16, matching Chancount; the last
    // two carry 65535 instead of a reading.
    for (int i = 1; i <= 18; ++i)
        d.insert(QStringLiteral("Chan%1Raw").arg(i), i <= 16 ? v.rcRaw(i) : 65535);
    return relayed(RcChannels, d);
}

QJsonObject vfrHud(const Vehicle &v)
{
    double hdg = v.yawDeg();
    if (hdg < 0)
        hdg += 360;
    // Horizontal speed only, as climb is separate. It serves as both airspeed and ground speed, so
    // the two never differ.
    const double speed = v.velocity().length();
    // Speeds and altitude stay in metres here, unscaled. The modulo catches a heading that rounds
    // up to a full turn: 359.7 rounds to 360 and is sent as 0.
    return relayed(VfrHud, {{QStringLiteral("Airspeed"), speed},
                            {QStringLiteral("Groundspeed"), speed},
                            {QStringLiteral("Heading"), round(hdg) % 360},
                            {QStringLiteral("Throttle"), v.throttlePercent()},
                            {QStringLiteral("Alt"), v.altitudeAmsl()},
                            {QStringLiteral("Climb"), v.climbRate()}});
}

QJsonObject gps2Raw(const Vehicle &v)
{
    const GeoPoint p = v.position();
    // Course comes from the direction of movement, not from yaw, so the two differ when flying
    // sideways. A negative course gains a full turn: -45 is sent as 31500.
    const double cog = geo::headingOf(v.velocity());
    return relayed(Gps2Raw, {{QStringLiteral("TimeUsec"), v.bootMs() * 1000},
                             {QStringLiteral("FixType"), QStringLiteral("GPS_FIX_TYPE_RTK_FIXED")},
                             {QStringLiteral("Lat"), e7(p.lat)},
                             {QStringLiteral("Lon"), e7(p.lon)},
                             {QStringLiteral("Alt"), round(v.altitudeAmsl() * 1000)},
                             {QStringLiteral("Eph"), 70},
                             {QStringLiteral("Epv"), 110},
                             {QStringLiteral("Vel"), round(v.velocity().length() * 100)},
                             {QStringLiteral("Cog"), round((cog < 0 ? cog + 360 : cog) * 100)},
                             {QStringLiteral("SatellitesVisible"), v.satellites()},
                             {QStringLiteral("DgpsNumch"), 0},
                             {QStringLiteral("DgpsAge"), 0}});
}

QJsonObject homePosition(const Vehicle &v)
{
    // Altitude is the home point's height above sea level in millimetres, so the initial 12.0 m is
    // sent as 12000.
    const GeoPoint h = v.home();
    // The service sends the longitude under "Latitude" and the latitude under "Longitude".
    return relayed(HomePosition, {{QStringLiteral("Latitude"), e7(h.lon)},
                                  {QStringLiteral("Longitude"), e7(h.lat)},
                                  {QStringLiteral("Altitude"), round(v.homeAltitude() * 1000)},
                                  {QStringLiteral("X"), 0.0},
                                  {QStringLiteral("Y"), 0.0},
                                  {QStringLiteral("Z"), 0.0},
                                  {QStringLiteral("Q"), QJsonArray{1.0, 0.0, 0.0, 0.0}},
                                  {QStringLiteral("ApproachX"), 0.0},
                                  {QStringLiteral("ApproachY"), 0.0},
                                  {QStringLiteral("ApproachZ"), 0.0}});
}

QJsonObject paramValue(const Vehicle &v, int index)
{
    // The index is not checked here, so the caller must pass one that the table holds. It is
    // echoed with the table's count, which lets a receiver tell which entries it still lacks.
    const ParamTable::Param &p = v.params().at(index);
    return relayed(ParamValue, {{QStringLiteral("ParamId"), p.id},
                                {QStringLiteral("ParamValue"), p.value},
                                {QStringLiteral("ParamType"), p.type},
                                {QStringLiteral("ParamCount"), v.params().count()},
                                {QStringLiteral("ParamIndex"), index}});
}

QJsonObject magCalibStage(const Vehicle &v)
{
    // The stage travels as its text name, so changing what magStageName() returns changes the
    // message.
    return relayed(MagCalibStage, {{QStringLiteral("MagCalibStage"), magStageName(v.magStage())}});
}

} // namespace sim::linkmsg
