#pragma once

#include <QObject>
#include <QVariantList>

namespace pelmora {

class DroneLinkStore;
class ExamProgress;

// The track flown in the spin and the figure-eight, one for the application: while the training
// screen records (start() to stop()), every telemetry position is recorded as [lng, lat, height]
// (GCJ-02, metres) to the spin points while the stage is "自旋" and to the figure-eight points while
// it is "8字飞行". Each exam has a track of its own: it is emptied when the screen opens and when a
// new exam begins (the stage goes from "空闲中" to "悬停"), so one student's flight never joins the
// next one's. The map drawing follows `track`.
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

    // Starts recording a fresh track.
    Q_INVOKABLE void start();
    // Stops recording; what was recorded stays shown.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void resetRotatingTrack();
    Q_INVOKABLE void resetPathFollowingTrack();

signals:
    void recordingChanged();
    void trackChanged();

private:
    void record();
    void onStage();
    void clear();

    DroneLinkStore &m_link;
    ExamProgress &m_progress;
    bool m_recording = false;
    QString m_stage;
    QVariantList m_spin;
    QVariantList m_figureEight;
};

} // namespace pelmora
