/*
 * Holds a table of named flights and turns a name into a plan: a pilot, a take-off point and a
 * recording length. make() looks the name up, refuses it if its field is missing, and then chooses
 * a builder by the start of the name. The builders only queue manoeuvres on a ScriptedPilot;
 * nothing moves until the pilot is flown step by step. The exam flights share one script that
 * branches on the flaw, so a change to the shared legs affects all of them.
 */
#include "pilot/Flights.h"

#include "pilot/ManualPilot.h"
#include "pilot/ScriptedPilot.h"
#include "vehicle/Vehicle.h"

#include <algorithm>
#include <limits>

namespace sim::flights {

namespace {
using namespace manoeuvre;

constexpr double kTwoPi = 2 * geo::kPi;
constexpr double kExamHeight = 2.5;
constexpr double kCircleSpeed = 1.0;
// Long enough that a leg waiting for it does not end in practice, yet far below the overflow limit
// of qint64.
constexpr qint64 kForever = std::numeric_limits<qint64>::max() / 4;

enum class ExamFlaw { None, BucketTimeout, SpinDrift, SpinFast, CircleDrift, CircleWrongWay, NoseOffTangent };

struct Entry {
    const char *name;
    const char *description;
    bool needsField;
};

const Entry kEntries[] = {
    {"ground", "stands disarmed on the ground", false},
    {"hover", "takes off and hovers at 3 m", false},
    {"exam", "practical-flight exam flown well", true},
    {"exam-bucket-timeout", "exam: hovers outside the centre bucket until its minute runs out", true},
    {"exam-spin-drift", "exam: slides more than 2 m away during the spin", true},
    {"exam-spin-fast", "exam: spins the full turn in under 5 s", true},
    {"exam-circle-drift", "exam: drifts off the first circle beyond its tolerance", true},
    {"exam-circle-wrong-way", "exam: turns back and flies the first circle the wrong way", true},
    {"exam-nose-off-tangent", "exam: flies the first circle with the nose fixed, off the tangent", true},
    {"emergency-return", "flies out 70 m, then returns home in attitude mode once the exercise starts", false},
    {"emergency-return-timeout", "flies out 70 m and returns only after the 60 s countdown", false},
    {"manual", "sticks set through the control interface", false},
};

const Entry *find(const QString &name)
{
    for (const Entry &e : kEntries)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

// A name without a row here, such as plain "exam", gives None, which flies the exam without a
// flaw.
ExamFlaw flawOf(const QString &name)
{
    static const std::pair<const char *, ExamFlaw> flaws[] = {
        {"exam-bucket-timeout", ExamFlaw::BucketTimeout}, {"exam-spin-drift", ExamFlaw::SpinDrift},
        {"exam-spin-fast", ExamFlaw::SpinFast},           {"exam-circle-drift", ExamFlaw::CircleDrift},
        {"exam-circle-wrong-way", ExamFlaw::CircleWrongWay}, {"exam-nose-off-tangent", ExamFlaw::NoseOffTangent},
    };
    for (const auto &[n, f] : flaws)
        if (name == QLatin1String(n))
            return f;
    return ExamFlaw::None;
}

// The exam in the field's frame: origin at the middle, circle 1 on the left, the pilot behind.
FlightPlan exam(const TrainingField &field, ExamFlaw flaw)
{
    const double r = field.radius();
    const Vec2 f = field.forward();
    const Vec2 c1 = field.across() * -r;
    const Vec2 c2 = field.across() * r;
    const double tail = field.tailHeading();
    // With r = 6 the drone starts 7.2 m behind the middle and lands 10 m behind it; with r = 3 the
    // 4 m minimum applies to the start.
    const Vec2 start = f * -std::max(1.2 * r, 4.0);
    const Vec2 landing = f * -(1.5 * r + 1.0);

    auto pilot = std::make_unique<ScriptedPilot>(field.mid());
    ScriptedPilot &p = *pilot;
    p.then(waitOnGround(3000)).then(takeOff(kExamHeight));
    if (flaw == ExamFlaw::BucketTimeout) {
        // This branch never goes to the middle: it turns and hovers at the take-off spot for 65 s,
        // longer than the minute allowed.
        p.then(turnTo(tail)).then(hold(65000));
    } else {
        p.then(goTo({}, kExamHeight, 1.0, Nose::Fixed, tail)).then(turnTo(tail)).then(hold(3000));
        // spin() slows down once twice the remaining angle is below the rate. At 120 deg/s that is
        // the last 60 degrees, so a 450 degree spin passes 360 at full rate after about 3 s. At 30
        // deg/s a full turn takes about 12 s, in which the 0.4 m/s drift adds up to some 4.8 m.
        const double spinRate = flaw == ExamFlaw::SpinFast ? 120 : 30;
        // The fast spin keeps turning past the full turn, as a pilot who overdoes it would.
        p.then(spin(flaw == ExamFlaw::SpinFast ? 450 : 368, spinRate,
                    flaw == ExamFlaw::SpinDrift ? field.across() * 0.4 : Vec2{}));
        // Flights with a spin flaw skip both circles and go straight to the landing.
        const bool endsInSpin = flaw == ExamFlaw::SpinDrift || flaw == ExamFlaw::SpinFast;
        if (!endsInSpin) {
            p.then(hold(1000)).then(turnTo(tail)).then(hold(3000));
            switch (flaw) {
            case ExamFlaw::None:
                // The middle lies on both circles, and with these turning directions both leave it
                // along forward(), so the nose needs no jump at the start or at the change of
                // circle.
                p.then(circle(c1, r, true, kTwoPi, kCircleSpeed, Nose::Travel));
                // The extra 0.3 rad, about 17 degrees, carries the drone past the middle before
                // the leg ends.
                p.then(circle(c2, r, false, kTwoPi + 0.3, kCircleSpeed, Nose::Travel));
                break;
            case ExamFlaw::CircleDrift:
                p.then(circle(c1, r, true, geo::kPi / 3, kCircleSpeed, Nose::Travel));
                // After 60 degrees on the true circle the radius grows by at least 3 m, or by
                // twice the tolerance if that is more: 4 m for an hOffset of 2.
                p.then(circle(c1, r + std::max(3.0, 2 * field.hOffset), true, geo::kPi, kCircleSpeed, Nose::Travel));
                break;
            case ExamFlaw::CircleWrongWay:
                p.then(circle(c1, r, true, geo::kPi / 3, kCircleSpeed, Nose::Travel));
                // Flies 60 degrees the right way, then 180 back, ending 120 degrees beyond the
                // start on the other side.
                p.then(circle(c1, r, false, geo::kPi, kCircleSpeed, Nose::Travel));
                break;
            case ExamFlaw::NoseOffTangent:
                // The nose stays on the tail heading while the tangent turns away from it, by 90
                // degrees after a quarter of the circle.
                p.then(circle(c1, r, true, geo::kPi, kCircleSpeed, Nose::Fixed, tail));
                break;
            default:
                break;
            }
        }
    }
    p.then(goTo(landing, kExamHeight, 1.0, Nose::Travel)).then(landAndDisarm());
    return {std::move(pilot), geo::fromLocal(field.mid(), start), 0};
}

FlightPlan emergencyReturn(GeoPoint home, bool late)
{
    // Local coordinates start at home, so this point is 70 m out and goTo({}) below means flying
    // home.
    const Vec2 lostAt = geo::headingVector(40) * 70;
    auto pilot = std::make_unique<ScriptedPilot>(home);
    pilot->then(waitOnGround(2000))
        .then(takeOff(15))
        .then(goTo(lostAt, 15, 5, Nose::Travel))
        .then(holdUntilReturnStarted())
        .then(setMode(flightmode::Attitude));
    // The wait begins only when the exercise has started, so 65 s outlasts the 60 s countdown.
    if (late)
        pilot->then(hold(65000));
    pilot->then(turnTo(geo::headingOf(lostAt * -1)))
        .then(goTo({}, 15, 4, Nose::Travel))
        .then(hold(2000))
        .then(landAndDisarm());
    return {std::move(pilot), home, 0};
}
} // namespace

QStringList names()
{
    QStringList out;
    for (const Entry &e : kEntries)
        out << QLatin1String(e.name);
    return out;
}

QString description(const QString &name)
{
    const Entry *e = find(name);
    return e ? QLatin1String(e->description) : QString();
}

bool needsField(const QString &name)
{
    const Entry *e = find(name);
    return e && e->needsField;
}

FlightPlan make(const QString &name, const std::optional<TrainingField> &field, GeoPoint start)
{
    // exam() dereferences field unchecked, so each exam entry in the table must keep needsField
    // set for this test to cover it.
    if (!find(name) || (needsField(name) && !field))
        return {};
    if (name.startsWith(QLatin1String("exam")))
        return exam(*field, flawOf(name));
    // With a field, home is 10 m behind its middle and start is ignored.
    if (name.startsWith(QLatin1String("emergency-return")))
        return emergencyReturn(field ? geo::fromLocal(field->mid(), field->forward() * -10) : start,
                               name.endsWith(QLatin1String("timeout")));
    if (name == QLatin1String("manual"))
        return {std::make_unique<ManualPilot>(), start, 30000};
    // Only endless flights get here. Their pilots do not finish, hence the 30 s recording length;
    // a known name without a branch of its own stands on the ground.
    const GeoPoint at = field ? field->mid() : start;
    auto pilot = std::make_unique<ScriptedPilot>(at);
    if (name == QLatin1String("hover"))
        pilot->then(waitOnGround(1000)).then(takeOff(3)).then(hold(kForever));
    else
        pilot->then(waitOnGround(kForever));
    return {std::move(pilot), at, 30000};
}

} // namespace sim::flights
