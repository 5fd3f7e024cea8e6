/*
 * Derives what the route editor shows and changes from a plain list of points: legs, the state of
 * one point, and a point moved to a new bearing, distance or angle. Measurements come from the geo
 * functions, which take and give kilometres, while metres are used here. The move functions index
 * the list unchecked, leave it unmodified and return an altered copy. Typed degrees, minutes and
 * seconds are checked one part at a time, then combined into signed degrees.
 */
#include "map/RouteGeometry.h"

#include "geo/Sphere.h"

#include <cmath>

namespace pelmora {

QVariantMap RouteLeg::toMap() const
{
    return {{QStringLiteral("points"), QVariantList{from.triple(), to.triple()}},
            {QStringLiteral("dist"), dist},
            {QStringLiteral("bearing"), bearing},
            {QStringLiteral("stay"), stay},
            {QStringLiteral("ts"), ts}};
}

QVariantMap RouteState::toMap() const
{
    if (empty)
        return {};
    return {{QStringLiteral("lng"), lng},     {QStringLiteral("lat"), lat},   {QStringLiteral("height"), height},
            {QStringLiteral("dist"), dist},   {QStringLiteral("yaw"), yaw},   {QStringLiteral("angle"), angle},
            {QStringLiteral("stay"), stay},   {QStringLiteral("ts"), ts}};
}

namespace route {

double round1(double v)
{
    // + 0.0 turns a negative zero into zero.
    return std::round(v * 10) / 10 + 0.0;
}

double legBearing(double bearing)
{
    // Rounding comes before the wrap; wrapped first, -0.04 would become 359.96 and round to 360.
    const double b = round1(bearing);
    return b < 0 ? b + 360 : b;
}

double stateYaw(double bearing)
{
    return round1(bearing < 0 ? bearing + 360 : bearing);
}

double legDistance(const RoutePoint &a, const RoutePoint &b)
{
    return round1(geo::distanceKm(a.position(), b.position()) * 1000);
}

static RouteLeg leg(const RoutePoint &a, const RoutePoint &b, double stay, qint64 ts)
{
    return {a, b, legDistance(a, b), legBearing(geo::bearing(a.position(), b.position())), stay, ts};
}

QList<RouteLeg> legs(const QList<RoutePoint> &points, bool closed, qint64 ts)
{
    QList<RouteLeg> out;
    // Starting at 1 gives each leg a predecessor, so an empty or single-point list yields no legs.
    for (qsizetype i = 1; i < points.size(); ++i)
        out.append(leg(points[i - 1], points[i], points[i].stay, ts));
    // With only two points the last one is points[1] itself, and the closing leg would have no
    // length.
    if (closed && points.size() > 2)
        out.append(leg(points.last(), points[1], 0, ts));
    return out;
}

RouteState state(const QList<RoutePoint> &points, int index, qint64 ts)
{
    if (index < 1 || index >= points.size())
        return {};
    const RoutePoint &p = points[index];
    const RoutePoint &ref = points[index - 1];
    RouteState s;
    s.empty = false;
    s.lng = p.lng;
    s.lat = p.lat;
    s.height = p.height;
    s.dist = legDistance(ref, p);
    s.yaw = stateYaw(geo::bearing(ref.position(), p.position()));
    // The angle needs two earlier points, and index 1 has just one.
    s.angle = index == 1 ? -1 : round1(geo::angleAt(points[index - 2].position(), ref.position(), p.position()));
    s.stay = p.stay;
    s.ts = ts;
    return s;
}

double signedBearing(double bearing)
{
    return bearing > 180 ? bearing - 360 : bearing;
}

static RoutePoint moved(const RoutePoint &p, geo::LngLat from, double distMetres, double bearing)
{
    // Converts metres to kilometres, and a bearing such as 270 to -90.
    const geo::LngLat to = geo::destination(from, distMetres / 1000, signedBearing(bearing));
    RoutePoint out = p;
    out.lng = to.lng;
    out.lat = to.lat;
    return out;
}

RoutePoint byYaw(const QList<RoutePoint> &points, int index, double yaw, double dist)
{
    return moved(points[index], points[index - 1].position(), dist, yaw);
}

RoutePoint byDist(const QList<RoutePoint> &points, int index, double dist, double yaw)
{
    return moved(points[index], points[index - 1].position(), dist, yaw);
}

// Needs index >= 2, because the angle is measured at the previous point from the direction of the
// one before it.
RoutePoint byAngle(const QList<RoutePoint> &points, int index, double angle, double dist)
{
    const geo::LngLat previous = points[index - 1].position();
    const double back = geo::bearing(previous, points[index - 2].position());
    // fmod keeps the sign of its first argument, so 720 is added to keep the sum positive: back
    // -90 and angle 60 give 690, then 330.
    return moved(points[index], previous, dist, std::fmod(back + angle + 720, 360));
}

QString dmsError(const QString &part, const QString &text, bool longitude)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("必填");
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return QStringLiteral("必填");
    if (v < 0)
        return QStringLiteral("不能小于0");
    if (part == QLatin1String("deg")) {
        if (longitude && v > 180)
            return QStringLiteral("不能大于180度");
        if (!longitude && v > 90)
            return QStringLiteral("不能大于90度");
    } else if (part == QLatin1String("min")) {
        if (v > 60)
            return QStringLiteral("不能大于60分");
    } else if (v > 60) {
        return QStringLiteral("不能大于60秒");
    }
    return {};
}

double dmsValue(double degrees, double minutes, double seconds, const QString &sign)
{
    // 30, 15 and 36 give 30 + 0.25 + 0.01 = 30.26, or -30.26 with "S".
    const double v = degrees + minutes / 60 + seconds / 3600;
    return sign == QLatin1String("W") || sign == QLatin1String("S") ? -v : v;
}

} // namespace route
} // namespace pelmora
