/*
 * Runs the exam chart step by step on the caller's thread. Telemetry goes to the progress record
 * and then to the monitors, whose events queue up on the machine; each entry point then drains
 * that queue, so the new states are in place when it returns. start() comes first, and after
 * stop() the object cannot be started again.
 */
#include "practical/PraxisFlightExam.h"

#include "PraxisFlight.h"
#include "practical/ExamMonitors.h"
#include "practical/ExamProgress.h"
#include "practical/PraxisFlightModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace pelmora {

Q_LOGGING_CATEGORY(lcPractical, "pelmora.practical")

PraxisFlightExam::PraxisFlightExam(Clock &clock, ExamMonitors &monitors, ExamProgress &progress, QObject *parent)
    : QObject(parent),
      m_monitors(monitors),
      m_progress(progress),
      m_model(std::make_unique<PraxisFlightModel>(clock, monitors, progress)),
      m_machine(std::make_unique<PraxisFlight>())
{
    // The chart calls its guards and actions on this model, so it must be set before start().
    m_machine->setDataModel(m_model.get());
    connect(m_machine.get(), &QScxmlStateMachine::log, this,
            [](const QString &label, const QString &msg) { qCDebug(lcPractical) << label << msg; });
    // Followed here so that airborne frames need not look the state up by name.
    m_machine->connectToState(QStringLiteral("idle"), this, [this](bool active) { m_idle = active; });
}

PraxisFlightExam::~PraxisFlightExam()
{
    stop();
    m_machine.reset(); // before the model it uses
}

void PraxisFlightExam::start()
{
    if (m_stopped || m_machine->isRunning())
        return;
    m_machine->start();
    drain();
}

void PraxisFlightExam::stop()
{
    if (m_stopped)
        return;
    // Set first, so that isRunning() is already false and nothing run by the steps below can send
    // another event.
    m_stopped = true;
    m_machine->stop();
    m_model->shutDown();
    drain();
}

void PraxisFlightExam::send(const QString &event, const QVariantMap &data)
{
    if (!isRunning())
        return;
    m_machine->submitEvent(event, data);
    drain();
}

bool PraxisFlightExam::isRunning() const { return !m_stopped && m_machine->isRunning(); }

bool PraxisFlightExam::isActive(const QString &stateId) const { return m_machine->isActive(stateId); }

QStringList PraxisFlightExam::activeStates() const { return m_machine->activeStateNames(false); }

void PraxisFlightExam::setResetPathFollowingTrack(std::function<void()> fn)
{
    m_model->setResetPathFollowingTrack(std::move(fn));
}

void PraxisFlightExam::setRecordService(std::function<void(const QString &, std::function<void(bool)>)> service)
{
    // The service must be callable: the model sees only this wrapper, so an empty one would not
    // count as having no service.
    m_model->setRecordService([service = std::move(service)](const QString &name, std::function<void(bool)> reply) {
        // A reply within the call is taken with the rest of the entry; a later one is run here.
        auto calling = std::make_shared<bool>(true);
        service(name, [reply = std::move(reply), calling](bool ok) {
            reply(ok);
            if (!*calling)
                drain();
        });
        *calling = false;
    });
}

void PraxisFlightExam::onPosition(const PositionSample &p)
{
    // The progress record gets positions even before start() and after stop(); the monitors do
    // not.
    m_progress.onPosition(p);
    if (!isRunning())
        return;
    m_monitors.onPosition(p);
    // The last height starts as NaN, which equals nothing, so the first height counts as a change.
    // With heights 0.3, 0.6, 0.6 in idle, only the first 0.6 sends TAKEN_OFF.
    const bool heightChanged = p.hasHeight() && !(p.height == m_lastHeight);
    m_lastHeight = p.height;
    // send() drains the queue, so events the monitors have just submitted are handled here too,
    // ahead of TAKEN_OFF.
    if (heightChanged && p.height >= kTakeOffHeight && m_idle)
        send(QStringLiteral("TAKEN_OFF"));
    else if (m_model->takeSubmitted())
        drain();
}

void PraxisFlightExam::onAttitude(const AttitudeSample &a)
{
    if (!isRunning())
        return;
    m_monitors.onAttitude(a);
    if (m_model->takeSubmitted())
        drain();
}

// The null receiver means the queued calls of all objects in this thread are delivered, not just
// the machine's.
void PraxisFlightExam::drain() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

} // namespace pelmora
