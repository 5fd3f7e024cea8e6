#pragma once

#include "link/LinkSocket.h"

#include <QList>
#include <QPointer>
#include <memory>

namespace testsupport {

// In-process LinkSocket: records what the session does and lets a test play the service's part.
class FakeLinkSocket final : public pelmora::LinkSocket {
public:
    using LinkSocket::LinkSocket;

    void open(const QUrl &address) override
    {
        url = address;
        m_status = Status::Connecting;
    }
    void close(int code) override
    {
        closeCodes << code;
        m_status = Status::Closed; // the close completes later, without news to the session
    }
    bool sendText(const QString &text) override
    {
        if (m_status != Status::Open || refuseSends)
            return false;
        sent << text;
        return true;
    }
    Status status() const override { return m_status; }

    // The service's side.
    void accept()
    {
        m_status = Status::Open;
        emit opened();
    }
    void drop()
    {
        m_status = Status::Closed;
        emit closed();
    }
    void deliver(const QString &text) { emit textReceived(text); }

    QUrl url;
    QStringList sent;
    QList<int> closeCodes;
    bool refuseSends = false; // a socket whose buffer will not take the frame

private:
    Status m_status = Status::Closed;
};

// Hands out fake sockets and keeps a guarded pointer to each (null once the session deleted it).
struct FakeSockets {
    QList<QPointer<FakeLinkSocket>> made;

    pelmora::LinkSocketFactory factory()
    {
        return [this] {
            auto socket = std::make_unique<FakeLinkSocket>();
            made << socket.get();
            return std::unique_ptr<pelmora::LinkSocket>(std::move(socket));
        };
    }
    FakeLinkSocket *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    int count() const { return int(made.size()); }
};

} // namespace testsupport
