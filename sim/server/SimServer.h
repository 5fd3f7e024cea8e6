#pragma once

#include <QHttpServer>
#include <QObject>
#include <QUrl>

namespace sim {

// One port on 127.0.0.1 serving the REST interface and the drone-link WebSocket upgrade.
class SimServer : public QObject {
    Q_OBJECT
public:
    explicit SimServer(QObject *parent = nullptr);

    // Binds 127.0.0.1:port (0 picks a free port). Returns false when the port cannot be taken.
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT/api"
    QUrl baseUrl() const;

    QHttpServer &http() { return m_http; }

signals:
    // A drone-link upgrade at "/api/data/ws"; the receiver takes ownership of the socket.
    void webSocketConnected(class QWebSocket *socket);

private:
    QHttpServer m_http;
    quint16 m_port = 0;
};

} // namespace sim
