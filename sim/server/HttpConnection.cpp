/*
 * Turns the bytes of one client socket into requests and the replies back into bytes. Arriving
 * data drives readRequests through the states Head, Body and Answering; answered() then returns to
 * Head or closes the connection, so every way of answering has to end there. One deadline spans
 * the wait for a request's head and body and is dropped before the answer starts. An upgrade
 * request leaves this cycle: its socket goes to another reader and the connection object deletes
 * itself.
 */
#include "server/HttpConnection.h"

#include "http/RequestPath.h"

#include <QUrl>

namespace sim {

namespace {
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    // Bytes above 126 are rejected whether char is signed or not: as negative values they fall
    // under the first test, otherwise under the second.
    for (char c : text) {
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    }
    return true;
}

// Fifteen digits at most keep the later toLongLong from overflowing; a longer number counts as
// malformed.
bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && text.size() <= 15 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

QByteArray httpMessage(const HttpReply &reply, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    HttpHeaders headers = reply.headers;
    if (!reply.contentType.isEmpty())
        headers.append({QByteArrayLiteral("Content-Type"), reply.contentType});
    headers.append({QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size())});
    if (close)
        headers.append({QByteArrayLiteral("Connection"), QByteArrayLiteral("close")});
    for (const auto &[key, value] : headers)
        out += key + ": " + value + "\r\n";
    return out + "\r\n" + reply.body;
}

