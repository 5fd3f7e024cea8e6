#include "server/SimServer.h"

#include "faults/RestFaults.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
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
        HttpReply reply = m_router.dispatch(r);
        RestFaults::Outcome outcome{std::move(reply)};
        if (m_faults)
            outcome = m_faults->apply(r, std::move(outcome.reply));
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        if (outcome.chunkBytes > 0) {
            trickle(responder, socket, outcome);
            return true;
        }
        if (outcome.delayMs <= 0) {
            write(*responder, outcome.reply);
            return true;
        }
        // A late answer: written only if the client is still there.
        QTimer::singleShot(outcome.delayMs, this, [responder, reply = outcome.reply, guard = QPointer<QTcpSocket>(socket)] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                write(*responder, reply);
        });
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

public:
    const RestFaults *m_faults = nullptr;

private:
    static void write(QHttpServerResponder &responder, const HttpReply &reply)
    {
        writeHead(responder, reply);
        responder.writeBody(reply.body);
    }

    // Status line and headers, including the full Content-Length, and the blank line before the body.
    static void writeHead(QHttpServerResponder &responder, const HttpReply &reply)
    {
        HttpHeaders headers = reply.headers;
        if (!reply.contentType.isEmpty())
            headers.append({QByteArrayLiteral("Content-Type"), reply.contentType});
        headers.append({QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size())});
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        for (const auto &[key, value] : headers)
            responder.writeHeader(key, value);
        responder.writeBody(QByteArray());
    }

    // The head at once, then the body a chunk per interval. The timer is the socket's child, so a client
    // that closes ends the trickle with its socket.
    static void trickle(const std::shared_ptr<QHttpServerResponder> &responder, QTcpSocket *socket,
                        const RestFaults::Outcome &outcome)
    {
        writeHead(*responder, outcome.reply);
        if (outcome.reply.body.isEmpty())
            return;
        auto *timer = new QTimer(socket);
        timer->setInterval(outcome.chunkIntervalMs);
        connect(timer, &QTimer::timeout, timer,
                [timer, socket, responder, body = outcome.reply.body, chunk = outcome.chunkBytes, sent = qsizetype(0)]() mutable {
                    if (socket->state() == QAbstractSocket::ConnectedState) {
                        responder->writeBody(body.mid(sent, chunk));
                        sent += chunk;
                    }
                    if (sent >= body.size() || socket->state() != QAbstractSocket::ConnectedState) {
                        timer->stop();
                        timer->deleteLater();
                    }
                });
        timer->start();
    }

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

void SimServer::setRestFaults(const RestFaults *faults) { m_host->m_faults = faults; }

void SimServer::addRoute(const QByteArray &method, const QString &pattern, HttpHandler handler)
{
    m_router.add(method, pattern, std::move(handler));
}

} // namespace sim
