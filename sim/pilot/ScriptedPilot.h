#pragma once

#include "pilot/Pilot.h"
#include "vehicle/GeoPoint.h"

#include <functional>
#include <vector>

namespace sim {

// A pilot flying a list of manoeuvres one after the other, in a local frame (metres east/north of
// an origin). Each manoeuvre sets the vehicle's setpoint and says when it is done.
class ScriptedPilot : public Pilot {
public:
    struct Leg {
        Vehicle &vehicle;
        Vec2 pos;          // where the vehicle is, in the local frame
        qint64 elapsedMs;  // time since this manoeuvre began
        double &progress;  // manoeuvre's own accumulator, 0 at its start
        bool returnStarted;
    };
    using Manoeuvre = std::function<bool(Leg &)>;

    explicit ScriptedPilot(GeoPoint origin) : m_origin(origin) {}

    ScriptedPilot &then(Manoeuvre m)
    {
        m_legs.push_back(std::move(m));
        return *this;
    }

    void fly(Vehicle &vehicle, qint64 nowMs) override;
    bool finished() const override { return m_index >= m_legs.size(); }
    void returnStarted() override { m_returnStarted = true; }
    GeoPoint origin() const { return m_origin; }

private:
    GeoPoint m_origin;
    std::vector<Manoeuvre> m_legs;
    size_t m_index = 0;
    qint64 m_legStartMs = -1;
    double m_progress = 0;
    bool m_returnStarted = false;
};

// The manoeuvres scripted flights are made of.
namespace manoeuvre {

enum class Nose { Hold, Travel, Fixed };

ScriptedPilot::Manoeuvre waitOnGround(qint64 ms);
ScriptedPilot::Manoeuvre takeOff(double height);
ScriptedPilot::Manoeuvre hold(qint64 ms);
// Holds until the service starts an emergency-return exercise.
ScriptedPilot::Manoeuvre holdUntilReturnStarted();
ScriptedPilot::Manoeuvre setMode(int customMode);
ScriptedPilot::Manoeuvre turnTo(double heading);
// Flies to target at the given height and speed; the nose turns to the travel direction or holds.
ScriptedPilot::Manoeuvre goTo(Vec2 target, double height, double speed, Nose nose, double heading = 0);
// Turns on the spot by `degrees` (positive clockwise) at `rate` deg/s, drifting at `drift` m/s.
ScriptedPilot::Manoeuvre spin(double degrees, double rate, Vec2 drift = {});
// Flies `arc` radians round centre at radius, anticlockwise when ccw, at speed m/s.
ScriptedPilot::Manoeuvre circle(Vec2 centre, double radius, bool ccw, double arc, double speed, Nose nose,
                                double heading = 0);
ScriptedPilot::Manoeuvre landAndDisarm();

} // namespace manoeuvre
} // namespace sim
