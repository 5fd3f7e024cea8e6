#pragma once

#include "app/Clock.h"

#include <QHash>
#include <QString>
#include <functional>

namespace pelmora {

// Repeats a callback per key a bounded number of times. Each key has a remaining count and at
// most one pending timer; the count is forgotten only by remove(), so a key whose tries ran out
// is not repeated again until it has been removed.
class RetryTracker {
public:
    RetryTracker(Clock &clock, std::function<void(const QString &)> callback, qint64 delayMs = 500, int tries = 3);

    // Returns whether a repetition was scheduled (false once the key's tries are used up).
    bool push(const QString &key);
    void remove(const QString &key);
    // Remaining count of a key, or -1 when it has none.
    int remaining(const QString &key) const;

private:
    Clock &m_clock;
    std::function<void(const QString &)> m_callback;
    qint64 m_delayMs;
    int m_tries;
    QHash<QString, int> m_counts;
    std::unordered_map<QString, TimerHandle> m_timers;
};

} // namespace pelmora
