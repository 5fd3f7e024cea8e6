/*
 * Turns one JSON text frame into a LinkUpdate, keeping no state between frames. A frame passes the
 * size and first-character checks, is parsed, and is then routed by msgType: relayed vehicle
 * messages go on to a second choice by msgId, training events straight to their own decoder.
 * Units, rounding and the GCJ-02 shift are settled here, so the update holds display-ready values.
 * Nothing is compared with earlier telemetry; that is left to whoever applies the update.
 */
#include "link/LinkDecoder.h"

#include "geo/Gcj02.h"
#include "link/TelemetryLabels.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <numbers>

namespace pelmora {

namespace {

// Matched against the frame's msgId. An id without a row here sets no member, yet the update still
// counts as Telemetry.
enum MsgId : qint64 {
    Heartbeat = 0,
    SysStatus = 1,
    SystemTimeId = 2,
    ParamValue = 22,
    AttitudeId = 30,
    GlobalPositionInt = 33,
    ServoOutputRaw = 36,
    RcChannels = 65,
    VfrHud = 74,
    Gps2Raw = 124,
    GpsInput = 232,
    HomePositionId = 242,
    MagCalibStageId = 53000,
    Identity = 90991123,
};

// A missing or non-numeric field becomes NaN, which survives the later divisions and rounding, so
// it reaches the member as "no value" instead of a false 0.
double num(const QJsonObject &o, QLatin1StringView key)
{
    return o.value(key).toDouble(kNoValue);
}

// For fields where a gap should count as zero: angles, speeds and the coordinates of an error
// point.
double numOrZero(const QJsonObject &o, QLatin1StringView key)
{
    return o.value(key).toDouble(0);
}

// The scale is the power of ten of the decimals kept: with 100, 1.2345 becomes 123.45, then 123,
// then 1.23.
double roundTo(double v, double scale)
{
    return std::round(v * scale) / scale;
}

double radToDeg2(double rad)
{
    return roundTo(rad * 180.0 / std::numbers::pi, 100);
}

// Null (NaN) when the rounded value is 0 or not a number.
double nonZeroOrNaN(double v)
{
    return v == 0 || std::isnan(v) ? kNoValue : v;
}

// The range test comes before the cast, which would be undefined for a double outside qint64.
// Within 9.0e15, below 2^53, a double holds every integer exactly, so an accepted word is not
// altered.
qint64 faultValue(const QJsonValue &v)
{
    const double d = v.toDouble(0);
    // Only exact integers can have an alarm; anything else still counts for the throttle.
    if (!(d >= -9.0e15 && d <= 9.0e15) || d != std::trunc(d))
        return -1;
    return static_cast<qint64>(d);
}

geo::LngLat toGcj(double lng, double lat)
{
    return geo::wgs84ToGcj02({lng, lat});
}

void decodeRelayed(qint64 msgId, const QJsonValue &dataValue, LinkUpdate &u)
{
    // Data that is not an object reads as an empty one, so the cases below still run on neutral
    // values; a SYS_STATUS without data, for example, yields a filled battery with no readings.
    const QJsonObject d = dataValue.toObject();
    switch (msgId) {
    case Heartbeat: {
        const QJsonValue mode = d.value(QLatin1StringView("CustomMode"));
        const QString modeName = mode.isDouble() ? labels::flightMode(mode.toDouble()) : QString();
        const QString status = labels::systemStatus(d.value(QLatin1StringView("SystemStatus")).toString());
        // An unknown mode or status is set to the placeholder name rather than left out, so it
        // replaces the previous text.
        u.modeName = modeName.isEmpty() ? QString::fromLatin1(kNoName) : modeName;
        u.sysStatus = status.isEmpty() ? QString::fromLatin1(kNoName) : status;
        break;
    }
    case SysStatus: {
        Battery b;
        // Rounding to one decimal comes before the zero test: 2220 gives 22.2, while 4 gives 0.04,
        // rounds to 0 and so counts as no reading.
        b.voltage = nonZeroOrNaN(roundTo(num(d, QLatin1StringView("VoltageBattery")) / 100, 10));
        b.current = nonZeroOrNaN(roundTo(num(d, QLatin1StringView("CurrentBattery")) / 100, 10));
        const double remaining = num(d, QLatin1StringView("BatteryRemaining"));
        // A negative value means unknown, and NaN fails the comparison too, so both end as
        // kNoValue; 0 stays a real reading.
        b.remaining = remaining >= 0 ? remaining : kNoValue;
        b.filled = true;
        u.battery = b;
        const QLatin1StringView words[] = {QLatin1StringView("ErrorsCount1"), QLatin1StringView("ErrorsCount2"),
                                           QLatin1StringView("ErrorsCount3")};
        for (int i = 0; i < 3; ++i) {
            const QJsonValue w = d.value(words[i]);
            // Zero and non-numeric words add nothing. A fractional word such as 2.5 is still
            // appended, with value -1.
            if (w.isDouble() && w.toDouble() != 0)
                u.faults.append({i + 1, faultValue(w)});
        }
        break;
    }
    case SystemTimeId: {
        SystemTime t;
        // Microseconds become whole milliseconds, cut rather than rounded: 1999 gives 1.
        t.timestamp = std::trunc(num(d, QLatin1StringView("TimeUnixUsec")) / 1000);
        t.boot = num(d, QLatin1StringView("TimeBootMs"));
        t.filled = true;
        u.time = t;
        break;
    }
    case ParamValue: {
        const QJsonValue id = d.value(QLatin1StringView("ParamId"));
        if (!id.isString())
            break; // an entry needs a name
        u.param = std::pair{id.toString(),
                            ParamEntry{num(d, QLatin1StringView("ParamValue")),
                                       d.value(QLatin1StringView("ParamType")).toString()}};
        break;
    }
    case AttitudeId: {
        Attitude a;
        a.yaw = radToDeg2(numOrZero(d, QLatin1StringView("Yaw")));
        a.pitch = radToDeg2(numOrZero(d, QLatin1StringView("Pitch")));
        a.roll = radToDeg2(numOrZero(d, QLatin1StringView("Roll")));
        a.yawSpeed = radToDeg2(numOrZero(d, QLatin1StringView("Yawspeed")));
        a.filled = true;
        u.attitude = a;
        break;
    }
    case GlobalPositionInt: {
        Position p;
        // Coordinates arrive as degrees times 1e7, so 1139000000 is 113.9; longitude goes first.
        const geo::LngLat g = toGcj(num(d, QLatin1StringView("Lon")) / 1e7, num(d, QLatin1StringView("Lat")) / 1e7);
        p.lng = g.lng;
        p.lat = g.lat;
        p.alt = num(d, QLatin1StringView("Alt")) / 1000;
        p.height = num(d, QLatin1StringView("RelativeAlt")) / 1000;
        const double vx = numOrZero(d, QLatin1StringView("Vx")) / 100;
        const double vy = numOrZero(d, QLatin1StringView("Vy")) / 100;
        const double vz = numOrZero(d, QLatin1StringView("Vz")) / 100;
        // The axes swap on purpose: Vx is the speed to the north and Vy to the east, while sx runs
        // along longitude. Vx 300 and Vy 400 give sx 4, sy 3 and hSpeed 5.
        p.sx = vy;
        p.sy = vx;
        p.sz = vz;
        p.hSpeed = std::sqrt(vx * vx + vy * vy);
        // The direction is dropped here; sz keeps the sign.
        p.vSpeed = std::abs(vz);
        p.filled = true;
        u.position = p;
        break;
    }
    case ServoOutputRaw:
        // Passed on undecoded, so the keys are those of the service.
        u.motors = d;
        break;
    case RcChannels:
        u.rcChannels = d;
        break;
    case VfrHud: {
        ExtraInfo e;
        e.throttle = num(d, QLatin1StringView("Throttle"));
        e.filled = true;
        u.extra = e;
        break;
    }
    case Gps2Raw:
    case GpsInput: {
        GpsInfo g;
        const QJsonValue fix = d.value(QLatin1StringView("FixType"));
        // The fix type keeps its JSON type as a variant. One whose type does not suit its message,
        // such as a number in GPS2_RAW, is kept but gets no label.
        if (fix.isString() || fix.isDouble()) {
            g.fixType = fix.toVariant();
            // Each message has its own table: names for GPS2_RAW, numbers for GPS_INPUT.
            if (msgId == Gps2Raw && fix.isString())
                g.fixTypeLabel = labels::gpsFixByName(fix.toString());
            else if (msgId == GpsInput && fix.isDouble())
                g.fixTypeLabel = labels::gpsFixByNumber(fix.toDouble());
        }
        g.satellite = num(d, QLatin1StringView("SatellitesVisible"));
        g.filled = true;
        u.gps = g;
        u.gpsFromInput = msgId == GpsInput;
        break;
    }
    case HomePositionId: {
        // The service sends the longitude in "Latitude" and the latitude in "Longitude".
        const double lng = roundTo(num(d, QLatin1StringView("Latitude")) / 1e7, 1e7);
        const double lat = roundTo(num(d, QLatin1StringView("Longitude")) / 1e7, 1e7);
        const geo::LngLat g = toGcj(lng, lat);
        HomePosition h;
        h.lng = g.lng;
        h.lat = g.lat;
        h.filled = true;
        u.home = h;
        break;
    }
    case MagCalibStageId:
        u.magCalibStage = labels::magCalibStage(d.value(QLatin1StringView("MagCalibStage")).toString());
        break;
    case Identity: {
        VehicleHeader h;
        // A missing or fractional id becomes 0, and the header is still marked filled.
        h.systemId = d.value(QLatin1StringView("system_id")).toInt(0);
        h.componentId = d.value(QLatin1StringView("component_id")).toInt(0);
        h.filled = true;
        u.header = h;
        break;
    }
    default:
        break;
    }
}

void decodeTrainingEvent(qint64 msgType, const QJsonValue &data, LinkUpdate &u)
{
    switch (msgType) {
    case 2: {
        VoicePromptEvent v;
        // Here the data is the bare key string; the other events carry an object. Anything but a
        // string gives an empty key.
        v.key = data.toString();
        v.filled = true;
        u.voicePrompt = v;
        break;
    }
    case 4: {
        CountdownEvent c;
        c.timeTicker = num(data.toObject(), QLatin1StringView("timeTicker"));
        c.filled = true;
        u.countdown = c;
        break;
    }
    case 5: {
        const QJsonObject o = data.toObject();
        const QJsonObject point = o.value(QLatin1StringView("point")).toObject();
        const QJsonObject value = o.value(QLatin1StringView("value")).toObject();
        ErrorInfo e;
        e.timestamp = num(point, QLatin1StringView("timestamp"));
        e.height = num(point, QLatin1StringView("height"));
        // A missing coordinate counts as 0 before the conversion, unlike the point's timestamp and
        // height, which become NaN.
        const geo::LngLat g = toGcj(numOrZero(point, QLatin1StringView("lng")), numOrZero(point, QLatin1StringView("lat")));
        e.lng = g.lng;
        e.lat = g.lat;
        // Kept as a variant because the code may come as text or as a number.
        e.audioCode = o.value(QLatin1StringView("audioCode")).toVariant();
        e.angle = num(value, QLatin1StringView("angle"));
        e.angleSpeed = num(value, QLatin1StringView("angleSpeed"));
        e.horizontal = num(value, QLatin1StringView("horizontal"));
        e.speed = num(value, QLatin1StringView("speed"));
        e.vertical = num(value, QLatin1StringView("vertical"));
        e.filled = true;
        u.errorInfo = e;
        break;
    }
    case 6:
        // Without a point this is an empty object, but the member is still set. The point's
        // coordinates are not converted here.
        u.reappear = data.toObject().value(QLatin1StringView("point")).toObject();
        break;
    default:
        break;
    }
}

// Message type and id are integers; anything else matches no row.
qint64 integerOf(const QJsonValue &v)
{
    const double d = v.toDouble(-1);
    // The result -1 matches no case in either switch; 22.5, a negative number and a string all end
    // there.
    return d >= 0 && d <= 1.0e15 && d == std::trunc(d) ? static_cast<qint64>(d) : -1;
}

} // namespace

LinkUpdate decodeLinkFrameUtf8(const QByteArray &utf8)
{
    LinkUpdate u;
    // The emptiness test must come first, as front() needs a byte. One UTF-16 unit takes at most
    // three UTF-8 bytes, so text that passed the character limit cannot fail this one. Leading
    // whitespace, though valid JSON, makes a frame Malformed.
    if (utf8.isEmpty() || utf8.front() != '{' || utf8.size() > kMaxLinkFrameChars * 3)
        return u;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return u;
    const QJsonObject message = doc.object();
    const qint64 msgType = integerOf(message.value(QLatin1StringView("msgType")));
    const QJsonValue data = message.value(QLatin1StringView("data"));
    if (msgType == 1) {
        u.kind = LinkUpdate::Kind::Telemetry;
        decodeRelayed(integerOf(message.value(QLatin1StringView("msgId"))), data, u);
    } else if (msgType == 2 || msgType == 4 || msgType == 5 || msgType == 6) {
        // These types must match the cases of decodeTrainingEvent: one added there alone would
        // stay Ignored.
        u.kind = LinkUpdate::Kind::TrainingEvent;
        decodeTrainingEvent(msgType, data, u);
    } else {
        u.kind = LinkUpdate::Kind::Ignored;
    }
    return u;
}

LinkUpdate decodeLinkFrame(QStringView text)
{
    // Checked before the conversion, so an oversized frame is not copied to UTF-8 first.
    if (text.isEmpty() || text.front() != u'{' || text.size() > kMaxLinkFrameChars)
        return {};
    return decodeLinkFrameUtf8(text.toUtf8());
}

} // namespace pelmora
