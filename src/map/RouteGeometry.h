#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include "geo/LngLat.h"

namespace pelmora {

// A point of a route: GCJ-02 degrees, height in metres above ground, stay in seconds.
struct RoutePoint {
    double lng = 0;
    double lat = 0;
    double height = 0;
    double stay = 0;
    geo::LngLat position() const { return {lng, lat}; }
    QVariantList triple() const { return {lng, lat, height}; }
    friend bool operator==(const RoutePoint &, const RoutePoint &) = default;
};

// A leg between two consecutive points (or the closing leg back to waypoint 1).
struct RouteLeg {
    RoutePoint from;
    RoutePoint to;
    double dist = 0;    // metres, to 0.1
    double bearing = 0; // degrees 0..<360, to 0.1
    double stay = 0;    // the end point's stay; 0 for the closing leg
    qint64 ts = 0;
    QVariantMap toMap() const;
};

// What the editing panel shows of the current waypoint.
struct RouteState {
    bool empty = true;
    double lng = 0;
    double lat = 0;
    double height = 0;
    double dist = 0;   // metres from the reference point, to 0.1
    double yaw = 0;    // bearing from the reference point, 0..<360, to 0.1
    double angle = -1; // at the previous waypoint, to 0.1; -1 for waypoint 1
    double stay = 0;
    qint64 ts = 0;
    QVariantMap toMap() const;
};

namespace route {

// Rounds half away from zero to 0.1.
double round1(double v);
// A bearing to 0.1, then turned into 0..<360: -0.04 gives 0, -90 gives 270.
double legBearing(double bearing);
// A yaw for the panel: increased by 360 when negative, then to 0.1.
double stateYaw(double bearing);
// Metres between two points, to 0.1.
double legDistance(const RoutePoint &a, const RoutePoint &b);
// The legs of a route; closed adds the leg from the last point back to points[1] (the caller
// decides whether the route may be closed).
QList<RouteLeg> legs(const QList<RoutePoint> &points, bool closed, qint64 ts);
// The state of points[index] (index >= 1); empty otherwise.
RouteState state(const QList<RoutePoint> &points, int index, qint64 ts);
// A bearing above 180 is passed on as bearing - 360.
double signedBearing(double bearing);
// Where point index goes for a new bearing, distance or angle (keeping its height and stay).
RoutePoint byYaw(const QList<RoutePoint> &points, int index, double yaw, double dist);
RoutePoint byDist(const QList<RoutePoint> &points, int index, double dist, double yaw);
RoutePoint byAngle(const QList<RoutePoint> &points, int index, double angle, double dist);

// Degree-minute-second input. part: "deg", "min" or "sec". Empty when the text passes.
QString dmsError(const QString &part, const QString &text, bool longitude);
double dmsValue(double degrees, double minutes, double seconds, const QString &sign);

} // namespace route
} // namespace pelmora
