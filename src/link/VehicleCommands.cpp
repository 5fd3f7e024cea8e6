/*
 * Sends commands to the vehicle and matches parameter reads with the values that come back. Plain
 * commands go through one helper and are finished as soon as the frame is handed over. A read
 * instead parks a promise under its parameter name and is settled later, by an arriving value, by
 * a give-up timer or by destruction. For each name the retry tracker drives the repeated requests,
 * and the give-up timer takes over when no further repetition is scheduled.
 */
#include "link/VehicleCommands.h"

#include "link/CommandFrames.h"
#include "app/ServiceError.h"

namespace pelmora {

namespace {

ServiceError linkNotReady()
{
    return ServiceError::withMsg(0, QStringLiteral("请保证无人机连接正常"));
}

template <typename T>
QFuture<T> failed(const ServiceError &error)
{
    return QtFuture::makeExceptionalFuture<T>(error);
}

} // namespace

VehicleCommands::VehicleCommands(Clock &clock, std::function<std::optional<VehicleHeader>()> target,
                                 std::function<bool(const QString &)> send)
    : m_clock(clock),
      m_target(std::move(target)),
      m_send(std::move(send)),
      m_retry(clock, [this](const QString &name) { repeatRead(name); }, ReadRepeatMs, ReadRepeats)
{
}

// Reads still waiting fail (a dropped operation fails, never cancels).
VehicleCommands::~VehicleCommands()
{
    const ServiceError error = ServiceError::transport(0, QStringLiteral("the link went away"));
    for (auto &[name, promises] : m_waits) {
        for (const Promise &p : promises) {
            p->setException(error);
            p->finish();
        }
    }
}

// The frame is built only once a target is known, because its content depends on the vehicle
// identity. makeFrame runs before this returns, which is why callers may capture their arguments
// by reference.
QFuture<void> VehicleCommands::sendOnce(const std::function<QString(const VehicleHeader &)> &makeFrame)
{
    const std::optional<VehicleHeader> target = m_target();
    if (!target)
        return failed<void>(linkNotReady());
    if (!m_send(makeFrame(*target)))
        return failed<void>(linkNotReady());
    return QtFuture::makeReadyFuture();
}

QFuture<void> VehicleCommands::requestParamList()
{
    return sendOnce([](const VehicleHeader &t) { return frames::paramRequestList(t); });
}

QFuture<void> VehicleCommands::updateParam(const QString &name, double value, int typeCode)
{
    return sendOnce([&](const VehicleHeader &t) { return frames::paramSet(t, name, value, typeCode); });
}

QFuture<void> VehicleCommands::motorTest(int motor, double throttle, double durationSec)
{
    return sendOnce([&](const VehicleHeader &t) { return frames::motorTest(t, motor, throttle, durationSec); });
}

QFuture<void> VehicleCommands::rcCalibration(bool start)
{
    return sendOnce([&](const VehicleHeader &t) { return frames::rcCalibration(t, start); });
}

QFuture<void> VehicleCommands::levelCalibration()
{
    return sendOnce([](const VehicleHeader &t) { return frames::levelCalibration(t); });
}

QFuture<void> VehicleCommands::compassCalibration()
{
    return sendOnce([](const VehicleHeader &t) { return frames::compassCalibration(t); });
}

QFuture<ParamEntry> VehicleCommands::readParam(const QString &name)
{
    const std::optional<VehicleHeader> target = m_target();
    if (!target)
        return failed<ParamEntry>(linkNotReady());
    auto promise = std::make_shared<QPromise<ParamEntry>>();
    promise->start();
    // Several reads of one name share this list and are all settled by the same value. Each still
    // sends its own request and uses up one of the name's tries.
    m_waits[name].push_back(promise);
    requestRead(name, *target);
    return promise->future();
}

// A repetition from the retry tracker; it has no caller of its own.
void VehicleCommands::repeatRead(const QString &name)
{
    const std::optional<VehicleHeader> target = m_target();
    if (!target) {
        // The repetitions end here; whoever still waits learns it after the usual interval.
        m_giveUps[name] = m_clock.after(ReadRepeatMs, [this, name] { failUnanswered(name); });
        return;
    }
    requestRead(name, *target);
}

// Sends one request and arranges what follows it. Unanswered, a first read sends at 0, 1000, 2000
// and 3000 ms; the push after the fourth request is refused, so the give-up timer fires at 4000
// ms.
void VehicleCommands::requestRead(const QString &name, const VehicleHeader &target)
{
    m_send(frames::paramRequestRead(target, name));
    if (m_retry.push(name))
        m_giveUps.erase(name);
    else
        m_giveUps[name] = m_clock.after(ReadRepeatMs, [this, name] { failUnanswered(name); });
}

void VehicleCommands::paramArrived(const QString &name, const ParamEntry &entry)
{
    // Clearing the tracker stops the pending repetition and gives the next read of this name its
    // full number of tries.
    m_retry.remove(name);
    m_giveUps.erase(name);
    const auto waits = m_waits.find(name);
    if (waits == m_waits.end())
        return;
    // The promises are taken out of the map before any is finished: a continuation may run inside
    // finish() and start a new read of the same name, which would otherwise change the list being
    // walked.
    const std::vector<Promise> promises = std::move(waits->second);
    m_waits.erase(waits);
    for (const Promise &p : promises) {
        p->addResult(entry);
        p->finish();
    }
}

void VehicleCommands::failUnanswered(const QString &name)
{
    m_giveUps.erase(name);
    const auto waits = m_waits.find(name);
    if (waits == m_waits.end())
        return;
    const std::vector<Promise> promises = std::move(waits->second);
    m_waits.erase(waits);
    const ServiceError error = ServiceError::transport(0, QStringLiteral("no value reported for ") + name);
    for (const Promise &p : promises) {
        p->setException(error);
        p->finish();
    }
}

} // namespace pelmora
