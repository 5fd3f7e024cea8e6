#pragma once

#include "link/LinkSocket.h"

#include <QWebSocket>

namespace pelmora {

// LinkSocket over QWebSocket: text frames only, no sub-protocol. close() ends the TCP connection
// at once, so `closed` can be emitted before close() returns. A refused TLS certificate closes it with
// the problem's text as the close reason.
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
    void finish(int code, const QString &reason);

    QWebSocket m_socket;
    Status m_status = Status::Closed;
    int m_closeCode = 0;
    QString m_closeReason;
    QString m_tlsFailure;
};

} // namespace pelmora
