#pragma once

#include "app/Clock.h"
#include "link/LinkSocket.h"

#include <QObject>
#include <QUrl>
#include <memory>

namespace pelmora {

// The one drone link: opens the socket, sends the opening frame, keeps the heartbeat, reconnects
// after an unexpected close (5 attempts, 1000 ms apart), and hands inbound frames on, skipping
// "ping" answers, oversized frames and repeats of the previous frame.
// A socket counts as a success only once the link has proved itself: a frame other than "ping"
// arriving when the socket has been open for a full heartbeat period (the service still relays
// after its first heartbeat). Until then its end is a failed attempt: a refusal, a close right after
// answering the opening frame, an unanswered handshake (6000 ms) or a heartbeat with no answer.
// After the fifth failed attempt in a row the session gives up until the next open().
class LinkSession : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 HeartbeatMs = 3000;
    static constexpr qint64 AnswerWaitMs = 1000;
    static constexpr qint64 ReconnectDelayMs = 1000;
    static constexpr qint64 ConnectTimeoutMs = 6000;
    static constexpr int MaxReconnects = 5;

    enum class State { NoLink, Connecting, Open, Closed };

    LinkSession(Clock &clock, LinkSocketFactory factory, QObject *parent = nullptr);
    ~LinkSession() override;

    // Ends any link, then links to droneSn at address (which carries the token: never logged).
    void open(const QUrl &address, const QString &droneSn);
    // Ends the link in every state; no reconnection follows.
    void close();
    // Sends a text frame while the socket is open.
    bool send(const QString &text);

    State state() const { return m_state; }
    // Closed after the fifth failed attempt; only open() (or close()) leaves it.
    bool isGivenUp() const { return m_givenUp; }
    QString droneSn() const { return m_droneSn; }
    QString lastFrame() const { return m_lastFrame; }
    int droppedFrames() const { return m_dropped; }

signals:
    void stateChanged();
    void droneSnChanged();
    // A frame for the decoder: not "ping", not oversized, not the same text as the previous one.
    void frameReceived(const QString &text);
    void frameDropped();
    // Reconnection ended after the last attempt failed; reason is the last close reason the service
    // gave during this run of attempts ("" when it gave none).
    void gaveUp(const QString &reason);

private:
    void openSocket();
    void closeSocket();
    void releaseSocket();
    void onOpened();
    void onSocketClosed();
    void fail(const QString &reason);
    void onText(const QString &text);
    void sendPing();
    void setState(State s);

    Clock &m_clock;
    LinkSocketFactory m_factory;
    std::unique_ptr<LinkSocket> m_socket;
    QUrl m_address;
    QString m_droneSn;
    QString m_lastFrame;
    State m_state = State::NoLink;
    int m_attempts = 0;
    bool m_givenUp = false;
    QString m_lastReason; // the last non-empty close reason since the run of attempts began
    qint64 m_openedAt = 0;
    bool m_established = false; // the current socket has proved the link
    int m_dropped = 0;
    TimerHandle m_heartbeat;
    TimerHandle m_answerWait;
    TimerHandle m_connectWait;
    TimerHandle m_retry;
};

} // namespace pelmora
