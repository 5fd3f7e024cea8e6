#include "link/LinkSession.h"

#include "link/LinkDecoder.h"
#include "link/LinkLog.h"

namespace pelmora {

namespace {
const QString kPing = QStringLiteral("ping");
// Asks the service to start relaying this drone's messages.
const QString kOpeningFrame = QStringLiteral(R"({"type":90991122})");

const char *stateName(LinkSession::State s)
{
    static const char *const names[] = {"NONE", "CONNECTING", "OPEN", "CLOSED"};
    return names[int(s)];
}
} // namespace

LinkSession::LinkSession(Clock &clock, LinkSocketFactory factory, QObject *parent)
    : QObject(parent), m_clock(clock), m_factory(std::move(factory))
{
}

LinkSession::~LinkSession()
{
    close();
}

void LinkSession::open(const QUrl &address, const QString &droneSn)
{
    if (droneSn.isEmpty())
        return;
    close();
    m_address = address;
    m_attempts = 0;
    m_lastReason.clear();
    m_droneSn = droneSn;
    emit droneSnChanged();
    openSocket();
}

void LinkSession::close()
{
    m_retry.cancel();
    closeSocket();
    const bool hadSn = !m_droneSn.isEmpty();
    m_droneSn.clear();
    m_address.clear();
    m_givenUp = false;
    setState(State::NoLink);
    if (hadSn)
        emit droneSnChanged();
}

bool LinkSession::send(const QString &text)
{
    return m_state == State::Open && m_socket && m_socket->sendText(text);
}

void LinkSession::openSocket()
{
    releaseSocket();
    m_established = false;
    m_socket = m_factory();
    QObject::connect(m_socket.get(), &LinkSocket::opened, this, &LinkSession::onOpened);
    QObject::connect(m_socket.get(), &LinkSocket::closed, this, &LinkSession::onSocketClosed);
    QObject::connect(m_socket.get(), &LinkSocket::textReceived, this, &LinkSession::onText);
    setState(State::Connecting);
    m_connectWait = m_clock.after(ConnectTimeoutMs, [this] {
        qCInfo(lcLink).noquote() << "link" << m_droneSn << "handshake unanswered after" << ConnectTimeoutMs << "ms";
        fail(QString());
    });
    m_socket->open(m_address);
}

// Closes the current socket with code 1000 and forgets it. Its own report of the close (made
// before close() returns, or later) is not heard: the session already knows.
void LinkSession::closeSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    if (m_socket->status() != LinkSocket::Status::Closed)
        m_socket->close(1000);
    releaseSocket();
}

// Forgets the current socket without hearing from it again; it may still be finishing a close.
void LinkSession::releaseSocket()
{
    m_heartbeat.cancel();
    m_answerWait.cancel();
    m_connectWait.cancel();
    m_lastFrame.clear();
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    LinkSocket *socket = m_socket.release();
    // The socket may be the sender of the signal being handled right now, and one still closing
    // lives until its close completes (or until the session goes).
    if (socket->status() == LinkSocket::Status::Closed) {
        socket->deleteLater();
    } else {
        socket->setParent(this);
        QObject::connect(socket, &LinkSocket::closed, socket, &QObject::deleteLater);
    }
}

void LinkSession::onOpened()
{
    m_connectWait.cancel();
    m_openedAt = m_clock.now();
    setState(State::Open);
    m_heartbeat = m_clock.every(HeartbeatMs, [this] { sendPing(); });
    m_socket->sendText(kOpeningFrame);
}

void LinkSession::sendPing()
{
    if (!send(kPing))
        return;
    if (!m_answerWait.active()) {
        m_answerWait = m_clock.after(AnswerWaitMs, [this] {
            qCInfo(lcLink).noquote() << "link" << m_droneSn << "ping unanswered after" << AnswerWaitMs << "ms";
            fail(QString());
        });
    }
}

void LinkSession::onSocketClosed()
{
    const int code = m_socket->closeCode();
    const QString reason = m_socket->closeReason();
    qCInfo(lcLink).noquote() << "link" << m_droneSn << "closed, code" << code << "reason" << (reason.isEmpty() ? QStringLiteral("-") : reason);
    fail(reason);
}

// The socket ended unexpectedly: reconnect, or give up after the fifth failed attempt in a row.
void LinkSession::fail(const QString &reason)
{
    closeSocket();
    if (!reason.isEmpty())
        m_lastReason = reason;
    m_givenUp = m_attempts >= MaxReconnects;
    setState(State::Closed);
    if (!m_givenUp) {
        ++m_attempts;
        qCInfo(lcLink).noquote() << "link" << m_droneSn << "reconnection attempt" << m_attempts << "of" << MaxReconnects
                                 << "in" << ReconnectDelayMs << "ms";
        m_retry = m_clock.after(ReconnectDelayMs, [this] { openSocket(); });
    } else {
        qCWarning(lcLink, "WS重连失败");
        emit gaveUp(m_lastReason);
    }
}

void LinkSession::onText(const QString &text)
{
    m_answerWait.cancel();
    if (text == kPing)
        return;
    if (!m_established && m_clock.now() - m_openedAt >= HeartbeatMs) {
        // Still relaying a heartbeat period after opening: the attempts so far are forgiven.
        m_established = true;
        m_attempts = 0;
        m_lastReason.clear();
        qCInfo(lcLink).noquote() << "link" << m_droneSn << "established";
    }
    if (text.size() > kMaxLinkFrameChars) {
        ++m_dropped;
        emit frameDropped();
        return;
    }
    if (text == m_lastFrame)
        return;
    m_lastFrame = text;
    emit frameReceived(text);
}

void LinkSession::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    qCInfo(lcLink).noquote() << "link" << (m_droneSn.isEmpty() ? QStringLiteral("-") : m_droneSn) << "state" << stateName(s);
    emit stateChanged();
}

} // namespace pelmora
