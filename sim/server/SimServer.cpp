#include "server/SimServer.h"

#include <QHostAddress>
#include <QWebSocket>

namespace sim {

SimServer::SimServer(QObject *parent) : QObject(parent)
{
    connect(&m_http, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (m_http.hasPendingWebSocketConnections()) {
            QWebSocket *socket = m_http.nextPendingWebSocketConnection().release();
            emit webSocketConnected(socket);
        }
    });
}

bool SimServer::listen(quint16 port)
{
    const int bound = m_http.listen(QHostAddress::LocalHost, port);
    if (bound <= 0)
        return false;
    m_port = quint16(bound);
    return true;
}

QUrl SimServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(m_port)); }

} // namespace sim
