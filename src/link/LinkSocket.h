#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace pelmora {

// The one socket of a drone link, as the link session sees it. Production uses a QWebSocket;
// unit tests use an in-process fake. A socket is opened once and not reused after it closed.
class LinkSocket : public QObject {
    Q_OBJECT
public:
    enum class Status { Connecting, Open, Closed };

    using QObject::QObject;
    virtual void open(const QUrl &address) = 0;
    // Closes with the given close code; a socket already closed ignores it.
    virtual void close(int code) = 0;
    virtual bool sendText(const QString &text) = 0;
    virtual Status status() const = 0;
    // The close code and reason the peer sent, once closed (0 and "" when the socket failed
    // without a close frame).
    virtual int closeCode() const { return 0; }
    virtual QString closeReason() const { return {}; }

signals:
    void opened();
    // Emitted once when a socket that was connecting or open is closed or fails.
    void closed();
    void textReceived(const QString &text);
};

using LinkSocketFactory = std::function<std::unique_ptr<LinkSocket>()>;

} // namespace pelmora
