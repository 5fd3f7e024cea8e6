/*
 * Time moves only in advance(); after() queues a call in an ordered map and returns a handle whose
 * destruction cancels it.
 */
#pragma once

// A hand-driven sim::SimClock: advance(ms) runs the calls that fall due, in (due time, scheduling order),
// including calls scheduled by calls.

#include "clock/SimClock.h"

#include <map>
#include <utility>

class ManualSimClock : public sim::SimClock {
public:
    qint64 nowMs() const override { return m_now; }

    std::unique_ptr<sim::SimTimer> after(qint64 ms, std::function<void()> fn) override
    {
        // The rising m_next keeps equal due times distinct and in scheduling order.
        const Key key{m_now + std::max<qint64>(0, ms), m_next++};
        m_due.emplace(key, std::move(fn));
        return std::make_unique<Handle>(this, key);
    }

    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        while (!m_due.empty() && m_due.begin()->first.first <= end) {
            // Extracted first, so the running call can destroy its own handle.
            auto due = m_due.extract(m_due.begin());
            // From 0, advance(100) runs a call due at 30; its after(50) then runs at 80.
            m_now = due.key().first;
            due.mapped()();
        }
        m_now = end;
    }

private:
    using Key = std::pair<qint64, quint64>;
    class Handle : public sim::SimTimer {
    public:
        Handle(ManualSimClock *clock, Key key) : m_clock(clock), m_key(key) {}
        // Does nothing once the call has run; the clock must outlive its handles.
        ~Handle() override { m_clock->m_due.erase(m_key); }

    private:
        ManualSimClock *m_clock;
        Key m_key;
    };

    qint64 m_now = 0;
    quint64 m_next = 0;
    std::map<Key, std::function<void()>> m_due;
};
