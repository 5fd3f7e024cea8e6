#include "link/WebSocketLinkSocket.h"

#include "app/Tls.h"
#include "link/LinkDecoder.h"
#include "link/LinkLog.h"

#include <QMetaEnum>

namespace pelmora {

WebSocketLinkSocket::WebSocketLinkSocket(QObject *parent) : LinkSocket(parent)
{
    // Oversized frames are refused by the socket itself, before they are buffered whole.
    m_socket.setMaxAllowedIncomingMessageSize(quint64(kMaxLinkFrameChars) * 3);
    // Open one turn after the upgrade: a refusal that came with it (a close frame right behind the
    // 101) is read first, and such a socket never counts as open.
    QObject::connect(&m_socket, &QWebSocket::connected, this, [this] {
        QMetaObject::invokeMethod(this, [this] {
            if (m_status != Status::Connecting || m_ending || m_socket.state() != QAbstractSocket::ConnectedState)
                return;
            m_status = Status::Open;
            emit opened();
        }, Qt::QueuedConnection);
    });
    QObject::connect(&m_socket, &QWebSocket::disconnected, this, [this] { end(); });
    // The error's name only: error strings may quote the address, which carries the token.
    QObject::connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError error) {
                         if (m_status != Status::Closed && !m_ending)
                             qCInfo(lcLink) << "link socket error" << QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
                         m_failed = true;
                         end();
                     });
    // A refused certificate becomes the close reason, so giving up names it.
    QObject::connect(&m_socket, &QWebSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        m_tlsFailure = tlsFailureText(errors);
        qCWarning(lcLink).noquote() << "link TLS refused:" << m_tlsFailure;
    });
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, this, &LinkSocket::textReceived);
}

WebSocketLinkSocket::~WebSocketLinkSocket()
{
    m_socket.disconnect(this);
    m_socket.abort();
}

void WebSocketLinkSocket::open(const QUrl &address)
{
    m_status = Status::Connecting;
    m_socket.open(address);
}

void WebSocketLinkSocket::close(int code)
{
    if (m_status == Status::Closed)
        return;
    m_socket.close(static_cast<QWebSocketProtocol::CloseCode>(code));
}

bool WebSocketLinkSocket::sendText(const QString &text)
{
    if (m_status != Status::Open || m_ending)
        return false;
    m_socket.sendTextMessage(text);
    return true;
}

// The socket reads what it received in a queued call, so a close frame that came just before the
// disconnect (or the error) may not have been read yet: the close is settled one turn later, after
// that read, when the close code and reason are known.
void WebSocketLinkSocket::end()
{
    if (m_status == Status::Closed || m_ending)
        return;
    m_ending = true;
    QMetaObject::invokeMethod(this, [this] {
        const QString reason = m_socket.closeReason();
        if (!reason.isEmpty() || !m_failed)
            finish(int(m_socket.closeCode()), reason);
        else
            finish(0, m_tlsFailure);
    }, Qt::QueuedConnection);
}

void WebSocketLinkSocket::finish(int code, const QString &reason)
{
    if (m_status == Status::Closed)
        return;
    m_status = Status::Closed;
    m_closeCode = code;
    m_closeReason = reason;
    emit closed();
}

LinkSocketFactory WebSocketLinkSocket::factory()
{
    return [] { return std::make_unique<WebSocketLinkSocket>(); };
}

} // namespace pelmora
