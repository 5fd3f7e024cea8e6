#pragma once

#include "app/Clock.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace pelmora {

class AudioPlayer;

// Speaks the packaged recordings one after another, never two at once. Instructions wait their
// turn; alarms go ahead of every waiting job but never interrupt the one playing.
class VoicePrompter : public QObject {
    Q_OBJECT
    // Prompts are still logged and queued, but nothing is played.
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr qint64 kSpeechThrottleMs = 5000;
    static constexpr qint64 kAlarmThrottleMs = 3000;
    // Turns a resource path ("/audio/train/考试通过.mp3") into a playable URL; empty when missing.
    using Resolver = std::function<QUrl(const QString &path)>;

    // resolver defaults to the packaged resources.
    VoicePrompter(Clock &clock, AudioPlayer &player, Resolver resolver = {}, QObject *parent = nullptr);

    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    bool busy() const { return m_playing.has_value(); }

    Q_INVOKABLE void speech(const QString &text);
    Q_INVOKABLE void speechThrottle(const QString &text);
    Q_INVOKABLE void alarm(const QString &text);
    // An empty text plays nothing but still counts for the throttle.
    Q_INVOKABLE void alarmThrottle(const QString &text);
    // One SYS_STATUS: for each non-zero fault word in order, alarmThrottle with its table's text.
    void alarmFaultWords(quint32 errors1, quint32 errors2, quint32 errors3);
    // One non-zero fault word (1..3) of a SYS_STATUS; a value without an alarm (any value outside
    // the table, -1 included) is silent but counts for the throttle.
    void alarmFault(int word, qint64 value);

    // The play queue: enqueue appends a recording, jumpQueue puts it before all others.
    void enqueue(const QString &path);
    void jumpQueue(const QString &path);

signals:
    void mutedChanged();
    void busyChanged();

private:
    struct Job {
        quint64 id;
        QString path;
    };
    static bool due(std::optional<qint64> &last, qint64 now, qint64 interval);
    void startIfIdle();
    void playNext();
    void onFinished();

    Clock &m_clock;
    AudioPlayer &m_player;
    Resolver m_resolve;
    bool m_muted = false;
    QList<Job> m_queue;
    std::optional<quint64> m_playing;
    quint64 m_nextId = 0;
    std::optional<qint64> m_lastSpeech;
    std::optional<qint64> m_lastAlarm;
};

} // namespace pelmora
