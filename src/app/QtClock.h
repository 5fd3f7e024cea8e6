#pragma once

#include "app/Clock.h"

#include <QElapsedTimer>

namespace pelmora {

// Production clock: QElapsedTimer for now(), precise QTimers for callbacks.
class QtClock final : public Clock {
public:
    QtClock();
    qint64 now() const override;
    TimerHandle after(qint64 ms, std::function<void()> fn) override;
    TimerHandle every(qint64 ms, std::function<void()> fn) override;

private:
    TimerHandle schedule(qint64 ms, bool repeat, std::function<void()> fn);
    QElapsedTimer m_elapsed;
};

} // namespace pelmora
