#include "server/TlsServer.h"

#include <QSslSocket>

namespace sim {

namespace {
// A socket's handshake: the socket's child until the socket is encrypted or ends. Its deadline and the
// signal connections made for the handshake go with it.
struct Handshake : QObject {
    using QObject::QObject;
    std::unique_ptr<SimTimer> deadline;
};
} // namespace

TlsServer::TlsServer(const QSslConfiguration &configuration, SimClock &clock, qint64 handshakeMs, QObject *parent)
    : QTcpServer(parent), m_configuration(configuration), m_clock(clock), m_handshakeMs(handshakeMs)
{
}

void TlsServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(m_configuration);
    auto *handshake = new Handshake(socket);
    handshake->deadline = m_clock.after(m_handshakeMs, [this, socket, handshake] { fail(socket, handshake, QStringLiteral("timed out")); });
    connect(socket, &QSslSocket::encrypted, handshake, [this, socket, handshake] {
        delete handshake;
        addPendingConnection(socket);
    });
    connect(socket, &QAbstractSocket::errorOccurred, handshake, [this, socket, handshake](QAbstractSocket::SocketError) {
        fail(socket, handshake, socket->errorString());
    });
    connect(socket, &QAbstractSocket::disconnected, handshake,
            [this, socket, handshake] { fail(socket, handshake, QStringLiteral("closed by the client")); });
    socket->startServerEncryption();
}

void TlsServer::fail(QSslSocket *socket, QObject *handshake, const QString &reason)
{
    delete handshake; // once: its connections and deadline go with it
    emit handshakeFailed(reason);
    socket->abort();
    socket->deleteLater();
}

} // namespace sim
