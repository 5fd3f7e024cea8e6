#include "server/SimServer.h"

#include "faults/RestFaults.h"
#include "server/MaskedFrameGate.h"
#include "server/TlsServer.h"

#include <QHostAddress>
#include <QLoggingCategory>

namespace sim {

// Info: refused TLS handshakes. Debug (off unless QT_LOGGING_RULES="pelmora.sim.http.debug=true"): each
// request served, method and path without the query.
Q_LOGGING_CATEGORY(lcHttp, "pelmora.sim.http", QtInfoMsg)

namespace {
const QString webSocketPath = QStringLiteral("/api/data/ws");
} // namespace

bool isLocalControlRequest(const HttpRequest &request)
{
    if (!request.header("origin").isEmpty())
        return false;
    // The name without its port: "name:port" or "[v6 address]:port".
    const QString host = QString::fromLatin1(request.header("host")).toLower();
    QString name = host;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        name = close < 0 ? QString() : host.mid(1, close - 1);
    } else if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        name = host.left(colon);
    }
    if (name == QLatin1String("localhost"))
        return true;
    QHostAddress address;
    return address.setAddress(name) && address.isLoopback();
}

SimServer::SimServer(SimClock &clock, HttpConnection::Limits limits, QObject *parent)
    : QObject(parent), m_clock(clock), m_limits(limits), m_tcp(std::make_unique<QTcpServer>()),
      m_webSockets(QStringLiteral("pelmora-sim"), QWebSocketServer::NonSecureMode)
{
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *socket = m_webSockets.nextPendingConnection())
            emit webSocketConnected(socket);
    });
}

SimServer::~SimServer() = default;

void SimServer::setTls(const QSslConfiguration &configuration)
{
    // A connection is handed on once its handshake is done; HTTP and the WebSocket upgrade then read and
    // write the decrypted stream exactly as in plain mode.
    auto tls = std::make_unique<TlsServer>(configuration, m_clock, m_limits.handshakeMs);
    connect(tls.get(), &TlsServer::handshakeFailed, this,
            [](const QString &reason) { qCInfo(lcHttp).noquote() << "TLS handshake failed:" << reason; });
    m_tcp = std::move(tls);
    m_tls = true;
}

bool SimServer::listen(quint16 port)
{
    // pendingConnectionAvailable, not newConnection: a TLS connection is pending only once encrypted.
    connect(m_tcp.get(), &QTcpServer::pendingConnectionAvailable, this, &SimServer::accept, Qt::UniqueConnection);
    return m_tcp->listen(QHostAddress::LocalHost, port);
}

void SimServer::accept()
{
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        new HttpConnection(
            socket, m_clock, m_limits, [this](const HttpRequest &request) { return handle(request); },
            [](const HttpRequest &request) {
                return request.path == webSocketPath
                    && request.header("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
            },
            [this](QTcpSocket *upgraded) {
                qCDebug(lcHttp).noquote() << "request GET" << webSocketPath << "(WebSocket upgrade)";
                new MaskedFrameGate(upgraded, m_limits.maxBodyBytes);
                m_webSockets.handleConnection(upgraded); // announces the request already waiting in the socket
            });
    }
}

QUrl SimServer::baseUrl() const { return QUrl(origin() + QStringLiteral("/api")); }

QString SimServer::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

void SimServer::addRoute(const QByteArray &method, const QString &pattern, HttpHandler handler)
{
    m_router.add(method, pattern, std::move(handler));
}

RestFaults::Outcome SimServer::handle(const HttpRequest &request) const
{
    qCDebug(lcHttp).noquote() << "request" << request.method << request.path;
    if (isControlPath(request) && !isLocalControlRequest(request))
        return {jsonError(403, 403, QStringLiteral("控制接口只接受本机请求（Host 须为本机地址，且不得带 Origin）"))};
    HttpReply reply = m_router.dispatch(request);
    if (!m_faults)
        return {std::move(reply)};
    return m_faults->apply(request, std::move(reply));
}

} // namespace sim
