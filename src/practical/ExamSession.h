#pragma once

#include "app/Clock.h"

#include <QObject>
#include <functional>
#include <memory>

namespace pelmora {

class DroneLinkStore;
class ExamProgress;
class FieldLayer;

// Builds the practical-flight exam: for each run a fresh exam chart with its monitors, fed by the
// drone link's telemetry; the field and the progress are shared and outlive the runs. The training
// screen begins a run when it opens and ends it when it closes; the judge re-runs a recorded
// flight through the same chain, so a recorded flight and a live one are judged alike.
class ExamSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
public:
    ExamSession(Clock &clock, DroneLinkStore &link, FieldLayer &field, ExamProgress &progress,
                QObject *parent = nullptr);
    ~ExamSession() override;

    bool isRunning() const { return m_run != nullptr; }

    // Ends a run still going, then starts a fresh one.
    Q_INVOKABLE void begin();
    // Stops the chart and destroys the run with its monitors: no timer of it is left behind.
    Q_INVOKABLE void end();
    // The training screen leaves: the exam ends and nothing of it stays shown (the stage reads
    // "空闲中" again).
    void leave();

    // Answers the chart's record services (createFlightRecord, endFlightRecord) from the next run
    // on; without one they succeed at once.
    using RecordService = std::function<void(const QString &service, std::function<void(bool ok)> reply)>;
    void setRecordService(RecordService service) { m_recordService = std::move(service); }

signals:
    void runningChanged();
    // The running chart's action resetPathFollowingTrack: the figure-eight line starts afresh.
    void pathFollowingTrackReset();
    // A record service of the running chart replied, waitMs after the chart asked.
    void recordServiceAnswered(const QString &service, qint64 waitMs);

private:
    struct Run;
    Clock &m_clock;
    DroneLinkStore &m_link;
    FieldLayer &m_field;
    ExamProgress &m_progress;
    std::unique_ptr<Run> m_run;
    RecordService m_recordService;
    quint64 m_runSerial = 0;
};

} // namespace pelmora