HttpConnection::HttpConnection(QTcpSocket *socket, SimClock &clock, Limits limits, Handler handler,
                               UpgradeTest isUpgrade, Upgrade upgrade)
    : QObject(socket), m_socket(socket), m_clock(clock), m_limits(limits), m_handler(std::move(handler)),
      m_isUpgrade(std::move(isUpgrade)), m_upgrade(std::move(upgrade))
{
    // Room for one request at most; what a client sends beyond that waits in the kernel.
    socket->setReadBufferSize(m_limits.maxHeadBytes + 4 + m_limits.maxBodyBytes);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    armDeadline();
    readRequests();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::armDeadline()
{
    // Arriving bytes do not restart this timer, so a request sent slowly must still be complete
    // within idleMs.
    m_deadline = m_clock.after(m_limits.idleMs, [this] {
        m_state = State::Done;
        if (m_socket)
            m_socket->abort();
    });
}

void HttpConnection::readRequests()
{
    // An answer written at once puts the state back to Head, so the loop goes straight on to a
    // pipelined request; a late or trickled one leaves it at Answering and ends the loop.
    while (m_socket && (m_state == State::Head || m_state == State::Body)) {
        if (m_state == State::Head && !readHead())
            return;
        // An incomplete body stays in the socket with the state at Body, so the next readyRead
        // skips readHead. A length of 0 passes at once and reads an empty body.
        if (m_state != State::Body || m_socket->bytesAvailable() < m_bodyBytes)
            return;
        m_request.body = m_socket->read(m_bodyBytes);
        m_state = State::Answering;
        m_deadline.reset();
        answer(m_handler(m_request));
    }
}

// Parses a complete head still in the socket. False while it is incomplete or when the connection ends.
bool HttpConnection::readHead()
{
    // Only peeked, because an incomplete head must be parsed again from its start and an upgrade
    // request must stay unread. The 4 extra bytes make room for the blank line after a head of
    // maxHeadBytes.
    const QByteArray peeked = m_socket->peek(qMin<qint64>(m_socket->bytesAvailable(), m_limits.maxHeadBytes + 4));
    const qsizetype end = peeked.indexOf("\r\n\r\n");
    if (end < 0) {
        if (peeked.size() > m_limits.maxHeadBytes)
            refuse(431, QStringLiteral("请求头过大"));
        return false;
    }
    // Splitting at "\n" leaves a "\r" on the lines before the last; the trimming of the start line
    // and of the header values removes it.
    const QList<QByteArray> lines = peeked.left(end).split('\n');
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    if (start.size() != 3 || !isToken(start[0]) || !start[1].startsWith('/')
        || (start[2] != "HTTP/1.1" && start[2] != "HTTP/1.0")) {
        refuse(400, QStringLiteral("请求行格式错误"));
        return false;
    }
    HttpRequest r;
    r.method = start[0];
    const std::optional<QString> path = routedPath(start[1]);
    if (!path) {
        refuse(400, QStringLiteral("路径中不得含编码的斜杠（%2F）"));
        return false;
    }
    r.path = *path;
    r.query = QUrlQuery(QUrl::fromEncoded(start[1]));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Rejects a line without a colon (-1) or without a name (0). The token test also refuses a
        // space before the colon and continuation lines, which begin with a blank.
        if (colon <= 0 || !isToken(line.left(colon))) {
            refuse(400, QStringLiteral("请求头格式错误"));
            return false;
        }
        r.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    const QByteArray connection = r.header("connection").toLower();
    m_closeAfter = connection.contains("close") || (start[2] == "HTTP/1.0" && !connection.contains("keep-alive"));

    if (m_isUpgrade(r)) {
        // The WebSocket server reads the handshake itself, so it stays in the socket.
        m_state = State::Done;
        m_deadline.reset();
        QTcpSocket *socket = m_socket;
        // Stops later data from reaching readRequests. The socket's own link from disconnected to
        // deleteLater has another receiver and stays.
        socket->disconnect(this);
        m_socket = nullptr;
        // Deferred because readRequests is still running on this object; the null m_socket and the
        // false result make it return.
        deleteLater();
        m_upgrade(socket);
        return false;
    }
    if (!r.header("transfer-encoding").isEmpty()) {
        refuse(501, QStringLiteral("不支持分块传输，请使用 Content-Length"));
        return false;
    }
    qsizetype length = 0;
    int lengths = 0;
    // Goes through all headers so that a repeated Content-Length is noticed: a second one is
    // refused even when its value is the same. With none, the length stays 0.
    for (const auto &[key, value] : r.headers) {
        if (key.compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        if (++lengths > 1 || !isDigits(value)) {
            refuse(400, QStringLiteral("Content-Length 格式错误"));
            return false;
        }
        length = value.toLongLong();
    }
    if (length > m_limits.maxBodyBytes) {
        refuse(413, QStringLiteral("请求体过大"));
        return false;
    }
    // The head leaves the socket only once accepted, so bytesAvailable then counts from the first
    // body byte. With end at 100, 104 bytes are skipped.
    m_socket->skip(end + 4);
    m_request = r;
    m_bodyBytes = length;
    m_state = State::Body;
    return true;
}

// A request the connection cannot read on from: answered, then the connection ends.
void HttpConnection::refuse(int status, const QString &msg)
{
    // Leaving Head keeps readRequests from parsing the refused bytes again. The reply does not
    // pass through m_handler.
    m_state = State::Answering;
    m_closeAfter = true;
    m_deadline.reset();
    answer({jsonError(status, status, msg)});
}

void HttpConnection::write(const QByteArray &bytes)
{
    // Timers for late answers and chunks can fire after the client has gone; their bytes are then
    // dropped.
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(bytes);
}

void HttpConnection::answer(RestFaults::Outcome outcome)
{
    const QByteArray message = httpMessage(outcome.reply, m_closeAfter);
    // Chunking takes precedence when a delay is set as well.
    if (outcome.chunkBytes > 0) {
        // The head at once, then the body a chunk per interval.
        const qsizetype bodySize = outcome.reply.body.size();
        write(message.left(message.size() - bodySize));
        trickle(outcome.reply.body, outcome.chunkBytes, outcome.chunkIntervalMs);
    } else if (outcome.delayMs > 0) {
        m_pending = m_clock.after(outcome.delayMs, [this, message] {
            write(message);
            answered();
        });
    } else {
        write(message);
        answered();
    }
}

// Sends one chunk per timer and calls itself with the remainder: 10 bytes with chunkBytes 4 go out
// as 4, 4 and 2. The empty remainder then finishes the answer without another wait.
void HttpConnection::trickle(const QByteArray &rest, int chunkBytes, int intervalMs)
{
    if (rest.isEmpty()) {
        answered();
        return;
    }
    m_pending = m_clock.after(intervalMs, [this, rest, chunkBytes, intervalMs] {
        write(rest.left(chunkBytes));
        trickle(rest.mid(chunkBytes), chunkBytes, intervalMs);
    });
}

void HttpConnection::answered()
{
    if (!m_socket)
        return;
    if (m_closeAfter) {
        m_state = State::Done;
        // Closes only after the bytes already queued for writing have been sent.
        m_socket->disconnectFromHost();
        return;
    }
    m_state = State::Head;
    // The next request's time starts here, so a slow answer does not use it up.
    armDeadline();
    // Requests that came in the meantime (or together with this one) are read next, outside this call.
    QMetaObject::invokeMethod(this, &HttpConnection::readRequests, Qt::QueuedConnection);
}

} // namespace sim
