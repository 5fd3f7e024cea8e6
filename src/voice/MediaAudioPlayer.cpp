/*
 * Plays a recording through QMediaPlayer and reports its end once, whichever signal or timeout
 * comes first. play() arms m_playing and the safety timer, and the player's signals and the timer
 * then meet in finishOnce(), where m_playing lets the first one through.
 */
#include "voice/MediaAudioPlayer.h"

namespace pelmora {

MediaAudioPlayer::MediaAudioPlayer(Clock &clock, QObject *parent) : AudioPlayer(parent), m_clock(clock) {}

QMediaPlayer &MediaAudioPlayer::player()
{
    if (m_player)
        return *m_player;
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            finishOnce();
    });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this] { finishOnce(); });
    connect(m_player.get(), &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        if (!m_playing || duration <= 0)
            return;
        // The limit counts from the start of playback, not from this signal: a 5000 ms recording
        // whose duration arrives after 300 ms gets 5000 + 2000 - 300 = 6700 ms. The assignment
        // replaces the 30 s timer.
        const qint64 left = m_startedAt + duration + kSafetyMarginMs - m_clock.now();
        m_safety = m_clock.after(qMax<qint64>(0, left), [this] { finishOnce(); });
    });
    return *m_player;
}

void MediaAudioPlayer::play(const QUrl &source)
{
    // Set before setSource, which may report invalid media straight away; finishOnce() would
    // otherwise ignore that report.
    m_playing = true;
    m_startedAt = m_clock.now();
    m_safety = m_clock.after(kUnknownDurationLimitMs, [this] { finishOnce(); });
    player().setSource(source);
    // False when setSource has already ended this playback.
    if (m_playing)
        player().play();
}

void MediaAudioPlayer::finishOnce()
{
    if (!m_playing)
        return;
    // Cleared before stop() and the signal, so a status change caused by stopping can't finish
    // twice, and a listener may call play() again.
    m_playing = false;
    m_safety.cancel();
    player().stop();
    emit finished();
}

} // namespace pelmora
