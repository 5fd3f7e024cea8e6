#include "link/LinkSession.h"

#include "link/LinkDecoder.h"
#include "link/LinkLog.h"

namespace pelmora {

namespace {
const QString kPing = QStringLiteral("ping");
// Asks the service to start relaying this drone's messages.
const QString kOpeningFrame = QStringLiteral(R"({"type":90991122})");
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
    m_droneSn = droneSn;
    emit droneSnChanged();
    openSocket();
}

void LinkSession::close()
{
    m_retry.cancel();
    if (m_socket && m_socket->status() != LinkSocket::Status::Closed)
        m_socket->close(1000);
    releaseSocket();
    const bool hadSn = !m_droneSn.isEmpty();
    m_droneSn.clear();
    m_address.clear();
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
    m_socket = m_factory();
    QObject::connect(m_socket.get(), &LinkSocket::opened, this, &LinkSession::onOpened);
    QObject::connect(m_socket.get(), &LinkSocket::closed, this, &LinkSession::onClosedUnexpectedly);
    QObject::connect(m_socket.get(), &LinkSocket::textReceived, this, &LinkSession::onText);
    setState(State::Connecting);
    m_socket->open(m_address);
}

// Forgets the current socket without hearing from it again; it may still be finishing a close.
void LinkSession::releaseSocket()
{
    m_heartbeat.cancel();
    m_answerWait.cancel();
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
    m_attempts = 0;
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
            if (m_socket)
                m_socket->close(1000);
            onClosedUnexpectedly();
        });
    }
}

void LinkSession::onClosedUnexpectedly()
{
    releaseSocket();
    setState(State::Closed);
    if (m_attempts < MaxReconnects) {
        ++m_attempts;
        m_retry = m_clock.after(ReconnectDelayMs, [this] { openSocket(); });
    } else {
        qCWarning(lcLink, "WS重连失败");
    }
}

void LinkSession::onText(const QString &text)
{
    m_answerWait.cancel();
    if (text == kPing)
        return;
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
    emit stateChanged();
}

} // namespace pelmora
