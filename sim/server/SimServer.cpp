#include "server/SimServer.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QWebSocket>

namespace sim {

namespace {
const QString webSocketPath = QStringLiteral("/api/data/ws");

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    default: return "UNKNOWN";
    }
}
} // namespace

// Turns each parsed request into an HttpRequest for the router and writes the router's reply.
class SimServer::Host : public QAbstractHttpServer {
public:
    explicit Host(const Router &router) : m_router(router) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        HttpRequest r;
        r.method = methodName(request.method());
        r.path = request.url().path(QUrl::FullyDecoded);
        r.query = request.query();
        r.headers = request.headers();
        r.body = request.body();
        if (r.path == webSocketPath && r.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return true; // the server upgrades the connection; nothing is written here
        const HttpReply reply = m_router.dispatch(r);
        HttpHeaders headers = reply.headers;
        if (!reply.contentType.isEmpty())
            headers.append({QByteArrayLiteral("Content-Type"), reply.contentType});
        headers.append({QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size())});
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        for (const auto &[key, value] : headers)
            responder.writeHeader(key, value);
        responder.writeBody(reply.body);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    const Router &m_router;
};

SimServer::SimServer(QObject *parent) : QObject(parent), m_host(std::make_unique<Host>(m_router))
{
    connect(m_host.get(), &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (m_host->hasPendingWebSocketConnections()) {
            QWebSocket *socket = m_host->nextPendingWebSocketConnection().release();
            emit webSocketConnected(socket);
        }
    });
}

SimServer::~SimServer() = default;

bool SimServer::listen(quint16 port)
{
    const int bound = m_host->listen(QHostAddress::LocalHost, port);
    if (bound <= 0)
        return false;
    m_port = quint16(bound);
    return true;
}

QUrl SimServer::baseUrl() const { return QUrl(origin() + QStringLiteral("/api")); }

QString SimServer::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

void SimServer::addRoute(const QByteArray &method, const QString &pattern, HttpHandler handler)
{
    m_router.add(method, pattern, std::move(handler));
}

} // namespace sim
