/*
 * Runs timers on a virtual time that moves only through advance() and advanceTo(). Callbacks wait
 * in a map sorted by due time and then by a running number, and advanceTo() takes them from the
 * front. The map holds weak references, so a timer whose slot is gone or cancelled is skipped when
 * its turn comes.
 */
#include "app/ManualClock.h"

#include <QCoreApplication>

namespace pelmora {

ManualClock::ManualClock()
{
    m_settle = [] {
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents();
    };
}

TimerHandle ManualClock::after(qint64 ms, std::function<void()> fn) { return schedule(ms, 0, std::move(fn)); }

TimerHandle ManualClock::every(qint64 ms, std::function<void()> fn)
{
    // The period is at least 1, since 0 marks a one-shot; the first run still comes after ms.
    return schedule(ms, qMax<qint64>(1, ms), std::move(fn));
}

TimerHandle ManualClock::schedule(qint64 ms, qint64 period, std::function<void()> fn)
{
    auto slot = std::make_shared<detail::TimerSlot>();
    slot->fn = std::move(fn);
    m_queue.emplace(std::make_pair(m_now + qMax<qint64>(0, ms), m_seq++), Entry{slot, period});
    return TimerHandle(slot);
}

void ManualClock::advance(qint64 ms) { advanceTo(m_now + qMax<qint64>(0, ms)); }

void ManualClock::advanceTo(qint64 t)
{
    settle();
    while (!m_queue.empty() && m_queue.begin()->first.first <= t) {
        auto it = m_queue.begin();
        const qint64 due = it->first.first;
        Entry entry = it->second;
        m_queue.erase(it);
        auto slot = entry.slot.lock();
        if (!slot || slot->cancelled)
            continue;
        // Set before the callback runs, so after(5) called from a callback due at 10 falls due at
        // 15.
        m_now = due;
        // The next run gets a new number: with every(10) and then after(20) from time 0, the
        // one-shot goes first at 20.
        if (entry.period > 0)
            m_queue.emplace(std::make_pair(due + entry.period, m_seq++), entry);
        auto fn = slot->fn; // the callback may cancel or drop its own handle
        fn();
        settle();
    }
    if (t > m_now)
        m_now = t;
}

int ManualClock::pending() const
{
    int n = 0;
    for (const auto &[key, entry] : m_queue) {
        auto slot = entry.slot.lock();
        if (slot && !slot->cancelled)
            ++n;
    }
    return n;
}

} // namespace pelmora
