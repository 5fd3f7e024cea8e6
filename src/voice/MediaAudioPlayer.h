#pragma once

#include "app/Clock.h"
#include "voice/AudioPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <memory>

namespace pelmora {

// AudioPlayer on QMediaPlayer. The first of end of media, invalid media or a player error ends
// the playback; a safety timeout (duration + 2 s, 30 s while the duration is unknown) ends it
// when the platform reports nothing, for example without a sound device.
class MediaAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    static constexpr qint64 kUnknownDurationLimitMs = 30000;
    static constexpr qint64 kSafetyMarginMs = 2000;

    explicit MediaAudioPlayer(Clock &clock, QObject *parent = nullptr);
    void play(const QUrl &source) override;

private:
    void finishOnce();
    // The media backend starts with the first playback, not with the application.
    QMediaPlayer &player();

    Clock &m_clock;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    TimerHandle m_safety;
    qint64 m_startedAt = 0;
    bool m_playing = false;
};

} // namespace pelmora
