#pragma once

#include "app/Clock.h"
#include "practical/ExamMonitors.h"

#include <map>
#include <QScxmlCppDataModel>
#include <functional>
#include <utility>

namespace pelmora {

class ExamProgress;

// The exam chart's C++ data model: the machine context, and the guards, actions and services that
// PraxisFlight.scxml calls. Timed transitions are timers on the injected clock: arm()/armRepeat()
// submit an event named after the timer carrying a generation, and fresh() drops an event whose
// timer was disarmed (or re-armed) after it had been queued.
class PraxisFlightModel : public QScxmlCppDataModel {
    Q_OBJECT
    Q_SCXML_DATAMODEL

public:
    PraxisFlightModel(Clock &clock, ExamMonitors &monitors, ExamProgress &progress, QObject *parent = nullptr);
    ~PraxisFlightModel() override;

    // Empties the figure-eight part of the flown exam track (owned by the training screen).
    void setResetPathFollowingTrack(std::function<void()> fn) { m_resetPathFollowingTrack = std::move(fn); }

    // Answers the record services (createFlightRecord, endFlightRecord), possibly later: reply(true)
    // for success. Without one they succeed at once.
    using RecordService = std::function<void(const QString &service, std::function<void(bool ok)> reply)>;
    void setRecordService(RecordService service) { m_recordService = std::move(service); }

    int lostCount() const { return m_lostCount; }
    bool isReverseRotation() const { return m_isReverseRotation; }
    int pathFollowingLostCount() const { return m_pathFollowingLostCount; }
    int pathFollowingCircleCount() const { return m_pathFollowingCircleCount; }

    // Whether events were submitted since the last call (the owner then lets the machine run).
    bool takeSubmitted() { return std::exchange(m_submitted, false); }

    // Cancels every timer and stops every monitor this machine started.
    void shutDown();
    int armedTimers() const;

private:
    // Context.
    void resetContext();
    void accLostCount() { ++m_lostCount; }
    void accPathFollowingLostCount() { ++m_pathFollowingLostCount; }
    void accPathFollowingCircleCount() { ++m_pathFollowingCircleCount; }
    void resetPathFollowingCircleCount() { m_pathFollowingCircleCount = 0; }
    void updateRotationDir(bool reverse) { m_isReverseRotation = reverse; }
    void resetRotationDir() { m_isReverseRotation = false; }

    // Guards.
    bool nonreversed() const { return !m_isReverseRotation; }
    // 非教员执照（机头方向向前飞）: every candidate flies nose first, so the instructor branch (reverse
    // spin, backward figure-eight) is defined but never entered.
    bool nonInstructorLicence() const { return true; }
    bool firstPathFollowing() const { return m_pathFollowingLostCount == 0; }
    bool isPathFollowingFinish() const { return m_pathFollowingCircleCount >= 2; }
    bool fresh() const;

    // Exam progress.
    void updateStage(const char *name);
    void errorHandler(const char *text);
    void clearRotationBase();
    void clearPathFollowingBase();
    void updatePathFollowingStatus();
    void resetPathFollowingTrack();

    // Monitors.
    void startWatchFlightHeight();
    void endWatchFlightHeight();
    void startWatchLandingHeight();
    void endWatchLandingHeight();
    void startWatchEnterCenter();
    void endWatchEnterCenter();
    void startWatchDroneDir();
    void endWatchDroneDir();
    void startWatchRotation();
    void endWatchRotation();
    void startWatchForwardFlight();
    void endWatchForwardFlight();
    void startWatchCircleFlight();
    void endWatchCircleFlight();
    void startWatchBackwardFlight() {}
    void endWatchBackwardFlight() {}

    // Services: their outcome arrives later, as an event of its own.
    void createFlightRecord();
    void endFlightRecord();
    void checkTotalLost();
    void callRecordService(const QString &service);

    // Timers.
    void arm(const char *name, qint64 ms);
    void armRepeat(const char *name, qint64 ms);
    void disarm(const char *name);

    ExamEventSink input();
    void submit(const QString &event, const QVariant &data = {});

    struct Timer {
        TimerHandle handle;
        quint64 generation = 0;
    };

    Clock &m_clock;
    ExamMonitors &m_monitors;
    ExamProgress &m_progress;
    std::function<void()> m_resetPathFollowingTrack;
    RecordService m_recordService;
    std::map<QString, Timer> m_timers;
    quint64 m_generation = 0;
    bool m_live = true;
    bool m_submitted = false;

    int m_lostCount = 0;
    bool m_isReverseRotation = false;
    int m_pathFollowingLostCount = 0;
    int m_pathFollowingCircleCount = 0;
};

} // namespace pelmora
