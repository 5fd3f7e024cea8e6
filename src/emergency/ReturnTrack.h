#pragma once

#include <QObject>
#include <QVariantList>

namespace pelmora {

class DroneLinkStore;

// The return track of an attempt: while recording, every telemetry position with a longitude is
// appended as [lng, lat, height] (GCJ-02, metres); key points {lng, lat, height, kind} mark where the
// attempt started or the drone was seen again (kind "start") and where an error was found ("error").
// The map drawing follows `points` and `keyPoints`.
class ReturnTrack : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QVariantList points READ points NOTIFY pointsChanged)
    Q_PROPERTY(QVariantList keyPoints READ keyPoints NOTIFY keyPointsChanged)
public:
    explicit ReturnTrack(DroneLinkStore &link, QObject *parent = nullptr);

    bool isRecording() const { return m_recording; }
    QVariantList points() const { return m_points; }
    QVariantList keyPoints() const { return m_keyPoints; }

    void setRecording(bool recording);
    // Removes the points and the key points.
    void clear();
    // Points that are not finite numbers are not placed.
    void addKeyPoint(double lng, double lat, double height, const QString &kind);

signals:
    void recordingChanged();
    void pointsChanged();
    void keyPointsChanged();

private:
    void record();

    DroneLinkStore &m_link;
    bool m_recording = false;
    QVariantList m_points;
    QVariantList m_keyPoints;
};

} // namespace pelmora
