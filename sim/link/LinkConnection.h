#pragma once

#include "faults/LinkFaults.h"

#include <QObject>
#include <deque>

class QWebSocket;

namespace sim {

// One station watching one drone: sends frames through the connection's fault mode (silence,
// duplicates, delay, injected malformed frames, a close at a set time or right after answering
// the opening frame).
class LinkConnection : public QObject {
    Q_OBJECT
public:
    LinkConnection(QWebSocket *socket, const QString &droneSn, qint64 nowMs, QObject *parent = nullptr);
    ~LinkConnection() override;

    const QString &droneSn() const { return m_droneSn; }
    bool started() const { return m_started; }
    void setStarted() { m_started = true; }
    const LinkFaultMode &faults() const { return m_faults; }
    void setFaults(const LinkFaultMode &faults, qint64 nowMs);

    // Telemetry is dropped while silent; other frames (identity, answers) always go.
    void send(const QString &frame, qint64 nowMs, bool telemetry);
    void answerPing(qint64 nowMs);
    // Sends delayed frames that are due, injects malformed frames, closes at the set time.
    void tick(qint64 nowMs);
    void close(int code, const QString &reason);

    quint64 framesSent() const { return m_framesSent; }

signals:
    void textReceived(const QString &text);
    void closed();

private:
    void write(const QString &frame);

    QWebSocket *m_socket;
    QString m_droneSn;
    bool m_started = false;
    LinkFaultMode m_faults;
    qint64 m_faultsSinceMs;
    qint64 m_openedMs;
    qint64 m_nextMalformedMs = 0;
    std::deque<std::pair<qint64, QString>> m_delayed;
    quint64 m_framesSent = 0;
    bool m_closing = false;
};

} // namespace sim
