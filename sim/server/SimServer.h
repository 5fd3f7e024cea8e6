#pragma once

#include "server/Router.h"

#include <QObject>
#include <QUrl>
#include <memory>

#include <QWebSocket>

namespace sim {

class RestFaults;

// One port on 127.0.0.1 serving the REST interface, files, tiles, the /sim control interface and the
// drone-link WebSocket upgrade at "/api/data/ws".
class SimServer : public QObject {
    Q_OBJECT
public:
    // Applies a REST fault mode to every answer from now on (the faults must outlive the server).
    void setRestFaults(const RestFaults *faults);

    explicit SimServer(QObject *parent = nullptr);
    ~SimServer() override;

    // Binds 127.0.0.1:port (0 picks a free port). Returns false when the port cannot be taken.
    bool listen(quint16 port);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT/api"
    QUrl baseUrl() const;
    // "http://127.0.0.1:PORT"
    QString origin() const;

    // pattern is the full path, e.g. "/api/train/v1/airfields/{id}".
    void addRoute(const QByteArray &method, const QString &pattern, HttpHandler handler);

signals:
    // A drone-link upgrade at "/api/data/ws"; the receiver takes ownership of the socket.
    void webSocketConnected(QWebSocket *socket);

private:
    class Host;
    Router m_router;
    std::unique_ptr<Host> m_host;
    quint16 m_port = 0;
};

} // namespace sim
