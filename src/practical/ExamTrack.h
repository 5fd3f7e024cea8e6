#pragma once

#include <QObject>
#include <QVariantList>

namespace pelmora {

class DroneLinkStore;
class ExamProgress;

// The track flown in the spin and the figure-eight, one for the application: every telemetry
// position is recorded as [lng, lat, height] (GCJ-02, metres) to the spin points while the stage is
// "自旋" and to the figure-eight points while it is "8字飞行". Recording begins at the first init()
// and then lasts for the application's life; the map drawing follows `track`.
class ExamTrack : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QVariantList track READ track NOTIFY trackChanged)
public:
    ExamTrack(DroneLinkStore &link, ExamProgress &progress, QObject *parent = nullptr);

    bool isRecording() const { return m_recording; }
    QVariantList spinPoints() const { return m_spin; }
    QVariantList figureEightPoints() const { return m_figureEight; }
    // The spin points followed by the figure-eight points.
    QVariantList track() const { return m_spin + m_figureEight; }

    // Starts recording; later calls change nothing.
    Q_INVOKABLE void init();
    Q_INVOKABLE void resetRotatingTrack();
    Q_INVOKABLE void resetPathFollowingTrack();

signals:
    void recordingChanged();
    void trackChanged();

private:
    void record();

    DroneLinkStore &m_link;
    ExamProgress &m_progress;
    bool m_recording = false;
    QVariantList m_spin;
    QVariantList m_figureEight;
};

} // namespace pelmora
