#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vehiclemodel {

// The drone as the emergency-return rules see it, in a local east-north-up frame around home.
struct ReturnSample {
    std::int64_t timeMs = 0; // any monotonic scale, the same for the whole exercise
    double east = 0;         // metres from home
    double north = 0;
    double up = 0;           // height above home
    double velEast = 0;      // m/s over the ground
    double velNorth = 0;
    double yawRateDegS = 0;  // clockwise is positive
    bool attitudeMode = false;
};

// How far off the drone was when the exercise failed.
struct ReturnErrorValues {
    double angle = 0;      // course off the bearing to home, degrees (0 while nearly still)
    double angleSpeed = 0; // yaw rate, degrees per second
    double horizontal = 0; // metres from home
    double speed = 0;      // horizontal speed, m/s
    double vertical = 0;   // height change since the loss, metres
};

// What one update of the exercise produced.
struct ReturnOutcome {
    enum class Kind { Tick, Pass, Fail };
    Kind kind = Kind::Tick;
    std::int64_t msLeft = 0;   // Tick: the countdown's remaining time
    std::string failKey;       // Fail: the voice key naming the rule broken
    ReturnErrorValues error;   // Fail: the drone's values at the failure
};

// Voice keys of the exercise besides the failure keys.
inline constexpr const char *kReturnStartPrompt = "return_start_hints";
inline constexpr const char *kReturnPassPrompt = "exam_pass_hints";
inline constexpr const char *kReturnFailPrompt = "exam_fail_hints";

// Judges an emergency return: the link is lost, and the pilot must switch to attitude mode and fly
// level, straight home before the countdown ends. After the reaction time the checks run in order:
// mode, too low (level flight not completed), height change, then course (which must stay off for a
// grace period). Reaching home passes at any time; the countdown ticks once a second.
class ReturnRules {
public:
    struct Limits {
        double arrivalM = 15;           // home range
        std::int64_t timeMs = 60000;    // countdown
        double courseDeg = 45;          // course off the bearing to home
        double verticalM = 5;           // height off the height at the loss
        double levelFlightMinM = 3;     // lower than this before home: the level flight was not completed
        std::int64_t reactionMs = 5000; // time to switch modes and turn before judging starts
    };
    static constexpr std::int64_t kCourseGraceMs = 2000; // a course error must last this long
    static constexpr double kMovingMps = 1.0;            // slower than this, the course is not judged

    void setLimits(const Limits &l) { m_limits = l; }
    const Limits &limits() const { return m_limits; }
    bool active() const { return m_active; }

    // Starts an exercise with the drone where it is now; the countdown starts at limits().timeMs.
    void start(const ReturnSample &s);
    // Ends a running exercise without a result.
    void abandon() { m_active = false; }
    // Judges one sample of a running exercise: a tick, the end (pass or fail), or nothing.
    std::optional<ReturnOutcome> update(const ReturnSample &s);

private:
    ReturnOutcome fail(const ReturnSample &s, const char *key);

    Limits m_limits;
    bool m_active = false;
    double m_lostHeight = 0;
    std::int64_t m_startMs = 0;
    std::int64_t m_nextTickMs = 0;
    std::int64_t m_courseBadSinceMs = -1;
};

} // namespace vehiclemodel
