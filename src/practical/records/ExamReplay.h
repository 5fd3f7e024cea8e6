#pragma once

#include "app/Clock.h"
#include "practical/records/ExamRecord.h"

#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace pelmora {

class FieldLayer;
class ExamRecordDb;
class ExamRecordStore;

// Replays a kept exam over the map in virtual time of the injected clock: the field (on the field
// layer), the track flown up to the current time, the drone, the fault markers already reached, and
// the stage and the last prompt at that time, and plots of the judged quantities. Play and pause, speeds 1, 4 and 16, and seeking
// anywhere. A record whose frames cannot be read still opens with its timeline and faults.
class ExamReplay : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 recordId READ recordId NOTIFY loaded)
    Q_PROPERTY(QVariantMap info READ info NOTIFY loaded)
    Q_PROPERTY(qint64 duration READ duration NOTIFY loaded)
    Q_PROPERTY(bool framesReadable READ framesReadable NOTIFY loaded)
    Q_PROPERTY(QVariantList faults READ faults NOTIFY loaded)
    // The judged quantities over time with their limits and fault points (see ExamPlots::toVariant).
    Q_PROPERTY(QVariantList plots READ plots NOTIFY loaded)
    Q_PROPERTY(int faultsReached READ faultsReached NOTIFY faultsReachedChanged)
    Q_PROPERTY(qint64 position READ position WRITE seek NOTIFY positionChanged)
    Q_PROPERTY(QString stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY promptChanged)
    Q_PROPERTY(QVariantList track READ track NOTIFY trackChanged)
    Q_PROPERTY(QPointF drone READ drone NOTIFY droneChanged)
    Q_PROPERTY(double droneYaw READ droneYaw NOTIFY droneChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged)
public:
    static constexpr qint64 kTickMs = 50;

    // store decides which records the signed-in account may open.
    ExamReplay(Clock &clock, ExamRecordDb &db, FieldLayer &field, ExamRecordStore &store, QObject *parent = nullptr);

    qint64 recordId() const { return m_id; }
    QVariantMap info() const { return m_info; }
    qint64 duration() const { return m_duration; }
    bool framesReadable() const { return m_framesReadable; }
    QVariantList faults() const { return m_faultList; }
    QVariantList plots() const { return m_plotList; }
    int faultsReached() const { return m_faultsReached; }
    qint64 position() const { return m_position; }
    QString stage() const { return m_stage; }
    QString prompt() const { return m_prompt; }
    QVariantList track() const { return m_trackList.mid(0, m_trackCount); }
    QPointF drone() const;
    double droneYaw() const;
    bool isPlaying() const { return m_tick.active(); }
    int speed() const { return m_speed; }
    void setSpeed(int speed);

    // Loads the record at time 0, paused, and shows its field; false when it cannot be opened.
    Q_INVOKABLE bool open(qint64 id);
    // Stops, forgets the record and hides the field.
    Q_INVOKABLE void close();
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seek(qint64 ms);

signals:
    void loaded();
    void faultsReachedChanged();
    void positionChanged();
    void stageChanged();
    void promptChanged();
    void trackChanged();
    void droneChanged();
    void playingChanged();
    void speedChanged();

private:
    struct Sample {
        qint64 t;
        double lng, lat, yaw;
    };
    void showField(const QByteArray &json);
    void update();

    Clock &m_clock;
    ExamRecordDb &m_db;
    FieldLayer &m_field;
    ExamRecordStore &m_store;
    qint64 m_id = 0;
    QVariantMap m_info;
    qint64 m_duration = 0;
    bool m_framesReadable = false;
    QList<TimelineLine> m_stages;
    QList<TimelineLine> m_prompts;
    QList<FaultPoint> m_faults;
    QVariantList m_faultList;
    QVariantList m_plotList;
    std::vector<Sample> m_samples; // positions with the heading at that time
    QVariantList m_trackList;      // [lng, lat, height] of every sample
    qsizetype m_trackCount = 0;
    qsizetype m_sampleIndex = -1;
    int m_faultsReached = 0;
    qint64 m_position = 0;
    QString m_stage;
    QString m_prompt;
    int m_speed = 1;
    TimerHandle m_tick;
};

} // namespace pelmora
