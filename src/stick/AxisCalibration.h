#pragma once

#include <QJsonObject>

namespace pelmora {

// How one raw joystick axis becomes a stick value: the travel captured on the calibration screen
// (min, centre, max), reverse, a deadband around the centre and expo. Only the captured travel
// counts, so a dongle that gives a fraction of full range still reaches the ends.
struct AxisCalibration {
    // Raw axis values as joysticks report them.
    static constexpr int RawMin = -32768;
    static constexpr int RawMax = 32767;
    // Less captured travel than this is noise, not a calibrated axis.
    static constexpr int MinSpan = 256;
    static constexpr double MaxDeadband = 0.5;

    int min = 0;
    int centre = 0;
    int max = 0;
    bool reverse = false;
    // A one-sided axis (a throttle that stays where it is left, a trigger) maps min..max to 0..1
    // and has no centre; deadband and expo shape centred axes only.
    bool oneSided = false;
    // Fraction of each half around the centre that reads as centre (0..MaxDeadband).
    double deadband = 0;
    // Blend towards x³ for finer control near the centre (0..1).
    double expo = 0;

    // Enough travel captured; an axis that is not calibrated reads 0.
    bool isCalibrated() const { return max - min >= MinSpan; }
    // −1..1 (0..1 when one-sided) for a raw value; ends clamp, 0 when not calibrated.
    double map(int raw) const;

    QJsonObject toJson() const;
    // Missing members keep their defaults; values out of range are clamped.
    static AxisCalibration fromJson(const QJsonObject &json);

    bool operator==(const AxisCalibration &) const = default;
};

} // namespace pelmora
