#pragma once

// Link frames as the training service relays them, for scripted flights.

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <numbers>

namespace examtest {

// GLOBAL_POSITION_INT at a WGS-84 position; east/north speeds in m/s.
inline QString positionFrame(double lng, double lat, double height, double east = 0, double north = 0)
{
    const QJsonObject data{
        {QStringLiteral("Lon"), double(std::llround(lng * 1e7))},
        {QStringLiteral("Lat"), double(std::llround(lat * 1e7))},
        {QStringLiteral("Alt"), double(std::llround((20 + height) * 1000))},
        {QStringLiteral("RelativeAlt"), double(std::llround(height * 1000))},
        {QStringLiteral("Vx"), double(std::llround(north * 100))},
        {QStringLiteral("Vy"), double(std::llround(east * 100))},
        {QStringLiteral("Vz"), 0},
    };
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("msgType"), 1}, {QStringLiteral("msgId"), 33}, {QStringLiteral("data"), data}})
            .toJson(QJsonDocument::Compact));
}

// ATTITUDE with a yaw in degrees and a yaw rate in degrees per second.
inline QString attitudeFrame(double yawDeg, double yawRateDeg)
{
    const double k = std::numbers::pi / 180;
    const QJsonObject data{
        {QStringLiteral("Yaw"), yawDeg * k},
        {QStringLiteral("Pitch"), 0},
        {QStringLiteral("Roll"), 0},
        {QStringLiteral("Yawspeed"), yawRateDeg * k},
    };
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("msgType"), 1}, {QStringLiteral("msgId"), 30}, {QStringLiteral("data"), data}})
            .toJson(QJsonDocument::Compact));
}

} // namespace examtest
