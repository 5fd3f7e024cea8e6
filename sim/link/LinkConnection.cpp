/*
 * Passes frames to one station's WebSocket while applying the current fault mode. send() either
 * writes at once or queues with a due time, and tick() drains the queue, injects malformed frames
 * and performs fault closes. Times come from the caller, so delays and closes take effect when
 * tick() is called.
 */
#include "link/LinkConnection.h"

#include <QWebSocket>
#include <algorithm>

namespace sim {

LinkConnection::LinkConnection(QWebSocket *socket, const QString &droneSn, qint64 nowMs, QObject *parent)
    : QObject(parent), m_socket(socket), m_droneSn(droneSn), m_faultsSinceMs(nowMs), m_openedMs(nowMs)
{
    // The connection takes ownership: as its child, the socket is deleted with it.
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &LinkConnection::textReceived);
    connect(m_socket, &QWebSocket::disconnected, this, &LinkConnection::closed);
}

LinkConnection::~LinkConnection()
{
    // A station still connected when the simulator shuts down is told so (1001 going away) before the cut.
    if (!m_closing && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("模拟器已关闭"));
        // abort() discards unsent data, so the close frame has to be flushed first.
        m_socket->flush();
    }
    m_socket->abort();
}

void LinkConnection::setFaults(const LinkFaultMode &faults, qint64 nowMs)
{
    m_faults = faults;
    // closeAfterMs counts from here: 5000 set at time 12000 closes on the first tick at or after
    // 17000.
    m_faultsSinceMs = std::max(nowMs, m_openedMs);
    m_nextMalformedMs = nowMs;
}

void LinkConnection::send(const QString &frame, qint64 nowMs, bool telemetry)
{
    if (m_closing || (telemetry && m_faults.silent))
        return;
    const int copies = telemetry && m_faults.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (m_faults.delayMs > 0)
            m_delayed.emplace_back(nowMs + m_faults.delayMs, frame);
        else
            write(frame);
    }
}

void LinkConnection::answerPing(qint64 nowMs)
{
    if (!m_faults.ignorePing)
        send(QStringLiteral("ping"), nowMs, false);
}

void LinkConnection::tick(qint64 nowMs)
{
    while (!m_delayed.empty() && m_delayed.front().first <= nowMs) {
        write(m_delayed.front().second);
        m_delayed.pop_front();
    }
    // Injection waits for the opening frame, then repeats about once a second. It calls write()
    // directly, so silence, duplication and delay do not affect it.
    if (!m_faults.malformed.isEmpty() && m_started && nowMs >= m_nextMalformedMs) {
        m_nextMalformedMs = nowMs + 1000;
        write(QString::fromUtf8(malformed::frame(m_faults.malformed)));
    }
    // A service that accepts, answers the opening frame and closes within a tick (at most 20 ms).
    const bool answered = m_faults.closeAfterAnswer && m_started;
    // A negative closeAfterMs disables the timed close, while 0 closes on the next tick.
    if (answered || (m_faults.closeAfterMs >= 0 && nowMs >= m_faultsSinceMs + m_faults.closeAfterMs))
        close(m_faults.closeCode, QStringLiteral("closed by fault mode"));
}

void LinkConnection::close(int code, const QString &reason)
{
    if (m_closing)
        return;
    // Set before the socket closes, so later sends are dropped and a second close() does nothing.
    // Frames still waiting in the queue are lost.
    m_closing = true;
    m_delayed.clear();
    m_socket->close(QWebSocketProtocol::CloseCode(code), reason);
}

void LinkConnection::write(const QString &frame)
{
    if (m_closing)
        return;
    m_socket->sendTextMessage(frame);
    ++m_framesSent;
}

} // namespace sim
