#pragma once

#include "clock/SimClock.h"
#include "server/HttpConnection.h"
#include "server/Router.h"

#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

namespace sim {

class RestFaults;

// One port on 127.0.0.1 serving the REST interface, files, tiles, the /sim control interface and the
// drone-link WebSocket upgrade at "/api/data/ws"; in plain HTTP, or all of it over TLS once setTls is called.
class SimServer : public QObject {
    Q_OBJECT
public:
    explicit SimServer(SimClock &clock = SimClock::system(), HttpConnection::Limits limits = {},
                       QObject *parent = nullptr);
    ~SimServer() override;

    // Applies a REST fault mode to every answer from now on (the faults must outlive the server).
    void setRestFaults(const RestFaults *faults) { m_faults = faults; }

    // Serves HTTPS and WSS with this certificate and key from now on; call before listen.
    void setTls(const QSslConfiguration &configuration);

    // Binds 127.0.0.1:port (0 picks a free port). Returns false when the port cannot be taken.
    bool listen(quint16 port);
    quint16 port() const { return m_tcp->serverPort(); }
    // "http://127.0.0.1:PORT/api" ("https://" with TLS)
    QUrl baseUrl() const;
    // "http://127.0.0.1:PORT" ("https://" with TLS)
    QString origin() const;

    // pattern is the full path, e.g. "/api/train/v1/airfields/{id}".
    void addRoute(const QByteArray &method, const QString &pattern, HttpHandler handler);

signals:
    // A drone-link upgrade at "/api/data/ws"; the receiver takes ownership of the socket.
    void webSocketConnected(QWebSocket *socket);

private:
    RestFaults::Outcome handle(const HttpRequest &request) const;
    void accept();

    SimClock &m_clock;
    HttpConnection::Limits m_limits;
    Router m_router;
    const RestFaults *m_faults = nullptr;
    std::unique_ptr<QTcpServer> m_tcp;
    bool m_tls = false;
    QWebSocketServer m_webSockets;
};

// Whether a request may use the local control interface: a loopback Host and no Origin (no web page may
// reach it, directly or through a rebound name).
bool isLocalControlRequest(const HttpRequest &request);

} // namespace sim
