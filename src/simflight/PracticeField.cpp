/*
 * Supplies a fixed field and its exam standards as JSON, computed from constants with no file or
 * network access. The licence index sets the circle radius, and with it the distance between the
 * centres, while the environment index only loosens the deviation limits.
 */
#include "simflight/PracticeField.h"

#include <QtMath>
#include <algorithm>

namespace pelmora::practicefield {

namespace {
constexpr double kCentre1Lng = 118.84666; // a quiet corner of the school's own training ground
constexpr double kCentre1Lat = 32.07724;
constexpr double kEarthRadius = 6378137.0;

// Out-of-range indices fall back to the nearest grade, so -1 reads as 0 and 7 as 2.
int clampGrade(int i) { return std::clamp(i, 0, 2); }

// Per licence grade a base value; each harsher environment grade adds a step.
struct Standard {
    const char *name;
    double base[3];
    double environmentStep;
};
// circleRadius() reads entry 0, so the radius must stay first.
const Standard kStandards[] = {
    {"8字圆圈半径", {6, 5, 4}, 0},
    {"8字水平偏差阈值", {2.0, 1.5, 1.0}, 0.5},
    {"自旋水平偏差阈值", {1.5, 1.2, 1.0}, 0.5},
};
} // namespace

QString id() { return QStringLiteral("practice"); }

QStringList licenceGrades()
{
    return {QStringLiteral("视距内驾驶员"), QStringLiteral("超视距驾驶员"), QStringLiteral("教员")};
}

QStringList environmentGrades() { return {QStringLiteral("一级"), QStringLiteral("二级"), QStringLiteral("三级")}; }

double circleRadius(int licence) { return kStandards[0].base[clampGrade(licence)]; }

QJsonObject record(int licence, int environment)
{
    const double across = 2 * circleRadius(licence);
    // Converts metres east into degrees of longitude at this latitude. Licence 0 has radius 6, so
    // the centres are 12 m apart, about 0.000127 degrees.
    const double lng2 = kCentre1Lng + qRadiansToDegrees(across / (kEarthRadius * std::cos(qDegreesToRadians(kCentre1Lat))));
    // Grade ids count from 1, the indices from 0.
    return {{QStringLiteral("id"), id()},
            {QStringLiteral("name"), QStringLiteral("室内练习场")},
            {QStringLiteral("circle1Lng"), kCentre1Lng},
            {QStringLiteral("circle1Lat"), kCentre1Lat},
            {QStringLiteral("circle2Lng"), lng2},
            {QStringLiteral("circle2Lat"), kCentre1Lat},
            {QStringLiteral("licenseGradeId"), clampGrade(licence) + 1},
            {QStringLiteral("licenseGradeName"), licenceGrades().at(clampGrade(licence))},
            {QStringLiteral("envGradeId"), clampGrade(environment) + 1},
            {QStringLiteral("envGradeName"), environmentGrades().at(clampGrade(environment))}};
}

QJsonArray standards(int licence, int environment)
{
    QJsonArray out;
    // For licence 1 and environment 2 the values are 5, 1.5 + 2 * 0.5 = 2.5 and 1.2 + 2 * 0.5 =
    // 2.2.
    for (const Standard &s : kStandards)
        out.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(s.name)},
                               {QStringLiteral("value"), s.base[clampGrade(licence)] + clampGrade(environment) * s.environmentStep}});
    return out;
}

} // namespace pelmora::practicefield
