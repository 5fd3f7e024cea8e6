/*
 * Counts seconds down with a repeating timer from the clock. startTimer() sets the remaining time
 * and takes the timer, step() runs on its beats, and pause() cancels it but keeps the remaining
 * value.
 */
#include "planning/Countdown.h"

namespace pelmora {

Countdown::Countdown(Clock &clock, int duration, QObject *parent)
    : QObject(parent), m_clock(clock), m_duration(qMax(0, duration)), m_remaining(m_duration)
{
}

bool Countdown::startTimer(int seconds)
{
    const int from = seconds >= 0 ? seconds : m_duration;
    if (seconds < 0 && m_duration <= 0) {
        Q_EMIT failed(noDurationMessage);
        return false;
    }
    const bool wasRunning = running();
    setRemaining(from);
    m_timer = m_clock.every(1000, [this] { step(); });
    if (!wasRunning)
        Q_EMIT runningChanged();
    return true;
}

void Countdown::pause()
{
    if (!running())
        return;
    m_timer.cancel();
    Q_EMIT runningChanged();
}

void Countdown::step()
{
    setRemaining(qMax(0, m_remaining - 1));
    Q_EMIT tick(m_remaining);
    if (m_remaining == 0) {
        // Stopped before completed is emitted, so a slot may start the countdown again without
        // this pause() cancelling the new timer.
        pause();
        Q_EMIT completed();
    }
}

void Countdown::setRemaining(int value)
{
    if (value == m_remaining)
        return;
    m_remaining = value;
    Q_EMIT remainingChanged();
}

} // namespace pelmora
