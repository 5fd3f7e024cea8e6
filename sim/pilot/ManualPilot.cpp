#include "pilot/ManualPilot.h"

#include "vehicle/Vehicle.h"

#include <algorithm>

namespace sim {

void ManualPilot::fly(Vehicle &vehicle, qint64)
{
    auto unit = [](double v) { return std::clamp(v, -1.0, 1.0); };
    if (!vehicle.armed() && m_sticks.throttle > 0.1)
        vehicle.arm();
    if (vehicle.armed() && vehicle.onGround() && m_sticks.throttle <= -0.9) {
        vehicle.disarm();
        return;
    }
    const double maxH = vehicle.params().valueOr(QStringLiteral("MAN_VELH_MAX"), 10);
    const double up = unit(m_sticks.throttle);
    const Vec2 forward = geo::headingVector(vehicle.yawDeg());
    const Vec2 right{forward.y, -forward.x};
    const Vec2 vel = (forward * unit(m_sticks.pitch) + right * unit(m_sticks.roll)) * maxH;
    const double climb = up * (up >= 0 ? vehicle.params().valueOr(QStringLiteral("MAN_VELU_MAX"), 3)
                                       : vehicle.params().valueOr(QStringLiteral("MAN_VELD_MAX"), 2));
    vehicle.setSetpoint({vel.x, vel.y, climb, unit(m_sticks.yaw) * 90});
}

} // namespace sim
