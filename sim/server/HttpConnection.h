#pragma once

#include "clock/SimClock.h"
#include "faults/RestFaults.h"
#include "http/HttpTypes.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace sim {

// One HTTP/1.1 client connection. Reads one request at a time (pipelined ones wait in the socket), hands it to
// the server and writes its answer, late or trickled as a fault mode asks, before reading the next, so answers
// keep their order. A request that is not complete within idleMs of the connection opening or of the last
// answer ends the connection, as does a head or body over its limit (after an error answer).
class HttpConnection : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 idleMs = 30000;
        qsizetype maxHeadBytes = 64 * 1024;
        qsizetype maxBodyBytes = 8 * 1024 * 1024;
        qint64 handshakeMs = 10000; // with TLS: from accepting the connection to its encryption
    };
    using Handler = std::function<RestFaults::Outcome(const HttpRequest &)>;
    // Whether a complete head asks to become a WebSocket; such a socket is handed to the upgrade callback untouched.
    using UpgradeTest = std::function<bool(const HttpRequest &)>;
    using Upgrade = std::function<void(QTcpSocket *)>;

    HttpConnection(QTcpSocket *socket, SimClock &clock, Limits limits, Handler handler, UpgradeTest isUpgrade,
                   Upgrade upgrade);
    ~HttpConnection() override;

private:
    enum class State { Head, Body, Answering, Done };
    void readRequests();
    bool readHead();
    void answer(RestFaults::Outcome outcome);
    void trickle(const QByteArray &rest, int chunkBytes, int intervalMs);
    void refuse(int status, const QString &msg);
    void write(const QByteArray &bytes);
    void answered();
    void armDeadline();

    QPointer<QTcpSocket> m_socket;
    SimClock &m_clock;
    Limits m_limits;
    Handler m_handler;
    UpgradeTest m_isUpgrade;
    Upgrade m_upgrade;
    State m_state = State::Head;
    HttpRequest m_request;
    qsizetype m_bodyBytes = 0;
    bool m_closeAfter = false;
    std::unique_ptr<SimTimer> m_deadline;
    std::unique_ptr<SimTimer> m_pending; // a late answer or the next trickled chunk
};

// "HTTP/1.1 <status> <reason>\r\n", headers with Content-Length, the blank line and the body.
QByteArray httpMessage(const HttpReply &reply, bool close);

} // namespace sim
