/*
 * Keeps the set of held flying keys and works out stick positions from it on request. press() and
 * release() only edit the set; sticks() turns each physical movement into a value and puts it on
 * the channel the stick mode gives it.
 */
#include "stick/KeyboardSticks.h"

#include <qnamespace.h>

namespace pelmora {

namespace {

// Each physical stick movement's keys: the one pushing it up (or right) and the one pulling it
// down (or left).
struct StickKeys {
    StickAxis stick;
    int plus;
    int minus;
};
constexpr StickKeys kKeys[] = {
    {StickAxis::LeftVertical, Qt::Key_W, Qt::Key_S},
    {StickAxis::LeftHorizontal, Qt::Key_D, Qt::Key_A},
    {StickAxis::RightVertical, Qt::Key_Up, Qt::Key_Down},
    {StickAxis::RightHorizontal, Qt::Key_Right, Qt::Key_Left},
};

bool flies(int key)
{
    // Shift moves no stick by itself, but it must enter the held set because stick() reads it from
    // there.
    if (key == Qt::Key_Shift)
        return true;
    for (const StickKeys &k : kKeys) {
        if (key == k.plus || key == k.minus)
            return true;
    }
    return false;
}

} // namespace

bool KeyboardSticks::press(int key)
{
    if (!flies(key))
        return false;
    m_held.insert(key);
    return true;
}

bool KeyboardSticks::release(int key)
{
    // The result tells whether the key is a flying key, not whether it was held.
    if (!flies(key))
        return false;
    m_held.remove(key);
    return true;
}

double KeyboardSticks::stick(StickAxis stick) const
{
    const double amount = m_held.contains(Qt::Key_Shift) ? 1.0 : Part;
    for (const StickKeys &k : kKeys) {
        // Opposite keys held together cancel to 0; W alone gives 0.6, S alone −0.6.
        if (k.stick == stick)
            return amount * (int(m_held.contains(k.plus)) - int(m_held.contains(k.minus)));
    }
    return 0;
}

Sticks KeyboardSticks::sticks(StickMode mode) const
{
    Sticks out;
    for (StickAxis s : AllStickAxes) {
        const double v = stick(s);
        switch (StickProfile::channelOf(mode, s)) {
        case StickChannel::Roll:
            out.roll = v;
            break;
        case StickChannel::Pitch:
            out.pitch = v;
            break;
        case StickChannel::Yaw:
            out.yaw = v;
            break;
        case StickChannel::Throttle:
            // Maps −1..1 to 0..1: no key gives 0.5, the down key 0.2, and the down key with Shift
            // 0. Only that last one is below ArmGuard::LowThrottle.
            out.throttle = (v + 1) / 2;
            break;
        }
    }
    return out;
}

QString KeyboardSticks::hint(StickMode mode)
{
    return mode == StickMode::America
        ? QStringLiteral("未检测到遥控器，使用键盘：W/S 升降，A/D 转向，方向键 前后左右（按住 Shift 打满）")
        : QStringLiteral("未检测到遥控器，使用键盘：W/S 前后，A/D 转向，方向键 升降左右（按住 Shift 打满）");
}

} // namespace pelmora
