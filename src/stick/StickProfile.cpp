/*
 * Turns raw axis readings into normalised sticks and converts the mapping to and from JSON.
 * channelOf holds the layout of both modes; sticks() uses it to go from movement to channel, and
 * stickFor searches it in the other direction, so the two can't disagree. toJson and fromJson
 * share one set of key names.
 */
#include "stick/StickProfile.h"

namespace pelmora {

namespace {

// Indexed by StickAxis value, so the order must follow the enum. The names end up in saved
// profiles: after a rename, fromJson would find no axis for that movement in older files.
constexpr std::array kStickKeys{"leftVertical", "leftHorizontal", "rightVertical", "rightHorizontal"};
// A joystick with more axes than this is not a joystick we read.
constexpr int kMaxAxis = 255;

} // namespace

StickProfile::StickProfile()
{
    m_axes[index(StickAxis::RightHorizontal)].axis = 0;
    m_axes[index(StickAxis::RightVertical)].axis = 1;
    m_axes[index(StickAxis::LeftVertical)].axis = 2;
    m_axes[index(StickAxis::LeftHorizontal)].axis = 3;
}

StickChannel StickProfile::channelOf(StickMode mode, StickAxis stick)
{
    switch (stick) {
    case StickAxis::LeftHorizontal:
        return StickChannel::Yaw;
    case StickAxis::RightHorizontal:
        return StickChannel::Roll;
    case StickAxis::LeftVertical:
        return mode == StickMode::America ? StickChannel::Throttle : StickChannel::Pitch;
    case StickAxis::RightVertical:
        break;
    }
    return mode == StickMode::America ? StickChannel::Pitch : StickChannel::Throttle;
}

StickAxis StickProfile::stickFor(StickMode mode, StickChannel channel)
{
    for (StickAxis stick : AllStickAxes) {
        if (channelOf(mode, stick) == channel)
            return stick;
    }
    return StickAxis::LeftVertical; // every channel has a stick in both modes
}

bool StickProfile::isCalibrated() const
{
    for (const AxisAssignment &a : m_axes) {
        if (a.axis < 0 || !a.calibration.isCalibrated())
            return false;
    }
    return true;
}

Sticks StickProfile::sticks(const QList<int> &rawAxes) const
{
    Sticks out;
    for (StickAxis stick : AllStickAxes) {
        const AxisAssignment &a = assignment(stick);
        if (a.axis < 0 || !a.calibration.isCalibrated())
            continue; // this channel stays neutral
        // Returns a fresh Sticks, dropping channels already filled in, so a device with too few
        // axes doesn't steer with the ones it has.
        if (a.axis >= rawAxes.size())
            return {};
        const double v = a.calibration.map(rawAxes[a.axis]);
        const bool oneSided = a.calibration.oneSided;
        switch (channelOf(m_mode, stick)) {
        case StickChannel::Throttle:
            // A two-sided axis gives -1..1 and is squeezed to 0..1, so centre 0 becomes 0.5. A
            // one-sided axis already runs 0..1; the other channels stretch it instead, so 0.25
            // becomes -0.5.
            out.throttle = oneSided ? v : (v + 1) / 2;
            break;
        case StickChannel::Roll:
            out.roll = oneSided ? 2 * v - 1 : v;
            break;
        case StickChannel::Pitch:
            out.pitch = oneSided ? 2 * v - 1 : v;
            break;
        case StickChannel::Yaw:
            out.yaw = oneSided ? 2 * v - 1 : v;
            break;
        }
    }
    return out;
}

QJsonObject StickProfile::toJson() const
{
    QJsonObject sticks;
    for (StickAxis stick : AllStickAxes) {
        const AxisAssignment &a = assignment(stick);
        QJsonObject entry = a.calibration.toJson();
        entry.insert("axis", a.axis);
        sticks.insert(kStickKeys[index(stick)], entry);
    }
    return {{"mode", int(m_mode)}, {"sticks", sticks}};
}

std::optional<StickProfile> StickProfile::fromJson(const QJsonObject &json)
{
    // A missing or non-numeric mode reads as 0, which is neither Japan (1) nor America (2), so the
    // object is refused.
    const int mode = json.value("mode").toInt();
    const QJsonValue sticks = json.value("sticks");
    if ((mode != int(StickMode::Japan) && mode != int(StickMode::America)) || !sticks.isObject())
        return std::nullopt;
    StickProfile profile;
    profile.m_mode = StickMode(mode);
    for (StickAxis stick : AllStickAxes) {
        const QJsonObject entry = sticks.toObject().value(kStickKeys[index(stick)]).toObject();
        const int axis = entry.value("axis").toInt(-1);
        // An absent entry or an axis outside 0..255 becomes -1, for example 300: that movement
        // stays neutral while the rest of the profile still loads.
        profile.m_axes[index(stick)] = {axis >= 0 && axis <= kMaxAxis ? axis : -1, AxisCalibration::fromJson(entry)};
    }
    return profile;
}

} // namespace pelmora
