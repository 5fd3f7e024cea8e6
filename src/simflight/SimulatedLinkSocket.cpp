/*
 * Plays the drone link's socket against a drone object in the same process. Opening and the ping
 * reply run as zero-delay clock callbacks that check m_status again when they fire, while close()
 * cancels the pending one and emits closed() at once.
 */
#include "simflight/SimulatedLinkSocket.h"

#include "simflight/SimulatedDrone.h"

namespace pelmora {

SimulatedLinkSocket::SimulatedLinkSocket(Clock &clock, SimulatedDrone &drone, QObject *parent)
    : LinkSocket(parent), m_clock(clock), m_drone(&drone)
{
}

void SimulatedLinkSocket::open(const QUrl &)
{
    m_pending = m_clock.after(0, [this] {
        if (m_status != Status::Connecting || !m_drone)
            return;
        m_status = Status::Open;
        m_frames = connect(m_drone, &SimulatedDrone::frame, this, &LinkSocket::textReceived);
        emit opened();
        // A slot on opened() may have closed the socket or destroyed the drone, so both are tested
        // again.
        if (m_status == Status::Open && m_drone)
            m_drone->sendIdentity();
    });
}

void SimulatedLinkSocket::close(int code)
{
    if (m_status == Status::Closed)
        return;
    m_pending.cancel();
    disconnect(m_frames);
    // Set before closed() goes out, so a slot that calls close() again returns early.
    m_status = Status::Closed;
    m_closeCode = code;
    emit closed();
}

bool SimulatedLinkSocket::sendText(const QString &text)
{
    if (m_status != Status::Open)
        return false;
    if (text == QLatin1String("ping")) {
        m_pending = m_clock.after(0, [this] {
            if (m_status == Status::Open)
                emit textReceived(QStringLiteral("ping"));
        });
    }
    return true;
}

} // namespace pelmora
