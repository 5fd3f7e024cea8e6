#pragma once

#include "stick/AxisCalibration.h"

#include <QJsonObject>
#include <QList>
#include <array>
#include <optional>

namespace pelmora {

// The pilot's habit, named as on the RC set-up page: which stick's vertical is the throttle.
enum class StickMode {
    Japan = 1,   // "日本手": left vertical pitch, right vertical throttle
    America = 2, // "美国手": left vertical throttle, right vertical pitch
};

// The four physical stick movements of a transmitter or gamepad; after calibration +1 is the stick
// pushed up (away from the pilot) or right.
enum class StickAxis { LeftVertical, LeftHorizontal, RightVertical, RightHorizontal };
inline constexpr std::array AllStickAxes{StickAxis::LeftVertical, StickAxis::LeftHorizontal,
                                         StickAxis::RightVertical, StickAxis::RightHorizontal};

enum class StickChannel { Roll, Pitch, Yaw, Throttle };

// Normalised stick input: roll, pitch and yaw −1..1 (right, forward and clockwise positive),
// throttle 0..1. Default-constructed: centred sticks, throttle low.
struct Sticks {
    double roll = 0;
    double pitch = 0;
    double yaw = 0;
    double throttle = 0;

    bool operator==(const Sticks &) const = default;
};

// Which raw axis a stick movement comes from (−1: none) and how it is calibrated.
struct AxisAssignment {
    int axis = -1;
    AxisCalibration calibration;

    bool operator==(const AxisAssignment &) const = default;
};

// One device's mapping: a raw axis per physical stick movement, each with its calibration, and the
// stick mode that decides which movement is pitch and which is throttle.
class StickProfile {
public:
    // Raw axes 0..3 on right horizontal, right vertical, left vertical, left horizontal (the usual
    // order of a transmitter in "美国手"), nothing calibrated, mode "美国手": neutral until calibrated.
    StickProfile();

    StickMode mode() const { return m_mode; }
    void setMode(StickMode mode) { m_mode = mode; }

    const AxisAssignment &assignment(StickAxis stick) const { return m_axes[index(stick)]; }
    void setAssignment(StickAxis stick, const AxisAssignment &assignment) { m_axes[index(stick)] = assignment; }
    // The movement that feeds a channel in the current mode.
    const AxisAssignment &assignment(StickChannel channel) const { return assignment(stickFor(m_mode, channel)); }

    static StickChannel channelOf(StickMode mode, StickAxis stick);
    static StickAxis stickFor(StickMode mode, StickChannel channel);

    // Every movement has an axis and a calibrated travel.
    bool isCalibrated() const;
    // The sticks for one reading of the device's raw axes. When an assigned axis is missing (the
    // device reports fewer axes), centred sticks and throttle low: the profile does not fit it.
    Sticks sticks(const QList<int> &rawAxes) const;

    QJsonObject toJson() const;
    // nullopt when the object is not a profile (no known mode, no axes).
    static std::optional<StickProfile> fromJson(const QJsonObject &json);

    bool operator==(const StickProfile &) const = default;

private:
    static std::size_t index(StickAxis stick) { return std::size_t(stick); }

    StickMode m_mode = StickMode::America;
    std::array<AxisAssignment, 4> m_axes;
};

} // namespace pelmora
