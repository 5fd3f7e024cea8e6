#pragma once

#include "link/LinkSocket.h"

#include <QWebSocket>

namespace pelmora {

// LinkSocket over QWebSocket: text frames only, no sub-protocol. `opened` and `closed` come one
// event-loop turn after the socket's own signals, once what arrived before them has been read: a
// close frame right behind the upgrade or right before the disconnect is never lost, and a socket
// refused with its upgrade never reports `opened`. A refused TLS certificate closes it with the
// problem's text as the close reason.
class WebSocketLinkSocket final : public LinkSocket {
    Q_OBJECT
public:
    explicit WebSocketLinkSocket(QObject *parent = nullptr);
    ~WebSocketLinkSocket() override;

    void open(const QUrl &address) override;
    void close(int code) override;
    bool sendText(const QString &text) override;
    Status status() const override { return m_status; }
    int closeCode() const override { return m_closeCode; }
    QString closeReason() const override { return m_closeReason; }

    static LinkSocketFactory factory();

private:
    void end();
    void finish(int code, const QString &reason);

    QWebSocket m_socket;
    Status m_status = Status::Closed;
    int m_closeCode = 0;
    QString m_closeReason;
    QString m_tlsFailure;
    bool m_ending = false; // disconnected or failed; `closed` follows one turn later
    bool m_failed = false; // a socket error came before the end
};

} // namespace pelmora
