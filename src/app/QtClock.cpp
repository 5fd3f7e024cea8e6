/*
 * Schedules callbacks on real QTimers and reads the time as milliseconds since the clock was
 * built. Each callback lives in a shared slot that also owns its QTimer, and the timer ends when
 * the slot is stopped or destroyed.
 */
#include "app/QtClock.h"

#include <QTimer>

namespace pelmora {

namespace {
struct QtTimerSlot final : detail::TimerSlot {
    QTimer *timer = nullptr;
    void stop() override
    {
        if (timer) {
            timer->stop();
            timer->deleteLater(); // may be inside its own timeout
            timer = nullptr;
        }
    }
    // Needed here because the base destructor can no longer reach this override of stop().
    ~QtTimerSlot() override { stop(); }
};
} // namespace

QtClock::QtClock() { m_elapsed.start(); }

qint64 QtClock::now() const { return m_elapsed.elapsed(); }

TimerHandle QtClock::after(qint64 ms, std::function<void()> fn) { return schedule(ms, false, std::move(fn)); }

TimerHandle QtClock::every(qint64 ms, std::function<void()> fn) { return schedule(ms, true, std::move(fn)); }

TimerHandle QtClock::schedule(qint64 ms, bool repeat, std::function<void()> fn)
{
    auto slot = std::make_shared<QtTimerSlot>();
    slot->fn = std::move(fn);
    slot->timer = new QTimer;
    slot->timer->setTimerType(Qt::PreciseTimer);
    slot->timer->setSingleShot(!repeat);
    // A strong reference in the timer's own lambda would keep the slot alive, so its destructor
    // would never stop the timer.
    std::weak_ptr<QtTimerSlot> weak = slot;
    QObject::connect(slot->timer, &QTimer::timeout, [weak] {
        auto s = weak.lock();
        if (!s || s->cancelled)
            return;
        auto fn = s->fn; // the callback may cancel its own handle
        fn();
    });
    slot->timer->start(int(qMax<qint64>(0, ms)));
    return TimerHandle(slot);
}

} // namespace pelmora
