#pragma once

#include "link/LinkSocket.h"

#include <QList>
#include <QPointer>
#include <memory>

namespace testsupport {

// In-process LinkSocket: records what the session does and lets a test play the service's part.
// Like the real socket, it reports `closed` once, and a close of its own is reported before
// close() returns.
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
        finish(code, QString());
    }
    bool sendText(const QString &text) override
    {
        if (m_status != Status::Open || refuseSends)
            return false;
        sent << text;
        return true;
    }
    Status status() const override { return m_status; }
    int closeCode() const override { return m_closeCode; }
    QString closeReason() const override { return m_closeReason; }

    // The service's side.
    void accept()
    {
        m_status = Status::Open;
        emit opened();
    }
    // The service closes (or the connection fails: code 0).
    void drop(int code = 1000, const QString &reason = QString()) { finish(code, reason); }
    void deliver(const QString &text) { emit textReceived(text); }

    QUrl url;
    QStringList sent;
    QList<int> closeCodes;
    bool refuseSends = false; // a socket whose buffer will not take the frame

private:
    void finish(int code, const QString &reason)
    {
        if (m_status == Status::Closed)
            return;
        m_status = Status::Closed;
        m_closeCode = code;
        m_closeReason = reason;
        emit closed();
    }

    Status m_status = Status::Closed;
    int m_closeCode = 0;
    QString m_closeReason;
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
