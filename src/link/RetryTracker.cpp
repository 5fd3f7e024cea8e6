/*
 * Spaces out repeated calls of one callback per key through clock timers. Each accepted push arms
 * a timer, and the callback is expected to push again if it wants a further round.
 */
#include "link/RetryTracker.h"

namespace pelmora {

RetryTracker::RetryTracker(Clock &clock, std::function<void(const QString &)> callback, qint64 delayMs, int tries)
    : m_clock(clock), m_callback(std::move(callback)), m_delayMs(delayMs), m_tries(tries)
{
}

bool RetryTracker::push(const QString &key)
{
    auto count = m_counts.find(key);
    if (count != m_counts.end()) {
        // With 3 tries, pushes one to three leave 3, 2 and 1 and schedule; the fourth reaches 0
        // and is refused.
        if (--count.value() <= 0)
            return false;
    } else {
        m_counts.insert(key, m_tries);
    }
    // Replacing the handle cancels a timer still pending for the key.
    m_timers[key] = m_clock.after(m_delayMs, [this, key] { m_callback(key); });
    return true;
}

void RetryTracker::remove(const QString &key)
{
    const auto timer = m_timers.find(key);
    if (timer == m_timers.end())
        return;
    m_timers.erase(timer);
    m_counts.remove(key);
}

int RetryTracker::remaining(const QString &key) const
{
    return m_counts.value(key, -1);
}

} // namespace pelmora
