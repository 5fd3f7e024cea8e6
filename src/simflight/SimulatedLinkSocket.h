#pragma once

#include "app/Clock.h"
#include "link/LinkSocket.h"

#include <QPointer>

namespace pelmora {

class SimulatedDrone;

// The drone link's socket to a drone simulated in the station: it opens at once (on the next tick
// of the clock) whatever the address, answers "ping", delivers the drone's frames while open, and
// takes every command frame without passing it anywhere, so nothing reaches the training service
// or a real drone.
class SimulatedLinkSocket : public LinkSocket {
    Q_OBJECT
public:
    SimulatedLinkSocket(Clock &clock, SimulatedDrone &drone, QObject *parent = nullptr);

    void open(const QUrl &address) override;
    void close(int code) override;
    bool sendText(const QString &text) override;
    Status status() const override { return m_status; }
    int closeCode() const override { return m_closeCode; }

private:
    Clock &m_clock;
    QPointer<SimulatedDrone> m_drone;
    Status m_status = Status::Connecting;
    int m_closeCode = 0;
    TimerHandle m_pending;
    QMetaObject::Connection m_frames;
};

} // namespace pelmora
