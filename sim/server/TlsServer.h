#pragma once

#include "clock/SimClock.h"

#include <QSslConfiguration>
#include <QTcpServer>

class QSslSocket;

namespace sim {

// A TCP server whose connections speak TLS. Each connection is accepted at once and does its handshake
// beside the others; it becomes a pending connection (pendingConnectionAvailable, nextPendingConnection)
// once encrypted. A handshake that fails or is not done within handshakeMs ends its socket. Sockets still
// in their handshake never count against the pending-connection limit, so none of them stops accepting.
class TlsServer : public QTcpServer {
    Q_OBJECT
public:
    TlsServer(const QSslConfiguration &configuration, SimClock &clock, qint64 handshakeMs, QObject *parent = nullptr);

signals:
    // The reason a handshake ended without encryption ("timed out" when it took too long).
    void handshakeFailed(const QString &reason);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void fail(QSslSocket *socket, QObject *handshake, const QString &reason);

    QSslConfiguration m_configuration;
    SimClock &m_clock;
    qint64 m_handshakeMs;
};

} // namespace sim
