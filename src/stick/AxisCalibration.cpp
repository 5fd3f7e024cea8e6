/*
 * Turns a raw axis reading into a stick value and carries the settings to and from JSON. A reading
 * is clamped to the captured travel, scaled and reversed; centred axes then pass through shape().
 */
#include "stick/AxisCalibration.h"

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

// Deadband then expo on a centred value in −1..1; the deadband's edge is 0, so output is continuous.
double shape(double x, double deadband, double expo)
{
    const double d = std::clamp(deadband, 0.0, AxisCalibration::MaxDeadband);
    const double e = std::clamp(expo, 0.0, 1.0);
    const double a = std::abs(x);
    if (a <= d)
        return 0;
    // Rescales what lies beyond the deadband to the full range: with d = 0.2, x = 0.6 gives 0.4 /
    // 0.8 = 0.5. An expo of 0.5 then yields 0.25 + 0.0625 = 0.3125.
    const double y = std::copysign((a - d) / (1 - d), x);
    return (1 - e) * y + e * y * y * y;
}

int clampRaw(double v)
{
    // Clamped while still a double, because converting an out-of-range double to int is undefined.
    return int(std::clamp(v, double(AxisCalibration::RawMin), double(AxisCalibration::RawMax)));
}

} // namespace

double AxisCalibration::map(int raw) const
{
    // Passing this check also means min < max, which std::clamp and the one-sided division need.
    if (!isCalibrated())
        return 0;
    const int r = std::clamp(raw, min, max);
    if (oneSided) {
        const double v = double(r - min) / double(max - min);
        return reverse ? 1 - v : v;
    }
    // Each side of the centre scales to its own half, so an off-centre rest still reads 0.
    const int c = std::clamp(centre, min, max);
    const int half = r >= c ? max - c : c - min;
    // half is 0 only when both centre and reading sit at max; that reads as centre instead of
    // dividing by zero.
    const double x = half > 0 ? double(r - c) / double(half) : 0;
    return shape(reverse ? -x : x, deadband, expo);
}

QJsonObject AxisCalibration::toJson() const
{
    return {{"min", min},       {"centre", centre},     {"max", max},   {"reverse", reverse},
            {"oneSided", oneSided}, {"deadband", deadband}, {"expo", expo}};
}

AxisCalibration AxisCalibration::fromJson(const QJsonObject &json)
{
    AxisCalibration c;
    c.min = clampRaw(json.value("min").toDouble(c.min));
    c.centre = clampRaw(json.value("centre").toDouble(c.centre));
    c.max = clampRaw(json.value("max").toDouble(c.max));
    c.reverse = json.value("reverse").toBool(c.reverse);
    c.oneSided = json.value("oneSided").toBool(c.oneSided);
    c.deadband = std::clamp(json.value("deadband").toDouble(c.deadband), 0.0, MaxDeadband);
    c.expo = std::clamp(json.value("expo").toDouble(c.expo), 0.0, 1.0);
    return c;
}

} // namespace pelmora
