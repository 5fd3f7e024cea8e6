#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace sim {

// A pending call of SimClock::after; destroying it cancels the call.
class SimTimer {
public:
    virtual ~SimTimer() = default;
};

// The simulator's time and timers, injected so tests run in virtual time.
class SimClock {
public:
    virtual ~SimClock() = default;
    virtual qint64 nowMs() const = 0;
    // Runs fn once, ms from now, unless the returned handle is dropped first.
    virtual std::unique_ptr<SimTimer> after(qint64 ms, std::function<void()> fn) = 0;

    // Wall time and QTimer.
    static SimClock &system();
};

} // namespace sim
