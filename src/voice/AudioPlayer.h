#pragma once

#include <QObject>
#include <QUrl>

namespace pelmora {

// Plays one recording at a time. After play(), finished() is emitted exactly once, whether the
// recording ended, could not be loaded, or failed while playing.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void play(const QUrl &source) = 0;

signals:
    void finished();
};

} // namespace pelmora
