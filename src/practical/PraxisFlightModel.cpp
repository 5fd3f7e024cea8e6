/*
 * Holds the chart's context and turns its actions into calls on the monitors, the progress record,
 * the record service and timers on the clock. Outcomes return as events: submit() queues one on
 * the state machine and raises a flag, which the owner collects through takeSubmitted() to know
 * that the queue needs running. After shutDown() submit() drops everything, so a model serves one
 * run only.
 */
#include "practical/PraxisFlightModel.h"

#include "practical/ExamMonitors.h"
#include "practical/ExamProgress.h"

#include <QPointer>
#include <QScxmlStateMachine>

namespace pelmora {

namespace {
constexpr int kMaxAttempts = 3;
}

PraxisFlightModel::PraxisFlightModel(Clock &clock, ExamMonitors &monitors, ExamProgress &progress, QObject *parent)
    : QScxmlCppDataModel(parent), m_clock(clock), m_monitors(monitors), m_progress(progress)
{
}

PraxisFlightModel::~PraxisFlightModel() { shutDown(); }

void PraxisFlightModel::shutDown()
{
    // Cleared before the rest, so that nothing can submit an event while timers and monitors are
    // being stopped.
    m_live = false;
    m_timers.clear(); // handles cancel on destruction
    m_monitors.stopAll();
}

int PraxisFlightModel::armedTimers() const
{
    // A one-shot timer that has fired keeps its entry until it is disarmed or re-armed, so the
    // size of the map would count too many.
    int n = 0;
    for (const auto &[name, timer] : m_timers)
        n += timer.handle.active() ? 1 : 0;
    return n;
}

void PraxisFlightModel::resetContext()
{
    m_lostCount = 0;
    m_isReverseRotation = false;
    m_pathFollowingLostCount = 0;
    m_pathFollowingCircleCount = 0;
}

bool PraxisFlightModel::fresh() const
{
    // The event carries the generation it was armed with. If a timer armed as 4 fires and is
    // re-armed as 5 before its event is handled, 4 no longer matches and the event is dropped; a
    // disarmed timer has no entry at all.
    const QScxmlEvent &event = scxmlEvent();
    const auto it = m_timers.find(event.name());
    return it != m_timers.end() && it->second.generation == event.data().toULongLong();
}

void PraxisFlightModel::updateStage(const char *name) { m_progress.updateStage(QString::fromUtf8(name)); }

void PraxisFlightModel::errorHandler(const char *text)
{
    // Passes the count as it stands now, so the order of this action and accLostCount() in the
    // chart matters. An event without map data, such as a timer's, gives an empty map.
    m_progress.errorHandler(QString::fromUtf8(text), m_lostCount, scxmlEvent().data().toMap());
}

void PraxisFlightModel::clearRotationBase() { m_progress.clearRotationBase(); }
void PraxisFlightModel::clearPathFollowingBase() { m_progress.clearPathFollowingBase(); }

void PraxisFlightModel::updatePathFollowingStatus()
{
    const QVariantMap data = scxmlEvent().data().toMap();
    m_progress.updatePathFollowingStatus(data.value(QStringLiteral("circleSn")).toInt(),
                                         data.value(QStringLiteral("dir")).toString());
}

void PraxisFlightModel::resetPathFollowingTrack()
{
    if (m_resetPathFollowingTrack)
        m_resetPathFollowingTrack();
}

void PraxisFlightModel::submit(const QString &event, const QVariant &data)
{
    // There is no state machine until the model has been set on one.
    if (!m_live || !stateMachine())
        return;
    m_submitted = true;
    stateMachine()->submitEvent(event, data);
}

ExamEventSink PraxisFlightModel::input()
{
    // The sink holds a bare pointer to this model, so the monitors must be stopped before it goes;
    // the destructor does this through shutDown().
    return [this](const QString &event, const QVariantMap &data) { submit(event, data); };
}

void PraxisFlightModel::startWatchFlightHeight() { m_monitors.startFlightHeight(input()); }
void PraxisFlightModel::endWatchFlightHeight() { m_monitors.stopFlightHeight(); }
void PraxisFlightModel::startWatchLandingHeight() { m_monitors.startLandingHeight(input()); }
void PraxisFlightModel::endWatchLandingHeight() { m_monitors.stopLandingHeight(); }
void PraxisFlightModel::startWatchEnterCenter() { m_monitors.startWatchEnterCenter(input()); }
void PraxisFlightModel::endWatchEnterCenter() { m_monitors.stopEnterCenter(); }
void PraxisFlightModel::startWatchDroneDir() { m_monitors.startWatchDroneDir(input()); }
void PraxisFlightModel::endWatchDroneDir() { m_monitors.stopDroneDir(); }
void PraxisFlightModel::startWatchRotation() { m_monitors.startRotation(input()); }
void PraxisFlightModel::endWatchRotation() { m_monitors.stopRotation(); }
void PraxisFlightModel::startWatchForwardFlight() { m_monitors.startForwardFlight(input()); }
void PraxisFlightModel::endWatchForwardFlight() { m_monitors.stopForwardFlight(); }
void PraxisFlightModel::startWatchCircleFlight() { m_monitors.startCircleFlight(input()); }
void PraxisFlightModel::endWatchCircleFlight() { m_monitors.stopCircleFlight(); }

void PraxisFlightModel::createFlightRecord() { callRecordService(QStringLiteral("createFlightRecord")); }
void PraxisFlightModel::endFlightRecord() { callRecordService(QStringLiteral("endFlightRecord")); }

void PraxisFlightModel::callRecordService(const QString &service)
{
    if (!m_recordService) {
        // Even without a service the outcome is a queued event, so the chart handles both cases
        // alike.
        submit(service + QStringLiteral(".done"));
        return;
    }
    // A reply after this machine is gone is dropped.
    m_recordService(service, [self = QPointer<PraxisFlightModel>(this), service](bool ok) {
        if (self)
            self->submit(service + (ok ? QStringLiteral(".done") : QStringLiteral(".error")));
    });
}

void PraxisFlightModel::checkTotalLost()
{
    // Counts of 0 to 2 give done, 3 and above give error.
    submit(m_lostCount >= kMaxAttempts ? QStringLiteral("checkTotalLost.error") : QStringLiteral("checkTotalLost.done"));
}

void PraxisFlightModel::arm(const char *name, qint64 ms)
{
    const QString event = QString::fromLatin1(name);
    const quint64 generation = ++m_generation;
    // Replacing the entry cancels the earlier timer of this name. The counter is shared by all
    // names and only grows, so no generation comes back after a disarm.
    m_timers[event] = Timer{m_clock.after(ms, [this, event, generation] { submit(event, generation); }), generation};
}

void PraxisFlightModel::armRepeat(const char *name, qint64 ms)
{
    const QString event = QString::fromLatin1(name);
    const quint64 generation = ++m_generation;
    // Every tick carries the same generation, so ticks stay fresh until the timer is disarmed or
    // re-armed.
    m_timers[event] = Timer{m_clock.every(ms, [this, event, generation] { submit(event, generation); }), generation};
}

// Erasing cancels the timer and also makes a tick that is already queued stale for fresh().
void PraxisFlightModel::disarm(const char *name) { m_timers.erase(QString::fromLatin1(name)); }

} // namespace pelmora
