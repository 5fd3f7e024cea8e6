#pragma once

#include "app/Clock.h"
#include "practical/ExamSample.h"

#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace pelmora {

class ExamMonitors;
class ExamProgress;
class PraxisFlight;
class PraxisFlightModel;

// One practical-flight exam machine (PraxisFlight.scxml with its model), owned by the training
// screen from its opening to its closing; also used by pelmora-judge. It feeds telemetry to the
// exam progress record and the monitors, detects the take-off that begins an exam, and lets the
// machine finish every queued event before returning.
class PraxisFlightExam : public QObject {
    Q_OBJECT
public:
    static constexpr double kTakeOffHeight = 0.5;

    PraxisFlightExam(Clock &clock, ExamMonitors &monitors, ExamProgress &progress, QObject *parent = nullptr);
    ~PraxisFlightExam() override;

    // Enters idle with the initial context.
    Q_INVOKABLE void start();
    // Cancels every timer, stops every monitor, takes no further event.
    Q_INVOKABLE void stop();
    // Delivers an event to the machine.
    Q_INVOKABLE void send(const QString &event, const QVariantMap &data = {});

    bool isRunning() const;
    // Whether the state with this id (see PraxisFlight.scxml) is active.
    bool isActive(const QString &stateId) const;
    QStringList activeStates() const;
    const PraxisFlightModel &model() const { return *m_model; }
    void setResetPathFollowingTrack(std::function<void()> fn);
    // See PraxisFlightModel::setRecordService; a later reply is processed at once.
    void setRecordService(std::function<void(const QString &, std::function<void(bool)>)> service);

    // Every replacement of the telemetry position resp. attitude (empty samples when emptied).
    void onPosition(const PositionSample &p);
    void onAttitude(const AttitudeSample &a);

    // Lets the machine process what was submitted to it (its events are queued calls).
    static void drain();

private:
    ExamMonitors &m_monitors;
    ExamProgress &m_progress;
    std::unique_ptr<PraxisFlightModel> m_model;
    std::unique_ptr<PraxisFlight> m_machine;
    double m_lastHeight = std::numeric_limits<double>::quiet_NaN();
    bool m_stopped = false;
    bool m_idle = false;
};

} // namespace pelmora
