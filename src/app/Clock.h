#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace pelmora {

namespace detail {
// Shared between a handle and the clock that fires it; cancelled once the handle lets go.
struct TimerSlot {
    std::function<void()> fn;
    bool cancelled = false;
    virtual ~TimerSlot() = default;
    virtual void stop() {}
};
} // namespace detail

// Move-only handle of a scheduled callback. Destroying or cancelling it guarantees the callback
// will not run again, even if its due time has already passed.
class [[nodiscard]] TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerSlot> slot) : m_slot(std::move(slot)) {}
    TimerHandle(TimerHandle &&other) noexcept = default;
    TimerHandle &operator=(TimerHandle &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_slot = std::move(other.m_slot);
        }
        return *this;
    }
    TimerHandle(const TimerHandle &) = delete;
    TimerHandle &operator=(const TimerHandle &) = delete;
    ~TimerHandle() { cancel(); }

    void cancel()
    {
        if (m_slot) {
            m_slot->cancelled = true;
            m_slot->stop();
            m_slot.reset();
        }
    }
    bool active() const { return m_slot && !m_slot->cancelled; }

private:
    std::shared_ptr<detail::TimerSlot> m_slot;
};

// The one source of time and timers. Everything that waits takes a Clock&, so tests can run
// in virtual time with ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale.
    virtual qint64 now() const = 0;
    // Runs fn once, ms milliseconds from now.
    virtual TimerHandle after(qint64 ms, std::function<void()> fn) = 0;
    // Runs fn every ms milliseconds, first after ms.
    virtual TimerHandle every(qint64 ms, std::function<void()> fn) = 0;
};

} // namespace pelmora
