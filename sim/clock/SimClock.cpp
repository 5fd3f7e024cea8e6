/*
 * Implements the simulator's clock on wall time and QTimer. after() hands out a handle that owns
 * one single-shot timer, so the callback runs from the event loop and dropping the handle cancels
 * it.
 */
#include "clock/SimClock.h"

#include <QDateTime>
#include <QTimer>
#include <limits>

namespace sim {

namespace {
class QtTimer : public SimTimer {
public:
    QtTimer(qint64 ms, std::function<void()> fn)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, std::move(fn));
        // QTimer takes an int here: a negative delay becomes 0, and one above 2147483647 ms (about
        // 24.8 days) is capped there.
        m_timer->start(int(qBound(qint64(0), ms, qint64(std::numeric_limits<int>::max()))));
    }
    // The handle may be dropped by its own callback, while the timer is still emitting.
    ~QtTimer() override
    {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QTimer *m_timer = new QTimer;
};

class SystemClock : public SimClock {
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    std::unique_ptr<SimTimer> after(qint64 ms, std::function<void()> fn) override
    {
        return std::make_unique<QtTimer>(ms, std::move(fn));
    }
};
} // namespace

SimClock &SimClock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace sim
