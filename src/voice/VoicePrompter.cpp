/*
 * Queues recordings and plays them one by one through the AudioPlayer. speech and alarm build a
 * resource path and add a job at the back or the front; playNext starts the first job that
 * resolves to a URL, and the player's finished signal brings control back through onFinished. A
 * job stays in the queue while it plays, and m_playing holds its id, which is also what busy()
 * reports. The throttled variants drop calls that come too soon.
 */
#include "voice/VoicePrompter.h"

#include "app/Resources.h"
#include "voice/AlarmTables.h"
#include "voice/AudioPlayer.h"

#include <QLoggingCategory>
#include <limits>

Q_LOGGING_CATEGORY(lcVoice, "pelmora.voice")

namespace pelmora {

VoicePrompter::VoicePrompter(Clock &clock, AudioPlayer &player, Resolver resolver, QObject *parent)
    : QObject(parent), m_clock(clock), m_player(player),
      m_resolve(resolver ? std::move(resolver) : Resolver([](const QString &path) { return resources::url(path); }))
{
    // Queued: a player that reports the end from inside play() must not re-enter the queue.
    connect(&m_player, &AudioPlayer::finished, this, &VoicePrompter::onFinished, Qt::QueuedConnection);
}

void VoicePrompter::setMuted(bool muted)
{
    if (muted != m_muted) {
        m_muted = muted;
        emit mutedChanged();
    }
}

void VoicePrompter::speech(const QString &text)
{
    qCInfo(lcVoice).noquote() << QStringLiteral("语音播报：") + text;
    enqueue(QStringLiteral("/audio/train/") + text + QStringLiteral(".mp3"));
}

void VoicePrompter::alarm(const QString &text)
{
    qCInfo(lcVoice).noquote() << QStringLiteral("语音播报：") + text;
    jumpQueue(QStringLiteral("/audio/error/") + text + QStringLiteral(".mp3"));
}

bool VoicePrompter::due(std::optional<qint64> &last, qint64 now, qint64 interval)
{
    // The interval itself is still too soon: after a speech at 0, one at 5000 is dropped and one
    // at 5001 passes. A dropped call leaves the last time unchanged, so steady repeats can't block
    // the prompt forever.
    if (last && now - *last <= interval)
        return false;
    last = now;
    return true;
}

void VoicePrompter::speechThrottle(const QString &text)
{
    if (due(m_lastSpeech, m_clock.now(), kSpeechThrottleMs))
        speech(text);
}

void VoicePrompter::alarmThrottle(const QString &text)
{
    // due() comes first so that an empty text also records the time.
    if (due(m_lastAlarm, m_clock.now(), kAlarmThrottleMs) && !text.isEmpty())
        alarm(text);
}

void VoicePrompter::alarmFaultWords(quint32 errors1, quint32 errors2, quint32 errors3)
{
    const quint32 words[] = {errors1, errors2, errors3};
    for (int i = 0; i < 3; ++i) {
        // The words share one throttle, so in a single report the first non-zero word takes the
        // slot and later ones normally stay silent.
        if (words[i] != 0)
            alarmFault(i + 1, words[i]);
    }
}

void VoicePrompter::alarmFault(int word, qint64 value)
{
    // Checked before narrowing: 4294967297 would otherwise wrap to 1 and speak that entry's alarm.
    const bool inRange = value >= 0 && value <= qint64(std::numeric_limits<quint32>::max());
    alarmThrottle(inRange ? alarmText(word, quint32(value)) : QString());
}

void VoicePrompter::enqueue(const QString &path)
{
    m_queue.append({m_nextId++, path});
    startIfIdle();
}

void VoicePrompter::jumpQueue(const QString &path)
{
    m_queue.prepend({m_nextId++, path});
    startIfIdle();
}

void VoicePrompter::startIfIdle()
{
    if (!m_playing)
        playNext();
}

void VoicePrompter::playNext()
{
    // Taken before the reset, so busyChanged is emitted when busy() really changes and not between
    // two consecutive jobs.
    const bool wasBusy = busy();
    m_playing.reset();
    while (!m_queue.isEmpty()) {
        const Job job = m_queue.first();
        // Muting is read when a job's turn comes. Muted jobs are dropped, not kept for later, and
        // a recording already playing runs to its end.
        const QUrl url = m_muted ? QUrl() : m_resolve(job.path);
        if (url.isEmpty()) {
            // Missing recording (or muted): this job is finished at once.
            m_queue.removeFirst();
            continue;
        }
        // Set before the signal and play(), so a listener that adds a job finds the queue busy and
        // doesn't start a second recording.
        m_playing = job.id;
        if (!wasBusy)
            emit busyChanged();
        m_player.play(url);
        return;
    }
    if (wasBusy)
        emit busyChanged();
}

void VoicePrompter::onFinished()
{
    if (!m_playing)
        return;
    const quint64 id = *m_playing;
    // Removed by id because an alarm may now stand in front. With job 0 playing and 1 waiting,
    // alarm 2 makes the queue 2, 0, 1; removing 0 leaves 2 to play next.
    m_queue.removeIf([id](const Job &job) { return job.id == id; });
    playNext();
}

} // namespace pelmora
