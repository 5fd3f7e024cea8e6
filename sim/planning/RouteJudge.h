#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace sim {

inline const QStringList turningMethods = {QStringLiteral("停止转弯"), QStringLiteral("协调转弯"), QStringLiteral("不转弯")};

struct PlannedPoint {
    double longitude = 0, latitude = 0; // WGS-84 degrees
    double height = 0;                  // metres above ground
    double duration = 0;                // stay time, seconds
};

struct RoutePlan {
    QList<PlannedPoint> points;
    double horizontal = 0; // m/s
    double vertical = 0;   // m/s
    QString swerve;
    bool closed = false;
};

struct Verdict {
    bool isPass = true;
    QStringList errors; // one message per broken rule
};

// Judges a planned route against a question. rules maps each judged quantity of the template to the key of
// its value in param ("waypoints", "height", "duration", "legLength", "horizontal", "vertical", "swerve")
// and gives "closed" (whether the route must return to its first waypoint).
Verdict judgeRoutePlan(const QJsonObject &rules, const QJsonObject &param, const RoutePlan &plan);

} // namespace sim
