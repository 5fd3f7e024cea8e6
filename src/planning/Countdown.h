#pragma once

#include "app/Clock.h"

#include <QObject>

namespace pelmora {

// A countdown of whole seconds on the injected clock. Started, `remaining` drops by 1 every
// 1000 ms, never below 0, with `tick` each time; at 0 it stops and emits `completed`.
class Countdown : public QObject {
    Q_OBJECT
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static inline const QString noDurationMessage = QStringLiteral("没有有效倒计时参数");

    // duration: the countdown's own length in seconds; 0 = none (startTimer must be given one).
    explicit Countdown(Clock &clock, int duration = 0, QObject *parent = nullptr);

    int duration() const { return m_duration; }
    int remaining() const { return m_remaining; }
    bool running() const { return m_timer.active(); }

    // Starts from `seconds`, or from the own duration when seconds < 0. Without either it
    // emits failed(noDurationMessage) and returns false.
    Q_INVOKABLE bool startTimer(int seconds = -1);
    Q_INVOKABLE void pause();

signals:
    void remainingChanged();
    void runningChanged();
    void tick(int remaining);
    void completed();
    void failed(const QString &message);

private:
    void step();
    void setRemaining(int value);

    Clock &m_clock;
    const int m_duration;
    int m_remaining = 0;
    TimerHandle m_timer;
};

} // namespace pelmora
