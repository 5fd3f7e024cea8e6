#include "voice/MediaAudioPlayer.h"

namespace pelmora {

MediaAudioPlayer::MediaAudioPlayer(Clock &clock, QObject *parent) : AudioPlayer(parent), m_clock(clock)
{
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            finishOnce();
    });
    connect(&m_player, &QMediaPlayer::errorOccurred, this, [this] { finishOnce(); });
    connect(&m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        if (!m_playing || duration <= 0)
            return;
        const qint64 left = m_startedAt + duration + kSafetyMarginMs - m_clock.now();
        m_safety = m_clock.after(qMax<qint64>(0, left), [this] { finishOnce(); });
    });
}

void MediaAudioPlayer::play(const QUrl &source)
{
    m_playing = true;
    m_startedAt = m_clock.now();
    m_safety = m_clock.after(kUnknownDurationLimitMs, [this] { finishOnce(); });
    m_player.setSource(source);
    if (m_playing)
        m_player.play();
}

void MediaAudioPlayer::finishOnce()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_safety.cancel();
    m_player.stop();
    emit finished();
}

} // namespace pelmora
