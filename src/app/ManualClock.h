#pragma once

#include "app/Clock.h"

#include <map>
#include <utility>

namespace pelmora {

// Virtual-time clock for tests. advance() fires due callbacks in (due time, scheduling order),
// including callbacks scheduled by callbacks, and runs the settle hook after each one
// (by default it delivers posted Qt events, so queued work runs before the next timer).
class ManualClock final : public Clock {
public:
    ManualClock();
    qint64 now() const override { return m_now; }
    TimerHandle after(qint64 ms, std::function<void()> fn) override;
    TimerHandle every(qint64 ms, std::function<void()> fn) override;

    void advance(qint64 ms);
    void advanceTo(qint64 t);
    // Number of callbacks still scheduled and not cancelled.
    int pending() const;
    void setSettleHook(std::function<void()> hook) { m_settle = std::move(hook); }
    void settle() const
    {
        if (m_settle)
            m_settle();
    }

private:
    struct Entry {
        std::weak_ptr<detail::TimerSlot> slot;
        qint64 period = 0; // 0 = once
    };
    TimerHandle schedule(qint64 ms, qint64 period, std::function<void()> fn);

    qint64 m_now = 0;
    quint64 m_seq = 0;
    std::map<std::pair<qint64, quint64>, Entry> m_queue;
    std::function<void()> m_settle;
};

} // namespace pelmora
