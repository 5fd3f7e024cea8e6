#pragma once

#include <QtGlobal>
#include <limits>

namespace pelmora {

// Noise filter of an exam fault: every bad sample is a call; a call more than 1250 ms after the
// previous one starts the count afresh; the third counted call fires and resets the count.
class CountedTrigger {
public:
    static constexpr qint64 kWindowMs = 1250;
    static constexpr int kCalls = 3;

    // True when this call fires the fault.
    bool call(qint64 now)
    {
        m_count = (now - m_last > kWindowMs) ? 1 : m_count + 1;
        m_last = now;
        if (m_count < kCalls)
            return false;
        m_count = 0;
        return true;
    }

private:
    qint64 m_last = std::numeric_limits<qint64>::min() / 2;
    int m_count = 0;
};

} // namespace pelmora
