#pragma once

#include "link/LinkSocket.h"

#include <QWebSocket>

namespace pelmora {

// LinkSocket over QWebSocket: text frames only, no sub-protocol.
class WebSocketLinkSocket final : public LinkSocket {
    Q_OBJECT
public:
    explicit WebSocketLinkSocket(QObject *parent = nullptr);
    ~WebSocketLinkSocket() override;

    void open(const QUrl &address) override;
    void close(int code) override;
    bool sendText(const QString &text) override;
    Status status() const override { return m_status; }

    static LinkSocketFactory factory();

private:
    void finish();

    QWebSocket m_socket;
    Status m_status = Status::Closed;
};

} // namespace pelmora
